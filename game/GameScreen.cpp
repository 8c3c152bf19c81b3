/*
 * Keeps the list of game objects on a screen in step with each object's owner pointer. Registering
 * adds a listing, sets the owner and attaches the object; the removing methods undo these parts
 * separately, since leaving the list does not detach. Lookups by name go through GetObject, so
 * with equal names the earliest registered one is found.
 */
#include "game/GameScreen.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "game/GameObject.h"

#include <algorithm>

namespace PelorinEngine {

namespace {

// Single-precision pi, multiplied out in double precision and stored as float.
float DegreesToRadians(float degrees) {
    // For example, 90 degrees become about 1.5708 radians.
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(3.1415927f) / 180.0);
}

} // namespace

CGameScreen::CGameScreen(const std::string& name) : CScreenEx(name) {}

CGameScreen::~CGameScreen() {
    // Each pass erases one listing, so the loop ends even when an object is listed twice.
    while (!objects_.empty())
        UnregisterGameObject(objects_.front());
}

void CGameScreen::RegisterGameObject(CGameObject* object) {
    if (!object)
        return;
    CGameScreen* previous = object->GetOwner();
    // Skipped when this screen is already the owner; otherwise a second registration would wipe
    // the first listing.
    if (previous && previous != this)
        previous->ForgetGameObject(object);
    objects_.push_back(object);
    object->SetOwner(this);
    object->AttachTo(this);
}

void CGameScreen::UnregisterGameObject(CGameObject* object) {
    const auto at = std::find(objects_.begin(), objects_.end(), object);
    if (at == objects_.end())
        return;
    // From the list A, B, A this leaves B, A, and A keeps its owner.
    objects_.erase(at);
    // Listed twice, it stays this screen's until the last listing goes.
    if (std::find(objects_.begin(), objects_.end(), object) == objects_.end() && object->GetOwner() == this)
        object->SetOwner(nullptr);
}

void CGameScreen::ForgetGameObject(CGameObject* object) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), object), objects_.end());
    if (object && object->GetOwner() == this)
        object->SetOwner(nullptr);
}

CGameObject* CGameScreen::CreateObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x,
                                       float y, float z, float angleDegrees, float scaleX, float scaleY) {
    // No smart pointer holds the object, because its base queues it with the entity manager on
    // construction.
    auto* object =
        new CGameObject(name, std::move(animation), x, y, z, DegreesToRadians(angleDegrees), scaleX, scaleY);
    RegisterGameObject(object);
    return object;
}

CGameObject* CGameScreen::GetObject(const std::string& name) const {
    const auto at = std::find_if(objects_.begin(), objects_.end(),
                                 [&name](const CGameObject* object) { return object->GetName() == name; });
    return at == objects_.end() ? nullptr : *at;
}

bool CGameScreen::HasObject(const std::string& name) const { return GetObject(name) != nullptr; }

void CGameScreen::RemoveObject(const std::string& name) {
    if (CGameObject* object = GetObject(name)) {
        UnregisterGameObject(object);
        // Needed because UnregisterGameObject leaves the object attached to the screen.
        object->Detach();
    }
}

void CGameScreen::DeleteObject(const std::string& name) {
    if (CGameObject* object = GetObject(name)) {
        UnregisterGameObject(object);
        object->Detach();
        object->Destroy();
    }
}

} // namespace PelorinEngine
