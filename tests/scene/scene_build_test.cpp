// Building objects from scene descriptions: the test scene's tree from its
// XML and from a pack, the order of the build steps, types the factory
// cannot make, and the model and motion animators on built objects.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/support/game_harness.h"

namespace
{

namespace fs = std::filesystem;

// SetUp copies single files out of this folder into the harness's user folder and the tests mount
// that copy, so a test may delete its data without touching the real runtime data.
const std::string kRuntimeData = RUNTIME_DATA_DIR;

// Records the build steps it sees, in order.
std::vector<std::string> gSteps;

// The level in each recorded line tells whether the properties had been applied when the hook ran:
// 0 is the member's starting value, any other number came from the description.
class StepProbe : public cGameObject
{
public:
    StepProbe(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent)
    {
        // Binding ties the property name to the member itself, so a "level" text in a description
        // ends up in the int that the hooks below print.
        state.properties.BindInt("level", &level);
    }
    void OnEnableChanged() override
    {
        gSteps.push_back("enable " + name + " level=" + std::to_string(level));
    }
    void OnCreated() override
    {
        gSteps.push_back("created " + name + " children=" + std::to_string(GetChildren().size()) +
                         " level=" + std::to_string(level));
    }

    int level = 0;
};

// A type whose constructor hides it, as windows do.
class HiddenAtBirth : public cGameObject
{
public:
    HiddenAtBirth(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent)
    {
        // The constructor runs before the description's own visible value is applied, so a
        // description that says visible turns this object from hidden to shown during the build.
        state.visible = false;
    }
};

class SceneBuildTest : public ::testing::Test
{
protected:
    // Leaves the data folder filled but not mounted: each test mounts what it needs, which lets
    // the pack test swap the folder for a pack.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        InstallRendererBindings();
        // The vector is global and outlives a test, so lines left by an earlier test in the same
        // process would break the exact comparison of the step list.
        gSteps.clear();
        // Buttons and texts have no classes of their own yet: build them as
        // model objects so the test scene's subtrees are made.
        cObjectFactory& factory = harness.manager->factory;
        for (const char* stand : {"button", "text"})
        {
            // The type id is the index into creators, so both names must already be known to the
            // factory. Replacing the entry keeps the id, and descriptions that carry it now yield
            // a geometry object.
            factory.creators[static_cast<size_t>(factory.GetObjectTypeId(stand))] =
                &CreateSceneObject<cGeometryObject>;
        }
        data = harness.userFolder.GetPath() + "/data";
        for (const char* file :
             {"scenes/test.resource", "scenes/shadow.resource", "models/quad.model", "models/box.model",
              "models/sprite.model", "motions/walk_cycle.motion", "motions/fade_black.motion",
              "effects/default.fx", "effects/default_color.fx"})
        {
            const fs::path target = fs::path(data) / file;
            // copy_file does not make missing folders, and it throws when the target exists, so
            // the data folder must not hold these files beforehand. Several files share a folder;
            // creating it again does nothing.
            fs::create_directories(target.parent_path());
            fs::copy_file(fs::path(kRuntimeData) / file, target);
        }
    }

    // The resource manager is a singleton that outlives the fixture, so groups left mounted would
    // be visible to the next test. This also runs after a failed ASSERT in a test body. It calls
    // RemoveGroup directly because Unmount would erase from the vector while the loop walks it.
    void TearDown() override
    {
        for (const std::string& path : mounted)
        {
            cResourceManager::Instance()->RemoveGroup(path);
        }
    }

    void Mount(const std::string& path)
    {
        cResourceManager::Instance()->AddGroup(path);
        mounted.push_back(path);
    }

    void Unmount(const std::string& path)
    {
        cResourceManager::Instance()->RemoveGroup(path);
        // Forgetting the path here keeps TearDown from removing the same group a second time.
        std::erase(mounted, path);
    }

