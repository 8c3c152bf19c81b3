#pragma once
// A "StringTable" resource: the texts of a string file.

#include "platform/pgeStringTable.h"
#include "platform/resdesc/ResDesc.h"

#include <memory>

class RStringTable final : public ResDesc {
public:
    using ResDesc::ResDesc;

    bool Get(pgeResourceManager& manager) override;
    void Free() override { table_.reset(); }

    pgeStringTable* Table() const { return table_.get(); }

private:
    std::unique_ptr<pgeStringTable> table_;
};
