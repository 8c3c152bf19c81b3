#include "host/gpu/GlBackend.h"
#include "host/gpu/DrawAnalysis.h"
#include "host/gpu/VideoDevice.h"
#include "host/window/DisplaySource.h"
#include "host/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace host {
namespace {

// What the last RequestWindowBuffers asked of the windows made after it.
std::optional<bool> requestedDepthStencil;
bool simulateSwappedBuffers = false;

constexpr size_t kMaxQuadsPerDraw = 1000;
constexpr size_t kRingVertices = 32768;  // 1 MiB of streamed vertices between orphanings
constexpr size_t kRingBytes = kRingVertices * sizeof(GpuVertex);

// Pixel centres: Direct3D's lie on integers, OpenGL's on halves, hence the half-pixel
// nudge. Row 0 is the top: surfaces stored top row first take the negated y as it is,
// the window gets it through an upper-left clip origin. Direct3D's clip z runs 0..1.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec2 uv1;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 nudge;
uniform vec3 stage1U;
uniform vec3 stage1V;
out vec4 diffuse;
out vec2 coord0;
out vec2 coord1;
void main() {
    vec4 clip = projection * (view * vec4(position, 1.0));
    gl_Position = vec4(clip.x + nudge.x * clip.w, nudge.y * clip.w - clip.y, 2.0 * clip.z - clip.w, clip.w);
    diffuse = color;
    coord0 = uv0;
    vec3 uv = vec3(uv1, 1.0);
    coord1 = vec2(dot(uv, stage1U), dot(uv, stage1V));
}
)";

// Alpha that would quantise to 0 in 8 bits fails the alpha test, as a reference of 0
// with GREATER would.
const char* const kFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 coord0;
in vec2 coord1;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform bool colorAdd;
out vec4 fragColor;
void main() {
    vec4 t0 = texture(texture0, coord0);
    vec4 t1 = texture(texture1, coord1);
    vec3 rgb = colorAdd ? min(t0.rgb + diffuse.rgb, 1.0) : t0.rgb * diffuse.rgb;
    float alpha = t0.a * diffuse.a * t1.a;
    if (alpha * 255.0 < 0.5)
        discard;
    fragColor = vec4(rgb * t1.rgb, alpha);
}
)";

// The common draw: one texture modulated by the vertex colour. A shader of its own spares
// the software rasteriser the second texture fetch on every fragment.
const char* const kLeanFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 coord0;
uniform sampler2D texture0;
out vec4 fragColor;
void main() {
    fragColor = texture(texture0, coord0) * diffuse;
    if (fragColor.a * 255.0 < 0.5)
        discard;
}
)";

// Opaque draws: the same colour, no alpha test. Without blending and discards the software
// rasteriser writes pixels without reading them and drops what a covering draw hides.
const char* const kOpaqueFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 coord0;
uniform sampler2D texture0;
out vec4 fragColor;
void main() {
    fragColor = texture(texture0, coord0) * diffuse;
}
)";

GLenum BlendFactorGl(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum StencilPassGl(StencilPass pass) {
    switch (pass) {
    case StencilPass::Keep: return GL_KEEP;
    case StencilPass::Replace: return GL_REPLACE;
    case StencilPass::Increment: return GL_INCR;
    case StencilPass::Decrement: return GL_DECR;
    }
    return GL_KEEP;
}

void SetEnabled(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

GLuint CompileShader(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const char* fragmentSource, std::string& error) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
    GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint MakeSampler(GLenum filter, GLenum wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

// A software rasteriser takes each frame's work from the heap and frees it when the frame is
// drawn. With the C library's default the top of the heap goes back to the kernel at every
// such free and comes back through page faults on the next frame, which can take more time
// than the drawing. Keep up to 64 MiB of freed heap (what the library itself settles on after
// freeing large blocks), and serve blocks under 32 MiB from the heap.
void KeepHeapForSoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (std::strstr(renderer, name)) {
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 64 << 20);
            return;
        }
}

// Texture parameters that every texture shares; sampling comes from the sampler objects.
void SingleLevel() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

} // namespace

void GlBackend::RequestWindowBuffers(bool depthStencil) {
    // Starting the video subsystem resets the attributes; it must come first.
    if (!EnsureVideo())
        return;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthStencil ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthStencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    requestedDepthStencil = depthStencil;
}

void GlBackend::RequestContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
}

GlBackend::~GlBackend() { Destroy(); }

