/*
 * Keeps one program-wide render context pointer; replacing it deletes nothing, so ownership stays
 * outside.
 */
#include "EntityManager/RenderContext.h"

namespace PelorinEngine {

namespace {
CRenderContext* g_renderContext = nullptr;
} // namespace

CRenderContext* GetRenderContext() { return g_renderContext; }
void SetRenderContext(CRenderContext* context) { g_renderContext = context; }

} // namespace PelorinEngine
