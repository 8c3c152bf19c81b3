#pragma once
// Every GUI control of the process, in construction order; the pointer logic walks it to
// find the controls above and below a hovered one. The list never owns.

#include <cstddef>
#include <memory>
#include <vector>

namespace PelorinEngine {

class CGUIControl;

class ControlList {
public:
    // A control and its life token: the token expires when the control is deleted, so a
    // copy of the list can tell which of its entries may still be called.
    struct Entry {
        CGUIControl* control;
        std::weak_ptr<void> life;

        bool IsAlive() const { return !life.expired(); }
    };

    // Created at static initialisation, before any script state, so that controls the
    // script collector deletes at exit still find it.
    static ControlList& GetInstance();

    ControlList() = default;
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;

    void Add(CGUIControl* control, std::weak_ptr<void> life);
    // Only the first occurrence leaves.
    void Remove(const CGUIControl* control);

    // A copy to walk while handlers create or delete controls; check each entry's IsAlive
    // before calling it.
    std::vector<Entry> Snapshot() const { return entries_; }

    std::size_t Size() const { return entries_.size(); }
    CGUIControl* At(std::size_t index) const { return entries_[index].control; }

private:
    std::vector<Entry> entries_;
};

} // namespace PelorinEngine
