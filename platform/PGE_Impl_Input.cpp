// Keyboard and mouse state, kept from the window's events and polled by the game.
#include "platform/PGE_Impl.h"

void PGE_Impl::QueueInputEvent(int type, int key, int flags, int x, int y, int wheel) {
    pgeInputEvent event{};
    event.type = type;
    event.key = key;
    event.flags = flags;
    event.wheel = wheel;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    switch (type) {
    case PGE_INPUT_KEYDOWN:
    case PGE_INPUT_MBUTTONDOWN:
        if (key > 0 && key < 256) {
            keysHeld_[key] = true;
            keysDown_[key] = true;
        }
        lastKey_ = key;
        break;
    case PGE_INPUT_KEYUP:
    case PGE_INPUT_MBUTTONUP:
        if (key > 0 && key < 256) {
            keysHeld_[key] = false;
            keysUp_[key] = true;
        }
        break;
    case PGE_INPUT_MOUSEWHEEL:
        wheel_ += wheel;
        break;
    default:
        break;
    }
    if (type != PGE_INPUT_KEYDOWN && type != PGE_INPUT_KEYUP) {
        Input_ScreenToGame(&event.x, &event.y);
        mouseX_ = event.x;
        mouseY_ = event.y;
    }
    events_.push_back(event);
}

void PGE_Impl::ClearInputQueue() {
    events_.clear();  // keeps its capacity: no allocation per frame
    nextEvent_ = 0;
    keysDown_.fill(false);
    keysUp_.fill(false);
    wheel_ = 0;
    lastKey_ = 0;
    lastChar_ = 0;
}

void PGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x)
        *x = mouseX_;
    if (y)
        *y = mouseY_;
}

void PGE_Impl::Input_SetMousePos(float x, float y) { Input_SetMouseCoords(x, y); }
int PGE_Impl::Input_GetMouseWheel() { return wheel_; }
bool PGE_Impl::Input_IsMouseOver() { return mouseOver_; }
bool PGE_Impl::Input_KeyDown(int key) { return key > 0 && key < 256 && keysDown_[key]; }
bool PGE_Impl::Input_KeyUp(int key) { return key > 0 && key < 256 && keysUp_[key]; }
bool PGE_Impl::Input_GetKeyState(int key) { return key > 0 && key < 256 && keysHeld_[key]; }
const char* PGE_Impl::Input_GetKeyName(int) { return nullptr; }
int PGE_Impl::Input_GetKey() { return lastKey_; }
int PGE_Impl::Input_GetChar() { return lastChar_; }

bool PGE_Impl::Input_GetEvent(pgeInputEvent* event) {
    if (nextEvent_ >= events_.size())
        return false;
    if (event)
        *event = events_[nextEvent_];
    ++nextEvent_;
    return true;
}

// Without letter-boxing, window pixels are game units.
void PGE_Impl::Input_ScreenToGame(float*, float*) {}
void PGE_Impl::Input_GameToScreen(float*, float*) {}

void PGE_Impl::Input_SetMouseCoords(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
}

void PGE_Impl::System_SetCursor(pgeCursor cursor) { cursor_ = cursor; }
