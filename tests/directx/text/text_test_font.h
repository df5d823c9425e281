#pragma once

// A small font for the layout tests: capitals and '.' 10 units wide on a
// 20-pixel line, space 5, a 256 x 128 texture behind a fake texture type.

#include <string>

#include "engine/source/directx/text/resource_font.h"
#include "tests/support/stand_in_resource.h"

namespace text_test
{

inline ResourceRegistry& FakeTextures()
{
    static ResourceRegistry registry;
    return registry;
}

inline bool FakeImageSize(cResource*, int& width, int& height)
{
    width = 256;
    height = 128;
    return true;
}

// Installs the fake texture "tex" for fonts to find.
inline void InstallFakeTextures()
{
    static cStandInResource texture("tex", ResourceSource(), "fake_texture");
    FakeTextures().Enter(&texture);
    FontTextureAccess access;
    access.registry = &FakeTextures;
    access.imageSize = &FakeImageSize;
    SetFontTextureAccess(access);
}

inline void AddSymbol(cXmlNode& element, int code, const std::string& rect, const char* left = nullptr,
                      const char* right = nullptr)
{
    cXmlNode* symbol = new cXmlNode("symbol");
    symbol->AddAttribute("char")->value = std::to_string(code);
    symbol->AddAttribute("rect")->value = rect;
    if (left != nullptr)
    {
        symbol->AddAttribute("left")->value = left;
    }
    if (right != nullptr)
    {
        symbol->AddAttribute("right")->value = right;
    }
    element.AddChild(symbol);
}

// Declares the test font on the element: 'A'..'Z' at x = 10 * (code - 'A'),
// '.' at x 0..10 on the second row.
inline void DeclareTestFont(cXmlNode& element)
{
    element.AddAttribute("space")->value = "5";
    cXmlNode* texture = new cXmlNode("texture");
    texture->AddAttribute("name")->value = "tex";
    element.AddChild(texture);
    for (int code = 'A'; code <= 'Z'; ++code)
    {
        const int x = 10 * (code - 'A');
        AddSymbol(element, code, std::to_string(x) + " 0 " + std::to_string(x + 10) + " 20");
    }
    AddSymbol(element, '.', "0 20 10 40");
}

} // namespace text_test
