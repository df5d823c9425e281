// Tokens, the wrapping and unwrapped layouts, the ellipsis, mirroring, block
// placement, the reveal steps and the text renderer's batch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/text_layout.h"
#include "tests/directx/text/text_test_font.h"
#include "tests/support/log_capture.h"

namespace
{

// A loaded test font.
class TextLayoutTest : public ::testing::Test
{
protected:
    // The fake textures must be installed before the reference is taken, because taking it loads
    // the font and looks its texture up. The glyphs come from ReadXml, as the font has no source
    // of its own.
    void SetUp() override
    {
        text_test::InstallFakeTextures();
        cXmlNode element("resource");
        text_test::DeclareTestFont(element);
        font.ReadXml(&element);
        AddRefResource(&font);
    }

    // Gives back the reference taken in SetUp. A test that binds the font elsewhere must have
    // released those references by now.
    void TearDown() override { font.Release(); }

    // Lays the text out into exactly sized storage.
    TextLayout Layout(const std::u16string& text, float width, int flags, int mode, bool mirror = false)
    {
        TextLayout layout;
        // The vertices go into the shared storage member, so a second call overwrites the quads of
        // the first. QuadX and QuadY therefore describe the latest layout only.
        PrepareTextLayout(layout, storage, text.size());
        // The alignment is read from the layout itself, so the flags have to be set before the
        // text is laid out.
        layout.flags = flags;
        LayoutTextWithFont(font, width, mirror, layout, text, mode);
        return layout;
    }

    // The left x and base y of quad i.
    float QuadX(int quad) const { return storage[static_cast<size_t>(quad) * 20]; }

    // A quad is 20 floats, four vertices of x, y, z, u and v, and its first vertex is the bottom
    // left one.
    float QuadY(int quad) const { return storage[static_cast<size_t>(quad) * 20 + 1]; }

