/*
 * Plays a list of composition elements as one timed unit. Update runs the sequence's own effector,
 * moves its clock and then updates the elements; passing the duration leads to End, which
 * restarts, stops or destroys the sequence and, unless it is cyclic, runs the end action. Render
 * works out one opacity, clip and tint for the whole list and then draws the visible elements. A
 * sequence is driven either by the entity manager or by a sequence holding it, and registered_,
 * the listing count and the deleter's managerOwns mark have to agree on which. Parent links arrive
 * as names and are resolved later against the list.
 */
#include "EntityManager/Entity/Composition/CompositionSequence.h"

#include "EntityManager/Entity/Composition/CompositionDeleter.h"
#include "EntityManager/Entity/Composition/TransformPass.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/RenderContext.h"
#include "foundation/LogWriter.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <algorithm>

namespace PelorinEngine {
namespace {

void Warn(const std::string& message) { CLogWriter::GetInstance().Warning(message); }

// Tells an entity the manager already runs from one still waiting in the pending list; AddElement
// may take over the second kind.
bool IsInMainList(const EntityManager& manager, const CEntity* entity) {
    for (std::size_t i = 0; i < manager.GetEntityCount(); ++i)
        if (manager.GetEntity(i) == entity)
            return true;
    return false;
}

} // namespace

std::shared_ptr<CCompositionSequence> CCompositionSequence::Create() {
    return std::shared_ptr<CCompositionSequence>(new CCompositionSequence(), CompositionDeleter{});
}

// Has no animation of its own and begins stopped, until Play or PlayFrom calls Go.
CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr) { Stop(); }

CCompositionSequence::~CCompositionSequence() {
    endActionObject_ = luabind::object();
    endActionName_.clear();
    pendingParentLinks_.clear();
    // Each entry gives back its listing while the reference still keeps the element alive. An
    // element that scripts also hold can then register for drawing again.
    for (const ElementPtr& element : elements_)
        element->AddListing(-1);
    elements_.clear();
}

void CCompositionSequence::Update(float dt) {
    if (IsDestroyed())
        return;
    // An end action may drop the last script reference to this sequence.
    const ElementPtr keepAlive = weak_from_this().lock();
    if (delayPending_) {
        // Time left over from the delay is not deducted: with 0.1 remaining and a step of 0.25,
        // the sequence starts with the whole 0.25.
        delay_ -= dt;
        if (delay_ > 0.0f)
            return;
        delayPending_ = false;
    }
    if (clockPaused_)
        return;
    // The own effector gets the unscaled step; speed applies to the clock and the elements. At
    // speed 2, a step of 0.1 moves the effector by 0.1 and the elements by 0.2.
    CCompositionElement::Update(dt);
    if (speedActive_)
        dt *= speed_;
    // A hidden sequence keeps its effector running, but its clock and elements stand still.
    if (!elementVisible_)
        return;
    // Without a duration the clock does not advance here, so neither the end nor a stop time is
    // reached.
    if (hasDuration_) {
        currentTime_ += dt;
        // The comparison is strict, so a clock exactly at the duration still updates the elements.
        // Past it they get no step this time, as End has already rewound them or finished the
        // sequence.
        if (currentTime_ > duration_) {
            End();
            return;
        }
        // A stop time of -1 means none. The pause takes effect from the next Update, so the
        // elements still receive the step that reached it.
        if (stopAt_ != -1.0f && currentTime_ >= stopAt_) {
            stopAt_ = -1.0f;
            clockPaused_ = true;
        }
    }
    ResolveParentLinks();
    ForEachElement([dt](CCompositionElement& element) {
        if (!element.IsPaused())
            element.Update(dt);
    });
}

// A cyclic sequence starts over from exactly 0, dropping any overshoot, and does not run the end
// action.
void CCompositionSequence::End() {
    if (cyclic_) {
        ForEachElement([](CCompositionElement& element) { element.Rewind(false); });
        currentTime_ = 0.0f;
        Go();
        return;
    }
    if (destroysOnEnd_)
        Destroy();
    else
        Stop();
    // Runs last, so a script that calls Play on the sequence from its end action is not undone by
    // the Stop above.
    RunEndAction();
}