bool GlBackend::Create(Window& window, bool vsync) {
    Destroy();
    error_.clear();
    if (!window.Native()) {
        error_ = "no window";
        return false;
    }
    RequestContextAttributes();
    // The window's buffers were asked for before it was made; the system report's context
    // was made with the same ones when they were the report's.
    SDL_GLContext context = static_cast<SDL_GLContext>(
        requestedDepthStencil ? TakeReportContext(window.Native(), *requestedDepthStencil) : nullptr);
    const bool adopted = context != nullptr;
    if (!context)
        context = SDL_GL_CreateContext(window.Native());
    if (!context) {
        error_ = SDL_GetError();
        return false;
    }
    window_ = &window;
    context_ = context;
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is not available";
        Destroy();
        return false;
    }
    SetVsync(vsync);
    KeepHeapForSoftwareRenderer();
    if (adopted) {
        // A context starts with the viewport and scissor box of the first surface it was
        // current on: the report's tiny window.
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window.Native(), &width, &height);
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
    }
    if (!CreateObjects()) {
        Destroy();
        return false;
    }
    return true;
}

bool GlBackend::CreateObjects() {
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    maxTextureSize_ = maxTexture;

    const char* const sources[3] = {kLeanFragmentShader, kFragmentShader, kOpaqueFragmentShader};
    for (int i = 0; i < 3; ++i) {
        Program& p = programs_[i];
        p = Program{};
        p.name = LinkProgram(sources[i], error_);
        if (!p.name)
            return false;
        glUseProgram(p.name);
        glUniform1i(glGetUniformLocation(p.name, "texture0"), 0);
        glUniform1i(glGetUniformLocation(p.name, "texture1"), 1);
        p.view = glGetUniformLocation(p.name, "view");
        p.projection = glGetUniformLocation(p.name, "projection");
        p.nudge = glGetUniformLocation(p.name, "nudge");
        p.stage1U = glGetUniformLocation(p.name, "stage1U");
        p.stage1V = glGetUniformLocation(p.name, "stage1V");
        p.colorAdd = glGetUniformLocation(p.name, "colorAdd");
    }
    currentProgram_ = -1;

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    // GL_BGRA reads the 0xAARRGGBB word's bytes B,G,R,A as r,g,b,a.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, col)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, tx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, tx2)));
    ringOffset_ = 0;

    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (size_t quad = 0; quad < kMaxQuadsPerDraw; ++quad) {
        const auto first = static_cast<uint16_t>(quad * 4);
        const uint16_t corners[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i)
            indices[quad * 6 + i] = static_cast<uint16_t>(first + corners[i]);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    for (int linear = 0; linear < 2; ++linear)
        for (int clamp = 0; clamp < 2; ++clamp)
            samplers_[linear][clamp] = MakeSampler(linear ? GL_LINEAR : GL_NEAREST, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    stage1Sampler_ = MakeSampler(GL_NEAREST, GL_CLAMP_TO_EDGE);
    glBindSampler(1, stage1Sampler_);

    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    SingleLevel();
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);

    // Fixed for the context's life: blending always on (the blend word decides), no
    // dithering, culling, sRGB or multisampling, all write masks open except depth.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_MULTISAMPLE);
    glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    glDepthFunc(GL_LEQUAL);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    canFlipOrigin_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    ReadWindowFormat();
    glGenFramebuffers(1, &backFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    direct_ = false;
    boundTarget_ = 0;
    upperLeft_ = false;
    applied_ = Applied();
    applied_.texture[0] = white_;
    return true;
}

void GlBackend::Destroy() {
    if (!context_)
        return;
    if (window_)
        SDL_GL_MakeCurrent(window_->Native(), static_cast<SDL_GLContext>(context_));
    for (const auto& entry : textures_)
        glDeleteTextures(1, &entry.first);
    textures_.clear();
    for (const auto& entry : targets_) {
        glDeleteFramebuffers(1, &entry.second.framebuffer);
        glDeleteTextures(1, &entry.second.texture);
        glDeleteRenderbuffers(1, &entry.second.depth);
    }
    targets_.clear();
    DeleteFrameFences();
    DeleteBackBuffer();
    glDeleteFramebuffers(1, &backFramebuffer_);
    glDeleteTextures(1, &white_);
    glDeleteSamplers(4, &samplers_[0][0]);
    glDeleteSamplers(1, &stage1Sampler_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    for (Program& p : programs_) {
        glDeleteProgram(p.name);
        p = Program{};
    }
    currentProgram_ = -1;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    window_ = nullptr;
    vertexArray_ = vertexBuffer_ = indexBuffer_ = white_ = stage1Sampler_ = 0;
    std::memset(samplers_, 0, sizeof samplers_);
    backFramebuffer_ = boundTarget_ = 0;
    direct_ = upperLeft_ = frameLost_ = false;
    maxTextureSize_ = 0;
    applied_ = Applied();
}

void GlBackend::SetVsync(bool vsync) {
    if (context_)
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void GlBackend::DeleteBackBuffer() {
    glDeleteRenderbuffers(1, &backColor_);
    glDeleteRenderbuffers(1, &backDepthStencil_);
    backColor_ = backDepthStencil_ = 0;
    backSize_ = Size();
}

bool GlBackend::ResizeBackBuffer(int width, int height, bool depthStencil) {
    if (!context_)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
        return false;
    return BuildBackBuffer(width, height, depthStencil);
}

// The window's pixel format is fixed when it is made; read it once.
void GlBackend::ReadWindowFormat() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    windowDoubleBuffered_ = doubleBuffered == GL_TRUE;
    const auto bits = [](GLenum attachment, GLenum size) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE)
            return 0;
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
        return static_cast<int>(value);
    };
    const GLenum color = windowDoubleBuffered_ ? GL_BACK_LEFT : GL_FRONT_LEFT;
    windowDoubleBuffered_ = windowDoubleBuffered_ || simulateSwappedBuffers;
    // The offscreen buffer's exact formats: anything else would blend or quantise differently.
    windowRgb8_ = bits(color, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                  bits(color, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                  bits(color, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                  bits(color, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 0;
    windowDepthBits_ = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    windowStencilBits_ = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
}

bool GlBackend::WindowFits(int width, int height, bool depthStencil) const {
    // A swap leaves a double-buffered window's back buffer undefined: once someone asks to
    // read the frame after the present, such a window keeps the offscreen buffer and its copy.
    if (!canFlipOrigin_ || !window_ || !windowRgb8_ || (windowDoubleBuffered_ && keepFrame_))
        return false;
    // Without depth the depth test never runs, but a stencil buffer would make the stencil
    // test bite where the offscreen buffer has none.
    if (depthStencil ? windowDepthBits_ != 24 || windowStencilBits_ != 8 : windowStencilBits_ != 0)
        return false;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_->Native(), &drawableWidth, &drawableHeight);
    // An EGL surface knows its own size; SDL's offscreen windows keep the buffer they were
    // made with whatever size the window is given later.
    if (epoxy_has_egl()) {
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint surfaceWidth = 0, surfaceHeight = 0;
        if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
            eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) &&
            eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight)) {
            drawableWidth = surfaceWidth;
            drawableHeight = surfaceHeight;
        }
    }
    return drawableWidth == width && drawableHeight == height;
}

bool GlBackend::MakeOffscreenStorage(int width, int height, bool depthStencil) {
    glGenRenderbuffers(1, &backColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    if (depthStencil) {
        glGenRenderbuffers(1, &backDepthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, backDepthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error_ = "back buffer framebuffer is incomplete";
        DeleteBackBuffer();
        return false;
    }
    backSize_ = {width, height};
    ClearWhole(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool GlBackend::BuildBackBuffer(int width, int height, bool depthStencil) {
    DeleteBackBuffer();
    backDepthStencilWanted_ = depthStencil;
    frameLost_ = false;  // new storage starts cleared
    bool complete = true;
    direct_ = WindowFits(width, height, depthStencil);
    if (direct_) {
        backSize_ = {width, height};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ClearWhole(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        complete = MakeOffscreenStorage(width, height, depthStencil);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
    // The back buffer's rows may have turned, and its height changed.
    SetOrigin();
    return complete;
}

// Moves the back buffer between the window and the offscreen buffer with everything drawn
// in it, upside down as the two keep their rows.
void GlBackend::MoveBackBuffer(bool toWindow) {
    const Size size = backSize_;
    const GLbitfield mask =
        GL_COLOR_BUFFER_BIT | (backDepthStencilWanted_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);
    glDisable(GL_SCISSOR_TEST);
    if (toWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.width, size.height, 0, size.height, size.width, 0, mask, GL_NEAREST);
        DeleteBackBuffer();
        backSize_ = size;
        direct_ = true;
    } else {
        direct_ = false;
        if (!MakeOffscreenStorage(size.width, size.height, backDepthStencilWanted_)) {
            backSize_ = size;  // nothing to draw into; Present and read-back see no storage
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
            glBlitFramebuffer(0, 0, size.width, size.height, 0, size.height, size.width, 0, mask, GL_NEAREST);
        }
    }
    if (scissorOn_)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
    SetOrigin();
}

// New storage starts undefined; start from black, far depth and stencil 0.
void GlBackend::ClearWhole(unsigned mask) {
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(mask);
    if (scissorOn_)
        glEnable(GL_SCISSOR_TEST);
    glDepthMask(applied_.depthWrite ? GL_TRUE : GL_FALSE);
}

void GlBackend::BindTexture(int unit, uint32_t name) {
    if (applied_.activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        applied_.activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    applied_.texture[unit] = name;
}

void GlBackend::BindSurface(uint32_t target) {
    if (boundTarget_ == target)
        return;
    boundTarget_ = target;
    glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
    SetOrigin();
}

// The window keeps its bottom row first; an upper-left origin turns the image as the
// offscreen buffers store it, and unlike a flip in the matrix it keeps the rasteriser's
// rule for pixel centres on a horizontal edge.
void GlBackend::SetOrigin() {
    const bool upperLeft = WindowBound();
    if (upperLeft != upperLeft_) {
        glClipControl(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        upperLeft_ = upperLeft;
    }
    // Viewport and scissor are sent in the bound surface's own rows.
    applied_.viewportKnown = false;
}

GpuRect GlBackend::ToGl(const GpuRect& rect) const {
    if (!WindowBound())
        return rect;
    return {rect.x, backSize_.height - rect.y - rect.height, rect.width, rect.height};
}

// A rectangle over the whole surface clips nothing, and the test costs the rasteriser.
void GlBackend::SetScissor(const GpuRect& rect) {
    Size surface = backSize_;
    if (boundTarget_ != 0) {
        const auto it = targets_.find(boundTarget_);
        if (it != targets_.end())
            surface = {it->second.width, it->second.height};
    }
    const bool whole = rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= surface.width &&
                       rect.y + rect.height >= surface.height;
    if (whole != !scissorOn_) {
        SetEnabled(GL_SCISSOR_TEST, !whole);
        scissorOn_ = !whole;
    }
    if (!whole) {
        const GpuRect r = ToGl(rect);
        glScissor(r.x, r.y, r.width, r.height);
    }
}

uint32_t GlBackend::CreateTexture(int width, int height, const uint8_t* bgra) {
    if (!context_ || width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_)
        return 0;
    // Storage from a null pointer is undefined, and the interface promises zeros.
    std::vector<uint8_t> zeros;
    if (!bgra) {
        zeros.assign(static_cast<size_t>(width) * height * 4, 0);
        bgra = zeros.data();
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    BindTexture(applied_.activeUnit, texture);
    SingleLevel();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The unsized format lets the driver store the texels as they come, B,G,R,A: with GL_RGBA8
    // Mesa stores R,G,B,A and every upload is swizzled, several times the cost of a plain copy.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    textures_[texture] = {width, height, AllTexelsOpaque(bgra, width, height, static_cast<size_t>(width) * 4)};
    return texture;
}

void GlBackend::UpdateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* bgra,
                              int pitchBytes) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || !bgra || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > it->second.width || y + height > it->second.height)
        return;
    if (pitchBytes == 0)
        pitchBytes = width * 4;
    if (pitchBytes < width * 4)
        return;
    TextureFacts& info = it->second;
    const bool whole = x == 0 && y == 0 && width == info.width && height == info.height;
    if (whole || info.opaque)
        info.opaque = AllTexelsOpaque(bgra, width, height, static_cast<size_t>(pitchBytes));
    BindTexture(applied_.activeUnit, texture);
    if (pitchBytes % 4 == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitchBytes / 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        // A pitch that is not whole pixels cannot be described to GL; go row by row.
        for (int row = 0; row < height; ++row)
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                            bgra + static_cast<size_t>(row) * pitchBytes);
    }
}

void GlBackend::DeleteTexture(uint32_t texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end())
        return;
    glDeleteTextures(1, &texture);
    textures_.erase(it);
    // GL falls back to name 0 wherever the texture was bound; keep the record honest.
    for (uint32_t& bound : applied_.texture)
        if (bound == texture)
            bound = 0;
}

uint32_t GlBackend::CreateTarget(int width, int height, bool depth) {
    if (!context_ || width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_)
        return 0;
    Target target;
    target.width = width;
    target.height = height;
    glGenTextures(1, &target.texture);
    BindTexture(applied_.activeUnit, target.texture);
    SingleLevel();
    // No alpha channel: sampled alpha is 1 and destination alpha blends as 1.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    if (depth) {
        glGenRenderbuffers(1, &target.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    }
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
        ClearWhole(depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
    if (!complete) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.texture);
        glDeleteRenderbuffers(1, &target.depth);
        applied_.texture[applied_.activeUnit] = 0;
        return 0;
    }
    targets_[target.framebuffer] = target;
    return target.framebuffer;
}

uint32_t GlBackend::TargetTexture(uint32_t target) {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.texture;
}

void GlBackend::DeleteTarget(uint32_t target) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    if (boundTarget_ == target)
        BindSurface(0);
    const Target& doomed = it->second;
    glDeleteFramebuffers(1, &doomed.framebuffer);
    glDeleteTextures(1, &doomed.texture);
    glDeleteRenderbuffers(1, &doomed.depth);
    for (uint32_t& bound : applied_.texture)
        if (bound == doomed.texture)
            bound = 0;
    targets_.erase(it);
}

bool GlBackend::BindTarget(uint32_t target) {
    if (!context_)
        return false;
    if (target != 0 && !targets_.count(target))
        return false;
    BindSurface(target);
    return true;
}

void GlBackend::Clear(const GpuRect& rect, uint32_t argb, float z, uint32_t stencil, uint32_t flags) {
    if (!context_ || rect.width <= 0 || rect.height <= 0)
        return;
    GLbitfield mask = 0;
    if (flags & 1) {
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     (argb >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & 2) {
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & 4) {
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask)
        return;
    // Colour and stencil masks never close; only the depth mask follows the draw state.
    const bool reopenDepth = (mask & GL_DEPTH_BUFFER_BIT) && !(applied_.known && applied_.depthWrite);
    if (reopenDepth)
        glDepthMask(GL_TRUE);
    SetScissor(rect);
    glClear(mask);
    if (boundTarget_ == 0)
        frameLost_ = false;
    if (reopenDepth)
        glDepthMask(applied_.depthWrite ? GL_TRUE : GL_FALSE);
    if (applied_.known && applied_.viewportKnown)
        SetScissor(applied_.viewport);
}

void GlBackend::Apply(const DrawState& state, bool opaque, bool nearest) {
    Applied& a = applied_;
    const bool all = !a.known;

    const uint32_t texture0 = state.texture0 ? state.texture0 : white_;
    const uint32_t texture1 = state.texture1 ? state.texture1 : white_;
    // Unit 1 first so the active unit ends on 0, where uploads usually happen.
    if (all || a.texture[1] != texture1)
        BindTexture(1, texture1);
    if (all || a.texture[0] != texture0)
        BindTexture(0, texture0);
    const uint32_t sampler0 = samplers_[state.linearFilter && !nearest ? 1 : 0][state.clamp ? 1 : 0];
    if (all || a.sampler0 != sampler0) {
        glBindSampler(0, sampler0);
        a.sampler0 = sampler0;
    }

    const GLenum source = BlendFactorGl(state.source);
    const GLenum destination = BlendFactorGl(state.destination);
    if (all || a.blendSource != source || a.blendDestination != destination) {
        glBlendFunc(source, destination);
        a.blendSource = source;
        a.blendDestination = destination;
    }

    if (all || a.blend == opaque) {
        SetEnabled(GL_BLEND, !opaque);
        a.blend = !opaque;
    }

    if (all || a.depthTest != state.depthTest) {
        SetEnabled(GL_DEPTH_TEST, state.depthTest);
        a.depthTest = state.depthTest;
    }
    if (all || a.depthWrite != state.depthWrite) {
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
        a.depthWrite = state.depthWrite;
    }
    if (all || a.stencilTest != state.stencilTest) {
        SetEnabled(GL_STENCIL_TEST, state.stencilTest);
        a.stencilTest = state.stencilTest;
    }
    if (state.stencilTest) {
        const GLenum func = state.stencilFunc == StencilTest::Equal ? GL_EQUAL : GL_ALWAYS;
        if (all || a.stencilFunc != func || a.stencilRef != state.stencilRef) {
            glStencilFunc(func, state.stencilRef, 0xFF);
            a.stencilFunc = func;
            a.stencilRef = state.stencilRef;
        }
        const GLenum pass = StencilPassGl(state.stencilPass);
        if (all || a.stencilPass != pass) {
            glStencilOp(GL_KEEP, GL_KEEP, pass);
            a.stencilPass = pass;
        }
    } else if (all) {
        // Unset until a stencilled draw comes; mark them unknown.
        a.stencilFunc = a.stencilPass = GL_NONE;
    }

    const GpuRect& v = state.viewport;
    if (all || !a.viewportKnown || std::memcmp(&a.viewport, &v, sizeof v) != 0) {
        const GpuRect r = ToGl(v);
        glViewport(r.x, r.y, r.width, r.height);
        SetScissor(v);
        a.viewport = v;
        a.viewportKnown = true;
    }

    const int which = opaque ? 2 : (state.colorAdd || state.texture1) ? 1 : 0;
    if (all || currentProgram_ != which) {
        glUseProgram(programs_[which].name);
        currentProgram_ = which;
    }
    // Uniform values belong to their program: each keeps its own record.
    Program& p = programs_[which];
    const bool fresh = !p.known;
    if (fresh || std::memcmp(&p.nudgeViewport, &v, sizeof v) != 0) {
        // Half a pixel in clip units; y is added after the flip to top-first rows.
        glUniform2f(p.nudge, 1.0f / v.width, 1.0f / v.height);
        p.nudgeViewport = v;
    }
    if (p.colorAdd >= 0 && (fresh || p.colorAddValue != state.colorAdd)) {
        glUniform1i(p.colorAdd, state.colorAdd ? 1 : 0);
        p.colorAddValue = state.colorAdd;
    }
    // Row-major row-vector matrices have the memory layout of column-major column-vector ones.
    if (fresh || std::memcmp(p.viewValue, state.view, sizeof p.viewValue) != 0) {
        glUniformMatrix4fv(p.view, 1, GL_FALSE, state.view);
        std::memcpy(p.viewValue, state.view, sizeof p.viewValue);
    }
    if (fresh || std::memcmp(p.projectionValue, state.projection, sizeof p.projectionValue) != 0) {
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, state.projection);
        std::memcpy(p.projectionValue, state.projection, sizeof p.projectionValue);
    }
    const float* m = state.texture1Matrix;
    if (p.stage1U >= 0 && (fresh || std::memcmp(p.texture1MatrixValue, m, sizeof p.texture1MatrixValue) != 0)) {
        glUniform3f(p.stage1U, m[0], m[2], m[4]);
        glUniform3f(p.stage1V, m[1], m[3], m[5]);
        std::memcpy(p.texture1MatrixValue, m, sizeof p.texture1MatrixValue);
    }
    p.known = true;
    a.known = true;
}

size_t GlBackend::Upload(const GpuVertex* vertices, size_t count) {
    const size_t bytes = count * sizeof(GpuVertex);
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (ringOffset_ + bytes > kRingBytes) {
        // Full: orphan the store and start again; the draws still reading it keep the old one.
        ringOffset_ = 0;
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    } else {
        // Space not yet written since the last orphaning is not read by any draw.
        access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    }
    void* memory = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringOffset_), static_cast<GLsizeiptr>(bytes),
                                    access);
    if (!memory)
        return SIZE_MAX;
    std::memcpy(memory, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    const size_t first = ringOffset_ / sizeof(GpuVertex);
    ringOffset_ += bytes;
    return first;
}

void GlBackend::Draw(Primitive primitive, const GpuVertex* vertices, size_t count, const DrawState& state) {
    if (!context_ || !vertices || count == 0 || state.viewport.width <= 0 || state.viewport.height <= 0)
        return;
    const size_t perPrimitive = primitive == Primitive::Lines ? 2 : primitive == Primitive::Triangles ? 3 : 4;
    const size_t vertexTotal = count * perPrimitive;
    const auto found = state.texture0 ? textures_.find(state.texture0) : textures_.end();
    const TextureFacts* texture0 = found != textures_.end() ? &found->second : nullptr;
    Apply(state, DrawIsOpaque(state, texture0, vertices, vertexTotal),
          primitive != Primitive::Lines && TexelsOnPixels(state, texture0, vertices, vertexTotal, perPrimitive));
    if (boundTarget_ == 0)
        frameLost_ = false;
    const size_t chunk = primitive == Primitive::Quads ? kMaxQuadsPerDraw : kRingVertices / perPrimitive;
    while (count > 0) {
        const size_t primitives = std::min(count, chunk);
        const size_t vertexCount = primitives * perPrimitive;
        const size_t first = Upload(vertices, vertexCount);
        if (first == SIZE_MAX)
            return;
        if (primitive == Primitive::Quads)
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(primitives * 6), GL_UNSIGNED_SHORT, nullptr,
                                     static_cast<GLint>(first));
        else
            glDrawArrays(primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(first),
                         static_cast<GLsizei>(vertexCount));
        vertices += vertexCount;
        count -= primitives;
    }
}

