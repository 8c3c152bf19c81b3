#pragma once
// Input tests written as a script of frames: "a b | c" is one loop pass with the words a and
// b, then one with c. The test says what each word pushes to the window.

#include "RunningGame.h"

#include <gtest/gtest.h>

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

// Two passes: the entity manager adopts what was created and deletes what was destroyed.
inline void SettleFrames(PGE& pge) {
    RunLoopFrame(pge);
    RunLoopFrame(pge);
}

} // namespace apptest
