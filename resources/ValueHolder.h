#pragma once
// A counted value shared by handles (a texture handle or a font pointer).

#include "resources/RefCounter.h"

namespace PelorinEngine {

template <class T>
class CValueHolder : public CRefCounter {
public:
    explicit CValueHolder(T value) : value_(value) {}
    T Get() const { return value_; }

private:
    T value_;
};

} // namespace PelorinEngine
