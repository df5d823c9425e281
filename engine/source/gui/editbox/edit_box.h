#pragma once

// "editbox": a line of typed text. Every visible, enabled edit box the input
// pass reaches takes the keys (there is no keyboard focus): Backspace
// removes the last character, held keys and Backspace repeat every 0.25 s,
// characters the font cannot show are dropped, and the text never grows
// past max_length. The text is shown in display order for right-to-left
// letters through the object's text node.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/scene/game_object.h"

class cTextNode;

class cEditBox : public cGameObject
{
public:
    static constexpr int kDefaultMaxLength = 22;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr float kKeyRepeatSeconds = 0.25f;

    cEditBox(const std::string& objectName, cGameObject* parent);

    // Typing; never looks at the mouse and never blocks.
    bool HandleInput() override;
    const char* GetTypeName() const override;
    ~cEditBox() override;
    // The blink, and the key timer.
    void Update(float dt) override;

    const std::u16string& GetText() const { return text; }
    // As writing "text": the text, the display and "on_change".
    void SetText(std::u16string_view newText);
    cTextNode* GetTextNode() const { return textNode; }

    SoundResourceHandle typingSound;
    SharedPointer<cDelegate>& onEnter;
    SharedPointer<cDelegate>& onChange;
    float blinkTimer = 0.0f;
    float keyTimer = 0.0f;
    int maxLength = kDefaultMaxLength;
    // Owned as the object's graphic node.
    cTextNode* textNode;
    std::u16string text;
    // Shown after the text while caretShown, which every blink inverts.
    char16_t caret = u'_';
    bool caretShown = false;

private:
    // Whether the font of the node's last layout can show the code unit;
    // before any layout every code unit is taken.
    bool FontHasGlyph(char16_t unit) const;
    // Appends the typed code units the font has; false when it had none.
    bool AppendTyped(std::u16string_view typed);
    void RefreshDisplay();

    int SetSoundText(intptr_t value);
    int SetAlignmentText(intptr_t value);
    int SetTextIdText(intptr_t value);
    int SetFontIdText(intptr_t value);
    int SetTextText(intptr_t value);
    int GetTextText(intptr_t value);
};
