#pragma once
// A "Distortion" resource: a mesh of columns × rows vertices over a rectangle of a texture
// resource, every vertex in the declared colour and depth.

#include "platform/pgeDistortionMesh.h"
#include "platform/resdesc/ResDesc.h"

#include <memory>

class RDistort final : public ResDesc {
public:
    using ResDesc::ResDesc;

    bool Get(pgeResourceManager& manager) override;
    void Free() override { mesh_.reset(); }

    pgeDistortionMesh* Mesh() const { return mesh_.get(); }

private:
    std::unique_ptr<pgeDistortionMesh> mesh_;
};
