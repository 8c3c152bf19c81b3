/*
 * Records what a manager does to its entities as short strings, so that suites can compare order
 * as plain lists. The fixture's factory creates probes through the manager, and all of them write
 * into one journal.
 */
#pragma once
// A recording entity kind and a manager fixture shared by the entity suites.

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace entitytest {

using PelorinEngine::CEntity;
using PelorinEngine::EntityManager;

using Journal = std::vector<std::string>;

class Probe : public CEntity {
public:
    Probe(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    // Writes to the journal too, so the journal must outlive the probe.
    ~Probe() override { journal_.push_back("~" + tag_); }

    void Update(float) override {
        journal_.push_back("U:" + tag_);
        // An empty std::function throws when called, so hooks are optional; they run after the
        // entry is written.
        if (onUpdate)
            onUpdate();
    }
    void Render() override {
        journal_.push_back("R:" + tag_);
        if (onRender)
            onRender();
    }
    // Leaves no journal entry; the hook runs once the base has finished.
    void UpdateRenderRegistration() override {
        CEntity::UpdateRenderRegistration();
        if (onRegistration)
            onRegistration();
    }
    void OnGainFocus() override { journal_.push_back("G:" + tag_); }
    void OnLostFocus() override { journal_.push_back("L:" + tag_); }

    std::function<void()> onUpdate;
    std::function<void()> onRender;
    std::function<void()> onRegistration;

private:
    Journal& journal_;
    std::string tag_;
};

class ManagerTest : public ::testing::Test {
protected:
    Probe* Make(const std::string& tag, CEntity* parent = nullptr) {
        Probe* p = manager->Create<Probe>(journal, tag);
        p->AttachTo(parent);
        return p;
    }

    // The journal entries that start with the prefix, in order.
    std::vector<std::string> Only(char kind) const {
        // Matches the first character, so 'U' selects updates and '~' deletions.
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (!e.empty() && e[0] == kind)
                out.push_back(e);
        return out;
    }

    // Declared before the manager and so destroyed after it, because probes deleted with the
    // manager still write here.
    Journal journal;
    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
};

} // namespace entitytest