void CCompositionSequence::RunEndAction() {
    if (endActionName_.empty())
        return;
    // Copies: the script may change both, or let the sequence go.
    const std::string name = endActionName_;
    const luabind::object object = endActionObject_;
    if (object.is_valid()) {
        const int type = luabind::type(object);
        // A nil or false object counts as no object, and the name is then called as a plain
        // function. Anything else, such as a table, gets a method call.
        if (type != LUA_TNIL && (type != LUA_TBOOLEAN || luabind::object_cast<bool>(object))) {
            GetScriptManager().CallMethod(object, name);
            return;
        }
    }
    GetScriptManager().CallFunction(name);
}

void CCompositionSequence::Render() {
    renderStatus_ = RenderStatus::None;
    if (IsDestroyed())
        return;
    ResolveParentLinks();
    const CTransformPass pass;
    if (GetRenderContext())
        UpdateWorldTransformInPass(pass.Get());
    // When the sequence's own matrix was rebuilt, its elements must rebuild theirs before they are
    // drawn below; a nested sequence passes the mark on to its own list.
    if (WasRebuiltInPass(pass.Get()))
        for (const ElementPtr& element : elements_)
            element->MarkTransformDirty(true);

    const float multiplier = opacityMultiplier_;
    const CEntity* owner = GetParent();
    const float opacity = owner ? GetOpacity() * owner->GetScrOpacity() : GetOpacity();
    const float combined = opacity * multiplier;
    // The multiplier by itself can hide the sequence, the full product only if parent opacity is
    // considered. With opacity 0.5, owner 0.5 and multiplier 0.03 the product is 0.0075: skipped
    // with the flag set, drawn without it.
    if (multiplier < 0.01f || (considerParentOpacity_ && combined < 0.01f)) {
        renderStatus_ = RenderStatus::TooTransparent;
        return;
    }
    renderStatus_ = RenderStatus::Drawn;

    if (visibleRectHalfWidth_ > 0.0f && visibleRectHalfHeight_ > 0.0f) {
        // The rectangle is centred on the sequence and grows with its screen scale: half width 50
        // at scale 2 and x = 300 covers 200 to 400.
        const float halfWidth = visibleRectHalfWidth_ * GetScrScaleX();
        const float halfHeight = visibleRectHalfHeight_ * GetScrScaleY();
        SetClippingRect(GetScrX() - halfWidth, GetScrY() - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight);
    }
    // Ends the clip after the elements: full screen again, or the clip of an outer sequence.
    const CClipScope clip = ApplyClipping();
    ForEachElement([this, combined](CCompositionElement& element) {
        // Visibility has to be tested here, because the element's own Render does not look at that
        // flag.
        if (!element.IsElementVisible()) {
            element.SetRenderStatus(RenderStatus::Invisible);
            return;
        }
        if (considerParentOpacity_)
            element.SetOpacityMultiplier(combined);
        // Replaces whatever blend colour the element had. A nested sequence hands it on to its own
        // elements in turn.
        if (hasBlendColor_)
            element.SetBlendColor(blendColor_);
        element.Render();
    });
}

void CCompositionSequence::OnAttached() {
    // Inside another sequence's list that sequence drives it.
    if (registered_ || GetListingCount() > 0)
        return;
    EntityManager* manager = GetManager();
    const ElementPtr self = weak_from_this().lock();
    CompositionDeleter* deleter = self ? std::get_deleter<CompositionDeleter>(self) : nullptr;
    if (!manager || !deleter)
        return;
    // Both marks are set before the manager receives its unique_ptr. From then on the manager is
    // the one to delete the sequence, and the counted references must no longer do so when they
    // run out.
    registered_ = true;
    deleter->managerOwns = true;
    manager->AddPending(std::unique_ptr<CEntity>(this));
    OnRegistered();
}

void CCompositionSequence::UpdateRenderRegistration() {
    // Drawn from the render list only while the manager also runs it.
    if (registered_ && GetListingCount() == 0)
        CEntity::UpdateRenderRegistration();
    else
        KeepOutOfRenderList();
}

