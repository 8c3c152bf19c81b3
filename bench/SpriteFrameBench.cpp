// N moving alpha-blended sprites drawn through pgeSprite::RenderStretch between
// Gfx_BeginScene and Gfx_EndScene at 1024×768, next to the fastest plain OpenGL loop that
// draws the same quads: one streamed vertex buffer, one draw per frame, straight into the
// window's framebuffer, in a context of its own. Rows of 32×32 sprites (fill-bound), of
// 4×4 sprites (bound by the per-sprite work) and an empty frame.
//
// Each side runs a plain loop, 20 warm-up frames and then the timed ones back to back with
// the swap, and waits for the GPU once at the end of the run, as a game does; the contexts
// are switched between runs, never inside one. The runs alternate, engine first in one round
// and the reference first in the next. Each side prints the median of its runs'
// milliseconds per frame, their spread (fastest-slowest run), the slowest block of 30 frames
// over all runs, so that a slow mode shows, and the page faults per frame (the median run),
// which went with the slow mode; the ratio is that of the medians. The 32×32 rows of many
// sprites run fewer frames, whole blocks of about ten seconds.
//
//   SDL_VIDEODRIVER=offscreen ./sprite_frame_bench [frames [runs [SIZExSPRITES ...]]]
//   (300 frames and 6 runs by default; rows such as 4x10000 pick rows)

#include "BenchSupport.h"
#include "platform/PGE.h"
#include "platform/PGEHost.h"
#include "platform/pgeSprite.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmUpFrames = 20;
constexpr double kRunBudgetMs = 10000;  // the longest run of a fill-bound row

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
        // Clamped, as the engine samples it: the whole texture is shown, so the pixels are
        // the same, and llvmpipe filters a clamped texture faster than a repeating one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
        // The buffer's storage is made once at its largest size and only written after that:
        // storage specified anew every frame costs the driver fresh memory each time.
        const size_t bytes = vertices_.size() * sizeof(pgeVertex);
        if (vertexBytes_ < bytes) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
            vertexBytes_ = bytes;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window_);
    }

private:
    SDL_Window* window_;
    int size_;
    GLuint texture_ = 0, program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCount_ = 0;
    size_t vertexBytes_ = 0;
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

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One run: `warmUp` frames, then `frames` timed one by one into `log`, the last one
// including the wait for the GPU; adds the page faults per timed frame to `faults`.
template <typename Draw>
void Run(const std::vector<Mover>& start, int size, int warmUp, int frames, bench::FrameLog& log,
         std::vector<double>& faults, Draw draw) {
    std::vector<Mover> movers = start;
    for (int f = 0; f < warmUp; ++f) {
        Move(movers, size);
        draw(movers);
    }
    glFinish();
    log.StartRun();
    const long faultsBefore = MinorFaults();
    auto last = bench::Clock::now();
    for (int f = 0; f < frames; ++f) {
        Move(movers, size);
        draw(movers);
        if (f + 1 == frames)
            glFinish();
        const auto now = bench::Clock::now();
        log.Add(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    faults.push_back(static_cast<double>(MinorFaults() - faultsBefore) / frames);
}

struct Row {
    int size, sprites;
};

std::vector<Row> RowsFromArguments(int argc, char** argv) {
    // The small sprites first: after the rows of many large ones the driver's heap is large
    // and scattered, and the plain loop, which never waits for the driver, slows down with it.
    const std::vector<Row> all = {{4, 10000}, {4, 50000}, {32, 0}, {32, 1000}, {32, 10000}, {32, 50000}};
    if (argc <= 3)
        return all;
    std::vector<Row> picked;
    for (int i = 3; i < argc; ++i) {
        Row row{};
        if (std::sscanf(argv[i], "%dx%d", &row.size, &row.sprites) == 2 && row.size > 0 && row.sprites >= 0)
            picked.push_back(row);
        else
            std::fprintf(stderr, "Not a row (SIZExSPRITES): %s\n", argv[i]);
    }
    return picked;
}

} // namespace

int main(int argc, char** argv) {
    const int maxFrames = argc > 1 ? bench::FramesFromArguments(argc, argv) : 300;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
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

    std::printf("ms per frame with the swap: median (fastest-slowest) of %d runs, slowest block of %d frames\n", runs,
                bench::kBlockFrames);
    std::printf("%6s %8s %6s | %-24s %8s %7s | %-24s %8s %7s | %6s\n", "size", "sprites", "frames", "engine",
                "slowest", "faults", "raw GL", "slowest", "faults", "ratio");
    for (const Row row : RowsFromArguments(argc, argv)) {
        const int size = row.size;
        const auto fsize = static_cast<float>(size);
        pgeSprite sprite(MakeEngineTexture(pge, size), 0, 0, fsize, fsize);
        const auto engineFrame = [&](const std::vector<Mover>& movers) {
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            for (const Mover& m : movers)
                sprite.RenderStretch(m.x, m.y, m.x + fsize, m.y + fsize);
            pge->Gfx_EndScene();
        };
        SDL_GL_MakeCurrent(window, referenceContext);
        auto reference = std::make_unique<RawReference>(window, size);
        SDL_GL_MakeCurrent(window, engineContext);
        const auto referenceFrame = [&](const std::vector<Mover>& movers) { reference->Frame(movers); };

        const std::vector<Mover> start = MakeMovers(row.sprites, size);
        // The fill-bound rows run whole blocks within the budget, set by a few frames.
        int frames = maxFrames;
        if (size >= 32) {
            bench::FrameLog probe;
            std::vector<double> probeFaults;
            Run(start, size, 5, 3, probe, probeFaults, engineFrame);
            const double once = std::max(probe.Runs().median, 0.01);
            frames = std::max(bench::kBlockFrames, std::min(maxFrames, static_cast<int>(kRunBudgetMs / once)) /
                                                       bench::kBlockFrames * bench::kBlockFrames);
        }
        const int warmUp = std::max(2, kWarmUpFrames * std::min(frames, 300) / 300);

        bench::FrameLog engine, raw;
        std::vector<double> engineFaults, rawFaults;
        const auto runEngine = [&] { Run(start, size, warmUp, frames, engine, engineFaults, engineFrame); };
        const auto runReference = [&] {
            SDL_GL_MakeCurrent(window, referenceContext);
            Run(start, size, warmUp, frames, raw, rawFaults, referenceFrame);
            SDL_GL_MakeCurrent(window, engineContext);
        };
        for (int round = 0; round < runs; ++round) {
            if (round % 2 == 0) {
                runEngine();
                runReference();
            } else {
                runReference();
                runEngine();
            }
        }
        const bench::Summary e = engine.Runs(), r = raw.Runs();
        std::printf("%3d×%-2d %8d %6d | %-24s %8.3f %7.0f | %-24s %8.3f %7.0f | %6.2f\n", size, size, row.sprites,
                    frames, bench::Format(e).c_str(), engine.SlowestBlock(), bench::Summarise(engineFaults).median,
                    bench::Format(r).c_str(), raw.SlowestBlock(), bench::Summarise(rawFaults).median,
                    e.median / r.median);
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
