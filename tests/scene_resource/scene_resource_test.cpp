// Scene descriptions: the XML form of the test scene, the path index, the
// binary form, and the scene resource's life in folders and packs.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/resource/resource_test_support.h"
#include "tests/scene_resource/scene_test_support.h"

namespace
{

using resource_test::LogCapture;
using resource_test::TempFolder;
using scene_test::Dump;
using scene_test::kShaderTypes;

const std::string kSceneFolder = SCENE_DATA_DIR;

// Gives each test a type table and the shared resource manager, and undoes both the table and the
// mounts afterwards, since the manager is reached through Instance() and is not owned here.
class SceneResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table has to be in place before a description is loaded, because Declared passes no
        // table of its own for turning type names into ids.
        SetSceneObjectTypes(&types);
        manager = cResourceManager::Instance();
        cSceneResource::RegisterType();
    }

    void TearDown() override
    {
        // Groups left mounted would still be found through the shared manager by the tests that
        // run next.
        for (const std::string& path : mounted)
        {
            manager->RemoveGroup(path);
        }
        // The table is a member of this fixture, so the global pointer must be cleared before the
        // fixture is destroyed.
        SetSceneObjectTypes(nullptr);
    }

    // The scene of that name declared in the description file.
    std::unique_ptr<cSceneResource> Declared(const std::string& file, const std::string& sceneName)
    {
        // LoadDescription hands over raw pointers that this method must free: the match goes into
        // the unique_ptr and the others are deleted. The result is null when nothing matches, and
        // the last match wins if there are several.
        std::vector<cResource*> declared;
        manager->LoadDescription(kSceneFolder + "/" + file, declared);
        std::unique_ptr<cSceneResource> found;
        for (cResource* resource : declared)
        {
            // The type name is compared as well as the scene name, which is what makes the
            // static_cast below valid.
            if (resource->GetName() == sceneName && resource->GetTypeName() == "scene_resource")
            {
                found.reset(static_cast<cSceneResource*>(resource));
            }
            else
            {
                delete resource;
            }
        }
        return found;
    }

    // Records the path for TearDown before the result is known, and returns whatever the manager
    // finds under it, so callers check for null.
    cResourceGroup* Mount(const std::string& path)
    {
        manager->AddGroup(path);
        mounted.push_back(path);
        return manager->FindGroup(path);
    }

    // Looks in one group only, so a loose and a packed scene of the same name can be told apart
    // while both are mounted. The scene stays with its group and must not be deleted by the
    // caller.
    static cSceneResource* FindScene(const cResourceGroup* group, const std::string& sceneName)
    {
        for (cResource* resource : group->GetResources())
        {
            if (resource->GetName() == sceneName && resource->GetTypeName() == "scene_resource")
            {
                return static_cast<cSceneResource*>(resource);
            }
        }
        return nullptr;
    }

    // Holds the full table, shader types included. Tests that need a smaller one build it locally
    // and pass it to the reader.
    cObjectTypeList types{kShaderTypes};
    cResourceManager* manager = nullptr;
    std::vector<std::string> mounted;
};

