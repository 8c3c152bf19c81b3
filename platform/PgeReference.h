#pragma once
// One counted reference to the platform, held by a helper object for its lifetime. A copy
// takes a reference of its own; assignment keeps the one it has.

#include "platform/PGE.h"

class PgeReference {
public:
    PgeReference() : pge_(pgeCreate()) {}
    PgeReference(const PgeReference&) : pge_(pgeCreate()) {}
    PgeReference& operator=(const PgeReference&) { return *this; }
    ~PgeReference() { pge_->Release(); }

    PGE* operator->() const { return pge_; }
    PGE* get() const { return pge_; }

private:
    PGE* pge_;
};
