// The object factory's ids and registrations, the resource types the
// manager registers, clear_z, and the camera object: the mouse ray per
// camera, its place among its siblings, its projection.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/source/core/singleton.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/motion/motion_data.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/clear_z_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"
#include "tests/support/log_capture.h"

namespace
{

// Registered after the engine's 25 types, which hold ids 0 to 24, these eight take 25 to 32 in
// this order: touristmetr gets 25 and ignore_z gets 25 + 7 = 32. Reordering the list changes the
// expected ids.
const char* const kGameTypes[] = {"touristmetr",       "building_page", "material_page", "worker_page",
                                  "construction_page", "level_button",  "icon_switcher", "ignore_z"};

// An id is the type's index in factory.creators, so the order of registration decides it. The test
// looks names up, registers a duplicate, appends the game types and then creates from good, empty
// and out-of-range ids.
TEST(ObjectFactory, IdsFollowRegistrationOrderWithShaders)
{
    GameHarness harness("pl_factory_test");
    ASSERT_TRUE(harness.Ready());
    cObjectFactory& factory = harness.manager->factory;
    EXPECT_EQ(factory.GetObjectTypeId("object"), 0);
    EXPECT_EQ(factory.GetObjectTypeId("camera"), 2);
    EXPECT_EQ(factory.GetObjectTypeId("clear_z"), 18);
    EXPECT_EQ(factory.GetObjectTypeId("posteffect"), 19);
    EXPECT_EQ(factory.GetObjectTypeId("focus_group"), 24);
    EXPECT_EQ(factory.GetObjectTypeId("Camera"), -1) << "names match exactly";
    EXPECT_EQ(factory.GetObjectTypeId("never"), -1);
    EXPECT_EQ(factory.GetObjectTypeName(24), "focus_group");
    EXPECT_EQ(factory.GetObjectTypeName(25), "");
    EXPECT_EQ(factory.GetObjectTypeName(-1), "");

    // Registering a known name again changes neither its id nor its creator, and it uses up no id:
    // the first game type below still gets 25.
    factory.Register("button", &CreateSceneObject<cClearZObject>);
    EXPECT_EQ(factory.GetObjectTypeId("button"), 3) << "the first registration wins";
    EXPECT_NE(factory.creators[3], &CreateSceneObject<cClearZObject>);
    for (const char* name : kGameTypes)
    {
        factory.Register(name, &CreateSceneObject<cGameObject>);
    }
    EXPECT_EQ(factory.GetObjectTypeId("touristmetr"), 25);
    EXPECT_EQ(factory.GetObjectTypeId("ignore_z"), 32);

    // The description supplies only the name. The type comes from id 2 and the place in the tree
    // from the parent, which together give root/camera/made.
    SceneNode description;
    description.name = "made";
    cGameObject* camera = factory.Create(2, &description, harness.manager->camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetTypeName(), "camera");
    EXPECT_EQ(camera->GetPath(), "root/camera/made");
    // Slot 3 is emptied for one call and then put back, so a null creator is tried on an id that
    // is in range, apart from the out-of-range ids 33, one past the last, and -1.
    const ObjectCreator made = factory.creators[3];
    factory.creators[3] = nullptr;
    EXPECT_EQ(factory.Create(3, &description, nullptr), nullptr) << "a type still to come makes nothing";
    factory.creators[3] = made;
    EXPECT_EQ(factory.Create(33, &description, nullptr), nullptr);
    EXPECT_EQ(factory.Create(-1, &description, nullptr), nullptr);
}

// No harness is used, because it comes up with shaders on, as the next test asserts. The manager
// is taken from its singleton and the engine types are registered by hand after the flag is
// cleared.
TEST(ObjectFactory, WithoutShadersEveryTypeKeepsItsIdAndTheShaderTypesBuildPlainObjects)
{
    {
        LogCapture log;
        gDeviceBlock.ShadersEnabled = false;
        cObjectFactory& factory = cObjectManager::Instance()->factory;
        RegisterEngineObjectTypes(factory);
        EXPECT_EQ(factory.GetObjectTypeId("posteffect"), 19);
        EXPECT_EQ(factory.GetObjectTypeId("motionblur"), 20);
        EXPECT_EQ(factory.GetObjectTypeId("radio"), 21);
        EXPECT_EQ(factory.GetObjectTypeId("focus_group"), 24);
        for (const char* name : kGameTypes)
        {
            factory.Register(name, &CreateSceneObject<cGameObject>);
        }
        EXPECT_EQ(factory.GetObjectTypeId("touristmetr"), 25);
        EXPECT_EQ(factory.GetObjectTypeId("ignore_z"), 32);
        for (const char* name : {"posteffect", "motionblur"})
        {
            SCOPED_TRACE(name);
            SceneNode description;
            description.name = name;
            // The id is the usual 19 or 20, yet what comes back is a plain object. With a null
            // parent no tree owns it, so the test deletes it itself.
            cGameObject* made = factory.Create(factory.GetObjectTypeId(name), &description, nullptr);
            ASSERT_NE(made, nullptr);
            EXPECT_STREQ(made->GetTypeName(), "object");
            delete made;
        }
        // factory is a reference into the manager, so this call has to come last in the block,
        // after the objects made through it are gone.
        cSingleton::DestroyAll();
    }
}

// A pack written where shaders are off, read where they are on.
TEST(ObjectFactory, APackWrittenWithoutShadersBuildsTheShaderTypesWhereShadersRun)
{
    // The geometry is the control: its type does not depend on shaders, so it should come through
    // the same way whichever side wrote the pack.
    const std::string xml =
        "<scenes><resource name=\"fx\" type=\"scene_resource\">"
        "<posteffect name=\"glow\" /><motionblur name=\"blur\" /><geometry name=\"plain\" />"
        "</resource></scenes>";
    // Declared outside the block so that the written bytes outlive the first set of singletons.
    // They are all that passes from the writing half to the reading half.
    cMemoryStream packed;
    {
        LogCapture log;
        gDeviceBlock.ShadersEnabled = false;
        cObjectFactory& factory = cObjectManager::Instance()->factory;
        RegisterEngineObjectTypes(factory);
        cMemoryStream text(xml.data(), static_cast<uint32_t>(xml.size()));
        cXmlDocument document(text);
        // The document's root is the scenes element. ParseSceneXml is given the resource element
        // below it, whose children become the children of the scene.
        const cXmlNode* resource = document.GetRoot().firstChild;
        ASSERT_NE(resource, nullptr);
        const SceneNode scene = ParseSceneXml(*resource, "fx", factory);
        WriteSceneBinary(packed, scene, factory);
        cSingleton::DestroyAll();
    }
    GameHarness harness("pl_factory_pack_test");
    ASSERT_TRUE(harness.Ready());
    // The writing half set this flag to false, so the harness must have turned it back on. With
    // shaders still off, the objects built below would be no test of the pack.
    ASSERT_TRUE(gDeviceBlock.ShadersEnabled);
    SceneNode read;
    ASSERT_TRUE(ReadSceneBinary(packed.GetData(), packed.GetSize(), read, harness.manager->factory));
    auto* top = new cGameObject("fx", harness.manager->camera);
    top->BuildFromScene(read);
    // Children are joined as name=type pairs in tree order, so one comparison covers their names,
    // types and order.
    std::string built;
    for (const cGameObject* child : top->GetChildren())
    {
        built += child->GetName() + "=" + child->GetTypeName() + " ";
    }
    EXPECT_EQ(built, "glow=posteffect blur=motionblur plain=geometry ");
    delete top;
}

TEST(ObjectManager, RegistersTheSceneAndMotionResourceTypes)
{
    GameHarness harness("pl_resource_types_test");
    ASSERT_TRUE(harness.Ready());
    // Scenes read and write type names through the factory.
    EXPECT_EQ(&GetSceneObjectTypes(), &harness.manager->factory);
    EXPECT_EQ(GetSceneObjectTypes().GetObjectTypeId("camera"), 2);

    // Each made from bytes in its binary form: what Load reads from them
    // shows the type's own reader ran.
    SceneNode menu;
    // A root with one button child is enough to show that nesting, names and type ids survive
    // being written and read back.
    menu.name = "menu";
    SceneNode play;
    play.name = "play";
    play.typeId = harness.manager->factory.GetObjectTypeId("button");
    menu.children.push_back(play);
    auto* sceneBytes = new cMemoryStream;
    WriteSceneBinary(*sceneBytes, menu, harness.manager->factory);
    MotionData fade;
    fade.times = {0.0f, 0.5f};
    fade.colors = {MotionVector{}, MotionVector{}};
    auto* motionBytes = new cMemoryStream;
    WriteMotionData(*motionBytes, fade);

    cResourceManager* resources = cResourceManager::Instance();
    // The scene is asked for by type name and the motion by extension, so both ways of finding a
    // registered type are covered.
    cResource* scene = resources->CreateResource("scene_resource", "menu", ResourceSource(sceneBytes, ""));
    cResource* motion =
        resources->CreateResourceByExtension("motion", "fade", ResourceSource(motionBytes, ""));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(scene->GetTypeName(), "scene_resource");
    EXPECT_EQ(motion->GetTypeName(), "motion_resource");
    auto* sceneResource = dynamic_cast<cSceneResource*>(scene);
    auto* motionResource = dynamic_cast<cMotionResource*>(motion);
    ASSERT_NE(sceneResource, nullptr);
    ASSERT_NE(motionResource, nullptr);
    EXPECT_EQ(sceneResource->GetRoot(), nullptr) << "nothing read before the load";
    scene->Load();
    motion->Load();
    ASSERT_NE(sceneResource->GetRoot(), nullptr);
    EXPECT_EQ(*sceneResource->GetRoot(), menu);
    // The path starts with the root's own name, so the child is found as menu/play.
    const SceneNode* found = sceneResource->FindDescription("menu/play");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->typeId, play.typeId);
    ASSERT_NE(motionResource->GetData(), nullptr);
    EXPECT_EQ(*motionResource->GetData(), fade);
    delete scene;
    delete motion;
}

