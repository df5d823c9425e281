/*
 * Reads the "game_config" XML resource and passes its sections on to the text, font, cursor and
 * settings singletons. ReadGameConfig finds the document, and its overload walks the root's direct
 * children in document order, giving each known section to its reader and ignoring other names. A
 * text table, font or model that cannot be found is logged and skipped, so the elements after it
 * are still read. The helpers at the end turn attribute text into flags, hot spots and store
 * links.
 */
#include "game_source/source/config/game_config.h"

#include <cctype>

#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"

namespace
{

std::string Attribute(const cXmlNode& element, const char* attributeName, const char* defaultValue = "")
{
    return GetXmlAttribute(&element, attributeName, defaultValue);
}

// The children of that name, in document order.
template <class Visit>
void ForEachChild(const cXmlNode& section, const char* childName, Visit visit)
{
    for (const cXmlNode* child = section.firstChild; child != nullptr; child = child->next)
    {
        if (child->name == childName)
        {
            visit(*child);
        }
    }
}

void ReadTexts(const cXmlNode& section)
{
    ForEachChild(section, "text",
                 [](const cXmlNode& element)
                 {
                     const std::string name = Attribute(element, "name");
                     XmlResourceHandle texts;
                     texts.Assign(name);
                     if (!texts)
                     {
                         LOGF(1, "game_config: no text table '%s'", name.c_str());
                         // Leaves only this element's visit; ForEachChild goes on with the next
                         // one.
                         return;
                     }
                     cTextManager::Instance()->LoadFromXml(texts);
                 });
}

void ReadAppStore(const cXmlNode& section)
{
    cSettings* settings = cSettings::Instance();
    // All three settings are written whenever the section exists, so an attribute left out
    // replaces an earlier value with its default: an empty link, or "false" for the two flags.
    settings->Set("app_link", SafeStoreLink(Attribute(section, "link")));
    settings->Set("app_enabled", Attribute(section, "enabled", "false"));
    settings->Set("app_visible", Attribute(section, "visible", "false"));
}

void ReadFonts(const cXmlNode& section)
{
    ForEachChild(section, "font",
                 [](const cXmlNode& element)
                 {
                     const std::string name = Attribute(element, "name");
                     const cXmlNode* idAttribute = element.FindAttribute("id");
                     // A font without an id attribute is set for id 0.
                     const int id = idAttribute != nullptr ? idAttribute->GetInt() : 0;
                     FontResourceHandle font;
                     font.Assign(name);
                     if (!font)
                     {
                         // The id keeps what it had, so its text falls back to a font
                         // rather than vanishing.
                         LOGF(1, "game_config: no font '%s' for id %d", name.c_str(), id);
                         return;
                     }
                     cGraphicsText* text = cGraphicsText::Instance();
                     text->SetFont(id, font.Get());
                     text->SetFontNoFilter(id, ReadConfigFlag(element, "no_filter"));
                 });
}

void ReadCursors(const cXmlNode& section)
{
    ForEachChild(section, "cursor",
                 [](const cXmlNode& element)
                 {
                     const std::string name = Attribute(element, "name");
                     const std::string model = Attribute(element, "model");
                     // Checked before the cursor manager is touched, so a cursor with an unknown
                     // model keeps the image and hot spot it had.
                     if (cResourceModel::Registry().Find(model) == nullptr)
                     {
                         LOGF(1, "game_config: no model '%s' for cursor '%s'", model.c_str(), name.c_str());
                         return;
                     }
                     cCursorManager* cursor = cCursorManager::Instance();
                     cursor->SetImage(name, model);
                     const std::string offset = Attribute(element, "offset");
                     // Without an offset the hot spot is not set at all, which differs from an
                     // offset of "0 0", which sets it to zero.
                     if (!offset.empty())
                     {
                         cursor->SetHotSpot(name, ParseHotSpot(offset));
                     }
                 });
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the number at the start of text as "%f" takes it (sign,
// digits with one decimal point, an exponent); 0 when none starts there.
size_t NumberLength(std::string_view text)
{
    // Traced on "-1.5e3x": the sign, "1", the point and "5" bring position to 4, the exponent "e3"
    // brings it to 6, and the "x" is left over, so the result is 6.
    size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        ++position;
    }
    size_t digits = 0;
    while (position < text.size() && IsDigit(text[position]))
    {
        ++position;
        ++digits;
    }
    if (position < text.size() && text[position] == '.')
    {
        ++position;
        while (position < text.size() && IsDigit(text[position]))
        {
            ++position;
            ++digits;
        }
    }
    // A sign or a point alone is no number, so "-." gives 0, while ".5" and "5." both give 2.
    if (digits == 0)
    {
        return 0;
    }
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E'))
    {
        // The exponent is scanned with its own index and accepted only once a digit follows. For
        // "2e+" position stays at 1, so the number is "2" and "e+" remains in the text.
        size_t exponent = position + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
        {
            ++exponent;
        }
        if (exponent < text.size() && IsDigit(text[exponent]))
        {
            while (exponent < text.size() && IsDigit(text[exponent]))
            {
                ++exponent;
            }
            position = exponent;
        }
    }
    return position;
}

} // namespace

void ReadGameConfig()
{
    XmlResourceHandle config;
    config.Set("game_config");
    if (!config)
    {
        LOGF(2, "game_config: not found; no texts, fonts or cursors are set");
        // Nothing has been changed at this point, so the managers keep whatever they held before.
        return;
    }
    ReadGameConfig(config->GetDocument().GetRoot());
}

void ReadGameConfig(const cXmlNode& root)
{
    for (const cXmlNode* section = root.firstChild; section != nullptr; section = section->next)
    {
        if (section->name == "texts")
        {
            ReadTexts(*section);
        }
        else if (section->name == "config")
        {
            // A missing attribute reads as false, so a "config" section without it turns mirroring
            // off.
            cGraphicsText::Instance()->SetMirror(ReadConfigFlag(*section, "invert_horizontal"));
        }
        else if (section->name == "appstore")
        {
            ReadAppStore(*section);
        }
        else if (section->name == "fonts")
        {
            ReadFonts(*section);
        }
        else if (section->name == "cursors")
        {
            ReadCursors(*section);
        }
    }
}

bool ReadConfigFlag(const cXmlNode& element, const char* attributeName)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    return attribute != nullptr && IsTrueString(attribute->value);
}

// Reads up to three numbers, and those not given stay 0. "4 -2.5" takes "4", skips the space,
// takes "-2.5" and then finds the text empty, which gives (4, -2.5, 0).
Vector3 ParseHotSpot(std::string_view text)
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (float& value : values)
    {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // above 127 can have.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0)
        {
            text.remove_prefix(1);
        }
        const size_t length = NumberLength(text);
        // Only white space is skipped between numbers, so a comma ends the reading: "4,5" gives
        // (4, 0, 0).
        if (length == 0)
        {
            break;
        }
        // Only the measured part is converted, and the same length is then removed, so the next
        // pass starts right behind this number.
        value = StringToFloat(text.substr(0, length));
        text.remove_prefix(length);
    }
    return Vector3(values[0], values[1], values[2]);
}

std::string SafeStoreLink(const std::string& link)
{
    // An empty link means none was configured and passes without a log line; a link refused below
    // also becomes empty, so callers see the same value in both cases.
    if (link.empty() || IsWebLink(link))
    {
        return link;
    }
    LOGF(1, "game_config: the store link '%s' is no http or https address; it is not used", link.c_str());
    return std::string();
}
