/*
 * Counts scope depth so that only the outermost scope raises the pass number nested ones share.
 */
#include "EntityManager/Entity/Composition/TransformPass.h"

namespace PelorinEngine {
namespace {

std::uint64_t g_pass = 0;
int g_depth = 0;

} // namespace

CTransformPass::CTransformPass() {
    if (g_depth++ == 0)
        ++g_pass;
    pass_ = g_pass;
}

CTransformPass::~CTransformPass() { --g_depth; }

} // namespace PelorinEngine
