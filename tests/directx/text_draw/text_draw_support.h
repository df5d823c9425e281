#pragma once

// A font for drawing tests: glyphs 8 x 8 on a 64 x 32 texture made here (the
// texture types are not written yet), found through a test texture type.
// Every glyph's solid block reaches one texel past its rectangle, so point
// samples on the rectangle's edges stay inside the glyph's colour.

#include <cstring>
#include <string>

#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "tests/support/stand_in_resource.h"

namespace text_draw_test
{

constexpr int kTextureWidth = 64;
constexpr int kTextureHeight = 32;
constexpr int kGlyph = 8;

// Glyph cells of 10 texels in a row, 'A' in cell 1.
inline int CellOf(int code)
{
    return code >= 'A' && code <= 'F' ? code - 'A' + 1 : 0;
}

inline int CellX(int cell)
{
    return 1 + 10 * (cell % 6);
}

inline int CellY(int cell)
{
    return 1 + 10 * (cell / 6);
}

// Alpha of a glyph's texels: 'B' is half transparent, the others opaque.
inline uint32_t GlyphAlpha(int code)
{
    return code == 'B' ? 0x80u : 0xFFu;
}

class cTestTexture : public cStandInResource
{
public:
    explicit cTestTexture(const std::string& resourceName)
        : cStandInResource(resourceName, ResourceSource(), "texture")
    {
    }

    // Made once the device exists: white glyph blocks, transparent around.
    void Make(const std::string& codes)
    {
        device.Create(kTextureWidth, kTextureHeight, 2, gfx::Pool::Managed, false);
        if (!device.texture)
        {
            return;
        }
        gfx::LockedRect locked;
        if (!gfx::Succeeded(device.texture->LockRect(0, locked, 0)))
        {
            return;
        }
        for (int y = 0; y < kTextureHeight; ++y)
        {
            std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 0, kTextureWidth * 4);
        }
        for (char code : codes)
        {
            const int cell = CellOf(code);
            for (int y = CellY(cell) - 1; y <= CellY(cell) + kGlyph; ++y)
            {
                auto* row =
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
                for (int x = CellX(cell) - 1; x <= CellX(cell) + kGlyph; ++x)
                {
                    row[x] = GlyphAlpha(code) << 24 | 0x00FFFFFFu;
                }
            }
        }
        device.texture->UnlockRect(0);
        device.imageRect = TextureRect{0, 0, kTextureWidth, kTextureHeight};
    }

    cDirectXTexture device;
};

inline ResourceRegistry& TestTextures()
{
    static ResourceRegistry registry;
    return registry;
}

inline bool TestImageSize(cResource*, int& width, int& height)
{
    width = kTextureWidth;
    height = kTextureHeight;
    return true;
}

inline cDirectXTexture* TestResolve(cResource* texture)
{
    return &static_cast<cTestTexture*>(texture)->device;
}

// Glyphs 'A'..'F' (advance 9: width 8, right bearing 1), space 4, on the
// texture "draw_tex".
inline void DeclareFont(cXmlNode& element)
{
    element.AddAttribute("space")->value = "4";
    cXmlNode* texture = new cXmlNode("texture");
    texture->AddAttribute("name")->value = "draw_tex";
    element.AddChild(texture);
    for (int code = 'A'; code <= 'F'; ++code)
    {
        const int cell = CellOf(code);
        cXmlNode* symbol = new cXmlNode("symbol");
        symbol->AddAttribute("char")->value = std::to_string(code);
        symbol->AddAttribute("rect")->value =
            std::to_string(CellX(cell)) + " " + std::to_string(CellY(cell)) + " " +
            std::to_string(CellX(cell) + kGlyph) + " " + std::to_string(CellY(cell) + kGlyph);
        symbol->AddAttribute("right")->value = "1";
        element.AddChild(symbol);
    }
}

// The texture resource, the font on it, and the text renderer drawing it.
struct DrawFont
{
    DrawFont()
    {
        TestTextures().Enter(&texture);
        FontTextureAccess access;
        access.registry = &TestTextures;
        access.imageSize = &TestImageSize;
        SetFontTextureAccess(access);
        SetTextTextureResolver(&TestResolve);
        cXmlNode element("resource");
        DeclareFont(element);
        font.ReadXml(&element);
        texture.Make("ABCDEF");
    }

    ~DrawFont()
    {
        if (cGraphicsText::IsAlive())
        {
            delete cGraphicsText::Instance();
        }
        SetTextTextureResolver(nullptr);
        SetFontTextureAccess(FontTextureAccess{});
        TestTextures().Remove(&texture);
    }

    DrawFont(const DrawFont&) = delete;
    DrawFont& operator=(const DrawFont&) = delete;

    // Binds the font as id 0 (its first reference loads it).
    cGraphicsText* Bind()
    {
        cGraphicsText* text = cGraphicsText::Instance();
        text->SetFont(0, &font);
        text->SetCurrentFont(0);
        return text;
    }

    cTestTexture texture{"draw_tex"};
    cResourceFont font{"draw_font", ResourceSource()};
};

} // namespace text_draw_test
