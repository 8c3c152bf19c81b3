// The input queue on its own: what a frame boundary keeps and what a new window forgets.
#include "platform/InputQueue.h"

#include <gtest/gtest.h>

namespace {

void Add(InputQueue& queue, int type, int key, char32_t text = 0) {
    queue.Push(queue.Begin(type, key, 0, text, 0));
}

// Between frames a held button, its capture and a held key's character stay; a new window
// starts with none of them.
TEST(InputQueue, FrameBoundaryKeepsWhatIsHeldNewWindowForgetsIt) {
    struct Case {
        bool newWindow;
        bool held, captured;
        int keyUpChar;
    };
    for (const Case& c : {Case{false, true, true, 'q'}, Case{true, false, false, 0}}) {
        SCOPED_TRACE(c.newWindow ? "Reset" : "Clear");
        InputQueue queue;
        Add(queue, PGE_INPUT_MBUTTONDOWN, PGE_INPUT_LBUTTON);
        Add(queue, PGE_INPUT_KEYDOWN, 'Q', U'q');
        if (c.newWindow)
            queue.Reset();
        else
            queue.Clear();
        EXPECT_FALSE(queue.Next(nullptr));
        EXPECT_FALSE(queue.KeyDown('Q'));
        EXPECT_EQ(queue.LastKey(), 0);
        EXPECT_EQ(queue.ButtonHeld(PGE_INPUT_LBUTTON), c.held);
        EXPECT_EQ(queue.Captured(), c.captured);
        Add(queue, PGE_INPUT_KEYUP, 'Q');
        pgeInputEvent up{};
        ASSERT_TRUE(queue.Next(&up));
        EXPECT_EQ(up.chr, c.keyUpChar);
    }
}

} // namespace
