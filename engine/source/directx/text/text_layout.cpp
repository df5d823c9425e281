/*
 * Turns text into textured glyph quads and places them in a rectangle. LayoutTextWithFont lays the
 * text out on one line or splits it into tokens and wraps them, and a QuadWriter writes the
 * vertices into storage the caller supplies and counts them. The resulting bounds and flags go to
 * ComputeTextPlacement, which gives the offset for the whole block. cGraphicsTextBase holds the
 * font references by id and fills one batch (vertices, font, placement) that DrawBatch then draws,
 * so these three have to be set before that call.
 */
#include "engine/source/directx/text/text_layout.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/source/core/string_utils.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"

namespace
{

bool IsBlankUnit(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

bool IsBreakUnit(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// The text up to its first zero code unit.
std::u16string_view UpToZero(std::u16string_view text)
{
    const size_t zero = text.find(u'\0');
    return zero == std::u16string_view::npos ? text : text.substr(0, zero);
}

// Rectangle widths in 64 bits: a font read from data may hold any values.
float GlyphWidth(const FontGlyph& glyph)
{
    return static_cast<float>(static_cast<int64_t>(glyph.x2) - glyph.x1);
}

// Writes glyph quads into the layout's storage, never past its capacity.
class QuadWriter
{
public:
    QuadWriter(cResourceFont& font, TextLayout& layout, bool wrapping) : out(layout), wrap(wrapping)
    {
        scale = font.GetScale();
        lineHeight = static_cast<float>(font.GetLineHeight()) * scale;
        int width = 0;
        int height = 0;
        // Without a texture the quads still take their places; their
        // texture coordinates stay 0.
        if (font.GetTextureSize(width, height))
        {
            inverseWidth = 1.0f / static_cast<float>(width);
            inverseHeight = 1.0f / static_cast<float>(height);
        }
    }

    // Emits the glyph with its left edge at pen + left and answers the pen
    // after it.
    float Emit(const FontGlyph& glyph, float pen, float baseY)
    {
        const float x0 = pen + glyph.left;
        const float x1 = x0 + GlyphWidth(glyph) * scale;
        // Only the writing depends on the room left. The pen moves on either way, so the bounds
        // cover the whole text even when quads are dropped.
        if (out.vertices != nullptr &&
            static_cast<size_t>(out.vertexCount) + kTextVerticesPerGlyph <= out.vertexCapacity)
        {
            const float tu1 = static_cast<float>(glyph.x1) * inverseWidth;
            const float tu2 = static_cast<float>(glyph.x2) * inverseWidth;
            const float tv1 = static_cast<float>(glyph.y1) * inverseHeight;
            // Wrapped text samples one texel row further down: y2 = 20 in a texture 256 high gives
            // 21/256, and 20/256 when unwrapped.
            const float tv2 =
                static_cast<float>(static_cast<int64_t>(glyph.y2) + (wrap ? 1 : 0)) * inverseHeight;
            // Layout y grows upwards and texture y downwards, so baseY goes with y2 and top with
            // y1. A quad is always one line height tall, whatever the height of its glyph
            // rectangle.
            const float top = baseY + lineHeight;
            const float quad[kTextVerticesPerGlyph * kTextFloatsPerVertex] = {
                x0, baseY, 0.0f, tu1, tv2, x0, top,   0.0f, tu1, tv1,
                x1, top,   0.0f, tu2, tv1, x1, baseY, 0.0f, tu2, tv2,
            };
            std::copy(std::begin(quad), std::end(quad),
                      out.vertices + static_cast<size_t>(out.vertexCount) * kTextFloatsPerVertex);
            out.vertexCount += kTextVerticesPerGlyph;
        }
        else if (!full)
        {
            // Logged once per writer, not for every glyph that finds no room.
            full = true;
            LOGF(1, "text layout storage of %zu vertices is full", out.vertexCapacity);
        }
        // Only the rectangle is scaled, not the space around it. Pen 5, left 1, width 10, scale 2
        // and right 1 give x0 = 6, x1 = 26 and a new pen of 27.
        return x1 + glyph.right;
    }

    float GetLineHeight() const { return lineHeight; }

private:
    // Held by reference: the vertex count grows in the caller's layout while the writer works.
    TextLayout& out;
    bool wrap;
    bool full = false;
    float scale = 1.0f;
    float lineHeight = 0.0f;
    float inverseWidth = 0.0f;
    float inverseHeight = 0.0f;
};

// A glyph's advance while measuring: codes beyond the table count as glyph 0.
float MeasureUnit(const std::vector<FontGlyph>& glyphs, char16_t unit, float scale)
{
    // An empty table has no glyph 0 to fall back on.
    if (glyphs.empty())
    {
        return 0.0f;
    }
    const FontGlyph& glyph = unit < glyphs.size() ? glyphs[unit] : glyphs[0];
    return GlyphWidth(glyph) * scale + glyph.left + glyph.right;
}

// Puts everything on one line at y 0. Only the blank uses the space width; a tab or line break is
// looked up in the glyph table like a letter, and codes beyond the table are skipped without
// moving the pen.
void LayoutUnwrapped(cResourceFont& font, TextLayout& out, std::u16string_view text)
{
    const std::vector<FontGlyph>& glyphs = font.GetGlyphs();
    QuadWriter writer(font, out, false);
    float pen = 0.0f;
    for (char16_t unit : text)
    {
        if (unit == u' ')
        {
            pen += static_cast<float>(font.GetSpaceWidth());
        }
        else if (unit < glyphs.size())
        {
            pen = writer.Emit(glyphs[unit], pen, 0.0f);
        }
    }
    // Negative side spaces can bring the pen below 0; the maximum keeps the box from turning
    // inside out.
    out.bounds =
        BoundingBox(Vector3{0.0f, 0.0f, 0.0f}, Vector3{std::max(pen, 0.0f), writer.GetLineHeight(), 0.0f});
}

// One line of wrapped text; width is the sum of its tokens' widths and decides both the wrapping
// and the alignment.
struct TextLine
{
    std::vector<TextToken> tokens;
    float width = 0.0f;
};

// Kept at namespace scope because the ellipsis token points to these characters instead of copying
// them.
const char16_t kEllipsis[] = u"...";

// Works in three passes: measure each token, fill lines greedily up to maxWidth, then write the
// quads once the number of lines is known, since a line's height above 0 depends on how many
// follow it. With ellipsis set the result is a single line, cut at the first break or at the first
// token that does not fit.
void LayoutWrapped(cResourceFont& font, float maxWidth, bool mirror, TextLayout& out,
                   std::u16string_view text, bool ellipsis)
{
    const std::vector<FontGlyph>& glyphs = font.GetGlyphs();
    const float scale = font.GetScale();
    const float spaceWidth = static_cast<float>(font.GetSpaceWidth());

    // The tokenizer reads up to a terminating zero.
    const std::u16string terminated(text);
    std::vector<TextToken> tokens;
    // The tokens point into the terminated copy, which therefore has to live until the quads are
    // written.
    SplitTextTokens(terminated.c_str(), tokens);
    for (TextToken& token : tokens)
    {
        if (token.isBreak)
        {
            continue;
        }
        if (token.isBlank)
        {
            // A tab counts like a blank: three of them with a space width of 4 are 12 units wide,
            // without the font's scale.
            token.width = static_cast<float>(token.count) * spaceWidth;
            continue;
        }
        for (int index = 0; index < token.count; ++index)
        {
            token.width += MeasureUnit(glyphs, token.first[index], scale);
        }
    }

    TextToken ellipsisToken;
    ellipsisToken.count = 3;
    ellipsisToken.first = kEllipsis;
    ellipsisToken.width = 3.0f * MeasureUnit(glyphs, u'.', scale);

    // There is a line from the start, so empty text still gets bounds one line high.
    std::vector<TextLine> lines(1);
    // The index moves only when a token is placed or dropped; otherwise the same token is tried
    // again on a new line.
    for (size_t index = 0; index < tokens.size();)
    {
        const TextToken& token = tokens[index];
        TextLine& line = lines.back();
        if (token.isBreak)
        {
            if (ellipsis)
            {
                line.tokens.push_back(ellipsisToken);
                line.width += ellipsisToken.width;
                break;
            }
            lines.emplace_back();
            ++index;
            continue;
        }
        // The comparison is strict: with maxWidth 100 and 60 used, a word 40 wide does not fit.
        if (maxWidth > line.width + token.width)
        {
            line.tokens.push_back(token);
            line.width += token.width;
            ++index;
            continue;
        }
        // A token wider than the whole line is accepted when nothing takes up width yet. Without
        // this it would be tried on new lines forever.
        if (line.width == 0.0f)
        {
            line.tokens.push_back(token);
            line.width += token.width;
            ++index;
        }
        else if (token.isBlank)
        {
            // A blank run at the wrapping point is dropped, so the next line does not start
            // indented.
            ++index;
        }
        // A word that does not fit is tried again on the next line.
        if (ellipsis)
        {
            // The ellipsis is added without a check against maxWidth, so the line may end up wider
            // than that.
            line.tokens.push_back(ellipsisToken);
            line.width += ellipsisToken.width;
            break;
        }
        lines.emplace_back();
    }

    QuadWriter writer(font, out, true);
    const float lineHeight = writer.GetLineHeight();
    const size_t lineCount = lines.size();
    float minX = 0.0f;
    float maxX = 0.0f;
    for (size_t lineIndex = 0; lineIndex < lineCount; ++lineIndex)
    {
        const TextLine& line = lines[lineIndex];
        // Negative for a line wider than maxWidth; a right-aligned or centred line then starts
        // left of 0.
        const float spare = maxWidth - line.width;
        float startX = 0.0f;
        // Values 1 and 3 align right, 2 centres and 0 aligns left; mirror swaps left and right but
        // not the centre. With maxWidth 100 and a line of 80, the line starts at 20, 10 or 0.
        switch (out.flags & kTextAlignHorizontalMask)
        {
        case 1:
        case 3:
            startX = mirror ? 0.0f : spare;
            break;
        case 2:
            startX = spare * 0.5f;
            break;
        default:
            startX = mirror ? spare : 0.0f;
            break;
        }
        // The first line sets the minimum instead of being compared with the initial 0, which
        // would hide that all lines start further right.
        minX = lineIndex == 0 ? startX : std::min(minX, startX);
        // The last line stands at 0 and earlier ones above it: three lines of height 20 get 40, 20
        // and 0.
        const float baseY = static_cast<float>(lineCount - 1 - lineIndex) * lineHeight;
        float pen = startX;
        for (const TextToken& token : line.tokens)
        {
            if (token.isBlank)
            {
                pen += token.width;
                continue;
            }
            for (int index = 0; index < token.count; ++index)
            {
                const char16_t unit = token.first[index];
                if (unit < glyphs.size())
                {
                    pen = writer.Emit(glyphs[unit], pen, baseY);
                }
            }
        }
        maxX = std::max(maxX, pen);
    }
    // The left edge is the smallest line start, which ComputeTextPlacement needs to avoid aligning
    // the block twice.
    out.bounds = BoundingBox(Vector3{minX, 0.0f, 0.0f},
                             Vector3{maxX, static_cast<float>(lineCount) * lineHeight, 0.0f});
    out.lineHeight = lineHeight;
}

} // namespace

// Gives the layout zeroed storage for the given number of characters. The layout keeps a bare
// pointer into the vector, so the vector must outlive it and must not be resized while it is in
// use.
void PrepareTextLayout(TextLayout& layout, std::vector<float>& storage, size_t characters)
{
    const size_t capacity = TextLayoutVertexCapacity(characters);
    storage.assign(capacity * kTextFloatsPerVertex, 0.0f);
    layout.vertices = storage.data();
    layout.vertexCapacity = capacity;
    layout.vertexCount = 0;
}

// Splits the text into words, runs of blanks and single line breaks without copying: tokens point
// into the text, which must outlive them. "a  b\n\n" gives a word, one blank token of count 2, a
// word and two breaks.
void SplitTextTokens(const char16_t* text, std::vector<TextToken>& tokens)
{
    tokens.clear();
    if (text == nullptr)
    {
        return;
    }
    const char16_t* at = text;
    while (*at != u'\0')
    {
        TextToken token;
        token.first = at;
        if (IsBreakUnit(*at))
        {
            token.isBreak = true;
            ++at;
        }
        else if (IsBlankUnit(*at))
        {
            token.isBlank = true;
            // Needs no test for the end, as the terminating zero is not a blank.
            while (IsBlankUnit(*at))
            {
                ++at;
            }
        }
        else
        {
            while (*at != u'\0' && !IsBlankUnit(*at) && !IsBreakUnit(*at))
            {
                ++at;
            }
        }
        token.count = static_cast<int>(at - token.first);
        tokens.push_back(token);
    }
}

// Fills the quads, bounds and font of the layout. The caller sets the storage and vertexCount
// first, because quads are added after the existing count, and for wrapped text also the flags,
// which align each line. Text after a zero code unit is ignored.
void LayoutTextWithFont(cResourceFont& font, float maxWidth, bool mirror, TextLayout& out,
                        std::u16string_view text, int mode)
{
    out.font = &font;
    text = UpToZero(text);
    if ((mode & kTextUnwrapped) != 0)
    {
        LayoutUnwrapped(font, out, text);
    }
    else
    {
        LayoutWrapped(font, maxWidth, mirror, out, text, (mode & kTextEllipsis) != 0);
    }
}

void TextReveal::Update(float dt, bool& appearText, bool animText, int vertexCount)
{
    // With animText off, only a call with dt 0 gets past this test.
    if (!appearText || (!animText && dt != 0.0f) || revealedCount >= vertexCount)
    {
        return;
    }
    timer -= dt;
    if (timer < 0.0f)
    {
        // The timer restarts at a full step and the overshoot is dropped, so one call reveals at
        // most one step of 2, however large dt is.
        timer = kStep;
        revealedCount += 2;
    }
    if (revealedCount >= vertexCount)
    {
        // The caller's flag is cleared once the count has reached the end, which makes later calls
        // return at the top.
        appearText = false;
    }
}

TextPlacement ComputeTextPlacement(const TextLayout& layout, const TextRect& rect, bool mirror)
{
    TextPlacement placement;
    const int flags = layout.flags;
    // Without alignment flags the placement keeps its defaults and moves is not set.
    if ((flags & (kTextAlignHorizontalMask | kTextAlignVerticalMask)) == 0)
    {
        return placement;
    }
    placement.moves = true;
    const float minX = layout.bounds.min.x;
    const float maxX = layout.bounds.max.x;
    const float width = maxX - minX;
    const float height = layout.bounds.max.y - layout.bounds.min.y;
    switch (flags & kTextAlignHorizontalMask)
    {
    case 1:
        // Lines the right edge of the bounds up with x2. Bounds ending at 80 move by 120 in a
        // rectangle ending at 200; wrapped text that already ends at 200 moves by 0.
        placement.x = mirror ? 0.0f : static_cast<float>(rect.x2) - maxX;
        break;
    case 2:
        // Subtracting minX takes out the shift wrapping has already applied: bounds 30 to 70 in a
        // rectangle 100 wide give (100 - 40) * 0.5 - 30 = 0.
        placement.x = (static_cast<float>(static_cast<int64_t>(rect.x2) - rect.x1) - width) * 0.5f - minX;
        break;
    default:
        placement.x = mirror ? static_cast<float>(rect.x2) - maxX : 0.0f;
        break;
    }
    switch (flags & kTextAlignVerticalMask)
    {
    case 4:
        placement.y = static_cast<float>(rect.y2) - height;
        break;
    case 12:
    {
        // The rectangle's half in whole pixels.
        const int64_t halfHeight = (static_cast<int64_t>(rect.y2) - rect.y1) / 2;
        // For y 0 to 101 and a text 40 high this is 50 - 20 = 30.
        placement.y = static_cast<float>(halfHeight) - layout.bounds.max.y * 0.5f;
        break;
    }
    default:
        break;
    }
    return placement;
}

cGraphicsTextBase::cGraphicsTextBase() = default;

// Gives back the references SetFont took.
cGraphicsTextBase::~cGraphicsTextBase()
{
    for (auto& entry : fonts)
    {
        ReleaseResource(entry.second);
        entry.second = nullptr;
    }
    fonts.clear();
}

void cGraphicsTextBase::AddQuads(const float* vertices, int count, bool alreadyInBuffer)
{
    // The vertices were written in place through LockBatch, so there is nothing to copy.
    if (alreadyInBuffer)
    {
        return;
    }
    // Null vertices or a count of 0 or less empty the batch, so nothing from an earlier block
    // remains in it.
    const size_t floats =
        vertices != nullptr && count > 0 ? static_cast<size_t>(count) * kTextFloatsPerVertex : 0;
    batch.vertices.assign(vertices, vertices + floats);
    batch.vertexCount = floats != 0 ? count : 0;
}

void cGraphicsTextBase::DrawBlock(const TextLayout& layout, const TextColour& colour)
{
    AddQuads(layout.vertices, layout.vertexCount, false);
    batch.font = layout.font;
    PlaceBlock(layout);
    DrawBatch(colour);
}

// Takes the new reference before dropping the old one, so setting the same font again cannot
// release its last reference in between. A null font leaves the id in the map with an empty entry.
void cGraphicsTextBase::SetFont(int id, cResourceFont* font)
{
    if (font != nullptr)
    {
        AddRefResource(font);
    }
    cResourceFont*& entry = fonts[id];
    cResourceFont* previous = entry;
    entry = font;
    if (previous != nullptr)
    {
        ReleaseResource(previous);
    }
}

void cGraphicsTextBase::SetFontNoFilter(int id, bool noFilter)
{
    auto found = fonts.find(id);
    if (found != fonts.end() && found->second != nullptr)
    {
        // The filter belongs to the font resource, so the change reaches every id and every other
        // user that shares it.
        found->second->SetFilter(!noFilter);
    }
}

void cGraphicsTextBase::SetCurrentFont(int id)
{
    // An unknown id becomes -1, on which DrawText draws nothing.
    currentFont = fonts.count(id) != 0 ? id : -1;
}

cResourceFont* cGraphicsTextBase::GetFont(int id) const
{
    auto found = fonts.find(id);
    return found != fonts.end() ? found->second : nullptr;
}

namespace
{

// Logs a missing font once per id, naming the first text and place that
// wanted it: a configuration without its fonts would otherwise give a
// record for every text of every screen.
void ReportMissingFont(int fontId, std::u16string_view text, std::string_view where)
{
    // Enough of the text to tell it by.
    constexpr size_t kTextKept = 64;
    // Shared by all text objects and guarded by the mutex, so an id is reported once per run of
    // the program whichever object or thread asks first.
    static std::mutex lock;
    static std::set<int> reported;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!reported.insert(fontId).second)
        {
            return;
        }
    }
    std::string shown;
    WideToUtf8Into(std::u16string(text.substr(0, kTextKept)), shown);
    // The place is printed with an explicit length because a string_view need not end in a zero.
    LOGF(0, "Font : %i , wasn't found for the text \"%s%s\" of \"%.*s\"; its texts use another font", fontId,
         shown.c_str(), text.size() > kTextKept ? "..." : "", static_cast<int>(where.size()), where.data());
}

} // namespace

