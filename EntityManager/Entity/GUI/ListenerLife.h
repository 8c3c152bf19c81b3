#pragma once
// The life token a listener carries: it expires when the listener is deleted, so that the
// controls reporting to it (which do not own it) can tell before every call.

#include <memory>

namespace PelorinEngine {

class ListenerLife {
public:
    ListenerLife() = default;
    // A copied listener is another listener, with a life of its own.
    ListenerLife(const ListenerLife&) {}
    ListenerLife& operator=(const ListenerLife&) { return *this; }

    std::weak_ptr<void> Token() const { return token_; }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

} // namespace PelorinEngine