// Passes a set mark down the list but keeps a cleared one to itself, so elements still waiting for
// a rebuild are not skipped.
void CCompositionSequence::MarkTransformDirty(bool dirty) {
    transformDirty_ = dirty;
    if (dirty)
        for (const ElementPtr& element : elements_)
            element->MarkTransformDirty(true);
}

void CCompositionSequence::SetVisible(bool visible) {
    // While following a parent element, the sequence switches the element flag that its Update and
    // a holding sequence's Render test; otherwise it switches the entity's flag.
    if (GetParentElement())
        elementVisible_ = visible;
    else
        CEntity::SetVisible(visible);
}

void CCompositionSequence::Rewind(float time) {
    // The zero step below can reach the end of the sequence and run a script that lets go of the
    // last reference.
    const ElementPtr keepAlive = weak_from_this().lock();
    GetEffector()->SetCurrentTime(time);
    Update(0.0f);
    GetEffector()->Go();
    ForEachElement([time](CCompositionElement& element) { element.Rewind(time); });
    // Set last and capped: rewinding to 5 with a duration of 3 leaves the clock at 3, from where
    // the next positive step ends the sequence.
    currentTime_ = std::min(time, duration_);
}

void CCompositionSequence::Rewind(bool toEnd) {
    CCompositionElement::Rewind(toEnd);
    ForEachElement([toEnd](CCompositionElement& element) { element.Rewind(toEnd); });
    // Standing exactly at the duration does not run the end action, because Update has to go past
    // it.
    currentTime_ = toEnd ? duration_ : 0.0f;
}

// Always starts from the beginning. Links and effector lengths are settled first, so the rewind
// works on the final setup.
void CCompositionSequence::Play() {
    ResolveParentLinks();
    ExtendEffectorDurations();
    Rewind(false);
    Go();
}

void CCompositionSequence::PlayWithDelay(float delay) {
    delay_ = delay;
    delayPending_ = true;
    // Play does not call Update, so the delay is still whole afterwards, and the elements already
    // stand in their starting state while it runs.
    Play();
}

void CCompositionSequence::PlayFrom(float time, float stopAt) {
    // All three values must be in place before Rewind, whose zero-length Update already tests the
    // clock, the stop time and the pause.
    currentTime_ = time;
    stopAt_ = stopAt;
    clockPaused_ = false;
    Rewind(time);
    Go();
}

// Continues from where the clock was paused; if it was not paused, the sequence plays from the
// start again.
void CCompositionSequence::Resume() {
    if (clockPaused_)
        clockPaused_ = false;
    else
        Play();
}

// Takes a counted reference and one listing per call, so an element added twice is updated and
// drawn twice. False means that nothing was changed.
bool CCompositionSequence::AddElement(CCompositionElement* element) {
    if (!element) {
        Warn("Composition sequence '" + GetFullName() + "' was given no element to add");
        return false;
    }
    auto* sequence = dynamic_cast<CCompositionSequence*>(element);
    // Only a loop of lists matters: updates and draws follow the lists, not the entity tree.
    if (element == this || (sequence && sequence->Contains(this))) {
        Warn("Composition sequence '" + GetFullName() + "' cannot hold '" + element->GetFullName() +
             "': that would make a loop of sequences");
        return false;
    }
    // An element the manager owns, and that nobody holds yet, gets a reference marked managerOwns,
    // which the check below relies on.
    ElementPtr reference = element->GetSharedReference();
    CompositionDeleter* deleter = std::get_deleter<CompositionDeleter>(reference);
    if (element->IsManagerOwned() && deleter && deleter->managerOwns) {
        EntityManager* manager = element->GetManager();
        // An element in the main list would be updated twice per frame, by the manager and by this
        // sequence. Without a manager to ask, the element is refused as well.
        if (!manager || IsInMainList(*manager, element)) {
            Warn("Composition sequence '" + GetFullName() + "' cannot hold '" + element->GetFullName() +
                 "': the entity manager runs it already");
            return false;
        }
        // Still waiting in the pending list: this sequence takes it over. Both marks go, so
        // that once out of every list it can queue itself again and be owned anew.
        manager->Forget(element);
        element->ClearManagerOwned();
        deleter->managerOwns = false;
        if (sequence)
            sequence->registered_ = false;
    }
    element->AddListing(1);
    elements_.push_back(std::move(reference));
    return true;
}