TEST(ObjectManager, ClearZClearsDepthAtItsPlaceInTheOrder)
{
    // The recording device has to be told to keep its call log when it is made, so this
    // description goes in through the harness constructor.
    gfx::DeviceDesc keepsTheCallLog;
    keepsTheCallLog.backend = gfx::BackendKind::Recording;
    keepsTheCallLog.recordCallLog = true;
    GameHarness harness("pl_clear_z_test", &keepsTheCallLog);
    ASSERT_TRUE(harness.Ready());
    cObjectManager* manager = harness.manager;
    EventRecorder recorder;
    ProbeObject* before = new ProbeObject("before", manager->camera, &recorder);
    // The probe writes its name straight into the device's call log, so its draw and the clear
    // land in one ordered list.
    before->AddNode()->onDraw = [] { gDeviceBlock.Device->GetRecording()->calls.push_back("before"); };
    before->sortKey = 1;
    cGameObject* clear =
        manager->factory.Create(manager->factory.GetObjectTypeId("clear_z"), nullptr, manager->camera);
    ASSERT_NE(clear, nullptr);
    EXPECT_STREQ(clear->GetTypeName(), "clear_z");
    // Keys 1 and 2 put the probe's draw ahead of the clear, which is the sequence looked for in
    // the log.
    clear->sortKey = 2;
    harness.Frame();
    gfx::Recording& calls = *gDeviceBlock.Device->GetRecording();
    std::string all;
    for (const std::string& call : calls.calls)
    {
        all += call + "\n";
    }
    EXPECT_TRUE(calls.HasCallSequence({"before", "Clear(2,0,1,0)"})) << all;
}

