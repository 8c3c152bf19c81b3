#pragma once
// The object under the cursor, as the scripted game screens and the play field pick it.

#include <set>
#include <string>
#include <vector>

namespace PelorinEngine {

class CGameObject;

// Among the objects that are visible, not destroyed, not hidden (with their ancestors), of
// screen opacity above 0 and not of an ignored name, the first whose animation has an opaque
// pixel under (x, y) with the greatest screen z. Layers are not compared. Null when none is
// hit; null entries are skipped.
CGameObject* FindObjectUnderCursor(const std::vector<CGameObject*>& objects, const std::set<std::string>& ignoredNames,
                                   float x, float y);

} // namespace PelorinEngine
