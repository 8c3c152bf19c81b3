#pragma once
// Input tests written as a script of frames: "a b | c" is one loop pass with the words a and
// b, then one with c. The test says what each word pushes to the window.

#include "RunningGame.h"
#include "support/SdlEvents.h"

#include "platform/PGEHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace apptest {

// Each word goes to `word` (false: unknown, a test failure); after each frame's words one
// pass of the loop runs, then `afterFrame` when given.
inline void PlayFrames(PGE& pge, const std::string& script, const std::function<bool(const std::string&)>& word,
                       const std::function<void()>& afterFrame = nullptr) {
    std::istringstream frames(script);
    std::string frame;
    while (std::getline(frames, frame, '|')) {
        std::istringstream words(frame);
        std::string w;
        while (words >> w)
            if (!word(w))
                ADD_FAILURE() << "unknown word " << w;
        RunLoopFrame(pge);
        if (afterFrame)
            afterFrame();
    }
}

// The pointer as the window last heard of it; buttons go down and up where it is.
class WindowPointer {
public:
    static std::uint32_t Window() { return pgeHost()->GetWindow().Id(); }
    void Move(int x, int y) {
        x_ = x;
        y_ = y;
        testsupport::PushMotion(Window(), x, y);
    }
    void Button(std::uint8_t button, bool down) const { testsupport::PushButton(Window(), button, down, x_, y_); }

private:
    int x_ = 0, y_ = 0;
};

// An empty script `log` table and Note(what), which adds to it.
inline void StartScriptLog() { RunLua("log = {} function Note(what) log[#log + 1] = what end"); }

// The script's `log` table joined with ", ", emptied.
inline std::string TakeScriptLog() {
    RunLua("logText = table.concat(log, ', ') log = {}");
    return GlobalAs<std::string>("logText").value_or("?");
}

// Two passes: the entity manager adopts what was created and deletes what was destroyed.
inline void SettleFrames(PGE& pge) {
    RunLoopFrame(pge);
    RunLoopFrame(pge);
}

} // namespace apptest
