// The text node: its box from the box model or the logical screen, the
// alignment flags, layout and reveal, drawing on the recording device.
#include <memory>
#include <string>

#include "engine/source/scene/game_object.h"
#include "engine/source/scene/text_node.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/xml/xml.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/directx/text_draw/text_draw_support.h"

namespace geometry_test
{
namespace
{

// Holds one text node with the owner and font it depends on. Tests call MakeNode first; until then
// all four members are null.
class TextNodeTest : public GeometryTest
{
protected:
    // The node goes first because it was built on a raw pointer to the owner. The base class comes
    // last, after everything made on top of its device.
    void TearDown() override
    {
        node.reset();
        owner.reset();
        font.reset();
        GeometryTest::TearDown();
    }

    // A text node on a fresh owner, the test font bound as id 0.
    cTextNode& MakeNode(int width = 1024, int height = 768)
    {
        // The device is created before the font and the node. Calling MakeNode a second time needs
        // the three objects reset first, since assigning a new owner would destroy the old one
        // under a living node.
        graphics = Created(FullScreen(width, height));
        font = std::make_unique<text_draw_test::DrawFont>();
        font->Bind();
        owner = std::make_unique<cGameObject>("label", nullptr);
        node = std::make_unique<cTextNode>(owner.get());
        return *node;
    }

    // A centred box model of that size; answers its name.
    std::string BoxModel(float width, float height)
    {
        // The name is worked out before Load, from the number of models so far. It fits only while
        // Load numbers its resources the same way.
        const std::string name = "geometry_test_model_" + std::to_string(models.size());
        Load(MakeBoxModel(Vector3(width, height, 2.0f), ""));
        return name;
    }