TEST_F(SceneResourceTest, TestSceneXmlBuildsTheExpectedTree)
{
    const std::unique_ptr<cSceneResource> menu = Declared("test.resource", "menu");
    ASSERT_TRUE(menu);
    ASSERT_NE(menu->GetRoot(), nullptr);
    // Unknown "sparkle" is a plain object; the colour is read a r g b; the
    // motion name is lower-cased; "speed" defaults to 1; other attributes are
    // properties in document order.
    EXPECT_EQ(
        Dump(*menu->GetRoot(), types),
        "menu object model= motion= visible=1 enable=1 shader=0 color=1,1,1,1 at=0,0,0\n"
        " play button model=quad motion=walk_cycle visible=1 enable=1 shader=0 color=1,1,1,1 at=512,384,0\n"
        "  property sort=2\n"
        "  animation press 0.25\n"
        "  animation idle 1\n"
        "  clip appear 0..1 length=0.5 loop=0 target=self\n"
        "  clip working 1..2 length=1 loop=1 target=\n"
        "  label text model=box motion= visible=1 enable=1 shader=0 color=1,0,0,0.5 at=0,0,0\n"
        "   property font_id=0\n"
        " twin geometry model=quad motion= visible=0 enable=1 shader=0 color=1,1,1,1 at=0,0,0\n"
        " twin geometry model=box motion= visible=1 enable=0 shader=0 color=1,1,1,1 at=0,0,0\n"
        " odd object model=quad motion= visible=1 enable=1 shader=0 color=1,1,1,1 at=0,0,0\n"
        " glow posteffect model= motion= visible=1 enable=1 shader=1 color=1,1,1,1 at=0,0,0\n"
        " flat geometry model=quad motion= visible=1 enable=1 shader=2 color=1,1,1,1 at=0,0,0\n");
}

// Looks up nodes by their path from the root, the root's own name included, and checks the log as
// well as the result.
TEST_F(SceneResourceTest, FindDescriptionFollowsFullPathsAndReportsMissingOnes)
{
    const std::unique_ptr<cSceneResource> menu = Declared("test.resource", "menu");
    ASSERT_TRUE(menu);
    struct Case
    {
        const char* path;
        const char* name;
        const char* model;
    };
    const Case found[] = {
        {"menu", "menu", ""},
        {"menu/play", "play", "quad"},
        {"menu/play/label", "label", "box"},
        // Of two siblings with one name, the first.
        {"menu/twin", "twin", "quad"},
    };
    for (const Case& entry : found)
    {
        SCOPED_TRACE(entry.path);
        const SceneNode* node = menu->FindDescription(entry.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->name, entry.name);
        EXPECT_EQ(node->model, entry.model);
    }
    // Four ways to miss: the root name left out, a trailing slash, a level skipped ("label" is
    // below "play"), and a capital letter, since paths are case-sensitive.
    for (const char* path : {"play/label", "menu/play/", "menu/label", "Menu/play"})
    {
        SCOPED_TRACE(path);
        // A new capture for each path, so the text compared below is the one message of this
        // lookup.
        LogCapture log;
        EXPECT_EQ(menu->FindDescription(path), nullptr);
        EXPECT_EQ(log.text, std::string("object[") + path + "] not found\n");
    }
}

// Builds a node with only a name and children, so the index tests can write whole trees as nested
// calls.
SceneNode Named(const std::string& name, std::vector<SceneNode> children = {})
{
    SceneNode node;
    node.name = name;
    node.children = std::move(children);
    return node;
}