    // The scene's top built under the GUI camera, one frame run, its dump.
    std::string BuildAndDump(const std::string& sceneName)
    {
        SceneResourceHandle scene;
        scene.Set(sceneName.c_str());
        EXPECT_TRUE(scene) << sceneName;
        if (!scene)
        {
            // ASSERT macros work only in functions returning void, so a failure is noted with
            // EXPECT and reported to the caller as an empty dump. A caller comparing two dumps
            // must rule out the empty one first, or two failed builds would look equal.
            return "";
        }
        const SceneNode* description = scene->FindDescription(sceneName);
        EXPECT_NE(description, nullptr);
        if (description == nullptr)
        {
            return "";
        }
        // The description's top node is not made by the factory: the object is created here by
        // hand under the same name, and BuildFromScene then gives it the description's contents
        // and children.
        auto* top = new cGameObject(sceneName, harness.manager->camera);
        top->BuildFromScene(*description);
        harness.Frame();
        const std::string dump = DumpSceneTree(*top, &DumpPlacement);
        // The dump is taken as text first, then the tree goes, so the next call can build a scene
        // of the same name under the camera without finding the old one beside it.
        delete top;
        return dump;
    }

    GameHarness harness{"pl_scene_build_test"};
    std::string data;
    std::vector<std::string> mounted;
};

