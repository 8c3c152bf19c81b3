#include "script/ScriptTestSupport.h"

#include "EntityManager/AutoRegisterEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeVector.h"

#include <memory>

using namespace scripttest;
using PelorinEngine::CCountBase;
using PelorinEngine::CEntity;
using PelorinEngine::EntityManager;

namespace {

class EntityScriptTest : public ScriptTest {
protected:
    float Number(const char* name) const { return luabind::object_cast<float>(Global(name)); }
    bool Bool(const char* name) const { return luabind::object_cast<bool>(Global(name)); }

    // The vector class belongs to the global script module; a stand-in when that is absent.
    void EnsureVectorClass() {
        if (IsNil("Vector"))
            luabind::module(L)[luabind::class_<pgeVector>("Vector")
                                   .def_readonly("x", &pgeVector::x)
                                   .def_readonly("y", &pgeVector::y)];
    }

    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
};

TEST_F(EntityScriptTest, ScriptBuildsTreeAndReadsComposedValues) {
    Scripts().DoString(R"(
        root = CreateAutoRegisterEntity()
        root:SetName('root')
        root:SetXY(100, 50)
        root:SetScale(2)
        root:SetOpacity(0.5)
        root:SetLayer(4)
        child = CreateAutoRegisterEntity()
        child:SetName('child')
        child:AttachTo(root)
        child:SetXY(10, -5)
        child:SetZ(3)
        leaf = CreateAutoRegisterEntity()
        leaf:AttachTo(child)
        leaf:SetXY(1, 2)
        leaf:SetOpacity(0.5)
        root:SetX(300)
        childX, childY = child:GetScrX(), child:GetScrY()
        leafX, leafY = leaf:GetScrX(), leaf:GetScrY()
        leafOpacity, leafLayer, leafScale = leaf:GetScrOpacity(), leaf:GetLayer(), leaf:GetScrScaleX()
        parentName = leaf:GetParent():GetName()
        rootHasParent = root:GetParent() ~= nil
        hasChilds = root:HasChilds()
    )");
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);
    EXPECT_EQ(Number("childX"), 320.0f);
    EXPECT_EQ(Number("childY"), 40.0f);
    EXPECT_EQ(Number("leafX"), 322.0f);
    EXPECT_EQ(Number("leafY"), 44.0f);
    EXPECT_EQ(Number("leafOpacity"), 0.25f);
    EXPECT_EQ(Number("leafLayer"), 4.0f);
    EXPECT_EQ(Number("leafScale"), 2.0f);
    EXPECT_EQ(luabind::object_cast<std::string>(Global("parentName")), "child");
    EXPECT_FALSE(Bool("rootHasParent"));
    EXPECT_TRUE(Bool("hasChilds"));
    EXPECT_EQ(manager->GetPendingCount(), 3u);

    manager->Update(0.0f);
    manager->Render();
    EXPECT_EQ(manager->GetRenderList().size(), 3u);
    Scripts().DoString("root:Hide() hiddenLeaf = leaf:IsHidden() visibleLeaf = leaf:IsVisible()");
    EXPECT_TRUE(Bool("hiddenLeaf"));
    EXPECT_FALSE(Bool("visibleLeaf"));
    EXPECT_TRUE(manager->GetRenderList().empty());
    Scripts().DoString("root = nil child = nil leaf = nil");
}

TEST_F(EntityScriptTest, UsingDeletedEntityIsScriptErrorAndEngineGoesOn) {
    Scripts().DoString(R"(
        parent = CreateAutoRegisterEntity()
        kid = CreateAutoRegisterEntity()
        kid:AttachTo(parent)
        keeper = CreateAutoRegisterEntity()
        parent:Destroy()
    )");
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 3u);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 1u);

    const char* uses[] = {
        "parent:SetX(5)",
        "kid:GetScrX()",
        "parent:Destroy()",
        "keeper:AttachTo(kid)",
    };
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        const std::size_t before = Errors().size();
        Scripts().DoString(use);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_TRUE(Contains(errors.back(), "entity no longer exists")) << errors.back();
    }

    Scripts().DoString("keeper:SetX(7) keeperX = keeper:GetX() keeperParent = keeper:GetParent()");
    EXPECT_EQ(Number("keeperX"), 7.0f);
    EXPECT_TRUE(IsNil("keeperParent"));
    manager->Update(0.0f);
    manager->Render();
    Scripts().DoString("parent = nil kid = nil keeper = nil");
}

TEST_F(EntityScriptTest, CollectorNeverDeletesManagedEntities) {
    const auto live = CCountBase::GetLiveCount();
    Scripts().DoString("local e = CreateAutoRegisterEntity() e:SetName('kept') e = nil collectgarbage('collect')");
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 1);
    manager->Update(0.0f);
    Scripts().DoString("collectgarbage('collect')");
    ASSERT_NE(manager->FindByName("kept"), nullptr);
    manager.reset();
    EXPECT_EQ(CCountBase::GetLiveCount(), live);
}

TEST_F(EntityScriptTest, GetPositionOnlyOnAutoRegisterEntities) {
    CEntity plain;
    plain.SetXY(3, 4);
    PelorinEngine::SetScriptGlobal("plain", luabind::object(L, PelorinEngine::MakeEntityRef(&plain)));
    EnsureVectorClass();
    Scripts().DoString("auto = CreateAutoRegisterEntity() auto:SetXY(5, 6)");
    Scripts().DoString("local p = plain:GetPos() plainX = p.x");
    Scripts().DoString("local p = auto:GetPosition() autoY = p.y");
    Scripts().DoString("local p = auto:GetPos() autoX = p.x");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Number("plainX"), 3.0f);
    EXPECT_EQ(Number("autoY"), 6.0f);
    EXPECT_EQ(Number("autoX"), 5.0f);
    Scripts().DoString("plain:GetPosition()");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "No matching overload")) << Errors()[0];
    Scripts().DoString("plain = nil auto = nil collectgarbage('collect')");
}

TEST_F(EntityScriptTest, AttachToSelfOrDescendantWarnsAndKeepsTree) {
    Scripts().DoString(R"(
        a = CreateAutoRegisterEntity()
        b = CreateAutoRegisterEntity()
        b:AttachTo(a)
        a:AttachTo(b)
        a:AttachTo(a)
        aHasParent = a:GetParent() ~= nil
        a = nil b = nil
    )");
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(Bool("aHasParent"));
    std::size_t warnings = 0;
    for (const std::string& e : NewEntries())
        warnings += StartsWith(e, "Warning: ") ? 1 : 0;
    EXPECT_EQ(warnings, 2u);
}

TEST_F(EntityScriptTest, FactoryWithoutManagerIsScriptError) {
    manager.reset();
    Scripts().DoString("made = CreateAutoRegisterEntity()");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "entity manager does not exist")) << Errors()[0];
    EXPECT_TRUE(IsNil("made"));
}

} // namespace
