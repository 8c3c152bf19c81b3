#pragma once
// What a composition element offers its own effector: a visible flag of the element's own,
// apart from the entity's, which the effector's life window switches while the element
// drives it.

namespace PelorinEngine {

class IElementVisibility {
public:
    virtual ~IElementVisibility() = default;
    virtual void SetElementVisible(bool visible) = 0;
};

} // namespace PelorinEngine
