#pragma once
// A timed group of composition elements: it holds them, updates and draws them itself, runs
// a clock (duration, start delay, speed, stop time, cycling) and at its end destroys or stops
// itself and calls an end action in the script. It clips its elements to a rectangle around
// its screen position when asked.

#include "EntityManager/Entity/Composition/CompositionElement.h"
#include "EntityManager/RenderClipper.h"

#include <luabind/object.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

// Owned by the entity manager once it is first attached to a parent (it queues itself then),
// otherwise by the counted references of the sequences whose lists hold it and of scripts.
class CCompositionSequence : public CCompositionElement, public CRenderClipper {
public:
    // Created paused: nothing runs before a play operation.
    static std::shared_ptr<CCompositionSequence> Create();
    ~CCompositionSequence() override;

    void Update(float dt) override;
    void Render() override;
    void OnAttached() override;
    void UpdateRenderRegistration() override;
    void MarkTransformDirty(bool dirty) override;
    void SetVisible(bool visible) override;
    void Rewind(float time) override;
    void Rewind(bool toEnd) override;

    void Play();
    void PlayWithDelay(float delay);
    // A stop time of -1 means none.
    void PlayFrom(float time, float stopAt = -1.0f);
    void Pause() { clockPaused_ = true; }
    // Continues a paused clock; restarts a running one.
    void Resume();

    // Refused with a Warning (false) for no element, the sequence itself, a sequence that holds
    // this one, and a sequence the entity manager runs already; one still waiting in the
    // manager's pending list is taken out of it and queues itself again when next attached
    // outside every list.
    bool AddElement(CCompositionElement* element);
    // Every entry of the element goes; the element is deleted when that was its last reference.
    // No element: a Warning only.
    void RemoveElement(CCompositionElement* element);
    // Ignored when either name is empty or both are the same.
    void RegisterParentInfo(const std::string& elementName, const std::string& parentName);
    // Applies and forgets the registered links; links naming unknown elements are dropped.
    void ResolveParentLinks();
    // No element's effector ends before the sequence.
    void ExtendEffectorDurations();
    // The first element in list order with that local name.
    CCompositionElement* GetElementByName(const std::string& name) const;
    // Whether the element is in this list or in the list of a sequence inside it.
    bool Contains(const CCompositionElement* element) const;
    const std::vector<ElementPtr>& GetElements() const { return elements_; }

    float GetDuration() const { return duration_; }
    void SetDuration(float seconds);
    float GetSpeed() const { return speed_; }
    void SetSpeed(float factor);
    bool IsCyclic() const { return cyclic_; }
    void SetCyclic(bool cyclic) { cyclic_ = cyclic; }
    bool IsDestroysOnEnd() const { return destroysOnEnd_; }
    void SetDestroysOnEnd(bool destroys) { destroysOnEnd_ = destroys; }
    void SetConsiderParentOpacity(bool consider) { considerParentOpacity_ = consider; }
    float GetCurrentTime() const { return currentTime_; }
    bool IsClockPaused() const { return clockPaused_; }
    bool IsRegistered() const { return registered_; }
    void SetEndAction(const std::string& name) { endActionName_ = name; }
    // Called as a method of the object when it is neither nil nor false.
    void SetEndAction(const std::string& name, const luabind::object& object);
    // Half extents of the clip rectangle around the screen position; clipping needs both above 0,
    // and either at or below 0 turns it off.
    void SetVisibleRect(float halfWidth, float halfHeight);

private:
    CCompositionSequence();

    void End();
    void RunEndAction();

    // Calls `action` on every live element of a copy of the list: an action that reaches a
    // script may change the list, and each element stays alive until its call returns.
    template <typename Action>
    void ForEachElement(Action&& action) {
        // The copy's storage is kept between calls; a nested call makes its own.
        std::vector<ElementPtr> snapshot = std::move(snapshot_);
        snapshot.assign(elements_.begin(), elements_.end());
        for (const ElementPtr& element : snapshot)
            if (element->IsAlive())
                action(*element);
        snapshot.clear();
        snapshot_ = std::move(snapshot);
    }

    bool speedActive_ = false;
    bool hasDuration_ = false;
    bool cyclic_ = false;
    bool delayPending_ = false;
    bool destroysOnEnd_ = true;
    bool clockPaused_ = false;
    bool registered_ = false;
    bool considerParentOpacity_ = true;
    std::vector<ElementPtr> elements_;
    std::vector<ElementPtr> snapshot_;
    std::map<std::string, std::string> pendingParentLinks_;
    float duration_ = 1.0f;
    float currentTime_ = 0.0f;
    float speed_ = 1.0f;
    float delay_ = 0.0f;
    float stopAt_ = -1.0f;
    float visibleRectHalfWidth_ = -1.0f;
    float visibleRectHalfHeight_ = -1.0f;
    std::string endActionName_;
    luabind::object endActionObject_;
};

} // namespace PelorinEngine
