// Counted handles on their own: the release callback runs once, when the last handle goes;
// a handle without a manager deletes the holder itself.
#include "resources/ValueHolderPointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using PelorinEngine::CValueHolder;
using PelorinEngine::CValueHolderPointer;

// Counts its destruction in an int owned by the test, which can still be read once the holder is
// gone.
struct TrackedHolder : CValueHolder<int> {
    TrackedHolder(int value, int* deleted) : CValueHolder<int>(value), deleted_(deleted) {}
    ~TrackedHolder() override { ++*deleted_; }
    int* deleted_;
};

struct Manager {
    // Returns the member function a handle calls when its last reference goes. The unnamed
    // parameter only selects the value type.
    static void (Manager::*ReleaseCallbackFor(const CValueHolder<int>*))(CValueHolder<int>*) {
        return &Manager::OnReleased;
    }
    void OnReleased(CValueHolder<int>* holder) { released.push_back(holder); }
    std::vector<CValueHolder<int>*> released;
};

using Pointer = CValueHolderPointer<int, Manager>;

TEST(ValueHolderPointerTest, TheCallbackRunsOnceWhenTheLastHandleGoes) {
    Manager manager;
    int deleted = 0;
    // This holder lives on the stack, so nothing may delete it; the manager merely records it.
    TrackedHolder holder(7, &deleted);
    {
        Pointer a(&manager, &holder);
        EXPECT_EQ(holder.RefCount(), 1);
        Pointer b(a);
        Pointer c;
        c = b;
        EXPECT_EQ(holder.RefCount(), 3);
        Pointer d(std::move(c));
        EXPECT_EQ(holder.RefCount(), 3);
        EXPECT_EQ(d.Get(), 7);
        EXPECT_EQ(c.Get(), 0);
        // Of the three holders a, b and d, two let go here. The callback must wait for d, which
        // ends with the block.
        a.Release();
        b = Pointer();
        EXPECT_EQ(holder.RefCount(), 1);
        EXPECT_TRUE(manager.released.empty());
    }
    EXPECT_EQ(manager.released, std::vector<CValueHolder<int>*>{&holder});
    EXPECT_EQ(deleted, 0) << "the manager decides what becomes of the holder";
}

TEST(ValueHolderPointerTest, WithoutAManagerTheLastHandleDeletesTheHolder) {
    int deleted = 0;
    {
        // Without a manager the last handle uses delete, so the holder must come from new.
        Pointer a(nullptr, new TrackedHolder(3, &deleted));
        Pointer b = a;
        a.Release();
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(b.Get(), 3);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(ValueHolderPointerTest, ACountAtZeroIsNotRevived) {
    CValueHolder<int> holder(1);
    // A new holder starts at zero, which counts as not alive. Only the plain increment leaves
    // zero; after that the guarded one raises 1 to 2.
    EXPECT_FALSE(holder.IncrementRefIfAlive());
    EXPECT_EQ(holder.IncrementRef(), 1);
    EXPECT_TRUE(holder.IncrementRefIfAlive());
    EXPECT_EQ(holder.RefCount(), 2);
}

} // namespace
