/*
 * Moves bitmap fonts between a FontRecord and its two stored forms: ReadFontXml fills a record
 * from a declaring element, while ReadFontRecord and WriteFontRecord handle the packed bytes and
 * must agree field by field. A cResourceFont owns one record. Its Load refreshes the record from
 * the source when there are bytes, then looks up the named texture through textureAccess and holds
 * one reference, which Unload gives back. SetFontTextureAccess therefore has to run before Load
 * for a font to get its texture.
 */
#include "engine/source/directx/text/resource_font.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/source/core/binary_reader.h"
#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

// Both function pointers start null, so Load and GetTextureSize test them before calling.
FontTextureAccess textureAccess;

// Shifting fixes the byte order whatever the host's is: 0x00000102 is written as 02 01 00 00.
void WriteU32(cStream& stream, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(bytes, 4);
}

void WriteI32(cStream& stream, int32_t value)
{
    WriteU32(stream, static_cast<uint32_t>(value));
}

void WriteF32(cStream& stream, float value)
{
    // The bit pattern is copied, not the value converted: 1.0f becomes 0x3F800000 and is stored as
    // 00 00 80 3F.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteU32(stream, bits);
}

// Four i32 and two f32 fields, 6 * 4 = 24 bytes. It has to change together with the glyph loops in
// ReadRecord and WriteFontRecord, as ReadCount checks the glyph count with it.
constexpr size_t kGlyphBytes = 24;

bool ReadRecord(cBinaryReader& reader, FontRecord& record)
{
    record.textureName = reader.ReadString("texture name");
    record.lineHeight = reader.ReadI32("line height");
    const uint32_t glyphCount = reader.ReadCount(kGlyphBytes, "glyphs");
    // This check and the Failed test come before the resize, so a damaged count cannot ask for a
    // huge table.
    if (glyphCount > kMaxFontGlyphs)
    {
        reader.Fail("glyph count");
    }
    if (reader.Failed())
    {
        return false;
    }
    record.glyphs.resize(glyphCount);
    for (FontGlyph& glyph : record.glyphs)
    {
        glyph.x1 = reader.ReadI32("glyph");
        glyph.y1 = reader.ReadI32("glyph");
        glyph.x2 = reader.ReadI32("glyph");
        glyph.y2 = reader.ReadI32("glyph");
        glyph.left = reader.ReadF32("glyph");
        glyph.right = reader.ReadF32("glyph");
    }
    record.spaceWidth = reader.ReadI32("space width");
    record.scale = reader.ReadF32("scale");
    record.upper = reader.ReadBool("upper");
    return !reader.Failed();
}

// atoi's reading (leading blanks, a sign, digits; 0 without digits), but an
// out-of-range value is clamped instead of undefined.
int ParseInt(const std::string& text)
{
    // strtol itself stops at the limits of long; the clamp does the rest where long is wider than
    // int.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Null means the attribute is absent, which callers tell apart from an empty value. The pointer
// leads into the node and lives no longer than it does.
const std::string* Attribute(const cXmlNode& element, const char* attributeName)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    return attribute != nullptr ? &attribute->value : nullptr;
}

void ReadSymbol(const cXmlNode& symbol, FontRecord& record)
{
    const std::string* code = Attribute(symbol, "char");
    const std::string* rect = Attribute(symbol, "rect");
    if (code == nullptr || rect == nullptr)
    {
        LOGF(1, "font symbol without char or rect skipped");
        return;
    }
    const int codeUnit = ParseInt(*code);
    if (codeUnit < 0 || static_cast<size_t>(codeUnit) >= kMaxFontGlyphs)
    {
        LOGF(1, "font symbol with char %i skipped", codeUnit);
        return;
    }
    // "%i %i %i %i": the numbers that parse, 0 from the first that does not.
    FontGlyph glyph;
    int32_t* fields[4] = {&glyph.x1, &glyph.y1, &glyph.x2, &glyph.y2};
    const char* at = rect->c_str();
    for (int32_t* field : fields)
    {
        char* end = nullptr;
        // Base 0 takes prefixes, unlike the decimal ParseInt: "0x10" reads as 16 and "010" as 8.
        const long value = std::strtol(at, &end, 0);
        if (end == at)
        {
            // No digits were found, so the remaining fields keep 0: "4 8 x 9" gives x1 = 4, y1 =
            // 8, x2 = 0, y2 = 0.
            break;
        }
        *field = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
        at = end;
    }
    const std::string* left = Attribute(symbol, "left");
    const std::string* right = Attribute(symbol, "right");
    glyph.left = left != nullptr ? StringToFloat(*left) : 0.0f;
    glyph.right = right != nullptr ? StringToFloat(*right) : 0.0f;
    // The table only grows here: code 300 on a table of 256 makes it 301 long, and the codes
    // between get empty glyphs.
    if (static_cast<size_t>(codeUnit) >= record.glyphs.size())
    {
        record.glyphs.resize(static_cast<size_t>(codeUnit) + 1);
    }
    // A later symbol with the same code replaces the earlier glyph, but the line height below
    // keeps the tallest rectangle met so far.
    record.glyphs[static_cast<size_t>(codeUnit)] = glyph;
    // Taken in 64 bits because the difference of two extreme int32 values does not fit in 32.
    const int64_t height = static_cast<int64_t>(glyph.y2) - glyph.y1;
    record.lineHeight = static_cast<int32_t>(
        std::clamp<int64_t>(std::max<int64_t>(record.lineHeight, height), INT32_MIN, INT32_MAX));
}

} // namespace