    cResourceFont font{"test_font", ResourceSource()};
    std::vector<float> storage;
};

TEST(TextTokens, SplitIntoBreaksBlanksAndWords)
{
    std::vector<TextToken> tokens;
    // The blank run mixes spaces and a tab and still forms one token of 3. CR and LF are not
    // paired: each is a break of its own, which gives three breaks in a row before the d.
    const std::u16string text = u"ab \t c\r\n\nd";
    SplitTextTokens(text.c_str(), tokens);
    struct Expected
    {
        bool isBreak;
        bool isBlank;
        int count;
    };
    const Expected expected[] = {{false, false, 2}, {false, true, 3}, {false, false, 1}, {true, false, 1},
                                 {true, false, 1},  {true, false, 1}, {false, false, 1}};
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (size_t index = 0; index < tokens.size(); ++index)
    {
        EXPECT_EQ(tokens[index].isBreak, expected[index].isBreak) << index;
        EXPECT_EQ(tokens[index].isBlank, expected[index].isBlank) << index;
        EXPECT_EQ(tokens[index].count, expected[index].count) << index;
    }
    // The same vector is passed again, so the tokens of the earlier text have to be cleared even
    // when there is nothing to split.
    SplitTextTokens(u"", tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST_F(TextLayoutTest, WrappingCases)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        float width;
        int flags;
        int mode;
        int quads;
        float maxY;
        std::vector<float> quadX;
        std::vector<float> quadY;
        float minX;
        float maxX;
    };
    const Case cases[] = {
        // A, an empty line, B.
        {"CR LF", u"A\r\nB", 100, 0, 0, 2, 60, {0, 0}, {40, 0}, 0, 10},
        // "AB " (25), the long word alone (100), " MN" (25); right aligned by
        // their full widths.
        {"long word",
         u"AB CDEFGHIJKL MN",
         50,
         1,
         0,
         14,
         60,
         {25, 35, -50, -40, 30, 40},
         {40, 40, 20, 20, 0, 0},
         -50,
         50},
        // Only the first line, then "...".
        {"ellipsis at a break",
         u"AB\nCD",
         100,
         0,
         kTextEllipsis,
         5,
         20,
         {0, 10, 20, 30, 40},
         {0, 0, 0, 0, 0},
         0,
         50},
        // "CD" overflows: the blank stays, the ellipsis follows without a
        // fit test.
        {"ellipsis at an overflow",
         u"AB CD",
         30,
         0,
         kTextEllipsis,
         5,
         20,
         {0, 10, 25, 35, 45},
         {0, 0, 0, 0, 0},
         0,
         55},
        {"empty", u"", 100, 0, 0, 0, 20, {}, {}, 0, 0},
        {"centred", u"AB", 100, 2, 0, 2, 20, {40, 50}, {0, 0}, 40, 60},
        // Codes without a glyph are measured as glyph 0 (empty) and skipped.
        {"unknown code",
         std::u16string(u"A") + char16_t(0x4E00) + u"B",
         100,
         0,
         0,
         2,
         20,
         {0, 10},
         {0, 0},
         0,
         20},
        // The text ends at its first zero.
        {"zero", std::u16string(u"AB\0CD", 5), 100, 0, 0, 2, 20, {0, 10}, {0, 0}, 0, 20},
    };
    for (const Case& testCase : cases)
    {
        const TextLayout layout = Layout(testCase.text, testCase.width, testCase.flags, testCase.mode);
        // In the wrapping layout blanks and breaks take up room but produce no vertices, so this
        // counts visible glyphs and ellipsis dots only.
        EXPECT_EQ(layout.vertexCount, 4 * testCase.quads) << testCase.what;
        EXPECT_FLOAT_EQ(layout.bounds.max.y, testCase.maxY) << testCase.what;
        EXPECT_FLOAT_EQ(layout.bounds.min.y, 0.0f) << testCase.what;
        // The left bound can be negative: the long word is 100 wide in a box of 50, and right
        // alignment starts it at 50 - 100 = -50.
        EXPECT_FLOAT_EQ(layout.bounds.min.x, testCase.minX) << testCase.what;
        EXPECT_FLOAT_EQ(layout.bounds.max.x, testCase.maxX) << testCase.what;
        EXPECT_FLOAT_EQ(layout.lineHeight, 20.0f) << testCase.what;
        EXPECT_EQ(layout.font, &font) << testCase.what;
        // The tables list at most six quads, and some cases have more quads than they list.
        const size_t checked = testCase.quadX.size() < 6 ? testCase.quadX.size() : 6;
        for (size_t quad = 0; quad < checked; ++quad)
        {
            // The long word case lists the quads 0, 1, 2, 3, 12, 13.
            const int index =
                testCase.quads == 14 && quad >= 4 ? static_cast<int>(quad) + 8 : static_cast<int>(quad);
            EXPECT_FLOAT_EQ(QuadX(index), testCase.quadX[quad]) << testCase.what << " quad " << index;
            EXPECT_FLOAT_EQ(QuadY(index), testCase.quadY[quad]) << testCase.what << " quad " << index;
        }
    }
}

// Mirroring exchanges the start at 0 with the start at 100 - 20 = 80 and leaves the centred 40
// alone. With both alignment bits set, as in flags 3, a line is laid out like flags 1.
TEST_F(TextLayoutTest, MirrorSwapsLeftAndRightOnly)
{
    struct Case
    {
        int flags;
        bool mirror;
        float startX;
    };
    // "AB" is 20 wide in a 100 box.
    const Case cases[] = {
        {0, false, 0},  {0, true, 80}, {1, false, 80}, {1, true, 0},
        {3, false, 80}, {3, true, 0},  {2, false, 40}, {2, true, 40},
    };
    for (const Case& testCase : cases)
    {
        const TextLayout layout = Layout(u"AB", 100, testCase.flags, 0, testCase.mirror);
        ASSERT_EQ(layout.vertexCount, 8);
        EXPECT_FLOAT_EQ(QuadX(0), testCase.startX) << testCase.flags << " " << testCase.mirror;
        EXPECT_FLOAT_EQ(layout.bounds.min.x, testCase.startX) << testCase.flags << " " << testCase.mirror;
    }
}

TEST_F(TextLayoutTest, UnwrappedLine)
{
    // The width of 0 plays no part here. Three spaces advance 15 without making a quad.
    TextLayout spaces = Layout(u"   ", 0, 0, kTextUnwrapped);
    EXPECT_EQ(spaces.vertexCount, 0);
    EXPECT_FLOAT_EQ(spaces.bounds.max.x, 15.0f);
    EXPECT_FLOAT_EQ(spaces.bounds.max.y, 20.0f);
    // This path leaves the layout's line height at 0, although the bounds are a full 20 high. The
    // wrapping path fills both.
    EXPECT_FLOAT_EQ(spaces.lineHeight, 0.0f);

    // No wrapping, breaks and tabs are looked up as glyphs (inside the table:
    // empty quads that do not advance).
    TextLayout line = Layout(u"AB C\nD", 15, 0, kTextUnwrapped);
    // Five quads: A, B, C, the break and D. Only the space has none.
    EXPECT_EQ(line.vertexCount, 20);
    EXPECT_FLOAT_EQ(QuadX(2), 25.0f);
    // Quad 3 is the break and quad 4 is D. Both start at 35 because the break's empty glyph has no
    // width, and D then ends at 45.
    EXPECT_FLOAT_EQ(QuadX(3), 35.0f);
    EXPECT_FLOAT_EQ(QuadX(4), 35.0f);
    EXPECT_FLOAT_EQ(line.bounds.max.x, 45.0f);
    EXPECT_FLOAT_EQ(line.bounds.max.y, 20.0f);
}

TEST_F(TextLayoutTest, GlyphQuadVerticesAndTextureCoordinates)
{
    // 'B' is the rectangle (10, 0)-(20, 20) of a 256 x 128 texture.
    const float u1 = 10.0f / 256.0f;
    const float u2 = 20.0f / 256.0f;
    const float v1 = 0.0f;
    struct Case
    {
        int mode;
        float v2;
    };
    // The wrapping layout reads one texel row further down.
    const Case cases[] = {{kTextUnwrapped, 20.0f / 128.0f}, {0, 21.0f / 128.0f}};
    for (const Case& testCase : cases)
    {
        const TextLayout layout = Layout(u"B", 100, 0, testCase.mode);
        ASSERT_EQ(layout.vertexCount, 4);
        // The corners run bottom left, top left, top right, bottom right. Y grows upwards while v
        // grows down the texture, so the two bottom corners carry v2. The drawing tests rely on
        // this order when they take the top from float 6 and the right side from float 10.
        const std::vector<float> expected = {0,  0,  0, u1, testCase.v2, 0,  20, 0, u1, v1,
                                             10, 20, 0, u2, v1,          10, 0,  0, u2, testCase.v2};
        for (size_t index = 0; index < expected.size(); ++index)
        {
            EXPECT_FLOAT_EQ(storage[index], expected[index]) << testCase.mode << " float " << index;
        }
    }
}

TEST_F(TextLayoutTest, OneLetterWithEllipsisFitsItsStorage)
{
    // "A" in a 1-unit box: the letter alone, then three dots; 16 vertices in
    // storage sized for one character.
    std::vector<float> exact(TextLayoutVertexCapacity(1) * kTextFloatsPerVertex);
    TextLayout layout;
    layout.vertices = exact.data();
    // Counted in vertices, not floats. For one character it has to cover the letter and three
    // dots, 4 quads of 4 vertices.
    layout.vertexCapacity = TextLayoutVertexCapacity(1);
    LayoutTextWithFont(font, 1, false, layout, u"A", kTextEllipsis);
    EXPECT_EQ(layout.vertexCount, 16);
    // One letter and three dots of 10 each, far wider than the box: neither the letter nor the
    // ellipsis is dropped for lack of width.
    EXPECT_FLOAT_EQ(layout.bounds.max.x, 40.0f);

    // Storage too small for the ellipsis is never overrun.
    LogCapture log;
    // Room for the letter's 4 vertices and 2 more, which is not enough for a dot.
    std::vector<float> small(6 * kTextFloatsPerVertex);
    layout.vertices = small.data();
    layout.vertexCapacity = 6;
    // The layout is used a second time, so the 16 vertices of the first pass are cleared from its
    // count.
    layout.vertexCount = 0;
    LayoutTextWithFont(font, 1, false, layout, u"A", kTextEllipsis);
    // Quads are written whole or not at all. The dots that found no room are still measured, so
    // the bounds reach 40 as before.
    EXPECT_EQ(layout.vertexCount, 4);
    EXPECT_FLOAT_EQ(layout.bounds.max.x, 40.0f);
    EXPECT_NE(log.text.find("is full"), std::string::npos);
}

TEST(TextPlacement, AlignmentFlags)
{
    TextLayout layout;
    // The left edge is at 10 rather than 0, so that the cases show which bound each alignment
    // uses.
    layout.bounds = BoundingBox(Vector3{10, 0, 0}, Vector3{60, 20, 0});
    const TextRect rect{0, 0, 200, 101};
    struct Case
    {
        int flags;
        bool mirror;
        bool moves;
        float x;
        float y;
    };
    // Right alignment takes the right bound, 200 - 60 = 140, and centring uses both bounds, (200 -
    // 10 - 60) / 2 = 65. Top is 101 - 20 = 81, and the vertical middle of 40.5 is cut to 40. Flags
    // 3 stays at 0 here unless mirrored, unlike the line layout, which treats it as 1. Without an
    // alignment bit nothing moves, even when mirrored.
    const Case cases[] = {
        {0, false, false, 0, 0},
        {0, true, false, 0, 0},
        {kTextEllipsis | kTextUnwrapped, true, false, 0, 0},
        {1, false, true, 140, 0},
        {1, true, true, 0, 0},
        {2, false, true, 65, 0},
        {2, true, true, 65, 0},
        {3, false, true, 0, 0},
        {3, true, true, 140, 0},
        {4, false, true, 0, 81},
        {5, false, true, 140, 81},
        {8, false, true, 0, 0},
        {8, true, true, 140, 0},
        {12, false, true, 0, 40},
        {14, false, true, 65, 40},
    };
    for (const Case& testCase : cases)
    {
        layout.flags = testCase.flags;
        const TextPlacement placement = ComputeTextPlacement(layout, rect, testCase.mirror);
        EXPECT_EQ(placement.moves, testCase.moves) << testCase.flags << " " << testCase.mirror;
        EXPECT_FLOAT_EQ(placement.x, testCase.x) << testCase.flags << " " << testCase.mirror;
        EXPECT_FLOAT_EQ(placement.y, testCase.y) << testCase.flags << " " << testCase.mirror;
    }
}

TEST(TextReveal, TwoVerticesPerStep)
{
    struct Case
    {
        bool animText;
        float dt;
        int steps;
        bool appearAfter;
    };
    // 40 vertices: 20 steps, one per update that takes the timer below 0.
    const Case cases[] = {{true, 0.06f, 20, false}, {false, 0.06f, 0, true}, {false, 0.0f, 0, true}};
    for (const Case& testCase : cases)
    {
        TextReveal reveal;
        bool appear = true;
        int updates = 0;
        // Without animation the count never grows, so the limit of 100 updates is what ends the
        // loop in those cases.
        while (updates < 100 && reveal.revealedCount < 40)
        {
            reveal.Update(testCase.dt, appear, testCase.animText, 40);
            ++updates;
        }
        EXPECT_EQ(reveal.revealedCount, 2 * testCase.steps) << testCase.animText << " " << testCase.dt;
        // The last step clears the appear flag. Without animation the flag is left as it was, yet
        // IsPlaying is still false.
        EXPECT_EQ(appear, testCase.appearAfter);
        EXPECT_FALSE(reveal.IsPlaying(appear, testCase.animText, 40));
        if (!testCase.animText)
        {
            // Time is not used up while the animation is off, so a later start waits a full step.
            EXPECT_FLOAT_EQ(reveal.timer, TextReveal::kStep);
        }
    }
    // A step needs more than 0.05 s since the previous one.
    TextReveal reveal;
    bool appear = true;
    // 0.03 s leaves 0.02 s on the timer and reveals nothing. The second update takes it to -0.01
    // s, which reveals one step of two vertices.
    reveal.Update(0.03f, appear, true, 40);
    EXPECT_EQ(reveal.revealedCount, 0);
    EXPECT_TRUE(reveal.IsPlaying(appear, true, 40));
    reveal.Update(0.03f, appear, true, 40);
    EXPECT_EQ(reveal.revealedCount, 2);
}

// Records each batch it is asked to draw.
class cRecordingText : public cGraphicsTextBase
{
public:
    void DrawBatch(const TextColour& colour) override
    {
        // Stores a copy of the batch, vertices included, so that a later draw cannot change what
        // an earlier one recorded. Both lists grow together, and the same index belongs to the
        // same draw.
        drawn.push_back(GetBatch());
        colours.push_back(colour);
    }

