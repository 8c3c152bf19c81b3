#pragma once
// A resource declared by a resource script: its name, its parameters, and the object made
// from them the first time somebody asks for it.

#include "platform/PgeReference.h"
#include "platform/resdesc/ResourceParams.h"

#include <string>

class pgeResourceManager;

class ResDesc {
public:
    ResDesc(std::string name, ResourceParams params) : name_(std::move(name)), params_(std::move(params)) {}
    // Each kind frees its object in its own destructor.
    virtual ~ResDesc() = default;
    ResDesc(const ResDesc&) = delete;
    ResDesc& operator=(const ResDesc&) = delete;

    // Makes the object when there is none; whether there is one now. A creation that fails
    // leaves the slot empty, so the next call tries again.
    virtual bool Get(pgeResourceManager& manager) = 0;
    // Destroys the object and empties the slot; the descriptor stays and can make it again.
    virtual void Free() = 0;

    const std::string& Name() const { return name_; }
    int ResGroup() const { return params_.resgroup; }
    const ResourceParams& Params() const { return params_; }

protected:
    std::string name_;
    ResourceParams params_;
    PgeReference pge_;
};
