// The text, flash, psystem and emitter object types through the game
// harness: alignment texts to layout flags, flash timings on a seeded
// generator, and the particle objects of a built scene playing and drawing
// on the recording device.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/math/random.h"
#include "engine/source/scene_objects/flash_object.h"
#include "engine/source/scene_objects/particle_objects.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/text/text_manager.h"
#include "tests/scene_objects/object_types_fixture.h"

namespace
{

using TextObjectTest = ObjectTypesTest;

// The first letter sets the horizontal flag and the second the vertical one. In "lt" the l adds
// nothing and the t gives top; in "xb" neither letter adds a flag. Case matters: the capital in
// "Cc" is ignored while its second letter still gives middle.
TEST_F(TextObjectTest, AlignmentTextsMapToTheLayoutFlags)
{
    struct Case
    {
        const char* text;
        int32_t flags;
    };
    const Case cases[] = {
        {"cc", kTextAlignCenter | kTextAlignMiddle},
        {"r", kTextAlignRight},
        {"", 0},
        {"lt", kTextAlignTop},
        {"rc", kTextAlignRight | kTextAlignMiddle},
        {"ct", kTextAlignCenter | kTextAlignTop},
        {"xb", 0},
        {"Cc", kTextAlignMiddle},
    };
    auto* text = static_cast<cText*>(Make("text"));
    ASSERT_NE(text, nullptr);
    for (const Case& c : cases)
    {
        // One object takes all the cases in turn, so each text must replace the flags of the one
        // before: "" after "r" has to clear the right flag.
        text->state.SetProperty("alignment", c.text);
        EXPECT_EQ(text->textNode->GetAlignmentFlags(), c.flags) << '"' << c.text << '"';
    }
}

TEST_F(TextObjectTest, TheTextPropertiesAreWriteOnlyAndReachTheNode)
{
    auto* text = static_cast<cText*>(Make("text"));
    ASSERT_NE(text, nullptr);
    // The bytes C3 BC and C3 9F are the UTF-8 forms of the two letters stored below as 00FC and
    // 00DF. The literal is split before the e because a hex escape takes every hex digit that
    // follows it, and e is one.
    text->state.SetProperty("text", "Gr\xC3\xBC\xC3\x9F"
                                    "e");
    text->state.SetProperty("font_id", "3");
    EXPECT_EQ(text->GetStoredText(), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(text->textNode->GetFont(), 3);
    for (const char* name : {"text", "font_id", "alignment", "text_id"})
    {
        // Reading gives an empty string even for "text" and "font_id", which were set just above.
        EXPECT_EQ(text->state.GetProperty(name), "") << name;
    }

    Mount();
    cGameObject* top = Build("object_types");
    ASSERT_NE(top, nullptr);
    auto* label = dynamic_cast<cText*>(top->childList->FindChild("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetStoredText(), u"Sale!");
    EXPECT_EQ(label->textNode->GetAlignmentFlags(), kTextAlignCenter | kTextAlignMiddle);
}

TEST_F(TextObjectTest, ATextIdTakesItsPhraseFromTheEnglishTable)
{
    // The table is copied into the private folder before Mount adds that folder as a group.
    const std::filesystem::path table = std::filesystem::path(data) / "texts_en.xml";
    std::filesystem::copy_file(std::filesystem::path(RUNTIME_DATA_DIR) / "../localization/texts_en.xml",
                               table);
    Mount();
    XmlResourceHandle texts;
    texts.Set("texts_en");
    ASSERT_TRUE(texts);
    // The phrases are loaded before Build, since the title's text is checked straight after the
    // scene is built.
    cTextManager::Instance()->LoadFromXml(texts);
    cGameObject* top = Build("object_types");
    ASSERT_NE(top, nullptr);
    auto* title = dynamic_cast<cText*>(top->childList->FindChild("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetStoredText(), u"Sale");
    title->state.SetProperty("text_id", "close");
    EXPECT_EQ(title->GetStoredText(), u"Close");
    // An unknown id empties the text instead of leaving "Close" in place.
    title->state.SetProperty("text_id", "no_such_text");
    EXPECT_EQ(title->GetStoredText(), u"");
}

class FlashObjectTest : public ObjectTypesTest
{
protected:
    static constexpr float kStep = 0.05f;

    // The comparison is exact: any alpha other than 1 counts as hidden.
    bool Shown() const { return flash->transform.ownColor.alpha == 1.0f; }

    // Frames until the shown state changes; the seconds they took.
    float UntilChange(float limit = 20.0f)
    {
        // Time is counted in whole steps, so a result can be off by about one step, which is why
        // callers allow kStep plus a little. If nothing changes, the loop ends at about the limit
        // and the caller's expected time is missed.
        const bool before = Shown();
        float seconds = 0.0f;
        while (Shown() == before && seconds < limit)
        {
            harness.Frame(kStep);
            seconds += kStep;
        }
        return seconds;
    }

    cFlashObject* flash = nullptr;
};

TEST_F(FlashObjectTest, HiddenForTheRandomTimeShownForTheVisibleTime)
{
    struct Case
    {
        float randomMin;
        float randomMax;
    };
    // Equal bounds and reversed bounds draw nothing: exactly the minimum.
    const Case cases[] = {{3.0f, 3.0f}, {4.0f, 2.0f}, {5.0f, 10.0f}, {1.0f, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.randomMin << " to " << c.randomMax);
        // The seed is set twice: once to work out the hidden time the flash should draw, then
        // again so the flash draws from the same point of the sequence. The prediction holds only
        // while nothing else takes a random number before the first frame. For 4 to 2 it is 4.
        SetRandomSeed(7);
        const float hidden = RandomFloat(c.randomMin, c.randomMax);
        SetRandomSeed(7);
        flash = static_cast<cFlashObject*>(Make("flash"));
        ASSERT_NE(flash, nullptr);
        flash->state.SetProperty("random_min", std::to_string(c.randomMin));
        flash->state.SetProperty("random_max", std::to_string(c.randomMax));

        // The timer starts at 0: the first update hides it.
        harness.Frame(kStep);
        EXPECT_FALSE(Shown());
        EXPECT_NEAR(flash->timer, hidden, 1e-4f);
        EXPECT_NEAR(UntilChange(), hidden, kStep + 1e-3f);
        EXPECT_TRUE(Shown());
        // No visible_time is set in this test, so 0.3 s is what the flash uses by itself.
        EXPECT_NEAR(UntilChange(), 0.3f, kStep + 1e-3f);
        EXPECT_FALSE(Shown());
        // Make put the flash last in built. Popping it there keeps TearDown from deleting it a
        // second time.
        delete flash;
        built.pop_back();
    }
}

TEST_F(FlashObjectTest, AManualFlashShowsOnceForEachShowModel)
{
    flash = static_cast<cFlashObject*>(Make("flash"));
    ASSERT_NE(flash, nullptr);
    flash->state.SetProperty("manual", "1");
    flash->state.SetProperty("visible_time", "0.5");
    harness.Frame(kStep);
    EXPECT_FALSE(Shown());
    // 300 steps of 0.05 s are 15 s.
    harness.Frames(300, kStep);
    EXPECT_FALSE(Shown()) << "a manual flash stays hidden after its hidden time";

    // The second round shows that setting the same value "1" again starts another flash, and that
    // it too ends hidden.
    for (int show = 0; show < 2; ++show)
    {
        flash->state.SetProperty("show_model", "1");
        // The flash shows as soon as the property is set, before any frame runs.
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(UntilChange(), 0.5f, kStep + 1e-3f);
        EXPECT_FALSE(Shown());
        harness.Frames(300, kStep);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(FlashObjectTest, AHiddenFlashIsNotDrawn)
{
    Mount();
    cGameObject* top = Build("object_types");
    ASSERT_NE(top, nullptr);
    flash = dynamic_cast<cFlashObject*>(top->childList->FindChild("blink"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->randomMin, 3.0f);
    harness.Frame(kStep);
    ASSERT_FALSE(Shown());
    harness.Frame(kStep);
    for (const RenderEntry& entry : harness.manager->renderList)
    {
        EXPECT_NE(entry.object, flash);
    }
    // An empty value shows the flash just as "1" does in the manual test.
    flash->state.SetProperty("show_model", "");
    harness.Frame(kStep);
    bool drawn = false;
    for (const RenderEntry& entry : harness.manager->renderList)
    {
        drawn = drawn || entry.object == flash;
    }
    EXPECT_TRUE(drawn);
}

class ParticleObjectTest : public ObjectTypesTest
{
protected:
    // Returns a reference to the device's own recording, so Clear on it empties what the device
    // has recorded so far.
    static gfx::Recording& Calls() { return *gDeviceBlock.Device->GetRecording(); }

    // The test scene with its sparkle and its spray.
    void BuildObjectTypes()
    {
        Mount();
        top = Build("object_types");
        // If the build fails, spark and spray stay null, so tests assert both before using them.
        if (top != nullptr)
        {
            spark = dynamic_cast<cEmitterObject*>(top->childList->FindChild("spark"));
            spray = dynamic_cast<cPSystemObject*>(top->childList->FindByPath("island/spray"));
        }
    }

    cGameObject* top = nullptr;
    cEmitterObject* spark = nullptr;
    cPSystemObject* spray = nullptr;
};

TEST_F(ParticleObjectTest, TheSceneBuildsBothParticleTypesWithTheirProperties)
{
    BuildObjectTypes();
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(spray, nullptr);
    ASSERT_NE(spark->node->system, nullptr);
    EXPECT_EQ(spark->node->system->GetName(), "sale_sfx");
    EXPECT_FALSE(spark->node->system->loop);
    EXPECT_FALSE(spark->node->attach);
    EXPECT_EQ(spray->sortKey, 100);
    EXPECT_EQ(spray->node->emitFromParent, 1);
    ASSERT_NE(spray->node->instance, nullptr);

    // Emitting from the parent: the island's geometry is handed over at play.
    top->modelAnimator->Play("level_sfx");
    cGameObject* island = top->childList->FindChild("island");
    // The mesh is checked first, because two null pointers would also pass the comparison below.
    ASSERT_NE(island->graphicNode->GetMesh(), nullptr);
    EXPECT_EQ(spray->node->instance->target, island->graphicNode->GetMesh());
    EXPECT_TRUE(spray->node->IsPlaying());
    EXPECT_TRUE(spray->node->GetLoop());
    // The sequence loops, so it must still be playing after these frames.
    harness.Frames(30);
    EXPECT_TRUE(spray->node->IsPlaying());

    // A new "emitter" replaces the system; "shader" reaches the new one.
    spark->state.SetProperty("shader", "default_color");
    EXPECT_EQ(spark->node->effectName, "default_color");
    // An unknown name clears the system instead of keeping the old one; the next valid name
    // creates one again.
    spark->state.SetProperty("emitter", "nothing_by_this_name");
    EXPECT_EQ(spark->node->system, nullptr);
    spark->state.SetProperty("emitter", "sparkle");
    ASSERT_NE(spark->node->system, nullptr);
    spark->state.SetProperty("particles", "x");
    EXPECT_EQ(spark->state.GetProperty("emitter"), "");
}

TEST_F(ParticleObjectTest, SimOverParentAttachesToTheAncestor)
{
    Mount();
    auto* holder = new cGameObject("holder", harness.manager->camera);
    // Only the holder goes into built, as Build does with a scene's top; the spark is its child.
    built.push_back(holder);
    spark = new cEmitterObject("spark", holder);
    SceneNode description;
    description.name = "spark";
    description.properties.push_back({"sim_over_parent", "1"});
    description.properties.push_back({"emitter", "sparkle"});
    spark->BuildFromScene(description);
    // The one property both turns attaching on and picks level 1, here the direct parent.
    EXPECT_TRUE(spark->node->attach);
    EXPECT_EQ(spark->node->ancestorLevel, 1);

    // The holder stands at (100, 50) and the spark at (3, 4) inside it. The system must keep the
    // local 3 and 4 while the node's matrix carries the 100; a system simulated in world space
    // would sit at x = 103.
    Matrix4 place;
    place.SetTranslation(Vector3(100.0f, 50.0f, 0.0f));
    holder->transform.SetLocalMatrix(place);
    Matrix4 offset;
    offset.SetTranslation(Vector3(3.0f, 4.0f, 0.0f));
    spark->transform.SetLocalMatrix(offset);
    harness.Frame();
    spark->node->Play("sale_sfx");
    harness.Frames(2);
    // Relative to the holder, which the draw then places.
    EXPECT_NEAR(spark->node->system->position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(spark->node->system->position.y, 4.0f, 1e-4f);
    EXPECT_NEAR(spark->node->worldMatrix._41, 100.0f, 1e-4f);
}

TEST_F(ParticleObjectTest, ABuiltEmitterDrawsOneBatchWithTheDepthTestOffAndRestored)
{
    Mount();
    top = Build("sparkle_free");
    ASSERT_NE(top, nullptr);
    spark = dynamic_cast<cEmitterObject*>(top->childList->FindChild("spark"));
    ASSERT_NE(spark, nullptr);
    harness.Frame();
    top->modelAnimator->Play("sale_sfx");
    EXPECT_TRUE(spark->node->IsPlaying());
    harness.Frames(6, 0.05f);
    EXPECT_NEAR(spark->node->system->position.x, 64.0f, 1e-4f);

    // The depth test is switched on first so that its return can be seen: the recorded draw must
    // have it off, while the graphics object and the device must both report it on afterwards.
    harness.graphics->SetDepthTest(true);
    // Clearing here leaves only the next frame's draws to count.
    Calls().Clear();
    harness.Frame(0.05f);
    const int32_t live = spark->node->system->liveCount;
    ASSERT_GT(live, 0);
    ASSERT_EQ(Calls().draws.size(), 1u);
    const gfx::RecordedDraw& draw = Calls().draws[0];
    // Each live particle is a quad of four vertices and two triangles, so 10 particles would give
    // 40 vertices and 20 primitives.
    EXPECT_EQ(draw.numVertices, static_cast<uint32_t>(4 * live));
    EXPECT_EQ(draw.primCount, static_cast<uint32_t>(2 * live));
    EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u);
    EXPECT_TRUE(harness.graphics->depthTest);
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ZEnable), 1u);
}

TEST_F(ParticleObjectTest, OneShotEffectsStopAndTheirNodesReportNotPlaying)
{
    BuildObjectTypes();
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(spray, nullptr);
    harness.Frame();
    // Each name starts a different effect: "sale_sfx" runs the sparkle and "splash" the spray,
    // this time without looping.
    top->modelAnimator->Play("sale_sfx");
    top->modelAnimator->Play("splash");
    // Ten steps reach 0.5 s, before the sparkle stops emitting at 0.6 s.
    harness.Frames(10, 0.05f);
    EXPECT_TRUE(spark->node->IsPlaying());
    EXPECT_TRUE(spray->node->IsPlaying());
    EXPECT_FALSE(spray->node->GetLoop());
    EXPECT_TRUE(top->modelAnimator->IsAnyPlaying());

    // The sparkle emits for 0.6 s and its particles live 0.8 s; the splash
    // sequence lasts 1.5 s.
    harness.Frames(60, 0.05f);
    EXPECT_FALSE(spark->node->IsPlaying());
    EXPECT_EQ(spark->node->system->liveCount, 0);
    EXPECT_FALSE(spray->node->IsPlaying());
    EXPECT_FALSE(top->modelAnimator->IsPlaying("sale_sfx"));

    Calls().Clear();
    harness.Frame(0.05f);
    for (const gfx::RecordedDraw& draw : Calls().draws)
    {
        // Other objects may still draw, so the test looks for the particles' mark, a draw with the
        // depth test off, instead of expecting no draws.
        EXPECT_NE(draw.renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u)
            << "nothing of the stopped effects is drawn";
    }
}

} // namespace