    std::vector<TextBatch> drawn;
    std::vector<TextColour> colours;
};

TEST_F(TextLayoutTest, TextRendererFontsBatchesAndDrawText)
{
    // Declared outside the renderer's block so that it outlives the renderer, which holds a
    // reference to it.
    cResourceFont second("second_font", ResourceSource());
    cXmlNode element("resource");
    text_test::DeclareTestFont(element);
    second.ReadXml(&element);
    {
        cRecordingText text;
        text.SetFont(7, &font);
        text.SetFont(3, &second);
        // The fixture holds one reference and the renderer the other. The second font has only the
        // renderer's.
        EXPECT_EQ(font.GetReferenceCount(), 2);
        EXPECT_EQ(second.GetReferenceCount(), 1);

        text.SetFontNoFilter(3, true);
        EXPECT_FALSE(second.GetFilter());
        // An id that was never bound is ignored here, while choosing it as the current font leaves
        // no current font at all.
        text.SetFontNoFilter(99, true);
        text.SetCurrentFont(99);
        EXPECT_EQ(text.GetCurrentFont(), -1);

        // Nothing is drawn without a current font.
        text.DrawText(4, TextColour(), "%i", 5);
        EXPECT_TRUE(text.drawn.empty());

        // An unknown id falls back to the smallest id.
        LogCapture log;
        TextLayout layout;
        PrepareTextLayout(layout, storage, 2);
        layout.flags = 5;
        text.LayoutText(42, TextRect{0, 0, 100, 50}, layout, u"AB", 0, "menu/title");
        EXPECT_NE(log.text.find("Font : 42 , wasn't found for the text \"AB\" of \"menu/title\""),
                  std::string::npos)
            << log.text;
        // Once per id, however often, for whatever text and place it is
        // laid out; another id has its own record.
        for (int again = 0; again < 300; ++again)
        {
            text.LayoutText(42, TextRect{0, 0, 100, 50}, layout, u"AB", 0, "menu/title");
        }
        text.LayoutText(42, TextRect{0, 0, 100, 50}, layout, u"CD", 0, "menu/title");
        text.LayoutText(42, TextRect{0, 0, 100, 50}, layout, u"AB", 0, "level/goal");
        text.LayoutText(43, TextRect{0, 0, 100, 50}, layout, u"EF", 0, "level/goal");
        EXPECT_NE(log.text.find("Font : 43 , wasn't found for the text \"EF\" of \"level/goal\""),
                  std::string::npos)
            << log.text;
        // Seven different calls and the 300 repeats name only the ids 42 and 43, so exactly two
        // records may appear.
        size_t records = 0;
        for (size_t at = log.text.find("wasn't found"); at != std::string::npos;
             at = log.text.find("wasn't found", at + 1))
        {
            ++records;
        }
        EXPECT_EQ(records, 2u) << log.text;
        // The layout was last filled with "EF", so it is prepared again before the vertices are
        // compared.
        PrepareTextLayout(layout, storage, 2);
        layout.flags = 5;
        text.LayoutText(42, TextRect{0, 0, 100, 50}, layout, u"AB", 0, "menu/title");
        // Id 3 wins over 7 because it is smaller, although 7 was bound first.
        EXPECT_EQ(layout.font, &second);
        text.SetTextRect(TextRect{0, 0, 100, 50});
        text.DrawBlock(layout, TextColour{1, 0, 0, 0.5f});
        ASSERT_EQ(text.drawn.size(), 1u);
        EXPECT_EQ(text.drawn[0].font, &second);
        EXPECT_EQ(text.drawn[0].vertexCount, 8);
        // Two quads of 20 floats; storage may be larger than what was used.
        EXPECT_EQ(text.drawn[0].vertices, std::vector<float>(storage.begin(), storage.begin() + 40));
        EXPECT_TRUE(text.drawn[0].placement.moves);
        // The layout has already pushed the line to the right edge, so its right bound is 100 and
        // the placement adds 100 - 100 = 0. Only the top alignment moves the block, by 50 - 20 =
        // 30.
        EXPECT_FLOAT_EQ(text.drawn[0].placement.x, 0.0f);
        EXPECT_FLOAT_EQ(text.drawn[0].placement.y, 30.0f);
        EXPECT_FLOAT_EQ(text.colours[0].alpha, 0.5f);

        // The frame-rate line's call: top left of the screen, unwrapped.
        text.SetTextRect(TextRect{0, 0, 1024, 768});
        text.SetCurrentFont(7);
        text.DrawText(4, TextColour(), "A%sB", " ");
        ASSERT_EQ(text.drawn.size(), 2u);
        EXPECT_EQ(text.drawn[1].font, &font);
        EXPECT_EQ(text.drawn[1].vertexCount, 8);
        // Float 20 is the left x of the second quad. B starts at 15, after the 10 of A and the 5
        // of the space.
        EXPECT_FLOAT_EQ(text.drawn[1].vertices[20], 15.0f);
        EXPECT_FLOAT_EQ(text.drawn[1].placement.y, 748.0f);

        // Rebinding an id releases the previous font.
        text.SetFont(3, &font);
        // Nothing else held this font, so its count drops to 0. The first font is now bound under
        // both 3 and 7, which with the fixture's own reference makes 3.
        EXPECT_EQ(second.GetReferenceCount(), 0);
        EXPECT_EQ(font.GetReferenceCount(), 3);
    }
    // Destroying the renderer released both of its bindings, leaving the fixture's reference for
    // TearDown.
    EXPECT_EQ(font.GetReferenceCount(), 1);
}

} // namespace
