/*
 * Moves a chapter, section and phrase table between memory, a little-endian binary form and XML
 * elements, and wraps such a table as a resource. WriteTextTable and ReadTextTable are mirror
 * images, so a change to the field order or widths in one must be made in the other. A resource
 * gets its table either from ReadXml or, when the table is still empty, from Load, which decodes
 * the bytes of its source. WritePacked sends the table back out in the binary form.
 * RegisterTextResourceType hands the resource manager the factory that makes these objects.
 */
#include "engine/source/text/resource_text.h"

#include <new>

#include "engine/source/core/binary_reader.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

// The value is shifted out byte by byte, so the stream is the same on any processor: 0x01020304
// goes out as 04 03 02 01.
void WriteU32(cStream& stream, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(bytes, 4);
}

// The length counts bytes, not characters, and no terminator follows: "ab" becomes 02 00 00 00 61
// 62.
void WriteName(cStream& stream, const std::string& name)
{
    WriteU32(stream, static_cast<uint32_t>(name.size()));
    stream.Write(name.data(), static_cast<uint32_t>(name.size()));
}

// A chapter, a section and a phrase each take at least two u32 fields.
constexpr size_t kSmallestEntry = 8;

// Stops at the first failed read and may leave a half-filled table behind; ReadTextTable clears
// it.
bool ReadTable(cBinaryReader& reader, TextTable& table)
{
    // The entry size bounds the count: with 40 bytes left, no more than 5 entries could follow, so
    // a damaged count cannot drive a huge loop.
    const uint32_t chapterCount = reader.ReadCount(kSmallestEntry, "chapter count");
    for (uint32_t chapter = 0; chapter < chapterCount && !reader.Failed(); ++chapter)
    {
        std::string name = reader.ReadString("chapter name");
        const uint32_t sectionCount = reader.ReadCount(kSmallestEntry, "section count");
        // Tested before the table is touched, so a failed name or count adds no entry.
        if (reader.Failed())
        {
            break;
        }
        // The reference stays valid while name is reused for the inner levels, since map
        // insertions do not move existing entries.
        TextSections& sections = table[name];
        // A chapter name that comes twice keeps only its later contents; the XML reader merges
        // instead.
        sections.clear();
        for (uint32_t section = 0; section < sectionCount && !reader.Failed(); ++section)
        {
            name = reader.ReadString("section name");
            const uint32_t phraseCount = reader.ReadCount(kSmallestEntry, "phrase count");
            if (reader.Failed())
            {
                break;
            }
            TextPhrases& phrases = sections[name];
            phrases.clear();
            for (uint32_t phrase = 0; phrase < phraseCount && !reader.Failed(); ++phrase)
            {
                name = reader.ReadString("phrase name");
                std::u16string text = reader.ReadWideString("phrase text");
                if (!reader.Failed())
                {
                    phrases[name] = std::move(text);
                }
            }
        }
    }
    return !reader.Failed();
}

// The default stands in only for a missing attribute; one that is present but empty gives an empty
// string.
std::string Attribute(const cXmlNode& element, const char* attributeName, const char* defaultValue)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    return attribute != nullptr ? attribute->value : std::string(defaultValue);
}

} // namespace

// Each count goes before its entries because the reader needs it to know where a list ends. The
// maps iterate by name, which gives the ascending order of the form.
void WriteTextTable(cStream& stream, const TextTable& table)
{
    WriteU32(stream, static_cast<uint32_t>(table.size()));
    for (const auto& chapter : table)
    {
        WriteName(stream, chapter.first);
        WriteU32(stream, static_cast<uint32_t>(chapter.second.size()));
        for (const auto& section : chapter.second)
        {
            WriteName(stream, section.first);
            WriteU32(stream, static_cast<uint32_t>(section.second.size()));
            for (const auto& phrase : section.second)
            {
                WriteName(stream, phrase.first);
                const std::u16string& text = phrase.second;
                WriteU32(stream, static_cast<uint32_t>(text.size()));
                // Two bytes per code unit, low byte first: 0x0416 is stored as 16 04. A character
                // outside the basic plane is a surrogate pair and counts as two units.
                std::string units(2 * text.size(), '\0');
                for (size_t index = 0; index < text.size(); ++index)
                {
                    units[2 * index] = static_cast<char>(text[index] & 0xFF);
                    units[2 * index + 1] = static_cast<char>(text[index] >> 8);
                }
                stream.Write(units.data(), static_cast<uint32_t>(units.size()));
            }
        }
    }
}

bool ReadTextTable(const uint8_t* bytes, size_t size, TextTable& table)
{
    table.clear();
    cBinaryReader reader(bytes, size);
    if (!ReadTable(reader, table))
    {
        table.clear();
        return false;
    }
    return true;
}

// Adds to what the table already holds. Elements with the same name share one entry, and the last
// phrase of a name wins.
void ReadTextTableXml(const cXmlNode& element, TextTable& table)
{
    for (const cXmlNode* chapter = element.firstChild; chapter != nullptr; chapter = chapter->next)
    {
        if (chapter->name != "chapter")
        {
            continue;
        }
        TextSections& sections = table[Attribute(*chapter, "name", "default")];
        for (const cXmlNode* section = chapter->firstChild; section != nullptr; section = section->next)
        {
            if (section->name != "section")
            {
                continue;
            }
            TextPhrases& phrases = sections[Attribute(*section, "name", "default")];
            for (const cXmlNode* phrase = section->firstChild; phrase != nullptr; phrase = phrase->next)
            {
                if (phrase->name != "phrase")
                {
                    continue;
                }
                std::string text = Attribute(*phrase, "text", "def");
                // The first literal is a backslash and the letter n. Replacing in UTF-8 is sound
                // because a backslash byte never occurs inside a multi-byte character.
                ReplaceAll(text, "\\n", "\n");
                phrases[Attribute(*phrase, "name", "def")] = Utf8ToWide(text);
            }
        }
    }
}

cResourceText::cResourceText(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceText::~cResourceText() = default;

bool cResourceText::Load()
{
    // Phrases that came from XML or an earlier load are kept and the source is not read. An empty
    // table is tried again on each call.
    if (!table.empty())
    {
        return true;
    }
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        return true;
    }
    if (!ReadTextTable(bytes.GetData(), bytes.GetSize(), table))
    {
        LOGF(2, "bad text resource %s", name.c_str());
    }
    return true;
}

void cResourceText::Unload() {}

void cResourceText::Register()
{
    Registry().Enter(this);
}

void cResourceText::Unregister()
{
    Registry().Remove(this);
}

void cResourceText::WritePacked(cStream& stream)
{
    // A resource read from a pack and never loaded still has its phrases
    // in the source; repacking it must not write an empty table.
    if (table.empty())
    {
        Load();
    }
    // If the source gave nothing either, this writes just a chapter count of zero, four bytes.
    WriteTextTable(stream, table);
}

void cResourceText::ReadXml(cXmlNode* element)
{
    if (element != nullptr)
    {
        ReadTextTableXml(*element, table);
    }
}

std::string cResourceText::GetTypeName()
{
    return "text_resource";
}

ResourceRegistry& cResourceText::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

// Null when there is no memory for the object.
cResource* NewResourceText(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceText(name, source);
}

void RegisterTextResourceType()
{
    cResourceManager::Instance()->RegisterType("text_resource", &NewResourceText);
}