class CameraObjects : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(harness.Ready()) << harness.log.Text(); }

    // The ray comes out of float matrix arithmetic and may be off by a tiny fraction. Rounding
    // allows comparison with whole numbers, but it also hides errors under half a unit.
    static Vector3 Round(const Vector3& v)
    {
        return Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
    }

    GameHarness harness{"pl_camera_test"};
    EventRecorder recorder;
};

// Each camera sets the ray for what follows it in tree order.
TEST_F(CameraObjects, TwoCamerasEachSetTheRayForTheObjectsAfterThem)
{
    cObjectManager* manager = harness.manager;
    cGameObject* group = new cGameObject("group", manager->camera);
    cGameObject* before = new cGameObject("before", group);
    cCameraObject* wide = new cCameraObject("wide", group);
    // The wide view spans 1024 by 768 units, the size of the screen, so mouse and ray coordinates
    // agree. The half view spans 512 by 384 over the same screen, so its coordinates are halved.
    wide->viewCamera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    cCameraObject* half = new cCameraObject("half", group);
    half->viewCamera.SetOrtho(0, 0, 512, 384, 1, 2000);

    Vector3 seen[3];
    auto watch = [&](const char* name, cGameObject* parent, Vector3* out)
    {
        ProbeObject* probe = new ProbeObject(name, parent, &recorder);
        // out is captured by value, since a reference to the parameter would dangle once watch
        // returns. The origin is copied during the walk because a later camera overwrites it
        // within the same frame.
        probe->onPreInput = [manager, out] { *out = manager->mouseRayOrigin; };
    };
    watch("under_wide", wide, &seen[0]);
    watch("under_half", half, &seen[1]);
    watch("after_both", group, &seen[2]);

    // Made by a scene: each camera goes in front of its siblings.
    wide->OnCreated();
    // wide has already moved to the front and half now moves ahead of it, so the order becomes
    // half, wide, before, after_both, the reverse of the calls.
    half->OnCreated();
    ASSERT_EQ(group->GetChildren().size(), 4u);
    EXPECT_EQ(group->GetChildren()[0], half);
    EXPECT_EQ(group->GetChildren()[1], wide);
    EXPECT_EQ(group->GetChildren()[2], before);

    harness.MoveMouse(512, 384);
    harness.Frame();
    EXPECT_EQ(Round(seen[0]), Vector3(512, 384, 1));
    // The mouse is at the middle of the screen, so the half view gives 512 / 2 = 256 and 384 / 2 =
    // 192.
    EXPECT_EQ(Round(seen[1]), Vector3(256, 192, 1));
    EXPECT_EQ(Round(seen[2]), Vector3(512, 384, 1)) << "the last camera in tree order was the wide one";

    harness.MoveMouseToScreen(100, 100);
    harness.Frame();
    EXPECT_EQ(Round(seen[0]), Vector3(100, 100, 1));
    EXPECT_EQ(Round(seen[1]), Vector3(50, 50, 1));
}

