#pragma once
// A "Target" resource: a render target of the declared size, with or without a depth buffer.

#include "platform/resdesc/ResDesc.h"

class RTarget final : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~RTarget() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    pgeTarget Target() const { return target_; }

private:
    pgeTarget target_ = 0;
};