    cDirectXGraphics* graphics = nullptr;
    std::unique_ptr<text_draw_test::DrawFont> font;
    std::unique_ptr<cGameObject> owner;
    std::unique_ptr<cTextNode> node;
};

// Compares x and y only; the depth of the box is left out.
void ExpectBox(const BoundingBox& box, float x1, float y1, float x2, float y2)
{
    EXPECT_FLOAT_EQ(box.min.x, x1);
    EXPECT_FLOAT_EQ(box.min.y, y1);
    EXPECT_FLOAT_EQ(box.max.x, x2);
    EXPECT_FLOAT_EQ(box.max.y, y2);
}

TEST_F(TextNodeTest, WithoutAModelTheBoxIsTheLogicalScreenWhateverTheDevicesMode)
{
    cTextNode& text = MakeNode(800, 600);
    ExpectBox(text.GetLocalBounds(), 0, 0, 1024, 768);
    EXPECT_FLOAT_EQ(text.GetLocalTransform()._41, 0.0f);
    // A model that does not exist keeps it.
    text.SetModel("no_such_model");
    ExpectBox(text.GetLocalBounds(), 0, 0, 1024, 768);
}

TEST_F(TextNodeTest, TheBoxModelsBoundsSizeTheLayoutAndPlaceTheText)
{
    cTextNode& text = MakeNode();
    text.SetFont(0);
    text.SetAlignment("rb");
    text.SetText(u"AB");
    // Right-aligned in the screen-wide box first.
    const float screenRight = text.GetTextLayout()->bounds.max.x;

    text.SetModel(BoxModel(100, 40).c_str());
    ExpectBox(text.GetLocalBounds(), -50, -20, 50, 20);
    // The layout counts from 0 at the box's corner. The local transform moves it to that corner,
    // here (-50, -20) for a centred box of 100 by 40.
    EXPECT_FLOAT_EQ(text.GetLocalTransform()._41, -50.0f);
    EXPECT_FLOAT_EQ(text.GetLocalTransform()._42, -20.0f);
    // The new box lays the text out again, right-aligned in 100 units.
    EXPECT_EQ(text.GetTextLayout()->vertexCount, 8);
    EXPECT_LT(text.GetTextLayout()->bounds.max.x, screenRight);
    EXPECT_LE(text.GetTextLayout()->bounds.max.x, 100.0f);

    // A missing model afterwards keeps the model's box.
    text.SetModel("no_such_model");
    ExpectBox(text.GetLocalBounds(), -50, -20, 50, 20);

    // Drawn at the box's corner in the owner's world, the renderer's text
    // rectangle the box's for the draw only.
    Matrix4 world;
    world.SetTranslation(Vector3(300, 200, 0));
    owner->transform.world = world;
    cGraphicsText* renderer = cGraphicsText::Instance();
    // Values no box here would give, so the check after the draw shows that the node put the
    // renderer's rectangle back.
    renderer->SetTextRect(TextRect{1, 2, 3, 4});
    graphics->BeginFrame();
    Calls().Clear();
    text.Draw();
    ASSERT_EQ(Calls().draws.size(), 1u);
    EXPECT_EQ(renderer->GetTextRect().x2, 3);
    EXPECT_EQ(renderer->GetTextRect().y2, 4);
    graphics->EndFrame();
}

TEST_F(TextNodeTest, AlignmentTextsGiveTheLayoutFlags)
{
    cTextNode& text = MakeNode();
    // The first letter sets the horizontal part: l 0, r 1, c 2. The second sets the vertical part:
    // b 0, t 4, c 12. So "rt" is 1 + 4 = 5 and "cc" is 2 + 12 = 14. An unknown or absent letter
    // adds 0.
    const std::pair<const char*, int> cases[] = {
        {"rt", 5}, {"c", 2}, {"", 0}, {"cc", 14}, {"lb", 0}, {"r", 1}, {"xt", 4}, {"lc", 12},
    };
    for (const auto& [alignment, flags] : cases)
    {
        text.SetAlignment(alignment);
        EXPECT_EQ(text.GetAlignmentFlags(), flags) << '"' << alignment << '"';
    }
}

TEST_F(TextNodeTest, EmptyTextOrNoFontDrawsNothingAndLeavesTheOwnersBounds)
{
    cTextNode& text = MakeNode();
    const BoundingBox before(Vector3(1, 2, 3), Vector3(4, 5, 6));
    owner->transform.localBounds = before;

    // No font: stored, not laid out.
    text.SetText(u"AB");
    EXPECT_EQ(text.GetText(), u"AB");
    EXPECT_EQ(text.GetTextLayout()->vertexCount, 0);
    // A font, then the empty text.
    text.SetText(u"");
    text.SetFont(0);
    EXPECT_EQ(owner->transform.localBounds, before);
    graphics->BeginFrame();
    Calls().Clear();
    text.Draw();
    EXPECT_TRUE(Calls().draws.empty());
    graphics->EndFrame();

    // Laid out, the owner's bounds take the text in.
    text.SetText(u"AB");
    EXPECT_NE(owner->transform.localBounds, before);
    EXPECT_TRUE(owner->transform.boundsDirty);
}

TEST_F(TextNodeTest, AShortTextInATinyBoxStaysInsideItsGlyphStorage)
{
    cTextNode& text = MakeNode();
    // One unit is too narrow for the text, which puts the shortening for "short_text" under
    // pressure: whatever it adds must fit in the storage.
    text.SetModel(BoxModel(1, 1).c_str());
    text.SetFont(0);
    owner->state.properties.Set("short_text", "1");
    for (const char16_t* value : {u"A", u"AB", u"ABCDEF"})
    {
        text.SetText(value);
        const TextLayout& layout = *text.GetTextLayout();
        EXPECT_LE(static_cast<size_t>(layout.vertexCount), layout.vertexCapacity);
        // The storage follows the length of the text that was set, not the number of glyphs that
        // end up in the layout.
        EXPECT_EQ(layout.vertexCapacity, TextLayoutVertexCapacity(std::u16string(value).size()));
    }
}

TEST_F(TextNodeTest, TheRevealAdvancesTwoVerticesAStepOnlyWithAnimText)
{
    struct Case
    {
        const char* animText;
        int revealed;
        bool appearTextAfter;
    };
    // Ten glyphs give 40 vertices. At two a step they are out after 20 of the 25 updates, so the
    // count must also stop at 40 and not run on to 50. Without "anim_text" nothing advances.
    const Case cases[] = {{"1", 40, false}, {"0", 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animText);
        // The same order as in TearDown, for the same reason: the node must not outlive its owner.
        node.reset();
        owner.reset();
        font.reset();
        cTextNode& text = MakeNode();
        owner->state.properties.Set("appear_text", "1");
        owner->state.properties.Set("anim_text", c.animText);
        text.SetFont(0);
        text.SetText(u"ABCDEFABCD");
        ASSERT_EQ(text.GetTextLayout()->vertexCount, 40);
        EXPECT_EQ(text.IsPlaying(), c.revealed > 0);
        for (int step = 0; step < 25; ++step)
        {
            text.Update(0.06f);
        }
        EXPECT_EQ(text.GetReveal().revealedCount, c.revealed);
        // The property was set as "1" but reads back as "true". A finished reveal turns it to
        // "false"; one that never ran leaves it.
        EXPECT_EQ(owner->state.properties.Get("appear_text"), c.appearTextAfter ? "true" : "false");
        EXPECT_FALSE(text.IsPlaying());
    }
}

TEST_F(TextNodeTest, TextIdsComeFromTheTextManagerAndAFontSetLaterLaysTheTextOut)
{
    cTextNode& text = MakeNode();
    cXmlDocument document;
    const std::string table =
        "<t><group><group name=\"texts\"><group name=\"default\"><group name=\"default\">"
        "<phrase name=\"label_ok\" text=\"ABC\"/></group></group></group></group></t>";
    cMemoryStream stream(table.data(), static_cast<uint32_t>(table.size()));
    ASSERT_TRUE(document.Load(stream));
    cTextManager::Instance()->LoadFromDocument(document);

    text.SetTextId("label_ok");
    EXPECT_EQ(text.GetText(), u"ABC");
    // The phrase is found without a font, but the layout waits for SetFont, which then gives 3
    // glyphs of 4 vertices.
    EXPECT_EQ(text.GetTextLayout()->vertexCount, 0);
    text.SetFont(0);
    EXPECT_EQ(text.GetTextLayout()->vertexCount, 12);
    // Removes the manager, so that the phrases loaded here do not reach other tests.
    delete cTextManager::Instance();
}

TEST_F(TextNodeTest, HitTestsMeetTheOwnersLocalBounds)
{
    cTextNode& text = MakeNode();
    text.SetModel(BoxModel(100, 40).c_str());
    text.SetFont(0);
    text.SetText(u"AB");
    Vector3 unused(7, 7, 7);
    const NodeRay through{Vector3(10, 10, -10), Vector3(0, 0, 20)};
    // Only x differs between the two rays: 10 lies inside the box, 200 far beyond its right edge
    // at 50.
    const NodeRay beside{Vector3(200, 10, -10), Vector3(0, 0, 20)};
    EXPECT_TRUE(text.HitTest(through));
    EXPECT_TRUE(text.Pick(through, unused));
    // The hit is reported by the return value alone; the point passed in stays as it was.
    EXPECT_EQ(unused.x, 7.0f);
    EXPECT_FALSE(text.HitTest(beside));
}

} // namespace
} // namespace geometry_test
