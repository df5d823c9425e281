#pragma once

// Laying wide text out into glyph quads, and the device-independent half of
// the text renderer: the font table, block placement and the batch that
// the device half draws.
//
// A glyph quad is four vertices of five floats (x, y, z, u, v) in a local
// frame whose y axis points up: bottom-left, top-left, top-right,
// bottom-right. Every quad is one line high.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/math/bounding_box.h"

class cResourceFont;

// Layout and placement flags.
constexpr int kTextAlignRight = 1;
constexpr int kTextAlignCenter = 2;
constexpr int kTextAlignHorizontalMask = 3;
constexpr int kTextAlignTop = 4;
constexpr int kTextAlignMiddle = 12;
constexpr int kTextAlignVerticalMask = 12;
// Single line ending in "..." at the first line break or overflow.
constexpr int kTextEllipsis = 0x10;
// Unwrapped single line; the rectangle's width is not used.
constexpr int kTextUnwrapped = 0x40;

constexpr int kTextFloatsPerVertex = 5;
constexpr int kTextVerticesPerGlyph = 4;
// The ellipsis adds up to three glyphs.
constexpr int kTextEllipsisVertices = 12;

// Vertices a layout of a text of that many code units may write.
constexpr size_t TextLayoutVertexCapacity(size_t characters)
{
    return kTextVerticesPerGlyph * characters + kTextEllipsisVertices;
}

// A laid-out block of text. The caller owns the vertex storage.
struct TextLayout
{
    // The font the block was laid out with (no reference held).
    cResourceFont* font = nullptr;
    // 5 floats a vertex.
    float* vertices = nullptr;
    // Vertices the storage holds: the layout never writes more.
    size_t vertexCapacity = 0;
    BoundingBox bounds;
    // 4 x the glyphs written.
    int vertexCount = 0;
    // Font line height x scale; written by the wrapping layout only.
    float lineHeight = 0.0f;
    int flags = 0;
};

// Points the layout at storage sized for the text (and an ellipsis), and
// sets its vertex count to 0.
void PrepareTextLayout(TextLayout& layout, std::vector<float>& storage, size_t characters);

// One token of the wrapping layout.
struct TextToken
{
    // One CR or one LF.
    bool isBreak = false;
    // A run of spaces and tabs.
    bool isBlank = false;
    int count = 0;
    const char16_t* first = nullptr;
    float width = 0.0f;
};

// Splits a zero-terminated text: CR and LF are breaks of their own, a run of
// spaces and tabs is a blank, anything else runs to the next space, tab, CR,
// LF or the end.
void SplitTextTokens(const char16_t* text, std::vector<TextToken>& tokens);

// Lays the text out with the font (see the algorithm in text_layout.cpp).
// The text ends at its first zero code unit. The layout's vertex storage,
// capacity and flags are the caller's; its count grows by 4 per glyph.
// mode: kTextUnwrapped, kTextEllipsis or 0. maxWidth is the box width of the
// wrapping layout; mirror swaps left and right line alignment.
void LayoutTextWithFont(cResourceFont& font, float maxWidth, bool mirror, TextLayout& out,
                        std::u16string_view text, int mode);

// The appear animation of a laid-out text: every 0.05 s of update time two
// more vertices count as revealed.
struct TextReveal
{
    static constexpr float kStep = 0.05f;

    int revealedCount = 0;
    float timer = kStep;

    void Restart()
    {
        revealedCount = 0;
        timer = kStep;
    }

    // One step at most per call. Works only while appearText is set and
    // either animText is set or dt is 0; clears appearText once the count
    // reaches vertexCount.
    void Update(float dt, bool& appearText, bool animText, int vertexCount);

    bool IsPlaying(bool appearText, bool animText, int vertexCount) const
    {
        return appearText && animText && revealedCount < vertexCount;
    }
};

// The translation a block gets inside the text rectangle.
struct TextPlacement
{
    // False: the world transform is left as it is.
    bool moves = false;
    float x = 0.0f;
    float y = 0.0f;
};

struct TextRect
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// Tint: red, green, blue, alpha, 0..1.
struct TextColour
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

TextPlacement ComputeTextPlacement(const TextLayout& layout, const TextRect& rect, bool mirror);

// What the device half draws: the quads of one font texture, and where the
// block goes.
struct TextBatch
{
    // Whose texture the quads sample (null: nothing to draw with).
    cResourceFont* font = nullptr;
    // The text vertex buffer's contents, 5 floats a vertex.
    std::vector<float> vertices;
    int vertexCount = 0;
    TextPlacement placement;
};

class cGraphicsTextBase
{
public:
    cGraphicsTextBase();

    // Draws what the batch holds, tinted by the colour.
    virtual void DrawBatch(const TextColour& colour) = 0;
    // Unless alreadyInBuffer, replaces the batch's vertices with the count
    // vertices.
    virtual void AddQuads(const float* vertices, int count, bool alreadyInBuffer);
    // Releases every font.
    virtual ~cGraphicsTextBase();
    // The block's vertices into the batch, its placement, then the draw.
    virtual void DrawBlock(const TextLayout& layout, const TextColour& colour);

    cGraphicsTextBase(const cGraphicsTextBase&) = delete;
    cGraphicsTextBase& operator=(const cGraphicsTextBase&) = delete;

    // table[id] = font (null binds an empty font); the new font gets its
    // reference before the previous one of that id is released.
    void SetFont(int id, cResourceFont* font);
    // filter = !noFilter on the font of a known id.
    void SetFontNoFilter(int id, bool noFilter);
    // The id when the table has it, else -1.
    void SetCurrentFont(int id);

    int GetCurrentFont() const { return currentFont; }

    // The font bound to the id (null when none or empty).
    cResourceFont* GetFont(int id) const;

    // Lays the text out with the font of that id; an unknown id is logged
    // and the font of the smallest id is used. Nothing is written without a
    // font. The wrap width is x2 - x1. The record names the text and `where`
    // (the object showing it) and is written once per id, text and place,
    // not on every layout.
    void LayoutText(int fontId, const TextRect& rect, TextLayout& out, std::u16string_view text, int mode,
                    std::string_view where = {});

    // Computes the block's placement for the text rectangle and the mirror
    // flag and keeps it in the batch; the device half applies it to the
    // world transform.
    virtual void PlaceBlock(const TextLayout& layout);

    // printf-style formatting (UTF-8, cut at 999 code units) and immediate
    // drawing with the current font, unwrapped, with the placement flags.
    void DrawText(int placementFlags, const TextColour& colour, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    void SetTextRect(const TextRect& rect) { textRect = rect; }

    const TextRect& GetTextRect() const { return textRect; }

    void SetMirror(bool value) { mirror = value; }

    bool IsMirrored() const { return mirror; }

    const TextBatch& GetBatch() const { return batch; }

    static constexpr int kFormatBufferCharacters = 1000;

protected:
    // Room for the count vertices of DrawText; null when there is none.
    virtual float* LockBatch(int vertexCount);
    // The count vertices written since LockBatch are the batch.
    virtual void UnlockBatch(int vertexCount);

    TextBatch batch;

private:
    std::map<int, cResourceFont*> fonts;
    int currentFont = -1;
    TextRect textRect{0, 0, 1024, 768};
    bool mirror = false;
};
