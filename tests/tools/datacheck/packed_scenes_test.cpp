// The shipped scenes read from a pack build the same object trees as read
// from their XML: the whole runtime data set, packed by the resource manager
// as "-pack" packs it, every scene built and compared line by line.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "game_source/source/object_types/object_types.h"
#include "tests/support/game_harness.h"
#include "tools/datacheck/data_check.h"

namespace
{

namespace fs = std::filesystem;

const std::string kRuntimeData = RUNTIME_DATA_DIR;

// %g keeps six significant digits and drops trailing zeros, so 0.5 prints as "0.5" and differences
// beyond the sixth digit do not show in the comparison.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Where each object is, its box, its sort key and its properties.
std::string Details(const cGameObject& object)
{
    // The matrix's fourth row holds the position in the world.
    const Matrix4& world = object.transform.world;
    std::string text = "at=" + Number(world._41) + "," + Number(world._42) + "," + Number(world._43);
    const BoundingBox& box = object.transform.localBounds;
    // A box whose minimum lies above its maximum is empty and gets no entry. Otherwise its width
    // and height are printed.
    if (box.min.x <= box.max.x)
    {
        text += " box=" + Number(box.max.x - box.min.x) + "x" + Number(box.max.y - box.min.y);
    }
    text += " sort=" + std::to_string(object.sortKey);
    for (const char* property : {"text", "text_id", "font_id", "logo", "checked", "max_length"})
    {
        // Reading a property runs its getter, which is not const.
        const std::string value = const_cast<cGameObject&>(object).state.GetProperty(property);
        // Leaving out empty values keeps the lines short; a property that is absent and one that
        // is empty look the same in the dump.
        if (!value.empty())
        {
            text += std::string(" ") + property + "=" + value;
        }
    }
    return text;
}

class PackedScenesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        RegisterDataCheckTypes();
        InstallRendererBindings();
        RegisterGameObjectTypes(harness.manager->factory);
        // The test works on a copy because it deletes the loose files once they are packed.
        data = harness.userFolder.GetPath() + "/data";
        fs::copy(kRuntimeData, data, fs::copy_options::recursive);
    }

    void TearDown() override
    {
        // Still set when the test ends, whether it ran through or an assertion stopped it early,
        // so the group does not stay with the shared resource manager.
        if (!mounted.empty())
        {
            cResourceManager::Instance()->RemoveGroup(mounted);
        }
    }

    // Remembers one path only, so a mounted group has to be unmounted before the next is added.
    void Mount(const std::string& path)
    {
        cResourceManager::Instance()->AddGroup(path);
        mounted = path;
    }

    void Unmount()
    {
        cResourceManager::Instance()->RemoveGroup(mounted);
        mounted.clear();
    }

    // Lists the scenes of the group mounted last; without such a group the list is empty.
    std::vector<std::string> SceneNames() const
    {
        std::vector<std::string> names;
        const cResourceGroup* group = cResourceManager::Instance()->FindGroup(mounted);
        if (group == nullptr)
        {
            return names;
        }
        for (cResource* resource : group->GetResources())
        {
            if (resource->GetTypeName() == "scene_resource")
            {
                names.push_back(resource->GetName());
            }
        }
        return names;
    }

    // Every scene of the mounted group, each built under the GUI camera
    // with one frame run, then dumped.
    std::map<std::string, std::string> BuildAll()
    {
        std::map<std::string, std::string> trees;
        for (const std::string& sceneName : SceneNames())
        {
            SceneResourceHandle scene;
            scene.Set(sceneName.c_str());
            const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
            if (description == nullptr)
            {
                // A scene without a description is recorded and not skipped, so it still counts in
                // the comparison. The marker has no line break, so the last check of the test
                // fails on it.
                trees[sceneName] = "(no description)";
                continue;
            }
            auto* top = new cGameObject(sceneName, harness.manager->camera);
            top->BuildFromScene(*description);
            harness.Frame();
            trees[sceneName] = DumpSceneTree(*top, &Details);
            // Each tree is deleted before the next scene is built, so scenes do not share the
            // camera with leftovers.
            delete top;
        }
        return trees;
    }

    GameHarness harness{"pl_packed_scenes_test"};
    std::string data;
    std::string mounted;
};

TEST_F(PackedScenesTest, EveryShippedSceneBuildsTheSameTreeFromThePack)
{
    // The order matters: the XML trees are built first, the pack is written while that group is
    // still mounted, and the loose data is gone before the pack is read.
    Mount(data);
    const std::map<std::string, std::string> fromXml = BuildAll();
    // The shell's screens at least.
    for (const char* scene : {"profile_menu", "edit_box", "mb_ok", "mb_yn", "options", "shadow"})
    {
        ASSERT_TRUE(fromXml.contains(scene)) << scene;
    }
    const std::string pack = harness.userFolder.GetPath() + "/my_data";
    {
        // The inner block ends the stream's life before the pack is mounted for reading.
        cFileStream output(pack, 0, 6, 2);
        ASSERT_TRUE(cResourceManager::Instance()->WriteGroup(data, output, 0));
    }
    Unmount();
    // With the loose files deleted, the second build cannot quietly fall back on them.
    fs::remove_all(data);
    Mount(pack);
    const std::map<std::string, std::string> fromPack = BuildAll();
    // Equal counts, together with finding each XML scene by name below, rule out extra scenes in
    // the pack.
    ASSERT_EQ(fromPack.size(), fromXml.size());
    for (const auto& [sceneName, tree] : fromXml)
    {
        const auto found = fromPack.find(sceneName);
        ASSERT_NE(found, fromPack.end()) << sceneName;
        EXPECT_EQ(found->second, tree) << sceneName;
        // Two empty trees would compare as equal, so at least one line break is required as a sign
        // that objects were built under the top one.
        EXPECT_NE(tree.find('\n'), std::string::npos) << sceneName << " built nothing";
    }
}

} // namespace
