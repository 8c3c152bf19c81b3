/*
 * Gathers lines, triangles and quads in one vertex array and passes them to the GPU backend
 * together with a single draw state. A scene runs from BeginScene through the Render calls to
 * EndScene. In between, a primitive that needs another kind, texture or blend, or that finds the
 * array full, sends the batch out through Flush. Flush draws with the state as it is at that
 * moment, so code that changes state has to flush before the change. Clipping turns design
 * coordinates into a viewport and a matching projection, through the letter-box on the screen and
 * one to one on a target.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Matrix = std::array<float, 16>;  // row-vector convention, stored row by row

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Vectors multiply from the left, so in a product such as A * B the transform A is applied first.
// Translation therefore sits in the last row.
Matrix Scaling(float sx, float sy) { return {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix Translation(float x, float y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}; }

Matrix RotationZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1. With l = 0 and r = 800, x = 0 gives -1 and x =
// 800 gives 1. An empty range would divide by zero, so callers skip empty rectangles.
Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
            (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1};
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + col];
            m[row * 4 + col] = sum;
        }
    return m;
}

void Store(const Matrix& m, float out[16]) { std::memcpy(out, m.data(), sizeof(float) * 16); }

// The bits are tested in this order and the first one set wins, so a word with several source bits
// still gives one factor. With none set the source is weighted by its alpha.
host::BlendFactor SourceFactor(int blend) {
    using F = host::BlendFactor;
    if (blend & BLEND_SRC_ZERO) return F::Zero;
    if (blend & BLEND_SRC_ONE) return F::One;
    if (blend & BLEND_SRC_SRCCOLOR) return F::SrcColor;
    if (blend & BLEND_SRC_INVSRCCOLOR) return F::InvSrcColor;
    if (blend & BLEND_SRC_INVSRCALPHA) return F::InvSrcAlpha;
    if (blend & BLEND_SRC_DESTALPHA) return F::DestAlpha;
    if (blend & BLEND_SRC_INVDESTALPHA) return F::InvDestAlpha;
    if (blend & BLEND_SRC_DESTCOLOR) return F::DestColor;
    if (blend & BLEND_SRC_INVDESTCOLOR) return F::InvDestColor;
    return F::SrcAlpha;
}

// Works like SourceFactor on the destination bits, but falls back to the inverse source alpha. An
// explicit word with no factor bits thus gives ordinary alpha blending.
host::BlendFactor DestinationFactor(int blend) {
    using F = host::BlendFactor;
    if (blend & BLEND_DST_ZERO) return F::Zero;
    if (blend & BLEND_DST_ONE) return F::One;
    if (blend & BLEND_DST_SRCCOLOR) return F::SrcColor;
    if (blend & BLEND_DST_INVSRCCOLOR) return F::InvSrcColor;
    if (blend & BLEND_DST_SRCALPHA) return F::SrcAlpha;
    if (blend & BLEND_DST_DESTALPHA) return F::DestAlpha;
    if (blend & BLEND_DST_INVDESTALPHA) return F::InvDestAlpha;
    if (blend & BLEND_DST_DESTCOLOR) return F::DestColor;
    if (blend & BLEND_DST_INVDESTCOLOR) return F::InvDestColor;
    return F::InvSrcAlpha;
}

// Limits in whole primitives: 2000 lines, 1333 triangles (3999 vertices, one left over) or 1000
// quads. They are compared with count_, which counts primitives and not vertices.
constexpr int kMaxLines = Renderer::kVertexCapacity / 2;
constexpr int kMaxTriangles = Renderer::kVertexCapacity / 3;
constexpr int kMaxQuads = Renderer::kVertexCapacity / 4;

// The part of a rectangle that lies on a surface of the given size; nothing left is an
// empty size.
host::GpuRect CutToSurface(int x, int y, int w, int h, int surfaceWidth, int surfaceHeight) {
    host::GpuRect r{x, y, std::max(0, w), std::max(0, h)};
    // A negative origin takes its overhang off the size before moving to 0: x = -10 with width 50
    // becomes x = 0 with width 40.
    if (r.x < 0) {
        r.width = std::max(0, r.width + r.x);
        r.x = 0;
    }
    if (r.y < 0) {
        r.height = std::max(0, r.height + r.y);
        r.y = 0;
    }
    // An origin beyond the far edge makes the remaining room negative, and the outer max turns
    // that into an empty size: x = 120 on a surface 100 wide leaves -20, so the width is 0.
    r.width = std::max(0, std::min(r.width, surfaceWidth - r.x));
    r.height = std::max(0, std::min(r.height, surfaceHeight - r.y));
    return r;
}

} // namespace

// onError_ is declared before textures_ and so is initialised first: it takes its copy before the
// sink is moved into the table. Swapping the two members would leave onError_ with a moved-from
// function.
Renderer::Renderer(ErrorSink onError) : onError_(onError), textures_(std::move(onError)) {}

// Returns with no device when the backend is null or the back buffer can't be sized; in the second
// case the texture table is detached again as well, so both agree that there is none.
bool Renderer::Setup(host::GpuBackend* backend, const Letterbox& letterbox, bool depthStencil) {
    backend_ = backend;
    textures_.Attach(backend);
    if (!backend_)
        return false;
    letterbox_ = letterbox;
    depthStencil_ = depthStencil;
    if (!backend_->ResizeBackBuffer(letterbox_.BackBufferWidth(), letterbox_.BackBufferHeight(), depthStencil_)) {
        backend_ = nullptr;
        textures_.Attach(nullptr);
        return false;
    }
    stencilMode_ = -1;
    sceneOpen_ = false;
    kind_ = Kind::Quads;
    count_ = 0;
    // With -1 here and in stencilMode_, the first primitive carrying any other word or mode finds
    // a difference and applies its own.
    blend_ = -1;
    tex0_ = tex1_ = 0;
    target_ = 0;
    targetChosen_ = false;
    // The draw state starts afresh, but the four switches are members of their own, so what was
    // set before this device existed is carried into it.
    state_ = host::DrawState{};
    state_.depthTest = zbuffer_;
    state_.linearFilter = filter_;
    state_.clamp = clamp_;
    state_.stencilTest = stencil_;
    Store(Identity(), state_.view);
    ClipScreen(0, 0, 0, 0);
    return true;
}

void Renderer::Shutdown() {
    if (!backend_)
        return;
    // The table is cleared while it still has its backend, and only then detached.
    textures_.Clear();
    textures_.Attach(nullptr);
    backend_ = nullptr;
    sceneOpen_ = false;
}

bool Renderer::Restore(const Letterbox& letterbox) {
    if (!backend_)
        return false;
    // What is batched belongs to the old size, so it is drawn before the buffer changes.
    Flush();
    if (!backend_->ResizeBackBuffer(letterbox.BackBufferWidth(), letterbox.BackBufferHeight(), depthStencil_))
        return false;
    // Taken over only once the resize has succeeded, so that a failure leaves the old letter-box
    // in use. Forgetting the stencil mode makes the next SetStencilMode apply its mode even if it
    // is the same one.
    letterbox_ = letterbox;
    stencilMode_ = -1;
    // With a target bound, its clipping stays as it is; the screen gets its new clipping when
    // BeginScene switches back to it.
    if (target_ == 0)
        ClipScreen(0, 0, 0, 0);
    return true;
}

// --- States --------------------------------------------------------------------------------

void Renderer::SetZBuffer(bool on) {
    zbuffer_ = on;
    // While a target is bound its own depth setting rules, so the wish is only stored here;
    // BeginScene applies it when the screen is bound again.
    if (target_ == 0) {
        Flush();
        state_.depthTest = on && depthStencil_;
    }
}

void Renderer::SetTextureFilter(bool on) {
    Flush();
    filter_ = on;
    state_.linearFilter = on;
}

// Callers pass a lasting setting together with its field in state_, and both change together. An
// unchanged value returns before the flush, so repeating a setting does not split a batch.
void Renderer::Switch(bool& setting, bool& drawState, bool on) {
    if (on == setting)
        return;
    Flush();
    setting = on;
    drawState = on;
}

void Renderer::SetTextureClamp(bool on) { Switch(clamp_, state_.clamp, on); }

void Renderer::SetStencil(bool on) { Switch(stencil_, state_.stencilTest, on); }

void Renderer::SetStencilMode(int mode) {
    if (!backend_ || mode == stencilMode_)
        return;
    Flush();
    stencilMode_ = mode;
    ApplyStencilMode(mode);
}

// Masked drawing passes only where the stencil holds 1, which is the value that marking writes;
// unmarking writes 0. Incrementing and decrementing leave stencilRef alone, as neither their test
// nor their operation uses it.
void Renderer::ApplyStencilMode(int mode) {
    using T = host::StencilTest;
    using P = host::StencilPass;
    switch (mode) {
    case PGE_STENCIL_MASKED: state_.stencilFunc = T::Equal; state_.stencilRef = 1; state_.stencilPass = P::Keep; break;
    case PGE_STENCIL_MARK: state_.stencilFunc = T::Always; state_.stencilRef = 1; state_.stencilPass = P::Replace; break;
    case PGE_STENCIL_UNMARK: state_.stencilFunc = T::Always; state_.stencilRef = 0; state_.stencilPass = P::Replace; break;
    case PGE_STENCIL_INCR: state_.stencilFunc = T::Always; state_.stencilPass = P::Increment; break;
    case PGE_STENCIL_DECR: state_.stencilFunc = T::Always; state_.stencilPass = P::Decrement; break;
    default: break;  // other values change nothing
    }
}

// --- Scenes --------------------------------------------------------------------------------

bool Renderer::BeginScene(pgeTarget target) {
    if (!backend_)
        return false;
    if (sceneOpen_) {
        onError_("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    // Binding is skipped when the same surface is used again, and then clipping and transform
    // carry over from the scene before. Choosing a surface anew resets both.
    if (!targetChosen_ || target != target_) {
        const TextureTable::Target* record = target != 0 ? textures_.FindTarget(target) : nullptr;
        // An unknown target fails before the backend is asked to bind. On failure target_ and
        // targetChosen_ keep their old values and no scene is opened.
        if ((target != 0 && !record) || !backend_->BindTarget(record ? record->gpu : 0)) {
            onError_("Gfx_BeginScene: Can't set render target");
            return false;
        }
        target_ = target;
        targetChosen_ = true;
        // The screen starts out clipped to its visible area; a target to its whole surface.
        if (record) {
            state_.depthTest = record->depth;
            ClipTarget(*record, 0, 0, 0, 0);
        } else {
            state_.depthTest = zbuffer_ && depthStencil_;
            ClipScreen(0, 0, 0, 0);
        }
        Store(Identity(), state_.view);
    }
    // A scene on the screen is a frame of its own (EndScene presents it).
    if (target_ == 0)
        backend_->BeginFrame();
    sceneOpen_ = true;
    count_ = 0;
    return true;
}

void Renderer::EndScene() {
    if (!sceneOpen_)
        return;
    // Has to come before sceneOpen_ is cleared, since Flush does nothing outside a scene and the
    // last batch would be lost.
    Flush();
    sceneOpen_ = false;
    if (target_ == 0)
        backend_->Present();
}

// Draws count_ primitives of kind_ with the current state_ and empties the batch. With nothing
// batched it returns at once, so setters can call it freely. The cast relies on pgeVertex and
// host::GpuVertex having the same memory layout.
void Renderer::Flush() {
    if (!sceneOpen_ || count_ == 0)
        return;
    const auto primitive = kind_ == Kind::Lines       ? host::Primitive::Lines
                           : kind_ == Kind::Triangles ? host::Primitive::Triangles
                                                      : host::Primitive::Quads;
    backend_->Draw(primitive, reinterpret_cast<const host::GpuVertex*>(vertices_.data()), static_cast<size_t>(count_),
                   state_);
    count_ = 0;
}

// Decides which clear flags make sense: the screen answers with the choice made at set-up, a
// target with its own record. A target without a record counts as having no depth.
bool Renderer::CurrentHasDepth() const {
    if (target_ == 0)
        return depthStencil_;
    const TextureTable::Target* record = textures_.FindTarget(target_);
    return record && record->depth;
}

void Renderer::Clear(uint32_t color) {
    if (!backend_)
        return;
    // A target has no letter-box bars, so it is cleared within its current clipping.
    if (target_ != 0) {
        ClearEx(color, 1.0f, 1, 7);
        return;
    }
    // Drawn before the viewport moves, as the batch was made for the old clipping. The viewport
    // then covers the whole back buffer, so the bars around the visible area are cleared too.
    Flush();
    state_.viewport = {0, 0, letterbox_.BackBufferWidth(), letterbox_.BackBufferHeight()};
    SetProjection(0, 0, static_cast<float>(letterbox_.BackBufferWidth()),
                  static_cast<float>(letterbox_.BackBufferHeight()), 0, 0, 1, -1);
    ClearEx(color, 1.0f, 1, 7);
    // Goes back to the whole visible area, not to the earlier rectangle, so a caller's clipping on
    // the screen has to be set again after a clear.
    ClipScreen(0, 0, 0, 0);
}

void Renderer::ClearEx(uint32_t color, float z, uint32_t stencil, uint32_t flags) {
    if (!backend_)
        return;
    Flush();
    // Without a depth buffer only the colour flag may remain, whatever the caller asked for.
    if (!CurrentHasDepth())
        flags &= PGE_CLEAR_TARGET;
    // Targets carry a depth buffer without stencil.
    if (target_ != 0)
        flags &= ~PGE_CLEAR_STENCIL;
    backend_->Clear(state_.viewport, color, z, stencil, flags);
}

// --- Blend words and textures ----------------------------------------------------------

void Renderer::SetBlendMode(int blend) {
    // Does not flush; callers do so first. The whole word is kept in blend_, because the Render
    // methods compare words and not the factors they lead to.
    if (blend & BLEND_EXPLICIT) {
        // Z writes and the colour operation stay as they were.
        state_.source = SourceFactor(blend);
        state_.destination = DestinationFactor(blend);
    } else {
        // Every bit of a plain word is applied, so nothing of an explicit word lingers.
        state_.source = host::BlendFactor::SrcAlpha;
        state_.destination = (blend & BLEND_ALPHABLEND) ? host::BlendFactor::InvSrcAlpha : host::BlendFactor::One;
        state_.depthWrite = (blend & BLEND_ZWRITE) != 0;
        state_.colorAdd = (blend & BLEND_COLORADD) != 0;
    }
    blend_ = blend;
}

// Does not flush either. The backend's textures are looked up here, at binding time, and Flush
// uses those without another look at the handles.
void Renderer::SetTextures(pgeTexture tex0, pgeTexture tex1) {
    tex0_ = tex0;
    tex1_ = tex1;
    state_.texture0 = textures_.Gpu(tex0);
    state_.texture1 = textures_.Gpu(tex1);
}

// --- Primitives ----------------------------------------------------------------------------

void Renderer::RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    if (!sceneOpen_)
        return;
    // Lines have no texture and one fixed blend, so anything else left by earlier primitives ends
    // the batch. Stencil mode and clamping are not touched and stay as last set.
    if (kind_ != Kind::Lines || count_ >= kMaxLines || tex0_ || tex1_ || blend_ != BLEND_DEFAULT) {
        Flush();
        kind_ = Kind::Lines;
        if (blend_ != BLEND_DEFAULT)
            SetBlendMode(BLEND_DEFAULT);
        SetTextures(0, 0);
    }
    pgeVertex* v = &vertices_[static_cast<size_t>(count_) * 2];
    v[0] = pgeVertex{x1, y1, z, color, 0, 0, 0, 0};
    v[1] = pgeVertex{x2, y2, z, color, 0, 0, 0, 0};
    ++count_;
}

void Renderer::RenderTriple(const pgeTriple& triple) {
    if (!sceneOpen_)
        return;
    // A full array also takes this path: Flush sets count_ back to 0 and the copy below starts at
    // the first vertex again.
    if (kind_ != Kind::Triangles || count_ >= kMaxTriangles || triple.tex != tex0_ || triple.blend != blend_ ||
        tex1_ != 0) {
        Flush();
        kind_ = Kind::Triangles;
        if (triple.blend != blend_)
            SetBlendMode(triple.blend);
        SetTextures(triple.tex, 0);
    }
    std::copy_n(triple.v, 3, &vertices_[static_cast<size_t>(count_) * 3]);
    ++count_;
}

// Finds the scale that fits the second texture to the first in texels, using vertices 0 and 1 for
// the width and 1 and 2 for the height. A first texture 64 wide over a second 32 wide, both with
// coordinates 0 to 1 and scale 1, gives 64 / 32 = 2; a tex2ScaleX of 2 brings that down to 1.
void Renderer::Texture1Matrix(const pgeQuad& quad, float out[6]) const {
    const float tw = static_cast<float>(TextureWidth(quad.tex, false));
    const float th = static_cast<float>(TextureHeight(quad.tex, false));
    const float tw2 = static_cast<float>(TextureWidth(quad.tex2, false));
    const float th2 = static_cast<float>(TextureHeight(quad.tex2, false));
    // A degenerate divisor (second coordinates not set) leaves that axis unscaled.
    const auto ratio = [](float num, float den, float scale) {
        const float d = den * scale;
        return (d == 0.0f || !std::isfinite(num / d)) ? 1.0f : num / d;
    };
    const float sx = ratio(tw * (quad.v[1].tx - quad.v[0].tx), tw2 * (quad.v[1].tx2 - quad.v[0].tx2), quad.tex2ScaleX);
    const float sy = ratio(th * (quad.v[2].ty - quad.v[1].ty), th2 * (quad.v[2].ty2 - quad.v[1].ty2), quad.tex2ScaleY);
    // Negating a zero offset would give -0.0, whose bytes differ from 0.0. The matrices are
    // compared with memcmp, so a plain zero keeps equal quads in one batch.
    const bool offset = quad.tex2OffsetX != 0.0f || quad.tex2OffsetY != 0.0f;
    out[0] = sx;
    out[1] = 0;
    out[2] = 0;
    out[3] = sy;
    out[4] = offset ? -quad.tex2OffsetX : 0.0f;
    out[5] = offset ? -quad.tex2OffsetY : 0.0f;
}

void Renderer::RenderQuad(const pgeQuad& quad) {
    if (!sceneOpen_)
        return;
    float matrix[6] = {1, 0, 0, 1, 0, 0};
    if (quad.tex2)
        Texture1Matrix(quad, matrix);
    // Only quads with a second texture look at the matrix, so a leftover one does not split
    // batches that don't use it.
    const bool matrixDiffers = quad.tex2 && std::memcmp(matrix, state_.texture1Matrix, sizeof matrix) != 0;
    if (kind_ != Kind::Quads || count_ >= kMaxQuads || quad.tex != tex0_ || quad.tex2 != tex1_ ||
        quad.blend != blend_ || quad.stencilMode != stencilMode_ || quad.clamp != clamp_ || matrixDiffers) {
        // Must run before kind_ and the rest change, because it draws the old batch with them. The
        // flushes inside SetStencilMode and SetTextureClamp then find nothing to draw.
        Flush();
        kind_ = Kind::Quads;
        if (quad.blend != blend_)
            SetBlendMode(quad.blend);
        SetStencilMode(quad.stencilMode);
        SetTextureClamp(quad.clamp);
        SetTextures(quad.tex, quad.tex2);
        if (quad.tex2)
            std::memcpy(state_.texture1Matrix, matrix, sizeof matrix);
    }
    std::copy_n(quad.v, 4, &vertices_[static_cast<size_t>(count_) * 4]);
    ++count_;
}

void Renderer::RenderMesh(const pgeMesh& mesh) {
    if (!sceneOpen_ || mesh.indices.size() < 2)
        return;
    if (kind_ != Kind::Triangles || mesh.tex != tex0_ || mesh.tex2 != tex1_ || mesh.blend != blend_ ||
        mesh.stencilMode != stencilMode_ || mesh.clamp != clamp_) {
        Flush();
        kind_ = Kind::Triangles;
        if (mesh.blend != blend_)
            SetBlendMode(mesh.blend);
        SetStencilMode(mesh.stencilMode);
        SetTextureClamp(mesh.clamp);
        SetTextures(mesh.tex, mesh.tex2);
    }
    const bool offset = mesh.tex2OffsetX != 0.0f || mesh.tex2OffsetY != 0.0f;
    const float matrix[6] = {mesh.tex2ScaleX, 0, 0, mesh.tex2ScaleY, offset ? -mesh.tex2OffsetX : 0.0f,
                             offset ? -mesh.tex2OffsetY : 0.0f};
    // The mesh brings its scale and offset ready made. They are compared separately from the state
    // above, so a change of matrix alone also draws what is batched first.
    if (std::memcmp(matrix, state_.texture1Matrix, sizeof matrix) != 0) {
        Flush();
        std::memcpy(state_.texture1Matrix, matrix, sizeof matrix);
    }
    const size_t vertexCount = mesh.vertices.size();
    // Takes whole triples only: 7 indices give two triangles and the last index is ignored. A
    // triangle with an index past the vertex array is left out and the others still draw.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint16_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        // A mesh may be larger than the array. Starting from an empty batch, 1334 triangles go out
        // as 1333 and one more in the next batch, under the same state.
        if (count_ >= kMaxTriangles)
            Flush();
        pgeVertex* v = &vertices_[static_cast<size_t>(count_) * 3];
        v[0] = mesh.vertices[a];
        v[1] = mesh.vertices[b];
        v[2] = mesh.vertices[c];
        ++count_;
    }
}

// Lends the caller the shared vertex array to fill directly. The pointer is the start of
// vertices_, so no other primitive may be rendered until FinishBatch has given the count, or it
// would overwrite the same vertices. The kind is also the number of vertices per primitive, so
// triangles get room for 4000 / 3 = 1333.
pgeVertex* Renderer::StartBatch(int kind, pgeTexture tex, pgeTexture tex2, int blend, int* maxPrim) {
    if (maxPrim)
        *maxPrim = 0;
    if (!sceneOpen_ || (kind != 2 && kind != 3 && kind != 4))
        return nullptr;
    Flush();
    kind_ = static_cast<Kind>(kind);
    if (blend != blend_)
        SetBlendMode(blend);
    SetTextures(tex, tex2);
    if (maxPrim)
        *maxPrim = kVertexCapacity / kind;
    return vertices_.data();
}

void Renderer::FinishBatch(int count) {
    if (!sceneOpen_)
        return;
    // The count is in primitives and is held to the room StartBatch offered: 1500 triangles become
    // 1333, a negative count 0. Nothing is drawn yet; the next Flush does that, and matching
    // primitives may still be added behind these.
    count_ = std::clamp(count, 0, kVertexCapacity / static_cast<int>(kind_));
}

// --- Clipping and transform ------------------------------------------------------------

void Renderer::SetProjection(float x, float y, float w, float h, float dx, float dy, float sx, float sy) {
    const Matrix m = Scaling(sx, sy) * Translation(dx - 0.5f, dy + 0.5f) * OrthoOffCenterLH(x, x + w, -(y + h), -y, 0, 1);
    Store(m, state_.projection);
}

void Renderer::SetClipping(int x, int y, int w, int h) {
    if (!backend_)
        return;
    Flush();
    if (target_ != 0) {
        if (const TextureTable::Target* record = textures_.FindTarget(target_))
            ClipTarget(*record, x, y, w, h);
        return;
    }
    ClipScreen(x, y, w, h);
}

// Takes design coordinates and turns them into pixels of the visible area. With scale 2 and ex 20,
// x = 100 and w = 50 become 220 and 100. A width of 0 asks for the whole area, whatever the other
// values are.
void Renderer::ClipScreen(int x, int y, int w, int h) {
    const float scale = letterbox_.Scale();
    const int ex = -letterbox_.VisibleExtentX();
    const int ey = -letterbox_.VisibleExtentY();
    const int vw = letterbox_.VisibleWidth();
    const int vh = letterbox_.VisibleHeight();
    host::GpuRect r;
    if (w == 0) {
        // The whole visible area, exactly in pixels.
        r = {0, 0, vw, vh};
    } else {
        // Any int may come in; keep the products inside int before truncating them.
        const auto pixels = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
        r = CutToSurface(pixels(scale * static_cast<float>(x) + static_cast<float>(ex)),
                         pixels(scale * static_cast<float>(y) + static_cast<float>(ey)),
                         pixels(scale * static_cast<float>(w)), pixels(scale * static_cast<float>(h)), vw, vh);
    }
    // Viewport and projection come from the same pixel rectangle, so they never disagree.
    state_.viewport = {letterbox_.VisibleLeft() + r.x, letterbox_.VisibleTop() + r.y, r.width, r.height};
    // An empty rectangle would divide by zero in the projection, so the old one stays while the
    // viewport is empty.
    if (r.width > 0 && r.height > 0)
        SetProjection(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height), static_cast<float>(ex), static_cast<float>(-ey), scale, -scale);
}

// Coordinates are the target's own pixels, without scale or letter-box. As on the screen, a width
// of 0 means the whole surface.
void Renderer::ClipTarget(const TextureTable::Target& target, int x, int y, int w, int h) {
    if (w == 0) {
        x = y = 0;
        w = target.width;
        h = target.height;
    }
    const host::GpuRect r = CutToSurface(x, y, w, h, target.width, target.height);
    state_.viewport = r;
    if (r.width > 0 && r.height > 0)
        SetProjection(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height), 0, 0, 1, -1);
}

void Renderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (!backend_)
        return;
    Flush();
    // A vertical scale of 0 is the signal to drop the transform; the other arguments are then
    // ignored.
    if (vscale == 0.0f) {
        Store(Identity(), state_.view);
        return;
    }
    // Read from left to right: move the pivot (x, y) to the origin, scale, rotate, then move back
    // with the shift added. With x = 100, hscale 2, no rotation and dx = 5, a point at 110 goes to
    // 10, 20 and then 125.
    Store(Translation(-x, -y) * Scaling(hscale, vscale) * RotationZ(-rot) * Translation(x + dx, y + dy), state_.view);
}

// --- Textures and targets -------------------------------------------------------------

void Renderer::Unbind(pgeTexture tex) {
    if (tex != tex0_ && tex != tex1_)
        return;
    // The batch is drawn while the texture still exists. After that only the slot holding it is
    // emptied, or both if it is in both.
    Flush();
    SetTextures(tex == tex0_ ? 0 : tex0_, tex == tex1_ ? 0 : tex1_);
}

void Renderer::FreeTexture(pgeTexture tex) {
    if (!textures_.IsFreeable(tex)) {
        // Handle 0 stands for no texture, so freeing it is not counted as stray.
        if (tex != 0)
            ++strayTextureFrees_;
        return;
    }
    Unbind(tex);
    textures_.FreeTexture(tex);
}

void Renderer::FreeTarget(pgeTarget target) {
    const TextureTable::Target* record = textures_.FindTarget(target);
    if (!record)
        return;
    // The target's texture may be in use by the current batch, so it is unbound before the table
    // deletes it. The record is read here, ahead of FreeTarget below.
    Unbind(record->texture);
    if (target_ == target) {
        // What was drawn into it so far goes with it; its scene ends without a present.
        count_ = 0;
        sceneOpen_ = false;
        // The next scene has to bind a surface again.
        targetChosen_ = false;
        target_ = 0;
        if (backend_)
            backend_->BindTarget(0);
    }
    textures_.FreeTarget(target);
}

// The caller's buffer is resized to fit, four bytes a pixel: 800 by 600 takes 1920000 bytes. Once
// there is a device, the size and buffer are set even if the backend then fails to read, so the
// result has to be checked before the pixels are used.
bool Renderer::ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra) {
    if (!backend_)
        return false;
    width = letterbox_.BackBufferWidth();
    height = letterbox_.BackBufferHeight();
    bgra.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return backend_->ReadBackBuffer(width, height, bgra.data(), bgra.size());
}