// The index answers what a table of every node's whole path answered: the
// root under its name, the rest under the parent's path and "/", below an
// empty path the bare name, and of equal paths the first in document order.
TEST(ScenePathIndex, FindsWhatTheWholePathsNamed)
{
    // Packs the awkward names into one tree: two siblings "a" that both have an "x", a child whose
    // name "a/b" itself contains a slash, and a child with an empty name.
    SceneNode root = Named("menu", {Named("a", {Named("x")}), Named("a", {Named("b"), Named("x")}),
                                    Named("a/b"), Named("", {Named("c")})});
    // The root's path is empty here, so its children go by their bare names. The second child is
    // unnamed too and its path is also empty, which puts "deep" at the top level.
    SceneNode unnamed = Named("", {Named("top", {Named("")}), Named("", {Named("deep")})});
    ScenePathIndex index;
    // Results are compared by address with nodes of this tree, so the tree must stay unchanged and
    // in place for as long as the index is used.
    index.Build(root);
    ScenePathIndex bare;
    bare.Build(unnamed);
    struct Case
    {
        const char* path;
        const ScenePathIndex* in;
        const SceneNode* expected;
    };
    // An empty name still counts as a path part: "menu/" is the unnamed child of "menu", while
    // "menu/a/" finds nothing because neither "a" has one. The empty path in the second tree gives
    // the root, which comes before its unnamed child. "/deep" fails because no slash is added
    // below an empty path.
    const Case cases[] = {
        {"menu", &index, &root},
        {"menu/a", &index, &root.children[0]},
        {"menu/a/x", &index, &root.children[0].children[0]},
        // Only the second "a" has a "b"; the name "a/b" comes later.
        {"menu/a/b", &index, &root.children[1].children[0]},
        {"menu/", &index, &root.children[3]},
        {"menu//c", &index, &root.children[3].children[0]},
        {"menu/a/y", &index, nullptr},
        {"menu/a/", &index, nullptr},
        {"menu/a//x", &index, nullptr},
        {"a", &index, nullptr},
        {"", &index, nullptr},
        {"", &bare, &unnamed},
        {"top", &bare, &unnamed.children[0]},
        {"top/", &bare, &unnamed.children[0].children[0]},
        {"deep", &bare, &unnamed.children[1].children[0]},
        {"/deep", &bare, nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(item.in->Find(item.path), item.expected);
    }
    // After clearing, even the root's path must find nothing, so no pointer into the old tree can
    // be returned.
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.Find("menu"), nullptr);
}

// A 1 MiB root name over 5 000 children: every child is found under the
// long name, and no path is stored (a table of whole paths held 5 GB).
TEST(ScenePathIndex, ALongNameNearTheRootIsNotCopiedIntoEveryPath)
{
    SceneNode root = Named(std::string(1 << 20, 'n'));
    for (int child = 0; child < 5000; ++child)
    {
        // The children are all added before Build, because a growing vector moves its nodes and
        // would leave the index with old addresses.
        root.children.push_back(Named("c" + std::to_string(child)));
    }
    ScenePathIndex index;
    index.Build(root);
    // Each lookup text is itself over 1 MiB, so only 11 children are tried: 0, 499 and so on up to
    // 4990.
    for (int child = 0; child < 5000; child += 499)
    {
        EXPECT_EQ(index.Find(root.name + "/c" + std::to_string(child)),
                  &root.children[static_cast<size_t>(child)]);
    }
    // One past the last child, c4999, so the long name alone is not enough for a match.
    EXPECT_EQ(index.Find(root.name + "/c5000"), nullptr);
}

