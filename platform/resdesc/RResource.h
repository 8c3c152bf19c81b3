#pragma once
// A "Resource" resource: the bytes of a file, read through the platform's resource files.

#include "platform/resdesc/ResDesc.h"

class RResource final : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~RResource() override { Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override;

    void* Data() const { return data_; }
    uint32_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    uint32_t size_ = 0;
};
