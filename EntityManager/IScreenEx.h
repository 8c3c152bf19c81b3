#pragma once
// What a screen offers the controller that tracks it. Screens live above this library, so
// the controller reaches them through this interface; a screen derives from it beside its
// entity base.

namespace PelorinEngine {

class CEntity;
class CScreenExDelegate;

class IScreenEx {
public:
    virtual CEntity& GetScreenEntity() = 0;
    virtual CScreenExDelegate* GetDelegate() const = 0;
    // A plain link: the screen reports to it until it is cleared.
    virtual void SetDelegate(CScreenExDelegate* delegate) = 0;

protected:
    ~IScreenEx() = default;
};

} // namespace PelorinEngine
