/*
 * Lets profile code read and change application settings through the IProfileHost interface,
 * without depending on the application class itself.
 */
#pragma once
// The running application as the player profiles see it.

#include "profiles/IProfileHost.h"

namespace PelorinEngine {

class CApplication;

class CProfileHost : public IProfileHost {
public:
    explicit CProfileHost(CApplication& app) : app_(app) {}

    void SetVolumes(float music, float sound, float voice) override;
    void SetFullScreenMode(bool full, bool silent) override;
    bool IsWindowed() const override;
    void SetWideScreen(bool wide) override;
    bool IsWideScreen() const override;
    float GetDesktopAspectRatio() const override;
    void SetCursorMode(int mode) override;
    int GetCursorMode() const override;
    std::string GetUserDataFolder() const override;
    std::string GetVersionText() const override;
    std::tm LocalTimeNow() const override;

private:
    // Held by reference and not owned, so the application must outlive this host. A reference also
    // needs no more than the forward declaration above.
    CApplication& app_;
};

} // namespace PelorinEngine
