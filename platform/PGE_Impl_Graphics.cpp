// Drawing. So far the screen is opened, cleared and presented; primitives, clipping and
// transforms draw nothing yet.
#include "platform/PGE_Impl.h"

bool PGE_Impl::Gfx_CheckDeviceLost() { return false; }

bool PGE_Impl::Gfx_BeginScene(pgeTarget target) {
    if (!gpu_.IsReady() || sceneOpen_ || target != 0)
        return false;
    sceneOpen_ = true;
    return true;
}

void PGE_Impl::Gfx_EndScene() {
    if (!sceneOpen_)
        return;
    sceneOpen_ = false;
    gpu_.Present();
}

void PGE_Impl::Gfx_ClearEx(uint32_t color, float, uint32_t, uint32_t flags) {
    if (flags & PGE_CLEAR_TARGET)
        gpu_.Clear(color);
}

void PGE_Impl::Gfx_Clear(uint32_t color) { gpu_.Clear(color); }
void PGE_Impl::Gfx_RenderLine(float, float, float, float, uint32_t, float) {}
void PGE_Impl::Gfx_RenderTriple(const pgeTriple*) {}
void PGE_Impl::Gfx_RenderQuad(const pgeQuad*) {}
void PGE_Impl::Gfx_RenderMesh(const pgeMesh*) {}
pgeVertex* PGE_Impl::Gfx_StartBatch(int, pgeTexture, pgeTexture, int, int* maxPrim) {
    if (maxPrim)
        *maxPrim = 0;
    return nullptr;
}
void PGE_Impl::Gfx_FinishBatch(int) {}
void PGE_Impl::Gfx_SetClipping(int, int, int, int) {}
void PGE_Impl::Gfx_SetTransform(float, float, float, float, float, float, float) {}

pgeTarget PGE_Impl::Target_Create(int, int, bool) { return 0; }
void PGE_Impl::Target_Free(pgeTarget) {}
pgeTexture PGE_Impl::Target_GetTexture(pgeTarget) { return 0; }

pgeTexture PGE_Impl::Texture_Create(int, int) { return 0; }
pgeTexture PGE_Impl::Texture_Load(const char*, uint32_t, bool) { return 0; }
void PGE_Impl::Texture_Free(pgeTexture) {}
int PGE_Impl::Texture_GetWidth(pgeTexture, bool) { return 0; }
int PGE_Impl::Texture_GetHeight(pgeTexture, bool) { return 0; }
int PGE_Impl::Texture_GetSize(pgeTexture, bool) { return 0; }
uint32_t* PGE_Impl::Texture_Lock(pgeTexture, bool, int, int, int, int) { return nullptr; }
void PGE_Impl::Texture_Unlock(pgeTexture) {}
