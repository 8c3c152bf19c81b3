#pragma once
// What player profiles need of the running game: the settings they apply and read back, the
// folder they live in, and the version and time written into them. The application provides
// it; tests give their own.

#include <ctime>
#include <string>

namespace PelorinEngine {

class IProfileHost {
public:
    virtual ~IProfileHost() = default;

    // The audio manager's category volumes (clamped there).
    virtual void SetVolumes(float music, float sound, float voice) = 0;
    virtual void SetFullScreenMode(bool full, bool silent) = 0;
    virtual bool IsWindowed() const = 0;
    // The alternative full-screen size, followed by the wide-screen-changed notification.
    virtual void SetWideScreen(bool wide) = 0;
    virtual bool IsWideScreen() const = 0;
    virtual float GetDesktopAspectRatio() const = 0;
    // The cursor display mode: 1 drawn by the engine, 3 the hardware colour cursor.
    virtual void SetCursorMode(int mode) = 0;
    virtual int GetCursorMode() const = 0;

    // Ends with a separator.
    virtual std::string GetUserDataFolder() const = 0;
    // UTF-8.
    virtual std::string GetVersionText() const = 0;
    virtual std::tm LocalTimeNow() const = 0;
};

} // namespace PelorinEngine
