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
    // Index walk: a destructor may still queue entities, which are deleted below.
    for (std::size_t i = 0; i < main_.size(); ++i)
        main_[i].reset();
    for (std::size_t i = 0; i < pending_.size(); ++i)
        pending_[i].reset();
    main_.clear();
    pending_.clear();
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
        if (e->IsInRenderList())
            RemoveFromRenderList(e);
        main_[i].reset();
        main_.erase(main_.begin() + static_cast<std::ptrdiff_t>(i));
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
    // Index walk with a fresh read: a Render may hide, show or delete entities.
    for (std::size_t i = 0; i < render_.size(); ++i) {
        CEntity* e = render_[i];
        if (e->IsAlive())
            e->Render();
    }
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
}

CEntity* EntityManager::FindByName(const std::string& fullName) const {
    if (fullName.empty())
        return nullptr;
    for (const auto& e : main_)
        if (e->GetFullName() == fullName)
            return e.get();
    return nullptr;
}

} // namespace PelorinEngine
