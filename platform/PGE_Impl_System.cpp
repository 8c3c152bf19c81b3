// Error text, log hook, launching, snapshots, the ini file, random numbers and the timer.
#include "platform/PGE_Impl.h"

#include "foundation/LogWriter.h"
#include "foundation/StringHelpers.h"
#include "host/desktop/Process.h"
#include "host/ini/IniFile.h"
#include "platform/BmpFile.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The generator's one seed, shared by every caller in the process.
uint32_t g_seed = 0;


// The value of a key the way the C conversions see it: at most 255 characters.
std::optional<std::string> IniValue(const std::string& file, const char* section, const char* name) {
    if (file.empty() || !section || !name)
        return std::nullopt;
    auto value = host::IniFile::Read(file, section, name);
    if (value && value->size() > 255)
        value->resize(255);
    return value;
}

} // namespace

void PGE_Impl::PostError(const std::string& message) {
    error_ = message.substr(0, 255);
    System_Log("%s", error_.c_str());
}

const char* PGE_Impl::System_GetErrorMessage() { return error_.c_str(); }

void PGE_Impl::System_Log(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    PelorinEngine::CLogWriter::GetInstance().Info(buffer);
}

bool PGE_Impl::System_Launch(const char* url) { return url && host::OpenWithDefaultHandler(url); }

void PGE_Impl::System_Snapshot(const char* filename) {
    std::string path;
    if (filename) {
        path = Resource_MakePath(filename);
    } else {
        // The first free number: a gap in the numbering never overwrites a later shot.
        for (int i = 0; i < 1000 && path.empty(); ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "shot%03d.bmp", i);
            const std::string candidate = Resource_MakePath(name);
            std::error_code missing;
            if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, missing)))
                path = candidate;
        }
        if (path.empty()) {
            PostError("System_Snapshot: no free shot number");
            return;
        }
    }
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    if (!ReadBackBuffer(width, height, bgra))
        return;
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        std::copy_n(&bgra[i * 4], 3, &bgr[i * 3]);
    if (!WriteBmp24(path, width, height, bgr))
        PostError("System_Snapshot: Can't write " + path);
}

bool PGE_Impl::ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra) {
    if (renderer_.ReadBackBuffer(width, height, bgra))
        return true;
    // Drawn straight into a window whose swap lost the frame: from now on the frame is kept
    // for reading, and this once it is drawn again, as a repaint of the window draws it.
    if (!gl_ || gl_->HoldsFrame() || gl_->KeepsFrame() || renderer_.SceneOpen() || !funcs_[PGE_RENDERFUNC])
        return false;
    gl_->KeepFrame();
    funcs_[PGE_RENDERFUNC]();
    return renderer_.ReadBackBuffer(width, height, bgra);
}

bool PGE_Impl::System_IsActive() { return active_; }

// --- Ini ---------------------------------------------------------------------------------

void PGE_Impl::Ini_SetInt(const char* section, const char* name, int value) {
    if (!iniFile_.empty() && section && name)
        host::IniFile::Write(iniFile_, section, name, std::to_string(value));
}

int PGE_Impl::Ini_GetInt(const char* section, const char* name, int defValue) {
    const auto value = IniValue(iniFile_, section, name);
    if (!value || value->empty())
        return defValue;
    return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

void PGE_Impl::Ini_SetFloat(const char* section, const char* name, float value) {
    if (iniFile_.empty() || !section || !name)
        return;
    // "%f" in the C locale whatever the user's locale is.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    host::IniFile::Write(iniFile_, section, name, std::string(buffer, result.ptr));
}

float PGE_Impl::Ini_GetFloat(const char* section, const char* name, float defValue) {
    const auto value = IniValue(iniFile_, section, name);
    if (!value || value->empty())
        return defValue;
    return static_cast<float>(PelorinEngine::ParseDecimalFloat(*value));
}

void PGE_Impl::Ini_SetString(const char* section, const char* name, const char* value) {
    if (!iniFile_.empty() && section && name)
        host::IniFile::Write(iniFile_, section, name, value ? value : "");
}

std::string PGE_Impl::Ini_GetString(const char* section, const char* name, const char* defValue) {
    auto value = IniValue(iniFile_, section, name);
    if (value)
        return *value;
    std::string fallback = defValue ? defValue : "";
    if (fallback.size() > 255)
        fallback.resize(255);
    return fallback;
}

// --- Random ------------------------------------------------------------------------------

void PGE_Impl::Random_Seed(uint32_t seed) { g_seed = seed ? seed : clock_->NowMs(); }

int PGE_Impl::Random_Int(int min, int max) {
    g_seed = g_seed * 214013u + 2531011u;
    const uint32_t mixed = g_seed ^ (g_seed >> 15);
    if (max <= min)
        return min;
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    // The whole int range wraps to 0: every value is in range.
    const uint32_t offset = range == 0 ? mixed : mixed % range;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float PGE_Impl::Random_Float(float min, float max) {
    g_seed = g_seed * 214013u + 2531011u;
    const float k = static_cast<float>(1.0 / 65535.0);
    const float unit = static_cast<float>(g_seed >> 16) * k;
    return min + (max - min) * unit;
}

// --- Timer -------------------------------------------------------------------------------

float PGE_Impl::Timer_GetTime() { return timer_.Time(); }
float PGE_Impl::Timer_GetDelta() { return timer_.Delta(); }
float PGE_Impl::Timer_GetFPS() { return timer_.Fps(); }
