#pragma once
// How a control holds its listener: never owning, and checked before every call, because
// the screen that listens may be deleted while the control lives on.

#include <memory>

namespace PelorinEngine {

template <class Listener>
class ListenerRef {
public:
    ListenerRef() = default;
    explicit ListenerRef(Listener* listener) : listener_(listener) {
        if (listener)
            life_ = listener->GetListenerToken();
    }

    // The listener while it exists; null once it was deleted, or when there was none.
    Listener* Get() const { return listener_ && !life_.expired() ? listener_ : nullptr; }

private:
    Listener* listener_ = nullptr;
    std::weak_ptr<void> life_;
};

} // namespace PelorinEngine