void CCompositionSequence::RemoveElement(CCompositionElement* element) {
    if (!element) {
        Warn("Composition sequence '" + GetFullName() + "' was given no element to remove");
        return;
    }
    const auto matches = [element](const ElementPtr& entry) { return entry.get() == element; };
    const auto count = std::count_if(elements_.begin(), elements_.end(), matches);
    if (count == 0)
        return;
    // Has to precede the erase, while the element surely exists. Passing the whole count, -2 for
    // two entries, lets the registration change at most once.
    element->AddListing(-static_cast<int>(count));
    // May delete the element: not used after this.
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), matches), elements_.end());
}

void CCompositionSequence::RegisterParentInfo(const std::string& elementName, const std::string& parentName) {
    if (elementName.empty() || parentName.empty() || elementName == parentName)
        return;
    // Just the names are kept, so a link may be announced before its elements are added. A second
    // call for the same element replaces the first.
    pendingParentLinks_[elementName] = parentName;
}

// Tries each pending link once and then forgets it, so both names must be in this list by then.
// SetParentElement still refuses a link that would close a loop.
void CCompositionSequence::ResolveParentLinks() {
    if (pendingParentLinks_.empty())
        return;
    for (const auto& [elementName, parentName] : pendingParentLinks_) {
        CCompositionElement* element = GetElementByName(elementName);
        CCompositionElement* parent = GetElementByName(parentName);
        if (element && parent)
            element->SetParentElement(parent);
    }
    pendingParentLinks_.clear();
}

void CCompositionSequence::ExtendEffectorDurations() {
    if (!hasDuration_)
        return;
    for (const ElementPtr& element : elements_) {
        CAnimationEffectorEx& effector = *element->GetEffector();
        // Lengthens but never shortens: with a duration of 5, an effector time of 3 becomes 5 and
        // one of 8 stays 8.
        effector.SetAnimationTime(std::max(effector.GetAnimationTime(), duration_));
    }
}

// Looks through this list alone, not into nested sequences, and the first of several equal names
// wins. The pointer is borrowed from the list.
CCompositionElement* CCompositionSequence::GetElementByName(const std::string& name) const {
    for (const ElementPtr& element : elements_)
        if (element->GetName() == name)
            return element.get();
    return nullptr;
}

bool CCompositionSequence::Contains(const CCompositionElement* element) const {
    // Lists never hold their own holders (AddElement sees to it), so the search ends.
    for (const ElementPtr& entry : elements_) {
        if (entry.get() == element)
            return true;
        if (const auto* inner = dynamic_cast<const CCompositionSequence*>(entry.get()); inner && inner->Contains(element))
            return true;
    }
    return false;
}

// Also switches the clock on: until this is called, the sequence has no end. A duration of 0 ends
// at the first positive step.
void CCompositionSequence::SetDuration(float seconds) {
    hasDuration_ = true;
    duration_ = seconds;
}

void CCompositionSequence::SetSpeed(float factor) {
    // Setting the factor already in force leaves speedActive_ as it is, so scaling starts with the
    // first different value.
    if (factor == speed_)
        return;
    speed_ = factor;
    speedActive_ = true;
}

void CCompositionSequence::SetEndAction(const std::string& name, const luabind::object& object) {
    endActionName_ = name;
    endActionObject_ = object;
}

void CCompositionSequence::SetVisibleRect(float halfWidth, float halfHeight) {
    visibleRectHalfWidth_ = halfWidth;
    visibleRectHalfHeight_ = halfHeight;
    // Render sets the rectangle only while both are above 0; otherwise the last one would stay.
    if (!(halfWidth > 0.0f && halfHeight > 0.0f))
        ResetClippingRect();
}

} // namespace PelorinEngine
