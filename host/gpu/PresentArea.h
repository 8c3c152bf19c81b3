#pragma once
// Where the back buffer is shown in a window of another size (a window manager may give the
// window any size it likes): scaled by one factor until it fits, centred, the rest of the
// window black. Present draws the frame there and the pointer is read back through the same
// area, so the game is told about what lies under the pointer.

namespace host {

struct PresentArea {
    int x = 0, y = 0;                   // top-left corner in window pixels
    int width = 0, height = 0;          // the scaled back buffer in window pixels
    int backWidth = 0, backHeight = 0;  // the back buffer

    // The area of a backWidth×backHeight back buffer in a windowWidth×windowHeight window;
    // the back buffer at its own size in the corner when either has no size.
    static PresentArea Fit(int backWidth, int backHeight, int windowWidth, int windowHeight);

    // Whether the picture is stretched or shrunk (not shown pixel for pixel).
    bool Scaled() const { return width != backWidth || height != backHeight; }
    // A window pixel position as a back-buffer one, and back; positions outside the area
    // map outside the back buffer.
    void WindowToBack(float& px, float& py) const;
    void BackToWindow(float& px, float& py) const;
};

} // namespace host