void GlBackend::BeginFrame() {
    if (!context_)
        return;
    // The fence put in kFramesAhead frames ago marks the end of the oldest frame that may
    // still be drawing; this one marks the end of the last.
    void*& slot = frameFences_[nextFence_];
    if (slot) {
        const auto fence = static_cast<GLsync>(slot);
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000);  // a GPU lost for 2 s: carry on
        glDeleteSync(fence);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence_ = (nextFence_ + 1) % kFramesAhead;
}

void GlBackend::DeleteFrameFences() {
    for (void*& slot : frameFences_) {
        if (slot)
            glDeleteSync(static_cast<GLsync>(slot));
        slot = nullptr;
    }
    nextFence_ = 0;
}

void GlBackend::Present() {
    if (!context_ || !window_)
        return;
    // The window's size settles after a mode change, or changes with the desktop's scale:
    // the frame moves to where it fits, and so do the ones after it.
    if (backSize_.width > 0 && direct_ != WindowFits(backSize_.width, backSize_.height, backDepthStencilWanted_))
        MoveBackBuffer(!direct_);
    if (!direct_ && backColor_) {
        int windowHeight = 0;
        SDL_GL_GetDrawableSize(window_->Native(), nullptr, &windowHeight);
        const PresentArea area = ShownArea();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        // A window of another shape shows black bars beside the picture.
        if (area.Scaled()) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The back buffer holds its top row first; the window wants it last.
        glBlitFramebuffer(0, 0, backSize_.width, backSize_.height, area.x, windowHeight - area.y,
                          area.x + area.width, windowHeight - area.y - area.height, GL_COLOR_BUFFER_BIT,
                          area.Scaled() ? GL_LINEAR : GL_NEAREST);
        if (scissorOn_)
            glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
    }
    SDL_GL_SwapWindow(window_->Native());
    if (direct_ && windowDoubleBuffered_) {
        frameLost_ = true;
        if (simulateSwappedBuffers) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            if (scissorOn_)
                glEnable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, BoundName());
        }
    }
}

