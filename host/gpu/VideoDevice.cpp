/*
 * Builds the adapter text for the system report from a hidden window's OpenGL context, and can
 * hand that context on to a later window. DescribeVideoDevice creates the pair and parks it in
 * g_kept when no other context was current; TakeReportContext moves the context out or frees it.
 * Both work on the same unlocked global, which holds at most one pair.
 */
#include "host/gpu/VideoDevice.h"
#include "host/gpu/GlBackend.h"
#include "host/window/DisplaySource.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cctype>
#include <cstdio>

namespace host {
namespace {

// The report's context, kept for the first game window that asks for the same buffers.
struct KeptContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
KeptContext g_kept;

// Frees whatever is held, context before window, and resets both fields, so calling it again does
// nothing.
void DropKeptContext() {
    if (g_kept.context)
        SDL_GL_DeleteContext(g_kept.context);
    if (g_kept.window)
        SDL_DestroyWindow(g_kept.window);
    g_kept = KeptContext();
}

const char* GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error; an empty string keeps the std::string and the %s below
    // valid.
    return text ? text : "";
}

// The driver's own version: the first dotted number after the API version, e.g. the
// "22.3.6" of "4.5 (Core Profile) Mesa 22.3.6"; up to four parts.
void DriverVersion(const std::string& text, int parts[4]) {
    parts[0] = parts[1] = parts[2] = parts[3] = 0;
    size_t start = text.find(' ');
    while (start != std::string::npos && start < text.size() && !std::isdigit(static_cast<unsigned char>(text[start])))
        ++start;
    // With no number after the first space, parsing falls back to the start of the text, so "3.3"
    // gives 3.3.0.0.
    if (start == std::string::npos || start >= text.size())
        start = 0;
    int index = 0;
    for (size_t i = start; i < text.size() && index < 4; ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            parts[index] = parts[index] * 10 + (c - '0');
        else if (c == '.')
            ++index;
        else
            break;
    }
}

} // namespace

std::string DescribeVideoDevice() {
    if (!EnsureVideo())
        return "Unknown";
    // The buffers and context the game's window will ask for, so that it can take this one.
    GlBackend::RequestWindowBuffers(true);
    GlBackend::RequestContextAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return "Unknown";
    // SDL_GL_CreateContext makes the new context current, so the caller's context and window are
    // noted first and can be restored at the end.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    std::string description = "Unknown";
    if (context) {
        GLint maxTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        const std::string version = GlText(GL_VERSION);
        int parts[4];
        DriverVersion(version, parts);
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, "%s\nD3D Driver: %s\nVersion: %d.%d.%d.%d\nMax texture size: %d x %d",
                      GlText(GL_RENDERER), GlText(GL_VENDOR), parts[0], parts[1], parts[2], parts[3],
                      static_cast<int>(maxTexture), static_cast<int>(maxTexture));
        description = buffer;
    }
    // The kept context stays current on its hidden window, and ownership of both passes to g_kept,
    // so neither is freed here.
    if (context && !(previous && previousWindow)) {
        DropKeptContext();
        g_kept = {window, context};
        return description;
    }
    if (context)
        SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (previous && previousWindow)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return description;
}

void* TakeReportContext(SDL_Window* window, bool depthStencil) {
    if (!g_kept.context)
        return nullptr;
    if (!depthStencil || !window || SDL_GL_MakeCurrent(window, g_kept.context) != 0) {
        DropKeptContext();
        return nullptr;
    }
    SDL_GLContext context = g_kept.context;
    // Clearing the field first makes DropKeptContext destroy just the hidden window. The context
    // now belongs to the caller.
    g_kept.context = nullptr;
    DropKeptContext();
    return context;
}

} // namespace host