// The two "twin" lines show that siblings may share a name: both are built, one hidden and one
// disabled, and neither replaces the other. Buttons and texts would print as geometry because of
// the replaced creators in SetUp.
TEST_F(SceneBuildTest, TestSceneBuildsTheExpectedTree)
{
    Mount(data);
    const std::string dump = BuildAndDump("menu");
    EXPECT_EQ(
        dump,
        "root/camera/menu object at=0,0,0 e=1/1 v=1/1 wait=0 del=0 color=1,1,1,1\n"
        "root/camera/menu/play geometry at=512,384,0 box=1x1 sort=2 e=1/1 v=1/1 wait=0 del=0 "
        "color=1,1,1,1\n"
        "root/camera/menu/play/label geometry at=512,384,0 box=1x1 e=1/1 v=1/1 wait=0 del=0 color=1,0,0,0.5\n"
        "root/camera/menu/twin geometry at=0,0,0 box=1x1 e=1/1 v=0/0 wait=0 del=0 color=1,1,1,1\n"
        "root/camera/menu/twin geometry at=0,0,0 box=1x1 e=0/0 v=1/1 wait=0 del=0 color=1,1,1,1\n"
        "root/camera/menu/odd object at=0,0,0 e=1/1 v=1/1 wait=0 del=0 color=1,1,1,1\n"
        "root/camera/menu/glow posteffect at=0,0,0 e=1/1 v=1/1 wait=0 del=0 color=1,1,1,1\n");
    // "posteffect" exists with shaders; "flat" wants a device without
    // shaders and is skipped without a word.
    const std::string log = harness.log.Text();
    EXPECT_EQ(log.find("Create object failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("flat"), std::string::npos) << log;
}

// The dumps from the loose folder are the expected values for the pack, so the test needs no tree
// text of its own and follows changes in the scene files.
TEST_F(SceneBuildTest, PackedDataBuildsTheSameTrees)
{
    Mount(data);
    const std::string menu = BuildAndDump("menu");
    const std::string shadow = BuildAndDump("shadow");
    ASSERT_FALSE(menu.empty());
    const std::string pack = harness.userFolder.GetPath() + "/data.pack";
    {
        // The inner block destroys the stream before the pack is mounted, so the file is no longer
        // held open for writing when it is read back.
        cFileStream output(pack, 0, 6, 2);
        // The group is named by its mounted path, so writing has to come before Unmount and before
        // the folder is deleted.
        ASSERT_TRUE(cResourceManager::Instance()->WriteGroup(data, output, 0));
    }
    Unmount(data);
    // With the folder gone, the pack is the one source left for these files; a build that still
    // reached for the loose ones would fail instead of passing by accident.
    fs::remove_all(data);
    Mount(pack);
    EXPECT_EQ(BuildAndDump("menu"), menu);
    EXPECT_EQ(BuildAndDump("shadow"), shadow);
}

TEST_F(SceneBuildTest, StepsRunInOrderAndUnmakeableTypesSkipTheirSubtree)
{
    cObjectFactory& factory = harness.manager->factory;
    // Both types must be registered before the descriptions are put together, because add looks
    // the type ids up by name at once.
    factory.Register("step_probe", &CreateSceneObject<StepProbe>);
    factory.Register("hidden_at_birth", &CreateSceneObject<HiddenAtBirth>);
    SceneNode top;
    top.name = "top";
    // The returned reference points into the parent's children vector, and a later add to the same
    // parent may move the elements. That is why outer gets its properties and child before ghost
    // is added to top, and ghost its child before shy.
    auto add = [&](SceneNode& parent, const char* childName, const char* type) -> SceneNode&
    {
        SceneNode child;
        child.name = childName;
        child.typeId = factory.GetObjectTypeId(type);
        parent.children.push_back(child);
        return parent.children.back();
    };
    SceneNode& outer = add(top, "outer", "step_probe");
    outer.properties.push_back({"level", "1"});
    outer.properties.push_back({"note", "free text"});
    outer.enable = false;
    add(outer, "inner", "step_probe").properties.push_back({"level", "2"});
    SceneNode& ghost = add(top, "ghost", "object");
    // The valid id from add is overwritten with one the factory cannot make. The child below keeps
    // a good type, so its absence later shows that the whole subtree was skipped.
    ghost.typeId = -1;
    add(ghost, "under_ghost", "object");
    add(top, "shy", "hidden_at_birth");
    SceneNode& box = add(top, "box", "object");
    box.visible = false;
    add(box, "shy", "hidden_at_birth");
    add(box, "hidden", "hidden_at_birth").visible = false;
    add(box, "plain", "object");

    auto* built = new StepProbe("top", harness.manager->camera);
    // top itself records no enable line, as it was made by hand, but it does get its created line
    // last. Its count is 3 and not 4: outer, shy and box exist, ghost does not.
    built->BuildFromScene(top);
    // Enabling comes before the properties; a parent is created after its
    // children.
    EXPECT_EQ(gSteps, (std::vector<std::string>{
                          "enable outer level=0", "enable inner level=0", "created inner children=0 level=2",
                          "created outer children=1 level=1", "created top children=3 level=0"}));
    cGameObject* outerObject = built->childList->FindChild("outer");
    ASSERT_NE(outerObject, nullptr);
    // StepProbe binds no "note", so this property has no member to go to and must still be
    // readable as text from the object's state.
    EXPECT_EQ(outerObject->state.GetProperty("note"), "free text");
    EXPECT_EQ(built->childList->FindChild("ghost"), nullptr);
    // FindChild would look among direct children; the search through all descendants also rules
    // out that the child of ghost was hung somewhere else in the tree.
    EXPECT_EQ(built->childList->FindDescendant("under_ghost"), nullptr);
    const std::string log = harness.log.Text();
    EXPECT_NE(log.find("Parent: top\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Create object failed: ghost, -1 \n"), std::string::npos) << log;
    EXPECT_NE(log.find("possible type: \n"), std::string::npos) << log;

    // Shown by its description although its class hides it and nothing
    // above shows it: not drawn before its first update.
    cGameObject* shy = built->childList->FindByPath("box/shy");
    ASSERT_NE(shy, nullptr);
    EXPECT_TRUE(shy->state.visible);
    EXPECT_TRUE(shy->state.waitingForFirstUpdate);
    // Each of these three lacks one condition for waiting: "hidden" is kept hidden by its
    // description, "plain" was not hidden by its class, and the "shy" directly under top has a
    // visible parent.
    EXPECT_FALSE(built->childList->FindByPath("box/hidden")->state.waitingForFirstUpdate);
    EXPECT_FALSE(built->childList->FindByPath("box/plain")->state.waitingForFirstUpdate);
    EXPECT_FALSE(built->childList->FindChild("shy")->state.waitingForFirstUpdate) << "under a visible parent";
    // The wait must last until the object has been updated, so box is shown first and then a
    // single frame is enough to end it.
    built->childList->FindChild("box")->state.visible = true;
    harness.Frame();
    EXPECT_FALSE(shy->state.waitingForFirstUpdate);
    delete built;
}

// ---- model node and model animator ----

class ModelAnimatorTest : public SceneBuildTest
{
protected:
    // The base SetUp has to run first, since it sets and fills the folder that is mounted here.
    void SetUp() override
    {
        SceneBuildTest::SetUp();
        Mount(data);
    }

    // The sprite model brings the clips "once" and "play" that the tests below use. The object
    // hangs under the given parent, so tests that pass their own window delete just the window.
    cGeometryObject* Sprite(const char* objectName, cGameObject* parent)
    {
        auto* object = new cGeometryObject(objectName, parent);
        object->SetModel("sprite");
        return object;
    }
};

TEST_F(ModelAnimatorTest, SetModelBindsTheGeometryTheDefaultEffectAndTheBounds)
{
    auto* object = new cGeometryObject("quad", harness.manager->camera);
    // The model node is already in place as the graphic node before a model has been set, so later
    // code may reach for modelNode on an object that has no geometry.
    EXPECT_EQ(object->graphicNode, object->modelNode);
    object->state.SetProperty("model", "quad");
    cGeometry& geometry = object->modelNode->holder.geometry;
    ASSERT_NE(geometry.GetModelData(), nullptr);
    EXPECT_EQ(geometry.effectName, "default") << "shaders are on";
    EXPECT_EQ(object->transform.localBounds.max.x - object->transform.localBounds.min.x, 1.0f);
    // No frame has run since the model was set, so the flag must still be standing for the next
    // pass to see.
    EXPECT_TRUE(object->transform.boundsDirty);
    object->state.SetProperty("shader", "default_color");
    EXPECT_EQ(geometry.effectName, "default_color");

    // A model that cannot be loaded does not leave the previous one in place: the geometry is
    // dropped and the bounds become a box whose minimum lies above its maximum.
    object->state.SetProperty("model", "no_such_model");
    EXPECT_EQ(geometry.GetModelData(), nullptr);
    EXPECT_GT(object->transform.localBounds.min.x, object->transform.localBounds.max.x) << "the empty box";
    object->modelNode->Play("play");
    EXPECT_FALSE(object->modelNode->IsPlaying()) << "no model, no controller";
    delete object;
}

TEST_F(ModelAnimatorTest, FilterTextAndTheForcedFilterRule)
{
    struct Case
    {
        const char* text;
        int32_t filter;
    };
    // The match is exact and case matters: "linear" gives 2 while "Linear" falls through to 0, as
    // does any other text the parser does not know, such as "1".
    for (const Case& c :
         {Case{"true", 2}, Case{"linear", 2}, Case{"Linear", 0}, Case{"anisotropic", 3}, Case{"1", 0}})
    {
        EXPECT_EQ(cModelNode::ParseFilter(c.text), c.filter) << c.text;
    }
    cGeometryObject* object = Sprite("sprite", harness.manager->camera);
    object->transform.SetLocalMatrix(Matrix4());
    object->state.SetProperty("filter", "anisotropic");
    EXPECT_EQ(object->modelNode->filter, 3);

    cDirectXGraphics* graphics = harness.graphics;
    graphics->defaultFilter = gfx::kFilterLinear;
    // Puts the device into a known state, so the check after the frame can tell that drawing the
    // anisotropic sprite did not change it.
    graphics->SetTextureFilter(gfx::kFilterLinear);
    harness.Frame();
    EXPECT_EQ(graphics->currentFilter, gfx::kFilterLinear) << "a linear default is left alone";
    // With a default other than linear, the node's own filter takes effect when it is drawn. The
    // same object and the same frame call as above then give a different result.
    graphics->defaultFilter = gfx::kFilterNone;
    harness.Frame();
    EXPECT_EQ(graphics->currentFilter, gfx::kFilterAnisotropic);
    graphics->defaultFilter = gfx::kFilterLinear;
    delete object;
}

TEST_F(ModelAnimatorTest, QueriesCoverTheSubtree)
{
    cGameObject* window = new cGameObject("window", harness.manager->camera);
    cGeometryObject* frame = Sprite("frame", window);
    cGeometryObject* hidden = Sprite("hidden", window);
    cGeometryObject* deep = Sprite("deep", frame);
    hidden->state.visible = false;
    // The window has no model node, so whatever this animator answers was gathered from the
    // objects below it: frame, its child deep, and the invisible hidden.
    cModelAnimator& animator = *window->modelAnimator;

    // Only the hidden child plays it: not playing, but its length counts.
    hidden->modelAnimator->SetSpeed("once", 1.2f);
    hidden->modelAnimator->Play("once");
    EXPECT_TRUE(hidden->modelNode->IsPlayingNamed("once"));
    EXPECT_FALSE(animator.IsPlaying("once"));
    EXPECT_FALSE(animator.IsAnyPlaying());
    EXPECT_FLOAT_EQ(animator.GetMaxLengthOf("once"), 1.2f);

    // Deep gets a shorter length on purpose: the maximum stays at 1.2, which proves that the
    // hidden node still counts beside the visible one that is playing.
    deep->modelAnimator->SetSpeed("once", 0.5f);
    deep->modelAnimator->Play("once");
    EXPECT_TRUE(animator.IsPlaying("once")) << "a visible grandchild";
    EXPECT_FLOAT_EQ(animator.GetMaxLengthOf("once"), 1.2f);
    // Pausing keeps the clip as the current one, so queries by clip name still find it, while
    // IsPlaying and the maximum over playing nodes no longer do.
    animator.PauseIfCurrent("once");
    EXPECT_FALSE(deep->modelNode->IsPlaying());
    EXPECT_FLOAT_EQ(animator.GetMaxLengthOf("once"), 1.2f) << "current, playing or not";
    EXPECT_FLOAT_EQ(animator.GetMaxLength(), 0.0f) << "only playing nodes count";
    // Unlike the queries above, GetCurrent looks at the object's own node alone: frame answers
    // with nothing although its child deep has "once" as current.
    EXPECT_EQ(frame->modelAnimator->GetCurrent(), "");
    EXPECT_EQ(deep->modelAnimator->GetCurrent(), "once");
    EXPECT_EQ(window->modelAnimator->GetCurrent(), "") << "no node of its own";

    // Play reaches every node; the time query takes the largest.
    animator.SetSpeed("play", 2.0f);
    animator.Play("play");
    EXPECT_TRUE(frame->modelNode->IsPlayingNamed("play"));
    EXPECT_TRUE(hidden->modelNode->IsPlayingNamed("play"));
    // The position is a fraction of the clip, so 0.5 of the 2 seconds set above is 1 second. The
    // other nodes have just started and no frame has run, which makes deep's time the largest.
    deep->modelNode->SetPosition(0.5f);
    EXPECT_FLOAT_EQ(deep->modelNode->GetTime(), 1.0f) << "half of 2 s";
    EXPECT_FLOAT_EQ(animator.GetMaxTime(), 1.0f);
    EXPECT_FLOAT_EQ(animator.GetMaxLength(), 2.0f);
    delete window;
}

TEST_F(ModelAnimatorTest, SetModeMakesAClipLoop)
{
    cGeometryObject* looped = Sprite("looped", harness.manager->camera);
    cGeometryObject* once = Sprite("once", harness.manager->camera);
    // Mode 1 makes the clip repeat. It is set on one of two objects with the same model, so the
    // other shows what the clip does by itself; the object called "once" merely shares the clip's
    // name.
    looped->modelAnimator->SetMode("once", 1);
    looped->modelAnimator->Play("once");
    once->modelAnimator->Play("once");
    // Enough frames for the clip to run out. The second check below proves that it did; without
    // it, the looped object still playing would say nothing.
    harness.Frames(90);
    EXPECT_TRUE(looped->modelNode->IsPlaying());
    EXPECT_FALSE(once->modelNode->IsPlaying());
    delete looped;
    delete once;
}

// ---- motion animator ----

TEST_F(SceneBuildTest, MotionOfABuiltObjectPosesItThroughTheUpdateWalk)
{
    Mount(data);
    SceneResourceHandle scene;
    scene.Set("shadow");
    ASSERT_TRUE(scene);
    auto* top = new cGameObject("shadow", harness.manager->camera);
    top->BuildFromScene(*scene->FindDescription("shadow"));
    cGameObject* black = top->childList->FindChild("black");
    ASSERT_NE(black, nullptr);
    cMotionAnimator& motion = *black->motionAnimator;
    // The test has set no motion itself, so the player must come from building the description.
    ASSERT_NE(motion.player, nullptr);
    EXPECT_FLOAT_EQ(motion.GetMaxLengthOf("appear"), 0.4f);
    EXPECT_EQ(black->transform.effectiveColor.red, 0.0f) << "the description's colour, a r g b";
    EXPECT_EQ(black->transform.effectiveColor.alpha, 1.0f);

    // Started on both animators by one name; the model has no such
    // animation, the motion has.
    top->modelAnimator->Play("appear");
    top->motionAnimator->Play("appear");
    EXPECT_TRUE(top->motionAnimator->IsPlaying("appear"));
    EXPECT_EQ(motion.GetCurrentName(), "appear");
    harness.Frame(0.2f);
    EXPECT_NEAR(black->transform.effectiveColor.alpha, 0.5f, 1e-4f) << "halfway through the fade";
    EXPECT_FLOAT_EQ(black->transform.world._11, 1024.0f) << "colour keys leave the matrix";
    EXPECT_FLOAT_EQ(black->transform.world._43, -500.0f);
    // 0.2 and 0.3 seconds make 0.5, past the clip's 0.4, so it has ended by itself and the object
    // keeps the last pose with full alpha.
    harness.Frame(0.3f);
    EXPECT_FALSE(top->motionAnimator->IsAnyPlaying());
    EXPECT_NEAR(black->transform.effectiveColor.alpha, 1.0f, 1e-4f);

    // Hidden children do not count for the queries; stopping reaches them.
    top->motionAnimator->Play("disappear");
    // Hidden after Play, so the clip is already running. The parent's query now skips the child,
    // while the child's own animator still reports it.
    black->state.visible = false;
    EXPECT_FALSE(top->motionAnimator->IsPlaying("disappear"));
    EXPECT_TRUE(motion.IsPlaying("disappear"));
    // The current clip is "disappear", so stopping "appear" must change nothing; the next stop
    // names the right clip and reaches the object although it is hidden.
    top->motionAnimator->StopIfCurrent("appear");
    EXPECT_TRUE(motion.IsPlaying("disappear"));
    top->motionAnimator->StopIfCurrent("disappear");
    EXPECT_FALSE(motion.IsAnyPlaying());
    top->motionAnimator->SetTimeIfCurrent("disappear", 0.2f);
    EXPECT_FALSE(motion.IsAnyPlaying()) << "setting the time shows the pose and stays stopped";
    // No frame has run since the time was set, so the pose is read from the object's own colour,
    // where the animator writes it, and not from the effective colour that a frame works out.
    EXPECT_NEAR(black->transform.ownColor.alpha, 0.5f, 1e-4f);
    delete top;
}

// The steps on both animators, on a built object whose clip is a motion:
// played, held at its first frame, and told apart from a clip it lacks.
TEST_F(SceneBuildTest, StepsOnBothAnimatorsPlayAndHoldABuiltObjectsClip)
{
    Mount(data);
    SceneResourceHandle scene;
    scene.Set("shadow");
    ASSERT_TRUE(scene);
    auto* top = new cGameObject("shadow", harness.manager->camera);
    top->BuildFromScene(*scene->FindDescription("shadow"));
    cGameObject* black = top->childList->FindChild("black");
    ASSERT_NE(black, nullptr);

    // The steps are given the top object although the clip belongs to its child, so they have to
    // reach down the subtree.
    object_steps::HoldFirstFrameOnBoth(top, "appear");
    EXPECT_FALSE(object_steps::PlaysOnEither(top, "appear"));
    // A running clip would be at half alpha after these 0.2 seconds; alpha 0 shows that the hold
    // really stops time.
    harness.Frame(0.2f);
    EXPECT_NEAR(black->transform.effectiveColor.alpha, 0.0f, 1e-4f) << "held at the start of the fade";

    object_steps::PlayOnBoth(top, "appear");
    EXPECT_TRUE(object_steps::PlaysOnEither(top, "appear"));
    EXPECT_FALSE(object_steps::PlaysOnEither(top, "no_such_clip"));
    harness.Frame(0.2f);
    EXPECT_NEAR(black->transform.effectiveColor.alpha, 0.5f, 1e-4f) << "halfway through the fade";

    object_steps::HoldOnBoth(top, "appear");
    // The clip stood at 0.2 of 0.4 seconds. Had it gone on for another 0.1, the alpha would have
    // moved beyond 0.5, so an unchanged value proves the hold.
    harness.Frame(0.1f);
    EXPECT_FALSE(object_steps::PlaysOnEither(top, "appear"));
    EXPECT_NEAR(black->transform.effectiveColor.alpha, 0.5f, 1e-4f) << "held where it stood";
    delete top;
}

TEST_F(SceneBuildTest, RestPoseIsTakenOnAttachAndAgainOnRequest)
{
    Mount(data);
    auto* walker = new cGameObject("walker", harness.manager->camera);
    Matrix4 placed;
    placed.SetTranslation(Vector3(100, 200, 0));
    // Placed before the motion is attached, because attaching takes the current matrix as the rest
    // pose to which the keys are added.
    walker->transform.SetLocalMatrix(placed);
    walker->motionAnimator->SetMotion("walk_cycle");
    // The player is reached through the animator after SetMotion, and the clip must be added
    // before Play can find it by name.
    walker->motionAnimator->player->AddClips({MotionClipDesc{"step", 0.0f, 2.0f, 2.0f, "", false}});
    walker->motionAnimator->Play("step");
    harness.Frame(1.0f);
    EXPECT_NEAR(walker->transform.world._41, 100.0f, 1e-3f);
    // Rest height 200 plus the key's offset of 10 at one second gives 210; x has no offset and
    // stays at 100.
    EXPECT_NEAR(walker->transform.world._42, 210.0f, 1e-3f) << "the key's offset from the rest pose";

    placed.SetTranslation(Vector3(0, 50, 0));
    walker->transform.SetLocalMatrix(placed);
    // Moving the object does not by itself renew the rest pose. After this call the new matrix is
    // the base, so the same moment of the clip gives 50 + 10 = 60 and x returns to 0.
    walker->motionAnimator->ResetRestPose(false);
    walker->motionAnimator->SetTimeIfCurrent("step", 1.0f);
    // A frame of zero length carries the pose into the world matrix without moving the clip on
    // from the time just set.
    harness.Frame(0.0f);
    EXPECT_NEAR(walker->transform.world._41, 0.0f, 1e-3f);
    EXPECT_NEAR(walker->transform.world._42, 60.0f, 1e-3f);

    walker->motionAnimator->SetMotion("no_such_motion");
    // The clip is added again so that Play does not fail for want of the name: what is left to
    // stop it is the missing motion.
    walker->motionAnimator->player->AddClips({MotionClipDesc{"step", 0.0f, 2.0f, 2.0f, "", false}});
    walker->motionAnimator->Play("step");
    EXPECT_FALSE(walker->motionAnimator->IsAnyPlaying()) << "a player without a motion plays nothing";
    delete walker;
}

} // namespace
