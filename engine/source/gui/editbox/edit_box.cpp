#include "engine/source/gui/editbox/edit_box.h"

#include <algorithm>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/right_to_left.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/text_node.h"

namespace
{

// Bound in the constructor and unbound in the destructor: the table outlives
// this part of the object.
const char* const kEditBoxProperties[] = {"max_length", "sound", "alignment", "text_id", "font_id", "text"};

} // namespace

cEditBox::cEditBox(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), onEnter(events["on_enter"]), onChange(events["on_change"]),
      textNode(new cTextNode(this))
{
    SetGraphicNode(textNode);
    cPropertyTable& table = state.properties;
    const SharedPointer<cDelegate> none;
    table.BindInt("max_length", &maxLength);
    table.BindStringDelegates("sound", none, MakeDelegate(this, &cEditBox::SetSoundText));
    table.BindStringDelegates("alignment", none, MakeDelegate(this, &cEditBox::SetAlignmentText));
    table.BindStringDelegates("text_id", none, MakeDelegate(this, &cEditBox::SetTextIdText));
    // Write-only like the other text properties: a string kind without a
    // getter reads as empty text, an integer kind would read as "0".
    table.BindStringDelegates("font_id", none, MakeDelegate(this, &cEditBox::SetFontIdText));
    table.BindStringDelegates("text", MakeDelegate(this, &cEditBox::GetTextText),
                              MakeDelegate(this, &cEditBox::SetTextText));
}

cEditBox::~cEditBox()
{
    for (const char* bound : kEditBoxProperties)
    {
        state.properties.Unbind(bound);
    }
}

const char* cEditBox::GetTypeName() const
{
    return "editbox";
}

void cEditBox::SetText(std::u16string_view newText)
{
    text.assign(newText);
    RefreshDisplay();
    RaiseEvent(onChange, this);
}

void cEditBox::RefreshDisplay()
{
    // The caret blinks after the text, where the next letter goes.
    std::u16string shown = ReorderRightToLeft(text);
    if (caretShown)
    {
        shown += caret;
    }
    textNode->SetText(shown);
}

bool cEditBox::FontHasGlyph(char16_t unit) const
{
    const TextLayout* layout = textNode->GetTextLayout();
    if (layout == nullptr || layout->font == nullptr)
    {
        return true;
    }
    const std::vector<FontGlyph>& glyphs = layout->font->GetGlyphs();
    return unit < glyphs.size() && glyphs[unit].x2 > 0;
}

bool cEditBox::AppendTyped(std::u16string_view typed)
{
    bool any = false;
    for (const char16_t unit : typed)
    {
        if (FontHasGlyph(unit))
        {
            text += unit;
            any = true;
        }
    }
    return any;
}

bool cEditBox::HandleInput()
{
    cInputManager* input = cInputManager::Instance();
    const KeyTable& keys = input->keyboard;
    if (keys.WentDown(plat::kKeyBackspace) || (keyTimer < 0.0f && keys.IsDown(plat::kKeyBackspace)))
    {
        if (!text.empty())
        {
            text.pop_back();
            RefreshDisplay();
            keyTimer = kKeyRepeatSeconds;
            RaiseEvent(onChange, this);
        }
        return false;
    }
    if (keys.WentUp(plat::kKeyBackspace))
    {
        keyTimer = 0.0f;
        return false;
    }
    if (input->combinedKeys.WentDown(cInputManager::kCombinedEnter))
    {
        RaiseEvent(onEnter, this);
        return false;
    }
    if (input->combinedKeys.IsDown(cInputManager::kCombinedEnter))
    {
        return false;
    }
    std::u16string typed;
    input->GetTypedText(typed);
    const bool backspaceHeld = keys.IsDown(plat::kKeyBackspace);
    if (keyTimer > 0.0f || backspaceHeld)
    {
        // No key is down: the next one is taken at once. Backspace types
        // no character, so while it is held it must not count as a frame
        // without keys, or its repeat would not wait.
        if (typed.empty() && !backspaceHeld)
        {
            keyTimer = 0.0f;
        }
        return false;
    }
    // Characters the font cannot show go silently, with no sound and no
    // change reported when nothing else was typed.
    if (typed.empty() || !AppendTyped(typed))
    {
        return false;
    }
    const size_t limit = static_cast<size_t>(std::max(maxLength, 0));
    if (text.size() < limit)
    {
        if (typingSound)
        {
            cSoundPlayer::Instance()->Play(typingSound, false, false);
        }
    }
    else
    {
        text.resize(limit);
    }
    RefreshDisplay();
    keyTimer = kKeyRepeatSeconds;
    RaiseEvent(onChange, this);
    return false;
}

void cEditBox::Update(float dt)
{
    cGameObject::Update(dt);
    blinkTimer -= dt;
    keyTimer -= dt;
    if (blinkTimer < 0.0f)
    {
        blinkTimer = kBlinkSeconds;
        caretShown = !caretShown;
        RefreshDisplay();
    }
}

int cEditBox::SetSoundText(intptr_t value)
{
    typingSound.Assign(TextArgument(value));
    return 0;
}

int cEditBox::SetAlignmentText(intptr_t value)
{
    textNode->SetAlignment(TextArgument(value));
    return 0;
}

int cEditBox::SetTextIdText(intptr_t value)
{
    textNode->SetTextId(TextArgument(value));
    return 0;
}

int cEditBox::SetFontIdText(intptr_t value)
{
    textNode->SetFont(ParseInt(TextArgument(value)));
    return 0;
}

int cEditBox::SetTextText(intptr_t value)
{
    SetText(Utf8ToWide(TextArgument(value)));
    return 0;
}

int cEditBox::GetTextText(intptr_t value)
{
    *reinterpret_cast<std::string*>(value) = WideToUtf8(text);
    return 0;
}
