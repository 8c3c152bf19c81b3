#pragma once
// One frame's keyboard and mouse input as the game polls it: the queue of events and what
// they add up to (keys that went down or up, held buttons, last key and character, wheel,
// pointer position). Events arrive already placed in game units.

#include "platform/PGE.h"

#include <array>
#include <cstdint>
#include <vector>

class InputQueue {
public:
    // Codes the key tables have a place for.
    static bool InTable(int key) { return key >= 0 && key < 256; }

    // A new window: nothing held or captured, no character remembered, an empty queue.
    void Reset();
    // Between frames: empties the queue and forgets what this frame's events added up to.
    // Keeps the queue's memory, so a frame allocates nothing.
    void Clear();

    // The key tables' side of a new event, returned without a position: the keys that went
    // down or up, the buttons held and captured, and the character (a key-up gets the one
    // its key-down typed). `text` is what the key typed.
    pgeInputEvent Begin(int type, int key, int flags, char32_t text, int wheel);
    // Queues the placed event; the last key and character, pointer and wheel follow it.
    void Push(const pgeInputEvent& event);
    // The next event of this frame; false when all were taken.
    bool Next(pgeInputEvent* event);

    bool KeyDown(int key) const { return InTable(key) && keysDown_[key]; }
    bool KeyUp(int key) const { return InTable(key) && keysUp_[key]; }
    // Mouse buttons (codes 1, 2, 4) only; keys are read from the keyboard state.
    bool ButtonHeld(int key) const { return InTable(key) && keysHeld_[key]; }
    bool AnyButtonHeld() const;
    // Buttons held since one went down: the window keeps the mouse captured.
    bool Captured() const { return captured_; }

    int LastKey() const { return lastKey_; }
    int LastChar() const { return lastChar_; }
    // A character typed without a key event of its own.
    void SetLastChar(int chr) { lastChar_ = chr; }
    int Wheel() const { return wheel_; }

    float MouseX() const { return mouseX_; }
    float MouseY() const { return mouseY_; }
    void SetMouse(float x, float y) {
        mouseX_ = x;
        mouseY_ = y;
    }
    bool MouseOver() const { return mouseOver_; }
    void SetMouseOver(bool over) { mouseOver_ = over; }

private:
    std::array<bool, 256> keysHeld_{};
    std::array<bool, 256> keysDown_{};  // went down during this frame
    std::array<bool, 256> keysUp_{};    // went up during this frame
    // The character each key's last key-down produced, for its key-up.
    std::array<int, 256> keyChars_{};
    std::vector<pgeInputEvent> events_;
    size_t nextEvent_ = 0;
    float mouseX_ = 0.0f, mouseY_ = 0.0f;
    int wheel_ = 0;
    int lastKey_ = 0;
    int lastChar_ = 0;
    bool mouseOver_ = false;
    bool captured_ = false;
};
