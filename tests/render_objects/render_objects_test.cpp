// Scene lights, render targets, water and the post-effect objects through
// the game harness on the recording device: which lights hold slots, what
// enters the render list, the water's grid cell, the motion blur at rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/directx/overlay/effect_quad_buffer.h"
#include "engine/source/render_objects/render_objects.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/support/game_harness.h"
#include "tests/support/stand_in_resource.h"
#include "tests/support/textured_quad_node.h"

namespace
{

// Matches by address and ignores the camera stored with the entry, so it answers whether the last
// collection took the object in, not how it will be drawn.
bool InList(const RenderList& list, const cGameObject* object)
{
    return std::any_of(list.begin(), list.end(),
                       [object](const RenderEntry& entry) { return entry.object == object; });
}

// A quad that notes whether the device lit it.
class cLightingProbe : public cTexturedQuadObject
{
public:
    // Sets the lighting wish and the sort key together, because the lighting test depends on which
    // probe is drawn after which.
    cLightingProbe(cGameObject* parent, bool wantsLight, int32_t key)
        : cTexturedQuadObject(parent, nullptr, 0, 0, 10, 10)
    {
        lightRec = wantsLight;
        SetSortKey(key);
    }
    void Draw() override
    {
        // Read before the base class draws, so it is the state the renderer prepared for this
        // object.
        litAtDraw = gDeviceBlock.Device->GetRenderState(gfx::RS::Lighting) != 0;
        cTexturedQuadObject::Draw();
    }
    // Holds the answer of the latest draw, and false until there has been one.
    bool litAtDraw = false;
};

class RenderObjectsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the harness
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(harness.Ready()); }

    // Builds an object by its type name through the factory, under the manager's camera unless a
    // parent is given. A wrong type is reported but does not stop the test: the result is then
    // null, and a caller that is about to use it can add its own ASSERT_NE.
    template <class T>
    T* Make(const std::string& typeName, const std::string& name, cGameObject* parent = nullptr)
    {
        cObjectFactory& factory = harness.manager->factory;
        SceneNode description;
        description.name = name;
        cGameObject* made =
            factory.Create(factory.GetObjectTypeId(typeName), &description,
                           parent != nullptr ? parent : static_cast<cGameObject*>(harness.manager->camera));
        T* typed = dynamic_cast<T*>(made);
        EXPECT_NE(typed, nullptr) << typeName;
        return typed;
    }

    // The framework makes a new fixture for each test, so lists and counts start fresh; the tests
    // that expect exact numbers of lights rely on this.
    GameHarness harness{"pl_render_objects_test"};
};

TEST_F(RenderObjectsTest, FiveLightsFillFourSlotsAndAHiddenLightIsOff)
{
    std::vector<cSceneLightObject*> lights;
    for (int i = 0; i < 5; ++i)
    {
        lights.push_back(Make<cSceneLightObject>("scene_light", "light" + std::to_string(i)));
    }
    ASSERT_EQ(harness.manager->sceneLights.size(), 5u);
    harness.Frame();
    for (int i = 0; i < 4; ++i)
    {
        // The first four lights in list order get slots 0 to 3, and a light without a slot reports
        // -1.
        EXPECT_EQ(lights[static_cast<size_t>(i)]->GetLight()->slot, i) << "in list order";
    }
    EXPECT_EQ(lights[4]->GetLight()->slot, -1) << "the fifth stays dark";
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 4);

    lights[1]->state.SetProperty("visible", "false");
    harness.Frame();
    EXPECT_EQ(lights[1]->GetLight()->slot, -1) << "not collected, switched off";
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 4) << "the fifth takes the freed slot";
    // Only the fact that the fifth light has a slot is checked, not which one, so the test does
    // not tie the renderer to a particular way of reusing slots.
    EXPECT_GE(lights[4]->GetLight()->slot, 0);

    delete lights[0];
    // The hidden light still counts here, which makes four: being hidden keeps a light out of the
    // slots but not out of the list. The next frame therefore enables only three.
    EXPECT_EQ(harness.manager->sceneLights.size(), 4u) << "the destructor leaves the list";
    harness.Frame();
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 3);
}

