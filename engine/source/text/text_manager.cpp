/*
 * Fills one table of texts from XML documents and answers lookups by backslash-separated ids.
 * LoadFromDocument finds the chapters and sections and passes each section to ReadSection, which
 * stores the phrases. GetText splits an id and leaves the search to FindText. Loading merges into
 * the table, so the order of documents decides which phrase wins, while lookups are const and
 * insert nothing.
 */
#include "engine/source/text/text_manager.h"

#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/text/resource_text.h"

namespace
{

// Serves both the ids and the XML: a group without a name is filed under the same key that a
// shortened id searches.
const std::string kDefault = "default";

std::string Attribute(const cXmlNode& element, const char* attributeName, const std::string& defaultValue)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    return attribute != nullptr ? attribute->value : defaultValue;
}

// "\n" written as two characters is a line break; so is "&#xD;", while
// "&#xA;" goes (the pair a Windows line end leaves behind).
std::u16string PhraseText(std::string text)
{
    ReplaceAll(text, "\\n", "\n");
    ReplaceAll(text, "&#xD;", "\n");
    // Runs after the line above, so the pair "&#xD;&#xA;" ends as one line break, not two.
    ReplaceAll(text, "&#xA;", "");
    return Utf8ToWide(text);
}

} // namespace

cTextManager::cTextManager()
{
    RegisterTextResourceType();
}

cTextManager::~cTextManager() = default;

std::u16string cTextManager::GetText(const std::string& textId) const
{
    const size_t last = textId.rfind('\\');
    if (last == std::string::npos)
    {
        return FindText(kDefault, kDefault, textId);
    }
    const std::string phrase = textId.substr(last + 1);
    // With the only backslash at index 0, last - 1 would wrap round to npos and find that same
    // backslash again. The id "\c" thus means chapter "default", an empty section name and phrase
    // c.
    const size_t previous = last == 0 ? std::string::npos : textId.rfind('\\', last - 1);
    if (previous == std::string::npos)
    {
        return FindText(kDefault, textId.substr(0, last), phrase);
    }
    // For w\x\y\z, last is 5 and previous is 3: the chapter is the first 3 characters, w\x, and
    // the section is 5 - 3 - 1 = 1 character, y.
    return FindText(textId.substr(0, previous), textId.substr(previous + 1, last - previous - 1), phrase);
}

// Uses find at each level because operator[] would insert missing names. A phrase stored with
// empty text looks the same to the caller as a missing one.
std::u16string cTextManager::FindText(const std::string& chapter, const std::string& section,
                                      const std::string& phrase) const
{
    auto chapterPosition = texts.find(chapter);
    if (chapterPosition == texts.end())
    {
        return std::u16string();
    }
    auto sectionPosition = chapterPosition->second.find(section);
    if (sectionPosition == chapterPosition->second.end())
    {
        return std::u16string();
    }
    auto phrasePosition = sectionPosition->second.find(phrase);
    if (phrasePosition == sectionPosition->second.end())
    {
        return std::u16string();
    }
    return phrasePosition->second;
}

void cTextManager::LoadFromXml(const XmlResourceHandle& handle)
{
    if (handle)
    {
        LoadFromDocument(handle->GetDocument());
    }
}

void cTextManager::LoadFromDocument(const cXmlDocument& document)
{
    const cXmlNode* group = document.GetRoot().firstChild;
    // Stops at the first match; further groups beside it under the root are not read.
    while (group != nullptr && group->name != "group")
    {
        group = group->next;
    }
    if (group == nullptr)
    {
        return;
    }
    for (const cXmlNode* block = group->firstChild; block != nullptr; block = block->next)
    {
        // The name attribute decides here, not the element's own name.
        if (Attribute(*block, "name", std::string()) != "texts")
        {
            continue;
        }
        for (const cXmlNode* chapter = block->firstChild; chapter != nullptr; chapter = chapter->next)
        {
            if (chapter->name != "group")
            {
                continue;
            }
            // An existing chapter is reused, which lets several documents add to it.
            TextSections& sections = texts[Attribute(*chapter, "name", kDefault)];
            for (const cXmlNode* section = chapter->firstChild; section != nullptr; section = section->next)
            {
                if (section->name == "group")
                {
                    ReadSection(*section, sections[Attribute(*section, "name", kDefault)]);
                }
            }
        }
    }
}

void cTextManager::ReadSection(const cXmlNode& section, TextPhrases& phrases)
{
    // Nested groups belong to the same section, read depth first in
    // document order; a stack of the next node to visit per level keeps a
    // deep document off the call stack.
    std::vector<const cXmlNode*> pending{section.firstChild};
    while (!pending.empty())
    {
        const cXmlNode* node = pending.back();
        if (node == nullptr)
        {
            pending.pop_back();
            continue;
        }
        // The sibling must be stored before a child level is pushed, since the push changes which
        // entry is last. For phrase a, a group holding b, then c, the visit order is a, b, c.
        pending.back() = node->next;
        if (node->name == "phrase")
        {
            phrases[Attribute(*node, "name", "def")] = PhraseText(Attribute(*node, "text", "def"));
        }
        else if (node->name == "group")
        {
            // The nested group's name is not looked at; its phrases land in the same map, where a
            // later duplicate replaces an earlier one.
            pending.push_back(node->firstChild);
        }
    }
}
