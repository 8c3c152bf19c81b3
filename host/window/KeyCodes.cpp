/*
 * Translates between SDL's key positions and the virtual-key codes the engine uses, through one
 * table computed at compile time. VirtualKeyFromScancode reads it forwards by index, as
 * Window::PollEvent does for key events. IsVirtualKeyHeld reads it backwards, searching SDL's live
 * keyboard state for a pressed position that maps to the wanted code.
 */
#include "host/window/Window.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <array>

namespace host {
namespace {

// Virtual-key codes by US-layout key position. Left and right modifiers share the
// generic code (shift 16, control 17, alt 18), as the engine polls those.
constexpr std::array<int, SDL_NUM_SCANCODES> BuildTable() {
    // Zero-filled, so a position not assigned below stays 0, the answer for "no virtual key".
    std::array<int, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < 26; ++i)
        t[SDL_SCANCODE_A + i] = 'A' + i;
    // SDL places 0 after 9, while character codes place it before 1, so zero needs its own line
    // here and on the keypad.
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_1 + i] = '1' + i;
    t[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i)
        t[SDL_SCANCODE_F1 + i] = 0x70 + i;
    for (int i = 0; i < 12; ++i)
        t[SDL_SCANCODE_F13 + i] = 0x7C + i;
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_KP_1 + i] = 0x61 + i;
    t[SDL_SCANCODE_KP_0] = 0x60;
    t[SDL_SCANCODE_RETURN] = 0x0D;
    t[SDL_SCANCODE_KP_ENTER] = 0x0D;
    t[SDL_SCANCODE_ESCAPE] = 0x1B;
    t[SDL_SCANCODE_BACKSPACE] = 0x08;
    t[SDL_SCANCODE_TAB] = 0x09;
    t[SDL_SCANCODE_SPACE] = 0x20;
    t[SDL_SCANCODE_MINUS] = 0xBD;
    t[SDL_SCANCODE_EQUALS] = 0xBB;
    t[SDL_SCANCODE_LEFTBRACKET] = 0xDB;
    t[SDL_SCANCODE_RIGHTBRACKET] = 0xDD;
    t[SDL_SCANCODE_BACKSLASH] = 0xDC;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 0xE2;
    t[SDL_SCANCODE_SEMICOLON] = 0xBA;
    t[SDL_SCANCODE_APOSTROPHE] = 0xDE;
    t[SDL_SCANCODE_GRAVE] = 0xC0;
    t[SDL_SCANCODE_COMMA] = 0xBC;
    t[SDL_SCANCODE_PERIOD] = 0xBE;
    t[SDL_SCANCODE_SLASH] = 0xBF;
    t[SDL_SCANCODE_CAPSLOCK] = 0x14;
    t[SDL_SCANCODE_PRINTSCREEN] = 0x2C;
    t[SDL_SCANCODE_SCROLLLOCK] = 0x91;
    t[SDL_SCANCODE_PAUSE] = 0x13;
    t[SDL_SCANCODE_INSERT] = 0x2D;
    t[SDL_SCANCODE_HOME] = 0x24;
    t[SDL_SCANCODE_PAGEUP] = 0x21;
    t[SDL_SCANCODE_DELETE] = 0x2E;
    t[SDL_SCANCODE_END] = 0x23;
    t[SDL_SCANCODE_PAGEDOWN] = 0x22;
    t[SDL_SCANCODE_RIGHT] = 0x27;
    t[SDL_SCANCODE_LEFT] = 0x25;
    t[SDL_SCANCODE_DOWN] = 0x28;
    t[SDL_SCANCODE_UP] = 0x26;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x90;
    t[SDL_SCANCODE_KP_DIVIDE] = 0x6F;
    t[SDL_SCANCODE_KP_MULTIPLY] = 0x6A;
    t[SDL_SCANCODE_KP_MINUS] = 0x6D;
    t[SDL_SCANCODE_KP_PLUS] = 0x6B;
    t[SDL_SCANCODE_KP_PERIOD] = 0x6E;
    t[SDL_SCANCODE_APPLICATION] = 0x5D;
    t[SDL_SCANCODE_LSHIFT] = 0x10;
    t[SDL_SCANCODE_RSHIFT] = 0x10;
    t[SDL_SCANCODE_LCTRL] = 0x11;
    t[SDL_SCANCODE_RCTRL] = 0x11;
    t[SDL_SCANCODE_LALT] = 0x12;
    t[SDL_SCANCODE_RALT] = 0x12;
    t[SDL_SCANCODE_LGUI] = 0x5B;
    t[SDL_SCANCODE_RGUI] = 0x5C;
    return t;
}

constexpr auto kTable = BuildTable();

} // namespace

// The range check guards the index; 0 stands for both an out-of-range scancode and an unmapped
// one.
int VirtualKeyFromScancode(int scancode) {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kTable[scancode] : 0;
}

// Scans all positions because several can share a code: 0x10 counts as held while either shift is
// down.
bool IsVirtualKeyHeld(int key) {
    // Zero must be refused: unmapped positions hold 0 in the table, so one of those being pressed
    // would match it.
    if (key <= 0 || key > 255)
        return false;
    int count = 0;
    const uint8_t* state = SDL_GetKeyboardState(&count);
    if (!state)
        return false;
    // Stops at the shorter of SDL's state array and the table.
    for (int code = 0; code < count && code < SDL_NUM_SCANCODES; ++code)
        if (state[code] && kTable[code] == key)
            return true;
    return false;
}

} // namespace host