TEST_F(RenderObjectsTest, LightsBuiltOnAnotherThreadJoinTheListSafely)
{
    Make<cSceneLightObject>("scene_light", "live");
    std::atomic<bool> done{false};
    std::thread loader(
        [&done]
        {
            // A tree being built off the main thread, never attached.
            for (int i = 0; i < 200; ++i)
            {
                cGameObject top("loading", nullptr);
                // The light is owned by its parent, so the end of each turn destroys both. The
                // list is joined and left 200 times while the main thread may be walking it.
                new cSceneLightObject("light", &top);
            }
            done = true;
        });
    // Frames keep running for as long as the loader works, so that collecting the lights and
    // changing the list overlap in time. The flag is atomic because both threads use it.
    while (!done)
    {
        harness.Frame();
    }
    loader.join();
    harness.Frame();
    // Only "live" may remain: a larger number would mean that a destroyed light is still listed.
    // The frame after the join collects from the settled list.
    EXPECT_EQ(harness.manager->sceneLights.size(), 1u);
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 1);
}

TEST_F(RenderObjectsTest, LightTakesItsPlaceAndDiffuseFromTheObject)
{
    cSceneLightObject* light = Make<cSceneLightObject>("scene_light", "sun");
    EXPECT_FLOAT_EQ(light->GetLight()->light.position.z, -600.0f) << "created in front of the screen";
    // Three numbers are enough; alpha becomes 1. The colour reaches the device light at once,
    // whereas the position below is checked after a frame.
    light->state.SetProperty("diffuse", "0.5 0.25 1");
    const gfx::Color4 diffuse = light->GetLight()->light.diffuse;
    EXPECT_FLOAT_EQ(diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(diffuse.a, 1.0f);
    EXPECT_EQ(light->state.GetProperty("diffuse"), "0.000000 0.000000 0.000000") << "never read back";

    Matrix4 placement;
    placement.SetTranslation(Vector3(10.0f, 20.0f, 30.0f));
    light->transform.SetLocalMatrix(placement);
    harness.Frame();
    EXPECT_FLOAT_EQ(light->GetLight()->light.position.x, 10.0f);
    EXPECT_FLOAT_EQ(light->GetLight()->light.position.y, 20.0f);
}

TEST_F(RenderObjectsTest, RenderTargetDrawsItsChildrenDirectlyUnlessLive)
{
    cRenderTargetObject* target = Make<cRenderTargetObject>("render_target", "target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->sortKey, 5);
    auto* child = new cTexturedQuadObject(target, nullptr, 0, 0, 10, 10);
    harness.Frame();
    EXPECT_TRUE(InList(harness.manager->renderList, child)) << "a plain group";
    // Without "force" the target passes its children on to the main list and collects nothing
    // itself.
    EXPECT_TRUE(target->ownList.empty());

    target->state.SetProperty("force", "true");
    harness.Frame();
    EXPECT_FALSE(InList(harness.manager->renderList, child)) << "drawn into the texture instead";
    EXPECT_TRUE(InList(harness.manager->renderList, target));
    // The child moves from the main list to the target's own one, and the target stands in the
    // main list in its place. A child found in both would be drawn twice.
    EXPECT_TRUE(InList(target->ownList, child));
    EXPECT_EQ(harness.graphics->renderTargetTop, -1) << "every target pushed is popped";
}

// The target draws its own list in the middle of the main one; the objects
// after it are lit as they ask, whatever its children asked.
TEST_F(RenderObjectsTest, ObjectsAfterALiveRenderTargetGetTheirOwnLighting)
{
    // A light has to be enabled for the lighting wishes to mean something, which the first
    // assertion after the frame confirms.
    Make<cSceneLightObject>("scene_light", "sun");
    cRenderTargetObject* target = Make<cRenderTargetObject>("render_target", "target");
    target->force = true;
    // Key 0 orders this probe inside the target's own list only; it does not compete with the keys
    // of the three probes under the camera.
    auto* litChild = new cLightingProbe(target, true, 0);
    // Keys 1, 10 and 11 put one probe before the target, whose key is 5, and two after it.
    auto* before = new cLightingProbe(harness.manager->camera, false, 1);
    auto* after = new cLightingProbe(harness.manager->camera, false, 10);
    auto* litAfter = new cLightingProbe(harness.manager->camera, true, 11);
    // A known value to begin with, so that the last check can tell whether the frame puts it back;
    // the final probe also asks for light and so cannot prove that alone.
    harness.graphics->SetLighting(true);
    harness.Frame();
    ASSERT_GT(gDeviceBlock.EnabledLightCount, 0);
    ASSERT_TRUE(InList(target->ownList, litChild));
    EXPECT_FALSE(before->litAtDraw);
    EXPECT_TRUE(litChild->litAtDraw);
    EXPECT_FALSE(after->litAtDraw) << "not lit like the target's last child";
    // Catches the opposite mistake: turning lighting off after the target must not leave it off
    // for objects that want it.
    EXPECT_TRUE(litAfter->litAtDraw);
    EXPECT_TRUE(harness.graphics->lighting) << "the frame's lighting is back at its end";
}

TEST_F(RenderObjectsTest, RenderTargetKeepsItsFadeForTheQuad)
{
    cRenderTargetObject* target = Make<cRenderTargetObject>("render_target", "target");
    auto* child = new cTexturedQuadObject(target, nullptr, 0, 0, 10, 10);
    ObjectColor half;
    half.alpha = 0.5f;
    target->transform.SetOwnColor(half);
    target->force = true;
    // Several frames are needed because the fade moves from the subtree to the quad. Applied again
    // each time it would shrink to 0.25 and below, and forgotten after the first frame it would
    // return to 1.
    harness.Frames(3);
    EXPECT_FLOAT_EQ(target->node->GetColor()[3], 0.5f) << "the quad carries the fade, frame after frame";
    EXPECT_FLOAT_EQ(child->transform.effectiveColor.alpha, 1.0f) << "the subtree draws unfaded";

    // The end of a fade-in writes the neutral colour itself.
    target->transform.SetOwnColor(ObjectColor());
    // The written colour equals the neutral one the subtree is drawn with, so the target has to
    // notice the write itself; comparing values would leave the quad at 0.5.
    harness.Frame();
    EXPECT_FLOAT_EQ(target->node->GetColor()[3], 1.0f) << "a write of the neutral colour is a fade too";
    target->transform.SetOwnColor(half);
    harness.Frame();
    EXPECT_FLOAT_EQ(target->node->GetColor()[3], 0.5f);

    // Back to direct drawing: there is no quad left to carry the fade, so it has to reach the
    // child's effective colour again. This is checked after the second frame.
    target->force = false;
    harness.Frame();
    harness.Frame();
    EXPECT_FLOAT_EQ(child->transform.effectiveColor.alpha, 0.5f) << "drawn directly, faded again";
}

TEST_F(RenderObjectsTest, FillColourIsWrittenInHexAndReadInDecimal)
{
    cRenderTargetObject* target = Make<cRenderTargetObject>("render_target", "target");
    // The default 0x00303030 reads as "3158064". Writing that text back would not restore it,
    // because a write takes the digits as hexadecimal.
    EXPECT_EQ(target->state.GetProperty("fill_color"), std::to_string(0x00303030u));
    target->state.SetProperty("fill_color", "ff00ff00");
    EXPECT_EQ(target->fillColor, 0xFF00FF00u);
    EXPECT_EQ(target->state.GetProperty("fill_color"), "4278255360");
    // The prefix is optional: this form and the bare digits above are both read as hexadecimal.
    target->state.SetProperty("fill_color", "0x80112233");
    EXPECT_EQ(target->fillColor, 0x80112233u);
    // Text that is no number gives 0, as on every other colour property.
    target->state.SetProperty("fill_color", "red");
    EXPECT_EQ(target->fillColor, 0u);
}

// The frame is time / period * frames, cut to a whole number. Its remainder by the columns gives
// the column and its quotient the row, and both are divided by the number of columns. At 1 s of 2
// s with 60 frames in rows of 8 this is frame 30, column 6 and row 3, so u is 6 / 8 = 0.75 and v
// is 3 / 8 = 0.375.
TEST(WaterBumpMatrix, SelectsTheCellOfTheFrame)
{
    struct Case
    {
        int frames;
        int perLine;
        float time;
        float period;
        float u;
        float v;
    };
    const Case cases[] = {
        {60, 8, 1.0f, 2.0f, 0.75f, 0.375f},                                       // frame 30: column 6, row 3
        {60, 8, 0.0f, 2.0f, 0.0f, 0.0f},    {60, 8, 1.99f, 2.0f, 0.375f, 0.875f}, // frame 59: column 3, row 7
        {16, 4, 0.5f, 1.0f, 0.0f, 0.5f},                                          // frame 8: column 0, row 2
        {60, 0, 1.0f, 2.0f, 0.0f, 0.0f},                                          // no columns: identity
    };
    for (const Case& c : cases)
    {
        const Matrix4 m = cWater2DObject::BumpMatrix(c.frames, c.perLine, c.time, c.period);
        // The offset of the cell is in the third row of the matrix, and the diagonal scales the
        // texture down to the size of one cell.
        EXPECT_FLOAT_EQ(m._31, c.u) << c.frames << "/" << c.perLine << " at " << c.time;
        EXPECT_FLOAT_EQ(m._32, c.v) << c.frames << "/" << c.perLine << " at " << c.time;
        // With no columns the expected scale would be a division by zero, so only the zero offset
        // is checked for that case.
        if (c.perLine > 0)
        {
            EXPECT_FLOAT_EQ(m._11, 1.0f / static_cast<float>(c.perLine));
            EXPECT_FLOAT_EQ(m._22, 1.0f / static_cast<float>(c.perLine));
        }
    }
}

TEST_F(RenderObjectsTest, WaterStepsThroughItsGridOncePerPeriod)
{
    cWater2DObject* water = Make<cWater2DObject>("water2d", "water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->state.GetProperty("frames"), "60");
    EXPECT_EQ(water->state.GetProperty("frames_per_line"), "8");
    // Two steps of half a second reach 1 s, the middle of the default period of 2 s, which is
    // frame 30 as in the first case of the matrix test.
    harness.Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(water->bumpMatrix._31, 0.75f);
    EXPECT_FLOAT_EQ(water->bumpMatrix._32, 0.375f);
    harness.Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(water->time, 0.0f) << "back to the first frame after one period";
    EXPECT_FLOAT_EQ(water->bumpMatrix._31, 0.0f);

    // "speed" is the length of the period in seconds, so a larger value runs slower. One second of
    // 4 is 60 / 4 = frame 15: column 7 gives 0.875 and row 1 gives 0.125.
    water->state.SetProperty("speed", "4");
    harness.Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(water->bumpMatrix._31, 0.875f) << "frame 15 of a 4 s period";
    EXPECT_FLOAT_EQ(water->bumpMatrix._32, 0.125f);
}

// Effects of any name, one pass each, standing in for the "fx" type.
class cAnyEffects : public cPostEffectAccess
{
public:
    class cNamedEffect : public cStandInResource
    {
    public:
        explicit cNamedEffect(const std::string& resourceName)
            : cStandInResource(resourceName, ResourceSource(), "fx")
        {
        }
        // Tells whether the single pass has been handed out; NextPass flips it on each call.
        bool passed = false;
    };

    // Makes the effect on first request and returns the same object for that name afterwards. The
    // map keeps ownership, and each call adds a reference for the caller, so the caller's release
    // has something to take away.
    cResource* Acquire(const std::string& name) override
    {
        std::unique_ptr<cNamedEffect>& effect = effects[name];
        if (!effect)
        {
            effect = std::make_unique<cNamedEffect>(name);
        }
        AddRefResource(effect.get());
        return effect.get();
    }
    int GetPassCount(cResource*) override { return 1; }
    // Always the caller's default, as if the effect carried no annotations.
    float GetPassAnnotation(cResource*, int, const char*, float fallback) override { return fallback; }
    void SetTexture(cResource*, int, cDirectXTexture*) override {}
    void SetColor(cResource*, float, float, float, float) override {}
    // Answers true, then false, so a loop over the passes runs once and the effect is ready for
    // the next loop. A loop left early would start the next one with false. The cast requires an
    // effect that came from Acquire.
    bool NextPass(cResource* effect) override
    {
        auto* named = static_cast<cNamedEffect*>(effect);
        named->passed = !named->passed;
        return named->passed;
    }

    std::map<std::string, std::unique_ptr<cNamedEffect>> effects;
};

// Keeps the order of the quad buffer, so comparing with a one-element list checks both the name
// and that there is no second effect.
std::vector<std::string> EffectNames(cEffectNode& node)
{
    std::vector<std::string> names;
    for (cResource* effect : node.GetQuadBuffer().GetEffects())
    {
        names.push_back(effect->GetName());
    }
    return names;
}

TEST_F(RenderObjectsTest, MotionBlurAtRestCapturesNothing)
{
    // Every effect name resolves, so a scene's "effect" would take hold if it
    // could; the objects outlive the test body, and so must the effects.
    static cAnyEffects effects;
    cPostEffectAccess* const previous = GetPostEffectAccess();
    // Installed before the objects are made, so that names they ask for while being built resolve
    // too, not only those set through properties.
    SetPostEffectAccess(&effects);
    cPostEffectObject* post = Make<cPostEffectObject>("posteffect", "post");
    cMotionBlurObject* blur = Make<cMotionBlurObject>("motionblur", "blur");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(blur, nullptr);
    post->state.SetProperty("effect", "pe_default");
    blur->state.SetProperty("effect", "pe_default");
    // The access is shared by the whole program, so the earlier one is put back once the effects
    // have been chosen.
    SetPostEffectAccess(previous);
    EXPECT_EQ(EffectNames(*post->node), std::vector<std::string>{"pe_default"})
        << "a post effect takes the scene's";
    EXPECT_EQ(EffectNames(*blur->node), std::vector<std::string>{"pe_motionblur"})
        << "scenes cannot change the effect";
    // With the post effect hidden, only the blur could capture something in the three frames that
    // follow.
    post->state.SetProperty("visible", "0");
    harness.Frames(3);
    // Nothing has moved, so the velocity stays zero, and with it the blur's node is neither
    // enabled nor captured.
    EXPECT_FLOAT_EQ(blur->velocity.Length(), 0.0f);
    EXPECT_FALSE(blur->node->enabled);
    EXPECT_FALSE(blur->node->captured);
    EXPECT_EQ(harness.graphics->renderTargetTop, -1);
}

TEST_F(RenderObjectsTest, PostEffectsAreCollectedUnderTheGuiCamera)
{
    auto* camera = Make<cCameraObject>("camera", "scene_camera");
    // The effect is placed under a camera of its own on purpose; an ordinary inheritance of the
    // camera above would put that one into the entry.
    cPostEffectObject* effect = Make<cPostEffectObject>("posteffect", "glow", camera);
    ASSERT_NE(effect, nullptr);
    harness.Frame();
    const RenderList& list = harness.manager->renderList;
    const auto entry =
        std::find_if(list.begin(), list.end(), [effect](const RenderEntry& e) { return e.object == effect; });
    ASSERT_NE(entry, list.end());
    // The addresses are compared, so another camera with equal settings would not pass.
    EXPECT_EQ(entry->camera, &harness.manager->camera->viewCamera)
        << "screen space, whatever camera is above";
}

} // namespace