TEST_F(SceneResourceTest, AttributeTextsFallBackFieldByField)
{
    struct MatrixCase
    {
        const char* text;
        Matrix4 expected;
    };
    // The text gives twelve numbers, three to a row, and the fourth column keeps the identity's 0
    // 0 0 1. So 2, 3 and 4 land on the diagonal and 10 20 30 becomes the last row, the
    // translation. In the third case "x" stands where the 3 was, so the diagonal reads 2 1 1 and
    // the translation stays zero.
    const MatrixCase matrices[] = {
        {"", Matrix4()},
        {"2 0 0 0 3 0 0 0 4 10 20 30", Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1)},
        // Values after the first that does not parse keep the identity's.
        {"2 0 0 0 x 0 0 0 4 10 20 30", Matrix4(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const MatrixCase& entry : matrices)
    {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(ParseSceneMatrix(entry.text), entry.expected);
    }
    // The text is in a r g b order and the array in r g b a, so the leading 0.5 ends up last.
    // Channels not given stay at 1: "0.25" sets only alpha, and "red" sets nothing.
    EXPECT_EQ(ParseSceneColor("0.5 1 0 0"), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(ParseSceneColor("0.25"), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.25f}));
    EXPECT_EQ(ParseSceneColor("red"), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
}

// Writes a scene read from XML and reads it back with the same type table. The node comparison
// decides whether they match, and the dump shows in words where they differ.
TEST_F(SceneResourceTest, BinaryFormReadsBackTheXmlTree)
{
    for (const char* scene : {"menu", "shadow"})
    {
        SCOPED_TRACE(scene);
        const std::unique_ptr<cSceneResource> declared =
            Declared(std::string(scene) == "menu" ? "test.resource" : "shadow.resource", scene);
        ASSERT_TRUE(declared);
        cMemoryStream bytes;
        declared->WritePacked(bytes);
        SceneNode read;
        EXPECT_TRUE(ReadSceneBinary(bytes.GetData(), bytes.GetSize(), read, types));
        EXPECT_EQ(read, *declared->GetRoot());
        EXPECT_EQ(Dump(read, types), Dump(*declared->GetRoot(), types));
    }
}

// Compares the writer with bytes put together by hand. A round trip alone would still pass if the
// writer and the reader changed their order together.
TEST_F(SceneResourceTest, BinaryFieldsAreWrittenInTheirOrder)
{
    SceneNode node;
    node.name = "n";
    // The id is looked up rather than written as a number, and the file holds the name "geometry"
    // in its place, so it does not depend on the table's numbering.
    node.typeId = types.GetObjectTypeId("geometry");
    // Sets one cell of the translation row, so its place in the stream can be told from the
    // identity's values.
    node.local._41 = 7.0f;
    node.visible = false;
    node.shaderRequirement = 2;
    node.color = {0.25f, 0.5f, 0.75f, 1.0f};
    node.motions.push_back(MotionClipDesc{"c", 0.125f, 0.5f, 2.0f, "t", true});

    scene_test::Bytes expected;
    expected.Text("n").Text("geometry").Text("").Text("");
    // Twelve floats, three for each matrix row with the fourth column left out. The 7 of _41 is
    // therefore the tenth.
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 7.0f, 0.0f, 0.0f})
    {
        expected.F32(value);
    }
    // The visible flag, then the enable flag, then the zero counts of three lists that this node
    // leaves empty.
    expected.U8(0).U8(1).U32(0).U32(0).U32(0);
    // One clip: loop, first, last, length, target, name.
    expected.U32(1).U8(1).F32(0.125f).F32(0.5f).F32(2.0f).Text("t").Text("c");
    // The shader requirement, then the colour as a r g b.
    expected.U32(2).F32(1.0f).F32(0.25f).F32(0.5f).F32(0.75f);

    cMemoryStream written;
    WriteSceneBinary(written, node, types);
    EXPECT_EQ(std::vector<uint8_t>(written.GetData(), written.GetData() + written.GetSize()), expected.bytes);
}

TEST_F(SceneResourceTest, TypeNamesUnknownToTheReaderGiveMinusOne)
{
    const std::unique_ptr<cSceneResource> menu = Declared("test.resource", "menu");
    ASSERT_TRUE(menu);
    cMemoryStream bytes;
    // The stream carries type names and not ids, so it can be read with another table than the one
    // it was written with.
    menu->WritePacked(bytes);
    // Read with a table that lacks the shader-only names.
    const cObjectTypeList withoutShaders(scene_test::kNoShaderTypes);
    SceneNode read;
    EXPECT_TRUE(ReadSceneBinary(bytes.GetData(), bytes.GetSize(), read, withoutShaders));
    // The positions used below count document order: "play" is 0, the two "twin" nodes are 1 and
    // 2, "odd" is 3 and "glow" is 4.
    ASSERT_EQ(read.children.size(), 6u);
    EXPECT_EQ(read.children[4].name, "glow");
    EXPECT_EQ(read.children[4].typeId, -1);
    // An unknown type costs the node only its id. The fields after the type name are still read,
    // so the requirement of 1 survives.
    EXPECT_EQ(read.children[4].shaderRequirement, 1);
    EXPECT_EQ(read.children[0].typeId, withoutShaders.GetObjectTypeId("button"));
    // An id without a name is written as "" and read as unknown.
    SceneNode nameless;
    // The table has 25 names, so 99 is outside it.
    nameless.typeId = 99;
    cMemoryStream namelessBytes;
    WriteSceneBinary(namelessBytes, nameless, types);
    EXPECT_TRUE(ReadSceneBinary(namelessBytes.GetData(), namelessBytes.GetSize(), read, types));
    // "read" still held the menu's root with a known type, so the -1 must come from this second
    // read.
    EXPECT_EQ(read.typeId, -1);
}

