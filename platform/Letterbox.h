#pragma once
// Fitting the design area into a full-screen mode of another shape. Game points keep a
// fixed mapping to back-buffer pixels; bars fill the rest, and a wider view of the game
// may show through them.

struct Letterbox {
    bool on = false;
    int designWidth = 0, designHeight = 0;   // W×H
    int screenWidth = 0, screenHeight = 0;   // FW×FH, the full-screen mode
    int wideWidth = 0, wideHeight = 0;       // WW×WH

    float Scale() const;
    int Left() const;            // the left bar in pixels
    int Top() const;             // the negated top bar (0 or below)
    int VisibleExtentX() const;  // 0 or below: −(pixels of wide view left of the design area)
    int VisibleExtentY() const;
    int BackBufferWidth() const { return on ? screenWidth : designWidth; }
    int BackBufferHeight() const { return on ? screenHeight : designHeight; }
    // The visible area on the back buffer.
    int VisibleLeft() const { return Left() + VisibleExtentX(); }
    int VisibleTop() const { return -Top() + VisibleExtentY(); }
    int VisibleWidth() const;
    int VisibleHeight() const;
};