void WriteFontRecord(cStream& stream, const FontRecord& record)
{
    WriteU32(stream, static_cast<uint32_t>(record.textureName.size()));
    stream.Write(record.textureName.data(), static_cast<uint32_t>(record.textureName.size()));
    WriteI32(stream, record.lineHeight);
    WriteU32(stream, static_cast<uint32_t>(record.glyphs.size()));
    for (const FontGlyph& glyph : record.glyphs)
    {
        WriteI32(stream, glyph.x1);
        WriteI32(stream, glyph.y1);
        WriteI32(stream, glyph.x2);
        WriteI32(stream, glyph.y2);
        WriteF32(stream, glyph.left);
        WriteF32(stream, glyph.right);
    }
    WriteI32(stream, record.spaceWidth);
    WriteF32(stream, record.scale);
    const uint8_t upper = record.upper ? 1 : 0;
    stream.Write(&upper, 1);
}

bool ReadFontRecord(const uint8_t* bytes, size_t size, FontRecord& record)
{
    cBinaryReader reader(bytes, size);
    if (!ReadRecord(reader, record))
    {
        // Drops the fields read before the failure, so no half-filled record is left behind.
        record = FontRecord();
        return false;
    }
    return true;
}

void ReadFontXml(const cXmlNode& element, FontRecord& record)
{
    const std::string* space = Attribute(element, "space");
    const std::string* scale = Attribute(element, "scale");
    const std::string* upper = Attribute(element, "upper");
    record.spaceWidth = space != nullptr ? ParseInt(*space) : 3;
    record.scale = scale != nullptr ? StringToFloat(*scale) : 1.0f;
    record.upper = upper != nullptr && IsTrueString(*upper);
    // Resizing keeps the glyphs the record already holds; only added entries are empty.
    record.glyphs.resize(kXmlFontGlyphs);
    record.lineHeight = 0;
    for (const cXmlNode* child = element.firstChild; child != nullptr; child = child->next)
    {
        if (child->name == "texture")
        {
            const std::string* textureName = Attribute(*child, "name");
            if (textureName != nullptr)
            {
                // With several named textures the last one wins.
                record.textureName = *textureName;
            }
        }
        else if (child->name == "symbol")
        {
            ReadSymbol(*child, record);
        }
    }
}

void SetFontTextureAccess(const FontTextureAccess& access)
{
    textureAccess = access;
}

const FontTextureAccess& GetFontTextureAccess()
{
    return textureAccess;
}

cResourceFont::cResourceFont(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

// The texture may already be gone when a group is destroyed, so the
// destructor leaves its reference alone (Unload drops it).
cResourceFont::~cResourceFont() = default;

bool cResourceFont::ReadPackedRecord()
{
    cMemoryStream bytes;
    // Leaves the record untouched when there are no bytes, which is how the XML form survives Load
    // and WritePacked.
    if (!source.ReadAll(bytes) || bytes.GetSize() == 0)
    {
        return false;
    }
    // A damaged form still counts as read. The record is then at its defaults with an empty
    // texture name, so Load looks for no texture.
    if (!ReadFontRecord(bytes.GetData(), bytes.GetSize(), record))
    {
        LOGF(2, "Font ['%s'] is damaged", name.c_str());
    }
    return true;
}

bool cResourceFont::Load()
{
    // The answer is not needed: false only means that the record already in memory stays in use.
    ReadPackedRecord();
    if (texture != nullptr)
    {
        // A repeated Load gives back its earlier reference first, so the font never holds more
        // than one.
        ReleaseResource(texture);
        texture = nullptr;
    }
    if (!record.textureName.empty() && textureAccess.registry != nullptr)
    {
        // The name is resolved only here. A texture that enters the registry later is not picked
        // up until the font loads again.
        texture = textureAccess.registry().Find(record.textureName);
        if (texture != nullptr)
        {
            AddRefResource(texture);
        }
    }
    return true;
}

void cResourceFont::Unload()
{
    if (texture != nullptr)
    {
        ReleaseResource(texture);
        // Cleared so that a second Unload releases nothing and GetTexture does not answer a stale
        // pointer.
        texture = nullptr;
    }
}

void cResourceFont::Register()
{
    Registry().Enter(this);
}

void cResourceFont::Unregister()
{
    Registry().Remove(this);
}

void cResourceFont::WritePacked(cStream& stream)
{
    // A packed font never loaded still has its record only in the source.
    ReadPackedRecord();
    WriteFontRecord(stream, record);
}

void cResourceFont::ReadXml(cXmlNode* element)
{
    if (element != nullptr)
    {
        ReadFontXml(*element, record);
    }
}

std::string cResourceFont::GetTypeName()
{
    return "font";
}

bool cResourceFont::GetTextureSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (texture == nullptr || textureAccess.imageSize == nullptr ||
        !textureAccess.imageSize(texture, width, height))
    {
        return false;
    }
    // Callers may divide by both sizes after true, as the text layout does for its texture
    // coordinates.
    return width > 0 && height > 0;
}

ResourceRegistry& cResourceFont::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

void cResourceFont::RegisterType()
{
    cResourceManager::Instance()->RegisterType("font", &NewResourceFont);
}

cResource* NewResourceFont(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceFont(name, source);
}
