/*
 * Picks the object under a point in one pass: each candidate goes through the cheap state checks
 * first and only then through the pixel test on its animation, and the hit with the greatest
 * screen z is kept.
 */
#include "game/ObjectPicking.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/HitTest.h"
#include "game/GameObject.h"

namespace PelorinEngine {

namespace {

bool IsPickable(const CGameObject& object, const std::set<std::string>& ignoredNames) {
    return object.IsVisible() && !object.IsDestroyed() && !object.IsHidden() && object.GetScrOpacity() > 0.0f &&
           ignoredNames.count(object.GetName()) == 0;
}

} // namespace

CGameObject* FindObjectUnderCursor(const std::vector<CGameObject*>& objects, const std::set<std::string>& ignoredNames,
                                   float x, float y) {
    const pgeVector point(x, y);
    CGameObject* best = nullptr;
    // Means nothing until best is set, so negative depths can win: of hits at -5 and -2, the one
    // at -2 is returned.
    float bestZ = 0.0f;
    for (CGameObject* object : objects) {
        if (!object || !IsPickable(*object, ignoredNames))
            continue;
        if (!TestPointOnAnimation(*object, object->GetAnimation(), point))
            continue;
        // Strictly greater: among equal depths the earlier object stays.
        const float z = object->GetScrZ();
        if (!best || z > bestZ) {
            best = object;
            bestZ = z;
        }
    }
    return best;
}

} // namespace PelorinEngine
