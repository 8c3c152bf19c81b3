#pragma once
// A "Texture" resource: a texture loaded from its file, with or without mipmaps.

#include "platform/resdesc/ResDesc.h"

class RTexture final : public ResDesc {
public:
    using ResDesc::ResDesc;
    // A descriptor for a file that was loaded by name, already holding its texture.
    RTexture(std::string name, ResourceParams params, pgeTexture loaded)
        : ResDesc(std::move(name), std::move(params)), texture_(loaded) {}
    ~RTexture() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    pgeTexture Texture() const { return texture_; }

private:
    pgeTexture texture_ = 0;
};
