#pragma once

// Text resources (type "text_resource"): the same chapter -> section ->
// phrase table as the text manager's, declared inline in a description file
// and stored in packs in a binary form. Registered, but nothing looks them
// up or copies them into the text manager.
//
// Binary form, little-endian, no header:
//   u32 chapter count; per chapter: u32 name length + bytes, u32 section
//   count; per section: u32 name length + bytes, u32 phrase count; per
//   phrase: u32 name length + bytes, u32 text length in UTF-16 code units +
//   that many 2-byte units. Every list in ascending name order.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/source/resource/resource.h"
#include "engine/source/text/text_table.h"

// Writes the table in the binary form.
void WriteTextTable(cStream& stream, const TextTable& table);
// Reads the binary form from [bytes, bytes + size). Every count and length
// is checked against the bytes left; on a damaged form the table is left
// empty and the answer is false. Bytes after the table are ignored.
bool ReadTextTable(const uint8_t* bytes, size_t size, TextTable& table);
// The resource's XML form: "chapter" -> "section" -> "phrase" elements
// (names "default", "default" and "def" when missing, text "def"); only
// "\n" written as two characters is turned into a line break.
void ReadTextTableXml(const cXmlNode& element, TextTable& table);

class cResourceText : public cResource
{
public:
    cResourceText(const std::string& resourceName, const ResourceSource& resourceSource);
    ~cResourceText() override;

    // When the table is empty, reads the binary form from the resource's
    // bytes; always true (a damaged form is logged and leaves it empty).
    bool Load() override;
    // The table stays.
    void Unload() override;
    void Register() override;
    void Unregister() override;
    void WritePacked(cStream& stream) override;
    void ReadXml(cXmlNode* element) override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();

    const TextTable& GetTable() const { return table; }

private:
    TextTable table;
};

cResource* NewResourceText(const std::string& name, const ResourceSource& source);

// Registers the type "text_resource" (the text manager's constructor calls
// it).
void RegisterTextResourceType();
