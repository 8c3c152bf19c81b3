/*
 * Computes where a back buffer is shown inside a window and converts positions between the two.
 * Fit sets the scaled, centred area; WindowToBack and BackToWindow then apply its offset and scale
 * in opposite directions, so both need a filled-in area.
 */
#include "host/gpu/PresentArea.h"

#include <algorithm>
#include <cmath>

namespace host {

PresentArea PresentArea::Fit(int backWidth, int backHeight, int windowWidth, int windowHeight) {
    PresentArea area;
    area.backWidth = area.width = backWidth;
    area.backHeight = area.height = backHeight;
    if (backWidth <= 0 || backHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return area;
    // The smaller ratio wins so that both sides fit: 640×480 in 1920×1080 gives min(3, 2.25) =
    // 2.25, hence 1440×1080 at x = 240, y = 0.
    const double scale = std::min(static_cast<double>(windowWidth) / backWidth,
                                  static_cast<double>(windowHeight) / backHeight);
    // The side that sets the scale fills the window exactly; the other is rounded and centred.
    area.width = std::clamp(static_cast<int>(std::lround(backWidth * scale)), 1, windowWidth);
    area.height = std::clamp(static_cast<int>(std::lround(backHeight * scale)), 1, windowHeight);
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

void PresentArea::WindowToBack(float& px, float& py) const {
    // An area without size leaves the position unchanged instead of dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    px = (px - static_cast<float>(x)) * static_cast<float>(backWidth) / static_cast<float>(width);
    py = (py - static_cast<float>(y)) * static_cast<float>(backHeight) / static_cast<float>(height);
}

void PresentArea::BackToWindow(float& px, float& py) const {
    if (backWidth <= 0 || backHeight <= 0)
        return;
    px = px * static_cast<float>(width) / static_cast<float>(backWidth) + static_cast<float>(x);
    py = py * static_cast<float>(height) / static_cast<float>(backHeight) + static_cast<float>(y);
}

} // namespace host
