// The game's scene object types: their order after the engine's, the first
// registration winning, what each creator makes, and ignore_z's depth test.

#include "game_source/source/object_types/object_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/object_manager.h"
#include "game_source/source/pages/pages.h"
#include "tests/support/game_harness.h"

namespace
{

// The order matters: a name's index here is its expected offset from the last engine id, and
// "ignore_z" must stay at index 7, which the repeat check uses.
const char* const kGameTypes[] = {"touristmetr",       "building_page", "material_page", "worker_page",
                                  "construction_page", "level_button",  "icon_switcher", "ignore_z"};

class ObjectTypesTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test uses a harness that is not
    // ready.
    void SetUp() override { ASSERT_TRUE(harness.Ready()); }

    cObjectFactory& Factory() { return harness.manager->factory; }

    GameHarness harness{"pl_object_types_test"};
};

TEST_F(ObjectTypesTest, TheEightFollowTheEnginesTypesInOrderAndARepeatChangesNothing)
{
    // Taken before registering, because the expected ids count from it: with 20 engine types,
    // "touristmetr" gets 20 and "ignore_z" 27.
    const size_t engineTypes = Factory().GetTypeCount();
    RegisterGameObjectTypes(Factory());
    ASSERT_EQ(Factory().GetTypeCount(), engineTypes + 8);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Factory().GetObjectTypeId(kGameTypes[i]), static_cast<int32_t>(engineTypes + i))
            << kGameTypes[i];
    }
    const ObjectCreator first = Factory().creators[engineTypes + 7];
    RegisterGameObjectTypes(Factory());
    // A taken name with a different creator. The count alone would not show a replaced creator, so
    // the pointer in the slot is compared too.
    Factory().Register("ignore_z", CreateTouristmetr);
    EXPECT_EQ(Factory().GetTypeCount(), engineTypes + 8);
    EXPECT_EQ(Factory().creators[engineTypes + 7], first);
}

TEST_F(ObjectTypesTest, EachCreatorMakesItsTypeWithTheDescriptionsNameUnderTheParent)
{
    RegisterGameObjectTypes(Factory());
    cGameObject parent("parent", nullptr);
    for (const char* typeName : kGameTypes)
    {
        SceneNode description;
        // The prefix keeps the object's name different from its type name, so a creator that mixed
        // up the two would fail.
        description.name = std::string("made_") + typeName;
        cGameObject* object = Factory().Create(Factory().GetObjectTypeId(typeName), &description, &parent);
        ASSERT_NE(object, nullptr) << typeName;
        EXPECT_STREQ(object->GetTypeName(), typeName);
        EXPECT_EQ(object->GetName(), description.name);
        EXPECT_EQ(object->GetParent(), &parent);
    }
    // The two pages are available as soon as their creators made them.
    SceneNode page;
    page.name = "page";
    // Called directly, not through the factory. The cast gives null for another type, hence the
    // asserts before the flags are read.
    auto* building = dynamic_cast<cBuildingPage*>(CreateBuildingPage(&page, &parent));
    auto* construction = dynamic_cast<cConstructionPage*>(CreateConstructionPage(&page, &parent));
    ASSERT_NE(building, nullptr);
    ASSERT_NE(construction, nullptr);
    EXPECT_TRUE(building->available);
    EXPECT_TRUE(construction->available);
}

// Notes the depth test each time it is drawn.
class DepthProbeNode : public cDefaultGraphicNode
{
public:
    explicit DepthProbeNode(cGameObject* probeOwner) : cDefaultGraphicNode(probeOwner) {}

    // One character per draw, so the string holds the number of draws as well as the state: "0" is
    // a single draw with the test off, "00" would be two.
    void Draw() override { seen += cDirectXGraphics::Instance()->depthTest ? '1' : '0'; }

    std::string seen;
};

class ProbedIgnoreZ : public cIgnoreZ
{
public:
    ProbedIgnoreZ() : cIgnoreZ("over", nullptr)
    {
        probe = new DepthProbeNode(this);
        SetGraphicNode(probe);
    }

    DepthProbeNode* probe;
};

TEST_F(ObjectTypesTest, IgnoreZDrawsWithoutTheDepthTestAndPutsBackWhatItFound)
{
    // Both starting states are needed: with true alone, an object that always switched the test on
    // afterwards would pass.
    for (const bool before : {true, false})
    {
        // A new object each pass, so that its probe's record starts empty.
        ProbedIgnoreZ object;
        harness.graphics->SetDepthTest(before);
        object.Draw();
        EXPECT_EQ(object.probe->seen, "0") << before;
        EXPECT_EQ(harness.graphics->depthTest, before);
    }
}

} // namespace