void GlBackend::KeepFrame() {
    keepFrame_ = true;
    if (context_ && direct_ && backSize_.width > 0 && !WindowFits(backSize_.width, backSize_.height,
                                                                  backDepthStencilWanted_))
        MoveBackBuffer(false);
}

void GlBackend::SimulateSwappedBuffersForTests(bool on) { simulateSwappedBuffers = on; }

PresentArea GlBackend::ShownArea() const {
    // Drawn straight into the window, the frame is the window's own buffer.
    if (direct_ || !window_ || !window_->Native())
        return PresentArea::Fit(backSize_.width, backSize_.height, 0, 0);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_->Native(), &width, &height);
    return PresentArea::Fit(backSize_.width, backSize_.height, width, height);
}

bool GlBackend::ReadBackBuffer(int& width, int& height, uint8_t* bgra, size_t capacity) {
    width = backSize_.width;
    height = backSize_.height;
    if (!context_ || (!backColor_ && !direct_) || frameLost_ || !bgra ||
        capacity < static_cast<size_t>(width) * height * 4)
        return false;
    if (!direct_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFramebuffer_);
        // Rows come out bottom-up in GL terms, which is top first here.
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, BoundName());
        return true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, BoundName());
    // The window's rows come bottom first.
    const size_t pitch = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(pitch);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = bgra + static_cast<size_t>(top) * pitch;
        uint8_t* b = bgra + static_cast<size_t>(bottom) * pitch;
        std::memcpy(row.data(), a, pitch);
        std::memcpy(a, b, pitch);
        std::memcpy(b, row.data(), pitch);
    }
    return true;
}

} // namespace host