TEST_F(CameraObjects, MouseRayInAnObjectsLocalSpace)
{
    cGameObject* moved = new cGameObject("moved", harness.manager->camera);
    Matrix4 place;
    place.SetTranslation(Vector3(100, 50, 0));
    moved->transform.SetLocalMatrix(place);
    harness.MoveMouseToScreen(300, 200);
    harness.Frame();
    // The object sits at (100, 50), so the mouse at (300, 200) becomes (200, 150) in its space,
    // and a pure translation leaves the direction alone. A frame has to run first for the mouse
    // move to arrive.
    const CameraRay ray = moved->GetMouseRay();
    EXPECT_EQ(Round(ray.origin), Vector3(200, 150, 1));
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ray.direction.y, 0.0f, 1e-3f);
    EXPECT_GT(ray.direction.z, 0.0f);
}

TEST_F(CameraObjects, OrthoCopiesTheGuiCameraAndFovUsesTheScreenAspect)
{
    cCameraObject* copy = new cCameraObject("copy", harness.manager->camera);
    copy->state.SetProperty("ortho", "true");
    cCameraObject* lens = new cCameraObject("lens", harness.manager->camera);
    lens->state.SetProperty("fov", "0.5");
    // The value 3 must have no effect: the expected projection below is built with 1024 / 768
    // instead.
    lens->state.SetProperty("aspect", "3");
    // Setting the property only marks the projection as out of date. The next frame works it out
    // and clears the mark.
    EXPECT_TRUE(copy->projectionDirty);
    harness.Frame();
    EXPECT_FALSE(copy->projectionDirty);
    EXPECT_EQ(copy->viewCamera.projection, harness.manager->camera->viewCamera.projection);
    cViewCamera expected;
    expected.SetPerspective(0.5f, 1024.0f / 768.0f, 1.0f, 1000.0f);
    EXPECT_EQ(lens->viewCamera.projection, expected.projection);
    EXPECT_EQ(lens->state.GetProperty("fov"), "0.000000") << "write-only";
}

TEST_F(CameraObjects, OffsetReadsBackAsTwelveNumbers)
{
    cCameraObject* camera = new cCameraObject("offset", harness.manager->camera);
    // The text holds the four matrix rows without their last column: three rows of three, then the
    // translation 10 20 -30 in _41 to _43. _44 is not in the text and stays 1.
    camera->state.SetProperty("offset", "1 0 0 0 1 0 0 0 1 10 20 -30");
    EXPECT_EQ(camera->offset._41, 10.0f);
    EXPECT_EQ(camera->offset._43, -30.0f);
    EXPECT_EQ(camera->offset._44, 1.0f);
    EXPECT_EQ(camera->state.GetProperty("offset"),
              "1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 "
              "0.000000 0.000000 1.000000 10.000000 20.000000 -30.000000");
    // The offset is no part of the projection, so setting it must not ask for a new one.
    EXPECT_FALSE(camera->projectionDirty);
}

} // namespace
