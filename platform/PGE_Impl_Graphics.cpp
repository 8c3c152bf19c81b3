// Drawing: forwarded to the renderer.
#include "platform/PGE_Impl.h"

// Passes drawing calls on to the renderer and builds the letterbox that the renderer's setup and
// the mouse mapping both work from. CurrentLetterbox reads the present window mode and sizes at
// each call, so after changing one of them the renderer must be handed a fresh box. The box is on
// only in full screen with the alternative size chosen, while its sizes are filled in either way.
// Triples, quads and meshes come by pointer, and a null pointer draws nothing.
Letterbox PGE_Impl::CurrentLetterbox() const {
    Letterbox box;
    // Being windowed switches the box off but leaves alternativeSize_ as it was, so the choice
    // holds again on return to full screen.
    box.on = !windowed_ && alternativeSize_;
    box.designWidth = screenWidth_;
    box.designHeight = screenHeight_;
    box.screenWidth = altScreenWidth_;
    box.screenHeight = altScreenHeight_;
    box.wideWidth = wideViewWidth_;
    box.wideHeight = wideViewHeight_;
    return box;
}

// OpenGL has no lost device: a mode change rebuilds the back buffer at once.
bool PGE_Impl::Gfx_CheckDeviceLost() { return false; }

bool PGE_Impl::Gfx_BeginScene(pgeTarget target) { return renderer_.BeginScene(target); }
void PGE_Impl::Gfx_EndScene() { renderer_.EndScene(); }
void PGE_Impl::Gfx_ClearEx(uint32_t color, float z, uint32_t stencil, uint32_t flags) {
    renderer_.ClearEx(color, z, stencil, flags);
}
void PGE_Impl::Gfx_Clear(uint32_t color) { renderer_.Clear(color); }
void PGE_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    renderer_.RenderLine(x1, y1, x2, y2, color, z);
}
void PGE_Impl::Gfx_RenderTriple(const pgeTriple* triple) {
    if (triple)
        renderer_.RenderTriple(*triple);
}
void PGE_Impl::Gfx_RenderQuad(const pgeQuad* quad) {
    if (quad)
        renderer_.RenderQuad(*quad);
}
void PGE_Impl::Gfx_RenderMesh(const pgeMesh* mesh) {
    if (mesh)
        renderer_.RenderMesh(*mesh);
}
pgeVertex* PGE_Impl::Gfx_StartBatch(int primType, pgeTexture tex, pgeTexture tex2, int blend, int* maxPrim) {
    return renderer_.StartBatch(primType, tex, tex2, blend, maxPrim);
}
void PGE_Impl::Gfx_FinishBatch(int nprim) { renderer_.FinishBatch(nprim); }
void PGE_Impl::Gfx_SetClipping(int x, int y, int w, int h) { renderer_.SetClipping(x, y, w, h); }
void PGE_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    renderer_.SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

pgeTarget PGE_Impl::Target_Create(int width, int height, bool zbuffer) {
    return renderer_.CreateTarget(width, height, zbuffer);
}
void PGE_Impl::Target_Free(pgeTarget target) { renderer_.FreeTarget(target); }
pgeTexture PGE_Impl::Target_GetTexture(pgeTarget target) { return renderer_.TargetTexture(target); }
