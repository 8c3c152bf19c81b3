#pragma once
// A sprite played through frames laid out on one texture: forward or reverse, ping-pong, looping.

#include "platform/pgeSprite.h"

// A sprite that steps through equal-sized frames laid out on its texture, row by row,
// wrapping at the width of the texture's image.
class pgeAnimation : public pgeSprite {
public:
    enum Mode { FORWARD = 0, REVERSE = 1, NOPINGPONG = 0, PINGPONG = 2, NOLOOP = 0, LOOP = 4 };

    pgeAnimation(pgeTexture texture, int frames, float fps, float x, float y, float w, float h);

    void Play();
    void Stop() { playing_ = false; }
    void Resume() { playing_ = true; }
    bool IsPlaying() const { return playing_; }
    void Update(float dt);

    // Stores the mode and restarts its direction from the first (or, reversed, last) frame.
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    // Frames per second; unless that gives a positive finite frame time, Update stands still.
    void SetSpeed(float fps);
    float GetSpeed() const;
    // Any n: taken modulo the frame count.
    void SetFrame(int n);
    int GetFrame() const { return currentFrame_; }
    // At least 1; the current frame is left as it is.
    void SetFrames(int n) { frames_ = n < 1 ? 1 : n; }
    int GetFrames() const { return frames_; }
    void SetOrigWidth(int width) { origWidth_ = width; }
    int GetOrigWidth() const { return origWidth_; }
    void Rewind(bool toEnd = false) { SetFrame(toEnd ? frames_ - 1 : 0); }

    void SetTexture(pgeTexture texture);
    void SetTextureRect(float x, float y, float w, float h);

private:
    // One frame time's worth of the update loop.
    void Step();

    int origWidth_;
    bool playing_ = false;
    float speed_;
    float sinceLastFrame_ = -1.0f;
    int mode_ = FORWARD | LOOP;
    int delta_ = 1;
    int frames_;
    int currentFrame_ = 0;
};
