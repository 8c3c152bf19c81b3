/*
 * Reads the string table on the first request and keeps it until Free.
 */
#include "platform/resdesc/RStringTable.h"

bool RStringTable::Get(pgeResourceManager&) {
    if (!table_)
        table_ = std::make_unique<pgeStringTable>(params_.filename.c_str());
    return true;
}
