// The data set's keyboard test scene built by type name and driven through
// the harness: the factory makes the edit box and the focus group, the
// scene's attributes reach their properties, and keys type and navigate.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/input/key_codes.h"
#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/gui/editbox/focus_group.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/text_node.h"
#include "tests/support/game_harness.h"

namespace
{

namespace fs = std::filesystem;

class KeyboardSceneTest : public ::testing::Test
{
protected:
    // Puts only the files this scene needs into a private data folder, then adds the folder as a
    // resource group once they are in place.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        InstallRendererBindings();
        data = harness.userFolder.GetPath() + "/data";
        for (const char* file : {"scenes/keyboard_test.resource", "models/quad.model", "effects/default.fx"})
        {
            const fs::path target = fs::path(data) / file;
            // copy_file does not create missing folders, so the target's parent must exist first.
            fs::create_directories(target.parent_path());
            fs::copy_file(fs::path(RUNTIME_DATA_DIR) / file, target);
        }
        cResourceManager::Instance()->AddGroup(data);
    }

    // Must name the same path that SetUp added.
    void TearDown() override { cResourceManager::Instance()->RemoveGroup(data); }

    // The typed text is queued in the same frame as its key; keys that produce no text, such as
    // the arrows, leave it null.
    void Press(uint8_t key, const char* typed = nullptr)
    {
        harness.KeyDown(key);
        if (typed != nullptr)
        {
            harness.Type(typed);
        }
        harness.Frame();
        harness.KeyUp(key);
        harness.Frame();
    }

    GameHarness harness{"pl_keyboard_scene_test"};
    std::string data;
};

TEST_F(KeyboardSceneTest, TheSceneTypesAndNavigates)
{
    SceneResourceHandle scene;
    scene.Set("keyboard_test");
    ASSERT_TRUE(scene);
    // Points into the scene resource, so the handle above has to stay loaded while it is used.
    const SceneNode* description = scene->FindDescription("keyboard_test");
    ASSERT_NE(description, nullptr);
    auto* top = new cGameObject("keyboard_test", harness.manager->camera);
    top->BuildFromScene(*description);

    // The cast gives null both for a missing child and for one of another class, so the checks
    // below also prove that the factory made the right types.
    auto* entry = dynamic_cast<cEditBox*>(top->childList->FindChild("name_entry"));
    auto* choices = dynamic_cast<cFocusGroup*>(top->childList->FindChild("choices"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(choices, nullptr);
    // From here to the focus check, the values come from the scene's attributes.
    EXPECT_EQ(entry->maxLength, 16);
    EXPECT_EQ(entry->GetTextNode()->GetFont(), 0);
    EXPECT_EQ(entry->GetTextNode()->GetAlignmentFlags(), kTextAlignCenter | kTextAlignMiddle);
    EXPECT_TRUE(choices->loop);
    ASSERT_NE(choices->GetFocused(), nullptr);
    EXPECT_EQ(choices->GetFocused()->GetName(), "first");

    harness.Frame();
    // Nothing is clicked first: the letter reaches the edit box and the arrow keys reach the group
    // while both are in the scene.
    Press(plat::kKeyA, "A");
    EXPECT_EQ(entry->state.GetProperty("text"), "A");
    Press(plat::kKeyDown);
    EXPECT_EQ(choices->GetFocused()->GetName(), "second");
    // Moves from second past the child that refuses focus; the next press wraps from last to
    // first.
    Press(plat::kKeyDown);
    EXPECT_EQ(choices->GetFocused()->GetName(), "last") << "\"skipped\" is not focused";
    Press(plat::kKeyDown);
    EXPECT_EQ(choices->GetFocused()->GetName(), "first") << "the group loops";
    // Deleted before the handle goes out of scope and TearDown removes the group, since the
    // objects may still use its resources.
    delete top;
}

} // namespace
