#include "EntityManager/EntityManager.h"

#include "EntityManager/Entity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace PelorinEngine {
namespace {

constexpr std::size_t kReserved = 2048;

EntityManager* g_current = nullptr;
std::uint64_t g_nextId = 1;

// NaN would break the sort's strict weak ordering.
float SortValue(float v) { return std::isnan(v) ? 0.0f : v; }

} // namespace

EntityManager::EntityManager() : id_(g_nextId++) {
    main_.reserve(kReserved);
    render_.reserve(kReserved);
    pending_.reserve(kReserved);
    adopting_.reserve(kReserved);
    keys_.reserve(kReserved);
    g_current = this;
}

EntityManager::~EntityManager() {
    // The lists own nothing and no focus callback runs during teardown.
    for (CEntity* e : render_)
        e->SetInRenderList(false);
    render_.clear();
    focus_.clear();
    // The lists are taken out first, so no slot is ever seen empty while its entity's
    // destructor runs; a destructor may still queue entities, which go in the next round.
    while (!main_.empty() || !pending_.empty()) {
        std::vector<std::unique_ptr<CEntity>> entities;
        entities.swap(main_);
        for (auto& e : pending_)
            entities.push_back(std::move(e));
        pending_.clear();
        for (auto& e : entities) {
            deleting_ = e.get();
            e.reset();
        }
        deleting_ = nullptr;
    }
    if (g_current == this)
        g_current = nullptr;
}

EntityManager* EntityManager::GetCurrent() { return g_current; }

EntityManager& EntityManager::Require() {
    if (!g_current)
        throw std::logic_error("the entity manager does not exist yet");
    return *g_current;
}

void EntityManager::AddPending(std::unique_ptr<CEntity> entity) {
    if (!entity)
        return;
    // A kind that queued itself in its constructor is owned already.
    if (entity->IsManagerOwned()) {
        entity.release();
        return;
    }
    entity->SetManagerOwned();
    pending_.push_back(std::move(entity));
}

void EntityManager::Update(float dt) {
    for (std::size_t i = 0; i < main_.size();) {
        CEntity* e = main_[i].get();
        if (e->IsAlive()) {
            ++i;
            continue;
        }
        DropFromFocus(e);
        // Whatever its flag says: an entity that lost track of its manager may still be listed.
        RemoveFromRenderList(e);
        // Out of the list before it is deleted: its destructor may look through the list.
        std::unique_ptr<CEntity> dead = std::move(main_[i]);
        main_.erase(main_.begin() + static_cast<std::ptrdiff_t>(i));
        deleting_ = dead.get();
        dead.reset();
        deleting_ = nullptr;
    }

    const std::size_t n = main_.size();
    for (std::size_t i = 0; i < n && i < main_.size(); ++i) {
        CEntity* e = main_[i].get();
        if (e->IsActive())
            e->Update(dt);
    }

    if (!pending_.empty()) {
        // Entities created by the registration calls below wait for the next frame.
        adopting_.swap(pending_);
        for (std::size_t i = 0; i < adopting_.size(); ++i) {
            CEntity* e = adopting_[i].get();
            if (!e)
                continue;
            main_.push_back(std::move(adopting_[i]));
            e->UpdateRenderRegistration();
        }
        adopting_.clear();
    }
}

void EntityManager::SortRenderList() {
    keys_.clear();
    for (CEntity* e : render_)
        keys_.push_back({SortValue(e->GetLayer()), SortValue(e->GetScrZ()), e});
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
        return a.layer < b.layer || (a.layer == b.layer && a.z < b.z);
    });
    for (std::size_t i = 0; i < keys_.size(); ++i)
        render_[i] = keys_[i].entity;
}

void EntityManager::Render() {
    if (dirty_) {
        SortRenderList();
        dirty_ = false;
    }
    // Index walk with a fresh read: a Render may hide, show or delete entities; a removal
    // at or before the cursor moves it back, so no entry is skipped.
    std::size_t i = 0;
    renderCursor_ = &i;
    for (; i < render_.size(); ++i) {
        CEntity* e = render_[i];
        if (e->IsAlive())
            e->Render();
    }
    renderCursor_ = nullptr;
}

void EntityManager::AddToRenderList(CEntity* entity) {
    if (!entity || std::find(render_.begin(), render_.end(), entity) != render_.end())
        return;
    render_.push_back(entity);
    entity->SetInRenderList(true);
    dirty_ = true;
}

void EntityManager::RemoveFromRenderList(CEntity* entity) {
    auto it = std::find(render_.begin(), render_.end(), entity);
    if (it == render_.end())
        return;
    entity->SetInRenderList(false);
    // Unsigned wrap-around is intended: the pass's ++ brings the cursor back to 0.
    if (renderCursor_ && static_cast<std::size_t>(it - render_.begin()) <= *renderCursor_)
        --*renderCursor_;
    render_.erase(it);
}

void EntityManager::PushFocus(CEntity* entity) {
    if (!entity)
        return;
    if (!focus_.empty())
        focus_.back()->OnLostFocus();
    focus_.push_back(entity);
    entity->OnGainFocus();
}

void EntityManager::PopFocus(CEntity* entity) {
    if (focus_.empty() || !entity)
        return;
    entity->OnLostFocus();
    // The callback may have changed the stack; look again.
    if (!focus_.empty() && focus_.back() == entity) {
        focus_.pop_back();
        if (!focus_.empty())
            focus_.back()->OnGainFocus();
    } else {
        focus_.erase(std::remove(focus_.begin(), focus_.end(), entity), focus_.end());
    }
}

void EntityManager::DropFromFocus(CEntity* entity) {
    if (focus_.empty())
        return;
    const bool wasTop = focus_.back() == entity;
    const auto end = std::remove(focus_.begin(), focus_.end(), entity);
    if (end == focus_.end())
        return;
    focus_.erase(end, focus_.end());
    if (wasTop && !focus_.empty())
        focus_.back()->OnGainFocus();
}

void EntityManager::Forget(CEntity* entity) {
    DropFromFocus(entity);
    if (entity->IsInRenderList())
        RemoveFromRenderList(entity);
    // Deleted by someone else while queued or owned (a constructor that threw after the
    // entity queued itself): the list must not keep, or delete again, the freed object.
    if (entity != deleting_) {
        const auto owns = [entity](const std::unique_ptr<CEntity>& e) { return e.get() == entity; };
        for (auto* list : {&pending_, &main_}) {
            const auto it = std::find_if(list->begin(), list->end(), owns);
            if (it != list->end()) {
                it->release();
                list->erase(it);
                return;
            }
        }
        // The adoption pass walks this list by index: leave an empty slot behind.
        const auto it = std::find_if(adopting_.begin(), adopting_.end(), owns);
        if (it != adopting_.end())
            it->release();
    }
}

CEntity* EntityManager::FindByName(const std::string& fullName) const {
    if (fullName.empty())
        return nullptr;
    for (const auto& e : main_)
        if (e && e->GetFullName() == fullName)
            return e.get();
    return nullptr;
}

} // namespace PelorinEngine
