// The resource manager: factories and extensions, groups, the folder scan
// and description files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"
#include "tests/resource/resource_test_support.h"

namespace
{

using resource_test::NewTestTexture;
using resource_test::TempFolder;

// Mounts folders and files as groups on the one shared resource manager and checks which resources
// come out, in which order and under which names. Each test writes its files into a temporary
// folder, mounts it and then looks at the group, the per-type registries or a handle. Because the
// manager outlives each test, the fixture registers its texture factory before every test and
// removes the mounted groups afterwards.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = cResourceManager::Instance();
        manager->RegisterType("texture", NewTestTexture);
        manager->RegisterExtension("png", "texture");
    }

    // Runs after the test body's local handles are gone and before the fixture's temporary folder
    // is destroyed. Some tests remove a group themselves, so a path in the list may already be
    // unmounted and RemoveGroup has to accept that.
    void TearDown() override
    {
        for (const std::string& path : mounted)
        {
            manager->RemoveGroup(path);
        }
    }

    // Adds the group, notes its path for TearDown and returns what the manager finds under that
    // path. The pointer is valid only until the group is removed.
    cResourceGroup* Mount(const std::string& path)
    {
        manager->AddGroup(path);
        mounted.push_back(path);
        return manager->FindGroup(path);
    }

    // Keeps the group's own order and its duplicates, so a comparison with a list checks the scan
    // order as well as the contents.
    static std::vector<std::pair<std::string, std::string>> TypesAndNames(const cResourceGroup* group)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (cResource* resource : group->GetResources())
        {
            result.emplace_back(resource->GetTypeName(), resource->GetName());
        }
        return result;
    }

    cResourceManager* manager = nullptr;
    TempFolder folder;
    std::vector<std::string> mounted;
};

TEST_F(ResourceManagerTest, ScanRulesOnAFolderTree)
{
    // Differs from sub/hero.png in case and folder only. Both names come out as "hero" and the
    // upper-case extension still maps to the texture type.
    folder.Write("data/Hero.PNG", "parent");
    folder.Write("data/sub/hero.png", "child");
    // Nothing below a .svn folder may appear in the group, at the top level or deeper, which the
    // expected list shows by leaving x and y out.
    folder.Write("data/.svn/x.xml", "<x/>");
    folder.Write("data/sub/.svn/deep/y.txt", "y");
    folder.Write("data/readme", "no dot");
    folder.Write("data/notes.txt", "unclaimed");
    folder.Write("data/level.xml", "<level/>");
    // Of the four children only two give resources: the "other" element is ignored and the entry
    // without a type is dropped, while the unknown type falls back to "data".
    folder.Write("data/scenes.resource", "<resources>\n"
                                         "\t<resource name=\"Intro_Scene\" type=\"xml\"><scene/></resource>\n"
                                         "\t<other name=\"ignored\" type=\"xml\"/>\n"
                                         "\t<resource name=\"no_type\"/>\n"
                                         "\t<resource name=\"Declared\" type=\"no_factory_type\"/>\n"
                                         "</resources>\n");
    folder.Write("data/plain.resource", "<resources><other name=\"x\" type=\"xml\"/></resources>");
    // A link back to the parent must not be followed.
    std::filesystem::create_directory_symlink("..", folder.path + "/data/loop");

    const cResourceGroup* group = Mount(folder.path + "/data");
    ASSERT_NE(group, nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"texture", "hero"},    // sub/hero.png: sub-folders come first
        {"texture", "hero"},    // Hero.PNG
        {"xml", "level"},       // level.xml
        {"data", "notes"},      // an extension nobody claims
        {"data", "plain"},      // a description declaring nothing
        {"data", "readme"},     // no dot: the whole name
        {"xml", "Intro_Scene"}, // declared names keep their case
        {"data", "Declared"},   // a declared type without a factory
    };
    EXPECT_EQ(TypesAndNames(group), expected);

    // The folder's own file replaces the sub-folder's in the registry.
    cResource* hero = cResource::Registry().Find("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero, group->GetResources()[1]);
    EXPECT_EQ(hero->GetSource().GetPath(), folder.path + "/data/Hero.PNG");

    // A description that declares resources is not a resource itself, unlike plain.resource, which
    // declares none and is kept as data.
    EXPECT_EQ(cResource::Registry().Find("scenes"), nullptr);
    EXPECT_EQ(cResourceData::Registry().Find("scenes"), nullptr);
    EXPECT_NE(cResourceXml::Registry().Find("Intro_Scene"), nullptr);
    EXPECT_EQ(cResourceXml::Registry().Find("ignored"), nullptr);
    EXPECT_EQ(cResourceXml::Registry().Find("x"), nullptr);
    // The fallback type also decides the registry, so a handle for "Declared" has to be one for
    // cResourceData.
    EXPECT_NE(cResourceData::Registry().Find("Declared"), nullptr);

    // Loose files load from their full paths.
    {
        ResourceHandle<cResourceData> readme;
        readme.Set("readme");
        ASSERT_TRUE(readme);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(readme->GetStream().GetData()),
                              readme->GetStream().GetSize()),
                  "no dot");
    }
}

TEST_F(ResourceManagerTest, AddingTheSamePathTwiceKeepsOneGroupWithoutRescanning)
{
    folder.Write("twice/first.xml", "<a/>");
    const std::string path = folder.path + "/twice";
    cResourceGroup* group = Mount(path);
    // Written after the first scan, so it would turn up in the group if the second AddGroup
    // scanned again.
    folder.Write("twice/second.xml", "<b/>");
    manager->AddGroup(path);
    EXPECT_EQ(manager->FindGroup(path), group);
    EXPECT_EQ(group->GetResources().size(), 1u);
    EXPECT_EQ(cResourceXml::Registry().Find("second"), nullptr);
}