// Lays out with the font of the id, or with the first entry of the map when that one is missing.
// If this gives no font either, the layout gets a null font and empty bounds and its vertex count
// is left as it was.
void cGraphicsTextBase::LayoutText(int fontId, const TextRect& rect, TextLayout& out,
                                   std::u16string_view text, int mode, std::string_view where)
{
    cResourceFont* font = GetFont(fontId);
    if (font == nullptr)
    {
        ReportMissingFont(fontId, text, where);
        font = fonts.empty() ? nullptr : fonts.begin()->second;
    }
    if (font == nullptr)
    {
        out.font = nullptr;
        out.bounds = BoundingBox(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
        return;
    }
    LayoutTextWithFont(*font, static_cast<float>(static_cast<int64_t>(rect.x2) - rect.x1), mirror, out, text,
                       mode);
}

void cGraphicsTextBase::PlaceBlock(const TextLayout& layout)
{
    batch.placement = ComputeTextPlacement(layout, textRect, mirror);
}

// Hands out zeroed room for the vertices; the batch counts as empty until UnlockBatch. The pointer
// is good only until the batch's vertices are resized or assigned again, and it may be null for a
// count of 0.
float* cGraphicsTextBase::LockBatch(int vertexCount)
{
    batch.vertices.assign(static_cast<size_t>(std::max(vertexCount, 0)) * kTextFloatsPerVertex, 0.0f);
    batch.vertexCount = 0;
    return batch.vertices.data();
}

// Cuts the batch to what was really written. The count must not be negative, and a count above the
// locked one would add zeroed vertices.
void cGraphicsTextBase::UnlockBatch(int vertexCount)
{
    batch.vertexCount = vertexCount;
    batch.vertices.resize(static_cast<size_t>(vertexCount) * kTextFloatsPerVertex);
}

// Formats, lays out and draws one unwrapped line in the current font, writing the quads straight
// into the batch instead of going through AddQuads.
void cGraphicsTextBase::DrawText(int placementFlags, const TextColour& colour, const char* format, ...)
{
    if (currentFont < 0 || format == nullptr)
    {
        return;
    }
    // Up to three bytes a code unit, so the cut below sees the whole text
    // that fits.
    char utf8[kFormatBufferCharacters * 3];
    va_list arguments;
    va_start(arguments, format);
    // Longer output is cut at the buffer's end and still terminated; a negative result is a
    // formatting error and draws nothing.
    const int written = std::vsnprintf(utf8, sizeof(utf8), format, arguments);
    va_end(arguments);
    if (written < 0)
    {
        return;
    }
    std::u16string text = Utf8ToWide(utf8);
    if (text.size() > static_cast<size_t>(kFormatBufferCharacters - 1))
    {
        text.resize(kFormatBufferCharacters - 1);
    }
    // An unwrapped line writes at most four vertices a code unit.
    const int capacity = static_cast<int>(TextLayoutVertexCapacity(text.size()));
    float* vertices = LockBatch(capacity);
    if (vertices == nullptr)
    {
        return;
    }
    TextLayout layout;
    layout.vertices = vertices;
    layout.vertexCapacity = static_cast<size_t>(capacity);
    layout.flags = placementFlags;
    // Has to run between LockBatch and UnlockBatch, as it writes through the locked pointer and
    // yields the count that UnlockBatch needs.
    LayoutText(currentFont, textRect, layout, text, kTextUnwrapped);
    UnlockBatch(layout.vertexCount);
    // Taken from the layout and not from currentFont, because LayoutText may have used another
    // font.
    batch.font = layout.font;
    PlaceBlock(layout);
    DrawBatch(colour);
}
