// N moving alpha-blended sprites drawn through pgeSprite at 1024×768, next to the fastest
// plain OpenGL loop that draws the same quads: one streamed vertex buffer, one draw per
// frame, straight into the window's framebuffer, in a context of its own. Rows of 32×32
// sprites (fill-bound) and of 4×4 sprites (bound by the per-sprite work).
//
// Each side runs its frames back to back and waits for the GPU once at the end of the run,
// as a game does; the contexts are switched between runs, never inside one. Every row is
// measured with the swap and without it (the swap call is skipped), both sides the same
// way. Each figure is the best of a few alternating runs, which is what the machine can
// do when nothing else disturbs it.
//
//   SDL_VIDEODRIVER=offscreen ./sprite_frame_bench [frames]

#include "BenchSupport.h"
#include "platform/PGE.h"
#include "platform/PGEHost.h"
#include "platform/pgeSprite.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

bool g_swap = true;

} // namespace

// Every swap of the process goes through here, the engine's too, so that the rows without
// the swap leave it out on both sides alike.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (g_swap && real)
        real(window);
}

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kRounds = 3;
constexpr double kRunBudgetMs = 1500;  // a run's length for the slow rows

struct Mover {
    float x, y, dx, dy;
};

std::vector<Mover> MakeMovers(int n, int size) {
    std::vector<Mover> movers(static_cast<size_t>(n));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    for (auto& m : movers)
        m = {next() * static_cast<float>(kWidth - size), next() * static_cast<float>(kHeight - size), next() * 4 - 2,
             next() * 4 - 2};
    return movers;
}

void Move(std::vector<Mover>& movers, int size) {
    for (auto& m : movers) {
        m.x += m.dx;
        m.y += m.dy;
        if (m.x < 0 || m.x > static_cast<float>(kWidth - size))
            m.dx = -m.dx;
        if (m.y < 0 || m.y > static_cast<float>(kHeight - size))
            m.dy = -m.dy;
    }
}

using Clock = std::chrono::steady_clock;

// A soft disc: transparent corners, so the alpha test and blending both have work.
uint32_t DiscTexel(int x, int y, int size) {
    const float c = static_cast<float>(size) / 2 - 0.5f;
    const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (static_cast<float>(size) / 2);
    const uint32_t a = d < 1 ? static_cast<uint32_t>(255 * (1 - d)) : 0;
    return (a << 24) | 0x00FFC080;
}

// The reference: one buffer of quads, one program, one draw per frame, no engine code.
class RawReference {
public:
    RawReference(SDL_Window* window, int size) : window_(window), size_(size) {
        const char* vs = "#version 330 core\n"
                         "layout(location=0) in vec2 p; layout(location=1) in vec4 c; layout(location=2) in vec2 t;\n"
                         "out vec4 vc; out vec2 vt;\n"
                         "void main(){ vc=c; vt=t; gl_Position=vec4(p.x/512.0-1.0, 1.0-p.y/384.0, 0.0, 1.0); }\n";
        // The alpha test stays: without it llvmpipe takes an 8-bit shortcut whose pixels
        // differ from the engine's, and the reference must draw the same image.
        const char* fs = "#version 330 core\n"
                         "in vec4 vc; in vec2 vt; uniform sampler2D s; out vec4 o;\n"
                         "void main(){ o = texture(s, vt) * vc; if (o.a < 0.5/255.0) discard; }\n";
        program_ = glCreateProgram();
        for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &src, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(pgeVertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(pgeVertex), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(pgeVertex), reinterpret_cast<void*>(16));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
        glGenBuffers(1, &ibo_);

        std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[static_cast<size_t>(y) * size + x] = DiscTexel(x, y, size);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
    }

