#pragma once
// The application as a game: design and wide-view sizes, the chosen full-screen mode,
// cursor resources and the exit sequence.

#include "application/Application.h"

#include <map>
#include <string>

namespace PelorinEngine {

class GameApp : public CApplication {
public:
    GameApp();
    ~GameApp() override;

    bool OnFrame(float dt) override;
    bool OnRender() override;
    bool OnExitRequest() override;
    bool Init() override;
    void OnExit() override;

protected:
    std::string timedCursorName_;
    float timedCursorCountdown_ = 0.0f;
    bool scriptsReady_ = false;
    std::map<std::string, int> cursorResourceIds_;

private:
    bool exiting_ = false;
};

} // namespace PelorinEngine