TEST_F(ResourceManagerTest, ALaterGroupReplacesAndRemovalOnlyDropsItsOwnEntries)
{
    folder.Write("early/shared.xml", "<early/>");
    folder.Write("late/shared.xml", "<late/>");
    Mount(folder.path + "/early");
    Mount(folder.path + "/late");
    {
        // Kept in a block of its own, so this reference is gone before a group is removed and the
        // handle below looks the name up afresh.
        XmlResourceHandle handle;
        handle.Set("shared");
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->GetDocument().GetRoot().name, "late");
    }
    // Removing the earlier group leaves the later group's entry.
    manager->RemoveGroup(folder.path + "/early");
    XmlResourceHandle handle;
    handle.Set("shared");
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->GetDocument().GetRoot().name, "late");
    // Dropped before its group goes, because a group destroyed with referenced resources logs them
    // as still referenced.
    handle.Release();
    manager->RemoveGroup(folder.path + "/late");
    EXPECT_EQ(cResourceXml::Registry().Find("shared"), nullptr);
}

// Covers a path that does not exist and a file that exists but is no pack. Both still create a
// group that can be found, only with nothing in it.
TEST_F(ResourceManagerTest, MissingPathsAndNonPackFilesGiveEmptyGroups)
{
    const std::string notPack = folder.Write("not_a_pack.bin", "PK\x03\x04 something else");
    for (const std::string& path : {folder.path + "/missing", notPack})
    {
        const cResourceGroup* group = Mount(path);
        ASSERT_NE(group, nullptr) << path;
        EXPECT_TRUE(group->GetResources().empty()) << path;
    }
}

TEST_F(ResourceManagerTest, FactoriesAndExtensions)
{
    // Resources made directly by the manager belong to no group, so the test deletes them itself.
    cResource* unknownType = manager->CreateResource("no_such_type", "u", ResourceSource());
    // "txt" has no type mapped to it and ends up as "data", the same fallback as for an unknown
    // type.
    cResource* unmapped = manager->CreateResourceByExtension("txt", "t", ResourceSource());
    cResource* mapped = manager->CreateResourceByExtension("png", "p", ResourceSource());
    cResource* xml = manager->CreateResourceByExtension("xml", "x", ResourceSource());
    EXPECT_EQ(unknownType->GetTypeName(), "data");
    EXPECT_EQ(unmapped->GetTypeName(), "data");
    EXPECT_EQ(mapped->GetTypeName(), "texture");
    EXPECT_EQ(xml->GetTypeName(), "xml");
    delete unknownType;
    delete unmapped;
    delete mapped;
    delete xml;

    // A later registration replaces the factory.
    manager->RegisterType("texture", NewResourceXml);
    cResource* replaced = manager->CreateResource("texture", "r", ResourceSource());
    EXPECT_EQ(replaced->GetTypeName(), "xml");
    delete replaced;
    // The manager is shared by the whole process, so the replaced factory must be put back or
    // "texture" would go on creating xml resources.
    manager->RegisterType("texture", NewTestTexture);
}

TEST_F(ResourceManagerTest, ScanUsesPathsNotTheCurrentFolder)
{
    folder.Write("cwd_data/inner/file.xml", "<inner/>");
    const std::string before = std::filesystem::current_path().string();
    // A relative group path is taken against the current folder once.
    std::filesystem::current_path(folder.path);
    const cResourceGroup* group = Mount("cwd_data");
    // Restored before the first assertion: a failing ASSERT returns at once and would leave the
    // process in the temporary folder.
    std::filesystem::current_path(before);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetResources().size(), 1u);
    // The source holds the full path although the group was added by a relative one, which is why
    // the load below works after the folder was changed back.
    EXPECT_EQ(group->GetResources()[0]->GetSource().GetPath(), folder.path + "/cwd_data/inner/file.xml");
    // It loads from anywhere.
    XmlResourceHandle handle;
    handle.Set("file");
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->GetDocument().GetRoot().name, "inner");
}

TEST_F(ResourceManagerTest, DeepFoldersStopAtTheCapAndHeldResourcesAreNamedOnRemoval)
{
    std::string deep = "deep";
    // Creates kMaxScanDepth + 2 nested folders with one file in each. Level 0 lies one folder
    // below the group's root, so levels 0 to kMaxScanDepth - 1 are within the cap and the last two
    // files are beyond it.
    for (int level = 0; level <= cResourceGroup::kMaxScanDepth + 1; ++level)
    {
        deep += "/d";
        folder.Write(deep + "/level" + std::to_string(level) + ".txt", "x");
    }
    const std::string path = folder.path + "/deep";
    // Set up before mounting, since the depth warning is written during the scan.
    resource_test::LogCapture log;
    const cResourceGroup* group = Mount(path);
    ASSERT_NE(group, nullptr);
    // Files down to the cap are found; what lies below is left with a warning.
    EXPECT_EQ(group->GetResources().size(), static_cast<size_t>(cResourceGroup::kMaxScanDepth));
    EXPECT_TRUE(log.Contains("nested too deep")) << log.text;

    // A group destroyed under a held reference says which resource it was.
    cResource* held = group->GetResources()[0];
    // Copied now, because the resource is not to be touched once its group has been removed.
    const std::string heldName = held->GetName();
    // Taken without a handle and not released, so the group is destroyed while the count is still
    // 1.
    AddRefResource(held);
    manager->RemoveGroup(path);
    EXPECT_TRUE(log.Contains("still referenced when their group is destroyed: " + heldName)) << log.text;
}

} // namespace
