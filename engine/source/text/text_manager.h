#pragma once

// The text manager: every text the player reads is looked up here by a text
// id, "chapter\section\phrase", with "default" standing in for a missing
// chapter or section. The phrases come from the XML documents the game
// configuration names; a later document replaces phrases of the same
// chapter, section and name.
//
// Filled on the main thread before the loader thread starts, read without a
// lock afterwards.

#include <string>

#include "engine/source/core/singleton.h"
#include "engine/source/resource/resource.h"
#include "engine/source/text/text_table.h"

class cTextManager : public cSingletonOf<cTextManager>
{
public:
    ~cTextManager() override;

    // Splits the id at its last two backslashes: a\b\c is chapter a,
    // section b, phrase c; b\c and c take "default" for what is missing;
    // w\x\y\z is chapter w\x. Empty text when anything is missing; a lookup
    // creates nothing.
    std::u16string GetText(const std::string& textId) const;
    std::u16string FindText(const std::string& chapter, const std::string& section,
                            const std::string& phrase) const;

    // Adds the phrases of the "xml" resource's document; an empty handle
    // adds nothing.
    void LoadFromXml(const XmlResourceHandle& handle);
    // The same for a document at hand: the first "group" under the root,
    // its children named "texts", their "group" chapters, the chapters'
    // "group" sections, and the sections' "phrase" elements, also inside
    // nested "group" elements.
    void LoadFromDocument(const cXmlDocument& document);

    const TextTable& GetTable() const { return texts; }

private:
    friend class cSingletonOf<cTextManager>;
    cTextManager();

    void ReadSection(const cXmlNode& section, TextPhrases& phrases);

    TextTable texts;
};
