#pragma once
// The record of a script being parsed: it keeps an Include of the same script from
// reading it again. It makes no object.

#include "platform/resdesc/ResDesc.h"

class RScript final : public ResDesc {
public:
    explicit RScript(std::string name) : ResDesc(std::move(name), ResourceParams{}) {}

    bool Get(pgeResourceManager&) override { return false; }
    void Free() override {}
};