TEST_F(SceneResourceTest, DamagedBinaryKeepsWhatWasReadWithoutHugeAllocations)
{
    const std::unique_ptr<cSceneResource> menu = Declared("test.resource", "menu");
    ASSERT_TRUE(menu);
    cMemoryStream bytes;
    menu->WritePacked(bytes);
    const SceneNode& full = *menu->GetRoot();
    // Every cut: no crash, a false answer, never more nodes than the whole.
    size_t lastTopLevel = 0;
    // Tries each length from zero up to one byte short of the whole.
    for (size_t size = 0; size < bytes.GetSize(); ++size)
    {
        SceneNode read;
        EXPECT_FALSE(ReadSceneBinary(bytes.GetData(), size, read, types)) << size;
        EXPECT_LE(read.children.size(), full.children.size());
        EXPECT_GE(read.children.size(), lastTopLevel) << "nodes read are kept as more bytes come: " << size;
        lastTopLevel = read.children.size();
        // The last node may have been cut in the middle, so only those before it must be equal.
        // Writing index + 1 on the left avoids subtracting from a size of zero.
        for (size_t index = 0; index + 1 < read.children.size(); ++index)
        {
            EXPECT_EQ(read.children[index], full.children[index]);
        }
    }
    // With only the final byte missing, all the top-level nodes have been read.
    EXPECT_EQ(lastTopLevel, full.children.size());

    // A count far beyond the bytes left.
    scene_test::Bytes huge;
    // A root header written by hand: the four texts, the twelve matrix floats and the two flags,
    // followed by a count with no data behind it.
    huge.Text("root").Text("object").Text("").Text("");
    for (int index = 0; index < 12; ++index)
    {
        huge.F32(0.0f);
    }
    huge.U8(1).U8(1).U32(0xFFFFFFFFu);
    SceneNode read;
    // A reader that reserved memory for the count first would ask for more than four billion
    // entries. It has to give up instead, with the root's name already kept.
    EXPECT_FALSE(ReadSceneBinary(huge.bytes.data(), huge.bytes.size(), read, types));
    EXPECT_EQ(read.name, "root");
    EXPECT_TRUE(read.children.empty());

    // Nesting too deep for the reader's limit.
    SceneNode deep;
    SceneNode* at = &deep;
    // Makes a single chain ten levels past the limit. The pointer moves to the node just added,
    // and no vector is touched again after that, so it stays valid.
    for (int level = 0; level < kMaxSceneDepth + 10; ++level)
    {
        at->children.emplace_back();
        at = &at->children.back();
    }
    cMemoryStream deepBytes;
    // The writer takes the chain in full, and the refusal comes from the reader.
    WriteSceneBinary(deepBytes, deep, types);
    EXPECT_FALSE(ReadSceneBinary(deepBytes.GetData(), deepBytes.GetSize(), read, types));
}

