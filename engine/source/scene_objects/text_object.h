#pragma once

// "text": one line of text drawn by a text node. The four text properties
// are also bound by the other text-bearing objects, through a
// cTextProperties member of their own.

#include <cstdint>
#include <string>

#include "engine/source/scene/game_object.h"
#include "engine/source/scene/text_node.h"

// Binds "alignment", "text_id", "font_id" and "text" on the owner while it
// lives, all write-only (they read empty) and forwarded to the node.
class cTextProperties
{
public:
    cTextProperties(cGameObject* propertyOwner, cTextNode* textNode);
    ~cTextProperties();
    cTextProperties(const cTextProperties&) = delete;
    cTextProperties& operator=(const cTextProperties&) = delete;

private:
    int SetAlignment(intptr_t value);
    int SetTextId(intptr_t value);
    int SetFont(intptr_t value);
    int SetText(intptr_t value);

    cGameObject* owner;
    cTextNode* node;
};

class cText : public cGameObject
{
public:
    cText(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;

    // What "text" last stored, for tests: the property itself reads empty.
    const std::u16string& GetStoredText() const { return textNode->GetText(); }

    cTextNode* textNode;

private:
    cTextProperties textProperties;
};
