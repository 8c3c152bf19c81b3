#pragma once
// A "Stream" resource: a sound streamed from its file.

#include "platform/resdesc/ResDesc.h"

class RStream final : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~RStream() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    pgeStream Stream() const { return stream_; }

private:
    pgeStream stream_ = 0;
};