TEST_F(SceneResourceTest, DeclaredScenesKeepTheirTreeAndPackedScenesLoadAndUnloadIt)
{
    TempFolder folder;
    // Copies both descriptions into a data folder of the test's own, so the pack is written from a
    // folder holding just these files.
    for (const char* file : {"test.resource", "shadow.resource"})
    {
        std::filesystem::create_directories(folder.path + "/data/scenes");
        std::filesystem::copy_file(kSceneFolder + "/" + file, folder.path + "/data/scenes/" + file);
    }
    cResourceGroup* loose = Mount(folder.path + "/data");
    ASSERT_NE(loose, nullptr);
    cSceneResource* declared = FindScene(loose, "menu");
    ASSERT_NE(declared, nullptr);
    // A copy and not a reference, so the comparison after the release does not depend on the tree
    // it is checking.
    const SceneNode expected = *declared->GetRoot();
    // Reference counting does not touch a tree read from XML.
    AddRefResource(declared);
    ReleaseResource(declared);
    ASSERT_NE(declared->GetRoot(), nullptr);
    EXPECT_EQ(*declared->GetRoot(), expected);

    const std::string packPath = folder.path + "/data.pack";
    {
        // The inner scope destroys the output stream before the pack is mounted and read.
        cFileStream output(packPath, 0, 6, 2);
        ASSERT_TRUE(manager->WriteGroup(folder.path + "/data", output, 0));
    }
    // The loose group stays mounted, so its scenes can serve as the expected trees for the packed
    // ones.
    cResourceGroup* packed = Mount(packPath);
    ASSERT_NE(packed, nullptr);
    for (const char* sceneName : {"menu", "shadow"})
    {
        SCOPED_TRACE(sceneName);
        cSceneResource* scene = FindScene(packed, sceneName);
        ASSERT_NE(scene, nullptr);
        // Mounting a pack only lists its scenes. The tree is absent until the first reference.
        EXPECT_EQ(scene->GetRoot(), nullptr);
        // Packing a packed scene that was never loaded copies its bytes.
        cMemoryStream source;
        ASSERT_TRUE(scene->GetSource().ReadAll(source));
        cMemoryStream repacked;
        scene->WritePacked(repacked);
        EXPECT_EQ(std::vector<uint8_t>(repacked.GetData(), repacked.GetData() + repacked.GetSize()),
                  std::vector<uint8_t>(source.GetData(), source.GetData() + source.GetSize()));

        // The first reference reads the tree from the pack, and the release below, being the last,
        // drops it again.
        AddRefResource(scene);
        ASSERT_NE(scene->GetRoot(), nullptr);
        EXPECT_EQ(*scene->GetRoot(), *FindScene(loose, sceneName)->GetRoot());
        // Shows that the path index is filled along with the tree, down to a nested node.
        EXPECT_NE(
            scene->FindDescription(std::string(sceneName) == "menu" ? "menu/play/label" : "shadow/black"),
            nullptr);
        ReleaseResource(scene);
        EXPECT_EQ(scene->GetRoot(), nullptr);
        // The index must go together with the tree, because its answers are nodes of that tree.
        EXPECT_TRUE(scene->GetPathIndex().empty());
    }
}

TEST_F(SceneResourceTest, DamagedPackedSceneIsLoggedAndKeepsWhatWasRead)
{
    const std::unique_ptr<cSceneResource> menu = Declared("test.resource", "menu");
    ASSERT_TRUE(menu);
    cMemoryStream bytes;
    menu->WritePacked(bytes);
    // Takes ten bytes off the end, so the damage lies behind nearly all of the tree.
    cMemoryStream* cut = new cMemoryStream(bytes.GetData(), bytes.GetSize() - 10);
    cSceneResource damaged("menu", ResourceSource(cut, ""));
    ASSERT_EQ(damaged.GetRoot(), nullptr);
    LogCapture log;
    // Load is called directly, without a reference, and inside the capture so that its message can
    // be checked.
    damaged.Load();
    EXPECT_TRUE(log.Contains("Scene [menu] is damaged")) << log.text;
    ASSERT_NE(damaged.GetRoot(), nullptr);
    EXPECT_EQ(damaged.GetRoot()->children.size(), menu->GetRoot()->children.size());
    // The index is built over a partly read tree too, so nodes from before the damage can still be
    // found by path.
    EXPECT_NE(damaged.FindDescription("menu/play/label"), nullptr);
}

} // namespace
