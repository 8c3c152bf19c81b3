#pragma once
// The per-frame counter that lets entities compute something once per rendered frame.

namespace PelorinEngine {

class CRenderContext {
public:
    static constexpr int kFramePeriod = 1000;

    CRenderContext() = default;
    virtual ~CRenderContext() = default;

    // Once per rendered frame: 1, 2, ..., 1000, then 1 again (0 before the first frame).
    void Advance() { frame_ = frame_ >= kFramePeriod ? 1 : frame_ + 1; }
    int GetFrame() const { return frame_; }

private:
    int frame_ = 0;
};

// The application's render context; null before initialisation and after its destruction.
CRenderContext* GetRenderContext();
void SetRenderContext(CRenderContext* context);

} // namespace PelorinEngine
