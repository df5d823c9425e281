#pragma once

// Bitmap fonts (resource type "font"): a texture holding the glyph images and
// a table of glyph rectangles indexed by UTF-16 code unit. A font is declared
// by a "resource" element of a description file (the XML form) and packs
// store it in a binary form, read when a packed font loads.
//
// Binary form, little-endian, no header:
//   u32 texture name length N, N bytes; i32 line height; u32 glyph count G,
//   G glyphs of 24 bytes (i32 x1, y1, x2, y2, f32 left, right); i32 space
//   width; f32 scale; one byte upper (any non-zero byte reads as true).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"

// One glyph: its rectangle in the texture (pixels, y down) and the space
// before and after it (layout units, not scaled).
struct FontGlyph
{
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    float left = 0.0f;
    float right = 0.0f;

    bool operator==(const FontGlyph& other) const = default;
};

// What both forms of a font carry.
struct FontRecord
{
    std::string textureName;
    int32_t lineHeight = 0;
    std::vector<FontGlyph> glyphs;
    int32_t spaceWidth = 3;
    float scale = 1.0f;
    bool upper = false;

    bool operator==(const FontRecord& other) const = default;
};

// Glyph tables are indexed by UTF-16 code unit, so no table is longer.
constexpr size_t kMaxFontGlyphs = 0x10000;
// The table size the XML form starts from.
constexpr size_t kXmlFontGlyphs = 256;

void WriteFontRecord(cStream& stream, const FontRecord& record);
// Reads the binary form from [bytes, bytes + size). Every length and count
// is checked against the bytes left (and the glyph count against
// kMaxFontGlyphs); a damaged form leaves the record at its defaults with no
// glyphs and answers false. Bytes after the record are ignored.
bool ReadFontRecord(const uint8_t* bytes, size_t size, FontRecord& record);
// The XML form from the declaring element: "space", "scale" and "upper"
// attributes, "texture" and "symbol" children. The table is cut or grown to
// 256 glyphs first and the line height set to 0. Symbols without "char" or
// "rect", and codes outside 0..0xFFFF, are skipped with a warning.
void ReadFontXml(const cXmlNode& element, FontRecord& record);

// How a font reaches its texture. The texture types provide this when they
// are registered; until then fonts load without a texture.
struct FontTextureAccess
{
    // The registry texture names are looked up in.
    ResourceRegistry& (*registry)() = nullptr;
    // The size of a loaded texture's image; false when it has none.
    bool (*imageSize)(cResource* texture, int& width, int& height) = nullptr;
};

// Set at start-up, before any font loads.
void SetFontTextureAccess(const FontTextureAccess& access);
const FontTextureAccess& GetFontTextureAccess();

class cResourceFont : public cResource
{
public:
    cResourceFont(const std::string& resourceName, const ResourceSource& resourceSource);
    ~cResourceFont() override;

    // A packed font reads its binary form from the source (a declared font
    // has no bytes and keeps its XML form); then the named texture gets one
    // reference. Always true: a damaged form is logged and leaves a font
    // without glyphs.
    bool Load() override;
    // Drops the texture reference.
    void Unload() override;
    void Register() override;
    void Unregister() override;
    void WritePacked(cStream& stream) override;
    void ReadXml(cXmlNode* element) override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    // The type "font", with no extension: fonts are declared in description
    // files.
    static void RegisterType();

    const FontRecord& GetRecord() const { return record; }

    const std::vector<FontGlyph>& GetGlyphs() const { return record.glyphs; }

    // Height of a text line in texture pixels (not scaled).
    int32_t GetLineHeight() const { return record.lineHeight; }

    int32_t GetSpaceWidth() const { return record.spaceWidth; }

    float GetScale() const { return record.scale; }

    bool IsUpper() const { return record.upper; }

    const std::string& GetTextureName() const { return record.textureName; }

    // The texture resource while the font is loaded; null without one.
    cResource* GetTexture() const { return texture; }

    // The texture image's size; false when the font has no (loaded) texture.
    bool GetTextureSize(int& width, int& height) const;

    bool GetFilter() const { return filter; }

    void SetFilter(bool value) { filter = value; }

private:
    // Reads the binary form when the source has bytes; false when it has
    // none.
    bool ReadPackedRecord();

    FontRecord record;
    cResource* texture = nullptr;
    bool filter = true;
};

using FontResourceHandle = ResourceHandle<cResourceFont>;

cResource* NewResourceFont(const std::string& name, const ResourceSource& source);
