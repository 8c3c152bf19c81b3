#include "EntityManager/Entity/Animation/ScriptAnimations.h"

#include "EntityManager/Entity/Animation/Animation.h"

#include <unordered_map>
#include <utility>

namespace PelorinEngine {
namespace {

using Owned = std::unordered_map<const pgeAnimation*, std::shared_ptr<CAnimation>>;

// Never destroyed: freeing animations at process exit would reach a platform that may have
// gone. Whatever is left then stays reachable, so it is no leak.
Owned& Animations() {
    static Owned* const owned = new Owned();
    return *owned;
}

} // namespace

AnimationRef AdoptScriptAnimation(std::unique_ptr<CAnimation> animation) {
    if (!animation)
        return AnimationRef();
    std::shared_ptr<CAnimation> shared(std::move(animation));
    Animations()[static_cast<const pgeAnimation*>(shared.get())] = shared;
    return AnimationRef(shared);
}

bool DeleteScriptAnimation(const AnimationRef& animation) {
    // Held while it leaves the list, so the list is never seen holding a dead one; a live
    // handle also rules out a newer animation at the same address.
    const std::shared_ptr<CAnimation> doomed = animation.Lock();
    if (!doomed)
        return false;
    const auto found = Animations().find(doomed.get());
    if (found == Animations().end() || found->second != doomed)
        return false;
    Animations().erase(found);
    return true;
}

std::shared_ptr<CAnimation> TakeScriptAnimation(const pgeAnimation* animation) {
    const auto found = Animations().find(animation);
    if (found == Animations().end())
        return nullptr;
    std::shared_ptr<CAnimation> taken = std::move(found->second);
    Animations().erase(found);
    return taken;
}

void ReturnScriptAnimation(std::shared_ptr<CAnimation> animation) {
    if (animation)
        Animations()[static_cast<const pgeAnimation*>(animation.get())] = std::move(animation);
}

bool IsScriptAnimation(const pgeAnimation* animation) { return Animations().count(animation) != 0; }

std::size_t ScriptAnimationCount() { return Animations().size(); }

void DeleteAllScriptAnimations() {
    Owned doomed;
    doomed.swap(Animations());
}

} // namespace PelorinEngine
