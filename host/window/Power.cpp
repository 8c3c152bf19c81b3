/*
 * Maps SDL's power state to one int, with a battery charge SDL reports as negative turned into
 * 255.
 */
#include "host/window/Power.h"

#include <SDL2/SDL.h>

namespace host {

int PowerStatus() {
    int percent = -1;
    switch (SDL_GetPowerInfo(nullptr, &percent)) {
    case SDL_POWERSTATE_ON_BATTERY: return percent < 0 ? 255 : percent;
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED:
    case SDL_POWERSTATE_NO_BATTERY: return -1;
    default: return -2;
    }
}

} // namespace host
