#pragma once
// The fixture both effector suites start from: an entity manager and the log's warnings.

#include "script/ScriptTestSupport.h"

#include "EntityManager/EntityManager.h"

#include <memory>
#include <string>
#include <vector>

namespace effectortest {

class EffectorFixture : public scripttest::ScriptTest {
protected:
    void TearDown() override {
        manager.reset();
        ScriptTest::TearDown();
    }

    // The texts of the warnings written since the test started.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const std::string& e : NewEntries())
            if (scripttest::StartsWith(e, "Warning: "))
                out.push_back(e.substr(9));
        return out;
    }

    std::unique_ptr<PelorinEngine::EntityManager> manager = std::make_unique<PelorinEngine::EntityManager>();
};

} // namespace effectortest
