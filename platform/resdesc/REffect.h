#pragma once
// A "Sound" resource: a sound effect loaded from its file.

#include "platform/resdesc/ResDesc.h"

class REffect final : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~REffect() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    pgeEffect Effect() const { return effect_; }

private:
    pgeEffect effect_ = 0;
};
