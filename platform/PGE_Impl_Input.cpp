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
            input_.keysHeld[key] = true;
            input_.keysDown[key] = true;
        }
        input_.lastKey = key;
        break;
    case PGE_INPUT_KEYUP:
    case PGE_INPUT_MBUTTONUP:
        if (key > 0 && key < 256) {
            input_.keysHeld[key] = false;
            input_.keysUp[key] = true;
        }
        break;
    case PGE_INPUT_MOUSEWHEEL:
        input_.wheel += wheel;
        break;
    default:
        break;
    }
    if (type != PGE_INPUT_KEYDOWN && type != PGE_INPUT_KEYUP) {
        Input_ScreenToGame(&event.x, &event.y);
        input_.mouseX = event.x;
        input_.mouseY = event.y;
    }
    input_.events.push_back(event);
}

void PGE_Impl::ClearInputQueue() {
    input_.events.clear();  // keeps its capacity: no allocation per frame
    input_.nextEvent = 0;
    input_.keysDown.fill(false);
    input_.keysUp.fill(false);
    input_.wheel = 0;
    input_.lastKey = 0;
    input_.lastChar = 0;
}

void PGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x)
        *x = input_.mouseX;
    if (y)
        *y = input_.mouseY;
}

void PGE_Impl::Input_SetMousePos(float x, float y) { Input_SetMouseCoords(x, y); }
int PGE_Impl::Input_GetMouseWheel() { return input_.wheel; }
bool PGE_Impl::Input_IsMouseOver() { return input_.mouseOver; }
bool PGE_Impl::Input_KeyDown(int key) { return key > 0 && key < 256 && input_.keysDown[key]; }
bool PGE_Impl::Input_KeyUp(int key) { return key > 0 && key < 256 && input_.keysUp[key]; }
bool PGE_Impl::Input_GetKeyState(int key) { return key > 0 && key < 256 && input_.keysHeld[key]; }
const char* PGE_Impl::Input_GetKeyName(int) { return nullptr; }
int PGE_Impl::Input_GetKey() { return input_.lastKey; }
int PGE_Impl::Input_GetChar() { return input_.lastChar; }

bool PGE_Impl::Input_GetEvent(pgeInputEvent* event) {
    if (input_.nextEvent >= input_.events.size())
        return false;
    if (event)
        *event = input_.events[input_.nextEvent];
    ++input_.nextEvent;
    return true;
}

// Without letter-boxing, window pixels are game units.
void PGE_Impl::Input_ScreenToGame(float*, float*) {}
void PGE_Impl::Input_GameToScreen(float*, float*) {}

void PGE_Impl::Input_SetMouseCoords(float x, float y) {
    input_.mouseX = x;
    input_.mouseY = y;
}

void PGE_Impl::System_SetCursor(pgeCursor cursor) { input_.cursor = cursor; }
