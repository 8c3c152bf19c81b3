/*
 * Makes the font on the first request and applies the declared look to it once.
 */
#include "platform/resdesc/RFont.h"

bool RFont::Get(pgeResourceManager&) {
    // A font already made is not set up again, so changes made through Font() last until Free.
    if (!font_) {
        font_ = std::make_unique<pgeFont>(params_.filename.c_str(), params_.mipmap);
        font_->SetColor(params_.color);
        font_->SetZ(params_.z);
        font_->SetBlendMode(params_.blend);
        font_->SetScale(params_.scale);
        font_->SetProportion(params_.proportion);
        font_->SetTracking(params_.tracking);
        font_->SetSpacing(params_.spacing);
        font_->SetRotation(params_.rotation);
    }
    return true;
}
