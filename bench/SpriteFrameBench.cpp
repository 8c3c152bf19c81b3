// N moving 32×32 alpha-blended sprites drawn through pgeSprite at 1024×768, next to a raw
// OpenGL reference that draws the same quads from one vertex buffer in the same process
// and context. Prints milliseconds per frame and their ratio.
//
//   SDL_VIDEODRIVER=offscreen ./sprite_frame_bench [frames]

#include "BenchSupport.h"
#include "platform/PGE.h"
#include "platform/PGEHost.h"
#include "platform/pgeSprite.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32;

struct Mover {
    float x, y, dx, dy;
};

std::vector<Mover> MakeMovers(int n) {
    std::vector<Mover> movers(static_cast<size_t>(n));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    for (auto& m : movers)
        m = {next() * (kWidth - kSize), next() * (kHeight - kSize), next() * 4 - 2, next() * 4 - 2};
    return movers;
}

void Move(std::vector<Mover>& movers) {
    for (auto& m : movers) {
        m.x += m.dx;
        m.y += m.dy;
        if (m.x < 0 || m.x > kWidth - kSize)
            m.dx = -m.dx;
        if (m.y < 0 || m.y > kHeight - kSize)
            m.dy = -m.dy;
    }
}

using Clock = std::chrono::steady_clock;

double MsPerFrame(Clock::time_point start, int frames) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// The reference: one buffer of quads, one program, one draw per frame, no engine code.
class RawReference {
public:
    explicit RawReference(GLuint texture) : texture_(texture) {
        const char* vs = "#version 330 core\n"
                         "layout(location=0) in vec2 p; layout(location=1) in vec4 c; layout(location=2) in vec2 t;\n"
                         "out vec4 vc; out vec2 vt;\n"
                         "void main(){ vc=c; vt=t; gl_Position=vec4(p.x/512.0-1.0, 1.0-p.y/384.0, 0.0, 1.0); }\n";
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
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &target_);
        glBindTexture(GL_TEXTURE_2D, target_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    }

    // Draws the frame and presents it the way the engine does (blit to the window, swap).
    void Frame(const std::vector<Mover>& movers, SDL_Window* window) {
        const size_t n = movers.size();
        vertices_.resize(n * 4);
        if (indexCount_ < n * 6) {
            std::vector<uint32_t> indices(n * 6);
            for (uint32_t q = 0; q < n; ++q) {
                const uint32_t b = q * 4, i = q * 6;
                indices[i] = b; indices[i + 1] = b + 1; indices[i + 2] = b + 2;
                indices[i + 3] = b + 2; indices[i + 4] = b + 3; indices[i + 5] = b;
            }
            glBindVertexArray(vao_);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                         GL_STATIC_DRAW);
            indexCount_ = n * 6;
        }
        for (size_t q = 0; q < n; ++q) {
            const float x = movers[q].x, y = movers[q].y;
            pgeVertex* v = &vertices_[q * 4];
            v[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
            v[1] = {x + kSize, y, 0.5f, 0xFFFFFFFF, 1, 0, 0, 0};
            v[2] = {x + kSize, y + kSize, 0.5f, 0xFFFFFFFF, 1, 1, 0, 0};
            v[3] = {x, y + kSize, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(pgeVertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
        glFinish();
    }

private:
    GLuint texture_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, target_ = 0;
    size_t indexCount_ = 0;
    std::vector<pgeVertex> vertices_;
};

GLuint MakeReferenceTexture() {
    std::vector<uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x - 15.5f, y - 15.5f);
            const uint32_t a = d < 16 ? static_cast<uint32_t>(255 * (1 - d / 16)) : 0;
            pixels[static_cast<size_t>(y) * kSize + x] = (a << 24) | 0x00FFC080;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

pgeTexture MakeEngineTexture(PGE* pge) {
    const pgeTexture texture = pge->Texture_Create(kSize, kSize);
    uint32_t* pixels = pge->Texture_Lock(texture, false);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x - 15.5f, y - 15.5f);
            const uint32_t a = d < 16 ? static_cast<uint32_t>(255 * (1 - d / 16)) : 0;
            pixels[y * kSize + x] = (a << 24) | 0x00FFC080;
        }
    pge->Texture_Unlock(texture);
    return texture;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = bench::FramesFromArguments(argc, argv);
    PGE* pge = bench::StartPlatform(kWidth, kHeight);
    if (!pge)
        return 1;
    pgeSprite sprite(MakeEngineTexture(pge), 0, 0, kSize, kSize);

    // The reference runs in a context of its own on the same window, so neither side sees
    // the other's GL state.
    SDL_Window* window = pgeHost()->GetWindow().Native();
    SDL_GLContext engineContext = SDL_GL_GetCurrentContext();
    SDL_GLContext referenceContext = SDL_GL_CreateContext(window);
    if (!referenceContext) {
        std::fprintf(stderr, "Cannot make the reference context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    RawReference reference(MakeReferenceTexture());
    SDL_GL_MakeCurrent(window, engineContext);

    std::printf("%8s %14s %14s %8s\n", "sprites", "engine ms", "raw GL ms", "ratio");
    for (int n : {1000, 10000, 50000}) {
        std::vector<Mover> movers = MakeMovers(n);
        // One warm-up frame each, then alternate so both see the same machine state.
        double engineTotal = 0, rawTotal = 0;
        for (int f = -1; f < frames; ++f) {
            Move(movers);
            auto start = Clock::now();
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            for (const Mover& m : movers)
                sprite.Render(m.x, m.y);
            pge->Gfx_EndScene();
            glFinish();
            if (f >= 0)
                engineTotal += MsPerFrame(start, 1);
            SDL_GL_MakeCurrent(window, referenceContext);
            start = Clock::now();
            reference.Frame(movers, window);
            if (f >= 0)
                rawTotal += MsPerFrame(start, 1);
            SDL_GL_MakeCurrent(window, engineContext);
        }
        const double engine = engineTotal / frames, raw = rawTotal / frames;
        std::printf("%8d %14.3f %14.3f %8.3f\n", n, engine, raw, engine / raw);
    }
    SDL_GL_DeleteContext(referenceContext);
    SDL_GL_MakeCurrent(window, engineContext);
    pge->Release();
    return 0;
}
