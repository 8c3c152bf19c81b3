/*
 * Forwards to PGE_Impl's statics, so callers can include PGEHost.h alone.
 */
#include "platform/PGEHost.h"

#include "platform/PGE_Impl.h"

PGE* pgeInstance() { return PGE_Impl::Instance(); }
PGEHost* pgeHost() { return PGE_Impl::Instance(); }
unsigned pgeSerial() { return PGE_Impl::Serial(); }
