/*
 * Builds the distortion mesh on the first request; later requests find the slot filled and leave
 * the mesh as it is.
 */
#include "platform/resdesc/RDistort.h"

#include "platform/pgeResourceManager.h"

bool RDistort::Get(pgeResourceManager& manager) {
    if (!mesh_) {
        // The default 2 by 2 gives four vertices, the corners of one cell.
        mesh_ = std::make_unique<pgeDistortionMesh>(params_.columns, params_.rows);
        mesh_->SetTexture(manager.GetTexture(params_.texture, params_.resgroup));
        mesh_->SetTextureRect(params_.rectX, params_.rectY, params_.rectW, params_.rectH);
        mesh_->SetBlendMode(params_.blend);
        mesh_->Clear(params_.color, params_.z);
    }
    return true;
}