    ~RawReference() {
        glDeleteTextures(1, &texture_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }

    void Frame(const std::vector<Mover>& movers) {
        const size_t n = movers.size();
        vertices_.resize(n * 4);
        if (indexCount_ < n * 6) {
            std::vector<uint32_t> indices(n * 6);
            for (uint32_t q = 0; q < n; ++q) {
                const uint32_t b = q * 4, i = q * 6;
                indices[i] = b, indices[i + 1] = b + 1, indices[i + 2] = b + 2;
                indices[i + 3] = b + 2, indices[i + 4] = b + 3, indices[i + 5] = b;
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                         GL_STATIC_DRAW);
            indexCount_ = n * 6;
        }
        const auto s = static_cast<float>(size_);
        for (size_t q = 0; q < n; ++q) {
            const float x = movers[q].x, y = movers[q].y;
            pgeVertex* v = &vertices_[q * 4];
            v[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
            v[1] = {x + s, y, 0.5f, 0xFFFFFFFF, 1, 0, 0, 0};
            v[2] = {x + s, y + s, 0.5f, 0xFFFFFFFF, 1, 1, 0, 0};
            v[3] = {x, y + s, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0};
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(pgeVertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window_);
    }

private:
    SDL_Window* window_;
    int size_;
    GLuint texture_ = 0, program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCount_ = 0;
    std::vector<pgeVertex> vertices_;
};

pgeTexture MakeEngineTexture(PGE* pge, int size) {
    const pgeTexture texture = pge->Texture_Create(size, size);
    uint32_t* pixels = pge->Texture_Lock(texture, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[y * size + x] = DiscTexel(x, y, size);
    pge->Texture_Unlock(texture);
    return texture;
}

// Milliseconds per frame of `frames` frames drawn back to back from the same start.
template <typename Draw>
double Run(const std::vector<Mover>& start, int size, int frames, Draw draw) {
    std::vector<Mover> movers = start;
    const auto begin = Clock::now();
    for (int f = 0; f < frames; ++f) {
        Move(movers, size);
        draw(movers);
    }
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count() / frames;
}

} // namespace

int main(int argc, char** argv) {
    const int maxFrames = bench::FramesFromArguments(argc, argv);
    PGE* pge = bench::StartPlatform(kWidth, kHeight);
    if (!pge)
        return 1;
    SDL_Window* window = pgeHost()->GetWindow().Native();
    SDL_GLContext engineContext = SDL_GL_GetCurrentContext();
    SDL_GLContext referenceContext = SDL_GL_CreateContext(window);
    if (!referenceContext) {
        std::fprintf(stderr, "Cannot make the reference context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_GL_MakeCurrent(window, engineContext);

    std::printf("ms per frame, best of %d runs; 'shown' includes the swap\n", kRounds);
    std::printf("%6s %8s | %10s %10s %7s | %10s %10s %7s\n", "size", "sprites", "engine", "raw GL", "ratio", "engine",
                "raw GL", "ratio");
    std::printf("%6s %8s | %30s | %30s\n", "", "", "shown", "not shown");
    struct Row {
        int size, sprites;
    };
    for (const Row row : {Row{32, 0}, Row{32, 1000}, Row{32, 10000}, Row{32, 50000}, Row{4, 10000}, Row{4, 50000}}) {
        const int size = row.size;
        pgeSprite sprite(MakeEngineTexture(pge, size), 0, 0, static_cast<float>(size), static_cast<float>(size));
        const auto engineFrame = [&](const std::vector<Mover>& movers) {
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            for (const Mover& m : movers)
                sprite.Render(m.x, m.y);
            pge->Gfx_EndScene();
        };
        SDL_GL_MakeCurrent(window, referenceContext);
        auto reference = std::make_unique<RawReference>(window, size);
        SDL_GL_MakeCurrent(window, engineContext);
        const auto referenceFrame = [&](const std::vector<Mover>& movers) { reference->Frame(movers); };

        const std::vector<Mover> start = MakeMovers(row.sprites, size);
        // A warm-up frame of each sets the run length.
        const double warm = Run(start, size, 1, engineFrame);
        SDL_GL_MakeCurrent(window, referenceContext);
        Run(start, size, 1, referenceFrame);
        SDL_GL_MakeCurrent(window, engineContext);
        const int frames = std::clamp(static_cast<int>(kRunBudgetMs / std::max(warm, 0.01)), 5, maxFrames);

        double best[2][2] = {{1e30, 1e30}, {1e30, 1e30}};  // [swap][engine, reference]
        for (int round = 0; round < kRounds; ++round)
            for (int swap = 1; swap >= 0; --swap) {
                g_swap = swap != 0;
                best[swap][0] = std::min(best[swap][0], Run(start, size, frames, engineFrame));
                SDL_GL_MakeCurrent(window, referenceContext);
                best[swap][1] = std::min(best[swap][1], Run(start, size, frames, referenceFrame));
                SDL_GL_MakeCurrent(window, engineContext);
            }
        g_swap = true;
        std::printf("%3d×%-2d %8d | %10.3f %10.3f %7.2f | %10.3f %10.3f %7.2f\n", size, size, row.sprites, best[1][0],
                    best[1][1], best[1][0] / best[1][1], best[0][0], best[0][1], best[0][0] / best[0][1]);
        std::fflush(stdout);
        SDL_GL_MakeCurrent(window, referenceContext);
        reference.reset();
        SDL_GL_MakeCurrent(window, engineContext);
        pge->Texture_Free(sprite.GetTexture());
    }
    SDL_GL_DeleteContext(referenceContext);
    SDL_GL_MakeCurrent(window, engineContext);
    pge->Release();
    return 0;
}
