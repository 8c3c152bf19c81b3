#pragma once
// Tracks the current screen and the screens that were current before, and keeps the current
// screen on the entity manager's focus stack. Screens are owned by the entity manager.

#include "EntityManager/ScreenExDelegate.h"

#include <memory>
#include <vector>

namespace PelorinEngine {

class CScreenController : public CScreenExDelegate {
public:
    CScreenController() = default;
    // Cuts the links of the screens still reporting here, so none calls a dead controller.
    ~CScreenController() override;
    CScreenController(const CScreenController&) = delete;
    CScreenController& operator=(const CScreenController&) = delete;

    void OnScreenFinished(IScreenEx* screen) override;
    void OnScreenDestroyed(IScreenEx* screen) override;
    // Screens in the history stop reporting here; called before the entities are deleted.
    virtual void DetachScreens();

    void SetCurrentScreen(IScreenEx* screen);
    IScreenEx* GetCurrentScreen() const;
    // The screens that were made current, oldest first, repeats kept.
    std::vector<IScreenEx*> GetHistory() const;

private:
    // A screen deleted without reporting (its link cut or moved elsewhere) expires here
    // instead of leaving a dangling pointer.
    struct Entry {
        IScreenEx* screen = nullptr;
        std::weak_ptr<void> life;

        Entry() = default;
        explicit Entry(IScreenEx* s);
        bool Alive() const { return screen && !life.expired(); }
    };

    void DropExpired();
    void CutLinks();

    std::vector<Entry> history_;
    Entry current_;
};

} // namespace PelorinEngine
