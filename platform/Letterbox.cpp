/*
 * Scales the design area uniformly to fit the screen, centres it, and works out how much of the
 * wider view shows in the bars. The other methods build on Scale, so sizes must be set before any
 * call.
 */
#include "platform/Letterbox.h"

#include <algorithm>

float Letterbox::Scale() const {
    if (!on || designWidth <= 0 || designHeight <= 0)
        return 1.0f;
    // The smaller ratio keeps both sides on screen: 800×600 on 1600×900 gives min(2, 1.5) = 1.5,
    // with a left bar of 200.
    return std::min(static_cast<float>(screenWidth) / static_cast<float>(designWidth),
                    static_cast<float>(screenHeight) / static_cast<float>(designHeight));
}

int Letterbox::Left() const {
    if (!on)
        return 0;
    return static_cast<int>((static_cast<float>(screenWidth) - Scale() * static_cast<float>(designWidth)) * 0.5f);
}

int Letterbox::Top() const {
    if (!on)
        return 0;
    return static_cast<int>((static_cast<float>(screenHeight) - Scale() * static_cast<float>(designHeight)) * -0.5f);
}

int Letterbox::VisibleExtentX() const {
    if (!on)
        return 0;
    // The larger of two negatives stops the view at the bar's edge: with wideWidth 1000, max(-150,
    // -200) = -150.
    return std::max(static_cast<int>(Scale() * static_cast<float>(designWidth - wideWidth) * 0.5f), -Left());
}

int Letterbox::VisibleExtentY() const {
    if (!on)
        return 0;
    return std::max(static_cast<int>(Scale() * static_cast<float>(designHeight - wideHeight) * 0.5f), Top());
}

// The extents are 0 or below; their negations are the pixels shown beside the design area.
int Letterbox::VisibleWidth() const {
    return static_cast<int>(Scale() * static_cast<float>(designWidth) - 2.0f * static_cast<float>(VisibleExtentX()));
}

int Letterbox::VisibleHeight() const {
    return static_cast<int>(Scale() * static_cast<float>(designHeight) - 2.0f * static_cast<float>(VisibleExtentY()));
}
