#pragma once
// A "Font" resource: a bitmap font from its file, with its colour, depth, blend word,
// scale, proportion, tracking, spacing and rotation.

#include "platform/pgeFont.h"
#include "platform/resdesc/ResDesc.h"

#include <memory>

class RFont final : public ResDesc {
public:
    using ResDesc::ResDesc;

    bool Get(pgeResourceManager& manager) override;
    void Free() override { font_.reset(); }

    pgeFont* Font() const { return font_.get(); }

private:
    std::unique_ptr<pgeFont> font_;
};
