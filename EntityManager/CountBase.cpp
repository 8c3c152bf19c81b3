/*
 * Keeps one program-wide count: both constructors raise it, the destructor lowers it, and
 * assignment leaves it alone.
 */
#include "EntityManager/CountBase.h"

namespace PelorinEngine {
namespace {

std::int32_t g_liveCount = 0;

} // namespace

CCountBase::CCountBase() { ++g_liveCount; }
CCountBase::CCountBase(const CCountBase&) { ++g_liveCount; }
CCountBase::~CCountBase() { --g_liveCount; }

std::int32_t CCountBase::GetLiveCount() { return g_liveCount; }

} // namespace PelorinEngine
