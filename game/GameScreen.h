#pragma once
// A scripted screen that keeps the game objects placed on it, in order of registration, and
// lets scripts create, find, remove and delete them by name. The list does not own its
// objects (the entity manager does); each one points back to the screen as its owner.

#include "game/ScreenEx.h"

#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

class CAnimation;
class CGameObject;

class CGameScreen : public CScreenEx {
public:
    // Queues itself with the current entity manager, as every CScreenEx does.
    explicit CGameScreen(const std::string& name);
    // Every object still listed loses its owner; the objects themselves stay.
    ~CGameScreen() override;

    // Appends the object (a second registration lists it twice), makes this screen its owner
    // and attaches it here. An object another screen owns leaves that screen's list first: an
    // object is only ever listed by its owner, whose list its destructor clears.
    void RegisterGameObject(CGameObject* object);
    // Drops the first listing of the object; the owner is cleared with the last listing. The
    // object stays attached. An object that is not listed is left alone.
    void UnregisterGameObject(CGameObject* object);
    // Drops every listing of the object and clears its owner; the object's destructor calls it.
    void ForgetGameObject(CGameObject* object);

    // A new object (owned by the entity manager) registered on this screen; the angle is
    // given in degrees.
    CGameObject* CreateObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x, float y,
                              float z, float angleDegrees, float scaleX, float scaleY);

    // The first listed object of that name, or null.
    CGameObject* GetObject(const std::string& name) const;
    bool HasObject(const std::string& name) const;
    // Unregisters and detaches the named object; an unknown name changes nothing.
    void RemoveObject(const std::string& name);
    // As RemoveObject, then destroys it (the entity manager deletes it at its next update).
    void DeleteObject(const std::string& name);

    const std::vector<CGameObject*>& GetObjects() const { return objects_; }

private:
    // Not owned; an object's destructor unregisters it, so none of these dangles.
    std::vector<CGameObject*> objects_;
};

} // namespace PelorinEngine
