/*
 * Tracks the current screen and a history to fall back on. A switch pops the old screen's focus,
 * links the new screen to this controller and pushes its focus; the old screen keeps its link
 * while it stays in the history. Entries pair a plain pointer with the entity's life token, so
 * expired ones are dropped or skipped before their pointer is followed.
 */
#include "EntityManager/ScreenController.h"

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/IScreenEx.h"

#include <algorithm>

namespace PelorinEngine {

CScreenController::Entry::Entry(IScreenEx* s) : screen(s) {
    if (s)
        life = s->GetScreenEntity().GetLifeToken();
}

CScreenController::~CScreenController() { CutLinks(); }

void CScreenController::OnScreenFinished(IScreenEx*) {}

void CScreenController::OnScreenDestroyed(IScreenEx* screen) {
    DropExpired();
    // Removes every occurrence: with history A, B, A and A current, the end of A leaves B, which
    // becomes current below.
    history_.erase(std::remove_if(history_.begin(), history_.end(),
                                  [screen](const Entry& e) { return e.screen == screen; }),
                   history_.end());
    if (!screen || current_.screen != screen)
        return;
    if (!history_.empty())
        SetCurrentScreen(history_.back().screen);
    else
        current_ = Entry();
}

void CScreenController::DetachScreens() { CutLinks(); }

void CScreenController::CutLinks() {
    // A screen that now reports to another controller keeps that link.
    for (const Entry& e : history_)
        if (e.Alive() && e.screen->GetDelegate() == this)
            e.screen->SetDelegate(nullptr);
    if (current_.Alive() && current_.screen->GetDelegate() == this)
        current_.screen->SetDelegate(nullptr);
}

void CScreenController::DropExpired() {
    history_.erase(std::remove_if(history_.begin(), history_.end(), [](const Entry& e) { return !e.Alive(); }),
                   history_.end());
    if (!current_.Alive())
        current_ = Entry();
}

void CScreenController::SetCurrentScreen(IScreenEx* screen) {
    DropExpired();
    if (screen == current_.screen)
        return;
    // Takes the life token before PopFocus, whose callbacks may delete the new screen; afterwards
    // it could no longer be asked for one.
    Entry next(screen);
    if (current_.screen) {
        CEntity& old = current_.screen->GetScreenEntity();
        if (EntityManager* manager = old.GetManager())
            manager->PopFocus(&old);
    }
    current_ = next;
    // The focus callbacks may have ended the screen's life.
    if (!current_.Alive()) {
        current_ = Entry();
        return;
    }
    // Only a repeat of the last entry is skipped, so the fallback from OnScreenDestroyed adds no
    // duplicate, while A, B, A stays as three entries.
    if (history_.empty() || history_.back().screen != screen)
        history_.push_back(next);
    // Linked before the focus push, so the screen's OnGainFocus already finds its delegate.
    screen->SetDelegate(this);
    CEntity& entity = screen->GetScreenEntity();
    if (EntityManager* manager = entity.GetManager())
        manager->PushFocus(&entity);
}

IScreenEx* CScreenController::GetCurrentScreen() const { return current_.Alive() ? current_.screen : nullptr; }

std::vector<IScreenEx*> CScreenController::GetHistory() const {
    std::vector<IScreenEx*> out;
    for (const Entry& e : history_)
        if (e.Alive())
            out.push_back(e.screen);
    return out;
}

} // namespace PelorinEngine
