#pragma once
// One pass of composition transforms: within a pass every element checks its matrix once.
// Passes are numbered without wrapping, so an old mark never passes for the current one.

#include <cstdint>

namespace PelorinEngine {

// The outermost scope starts a new pass, nested scopes join it. Nothing moves an element
// while a sequence draws, so one check per pass is exact.
class CTransformPass {
public:
    CTransformPass();
    ~CTransformPass();
    CTransformPass(const CTransformPass&) = delete;
    CTransformPass& operator=(const CTransformPass&) = delete;

    std::uint64_t Get() const { return pass_; }

private:
    std::uint64_t pass_;
};

} // namespace PelorinEngine
