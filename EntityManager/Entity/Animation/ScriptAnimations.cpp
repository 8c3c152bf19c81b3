#include "EntityManager/Entity/Animation/ScriptAnimations.h"

#include "EntityManager/Entity/Animation/Animation.h"

#include <unordered_map>
#include <utility>

namespace PelorinEngine {
namespace {

using Owned = std::unordered_map<const pgeAnimation*, std::unique_ptr<CAnimation>>;

// Never destroyed: freeing animations at process exit would reach a platform that may have
// gone. Whatever is left then stays reachable, so it is no leak.
Owned& Animations() {
    static Owned* const owned = new Owned();
    return *owned;
}

} // namespace

CAnimation* AdoptScriptAnimation(std::unique_ptr<CAnimation> animation) {
    CAnimation* raw = animation.get();
    if (raw)
        Animations()[static_cast<const pgeAnimation*>(raw)] = std::move(animation);
    return raw;
}

bool DeleteScriptAnimation(const pgeAnimation* animation) {
    const auto found = Animations().find(animation);
    if (found == Animations().end())
        return false;
    // Out of the list before it is destroyed, so the list is never seen holding a dead one.
    std::unique_ptr<CAnimation> doomed = std::move(found->second);
    Animations().erase(found);
    return true;
}

bool IsScriptAnimation(const pgeAnimation* animation) { return Animations().count(animation) != 0; }

std::size_t ScriptAnimationCount() { return Animations().size(); }

void DeleteAllScriptAnimations() {
    Owned doomed;
    doomed.swap(Animations());
}

} // namespace PelorinEngine
