#pragma once
// A "Music" resource: music loaded from its file and played at the declared amplification.

#include "platform/resdesc/ResDesc.h"

class RMusic final : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~RMusic() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    pgeMusic Music() const { return music_; }

private:
    pgeMusic music_ = 0;
};
