#pragma once

// The game's three modal boxes: a notice with OK, a Yes/No question and a
// line of text (player names). Each exists once for the run: built hidden
// on the loader thread, attached under the GUI camera by the object
// manager, then filled in and shown again for every question. The box calls
// the handler of the button or key the player used, then hides itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/published_pointer.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/gui/window/window.h"

// What the three boxes share: the scene, the named answer events, the two
// buttons and the title and text children.
class cMessageBox : public cModalWindow
{
public:
    struct Layout
    {
        const char* windowName;
        const char* sceneName;
        std::vector<std::string> eventSlots;
        const char* firstButton;
        // Null for a box with one button.
        const char* secondButton;
        const char* titleChild;
        const char* textChild;
    };

    explicit cMessageBox(const Layout& boxLayout);
    ~cMessageBox() override;

    // Appearing or working. A box playing its disappear is already answered
    // and may be asked again at once.
    bool IsShown() const;

    void SetTitle(const std::string& utf8);
    void SetText(const std::string& utf8);

    // The first or second event slot, then hide.
    int OnMessageBoxAccept(intptr_t);
    int OnMessageBoxCancel(intptr_t);

    // Replaces the handler of the box's own event slot.
    void BindSlot(size_t slot, const SharedPointer<cDelegate>& handler);
    // Fills in title and text, moves the box to the end of its parent's
    // children and shows it.
    void ShowWith(std::u16string_view title, std::u16string_view text);

protected:
    // Calls whatever the slot holds, with a null argument.
    void InvokeSlot(size_t slot);
    void Answer(size_t slot);
    // Keys count only while the box works: a box still disappearing has
    // answered already.
    bool KeysLive() const { return GetState() == kWorking; }
    // The child at the path, or null with a logged error.
    cGameObject* Child(const char* path) const;

    const Layout& layout;
};

class cOkMessageBox : public cMessageBox
{
public:
    cOkMessageBox();
    // The pointer that publishes it is null again.
    ~cOkMessageBox() override;
    bool HandleInput() override;
};

class cYesNoMessageBox : public cMessageBox
{
public:
    cYesNoMessageBox();
    // The pointer that publishes it is null again.
    ~cYesNoMessageBox() override;
    bool HandleInput() override;
};

class cEditMessageBox : public cMessageBox
{
public:
    cEditMessageBox();
    // The pointer that publishes it is null again.
    ~cEditMessageBox() override;
    bool HandleInput() override;

    void SetEditText(const std::string& utf8);
    // The field's text without leading and trailing blanks.
    void GetEditText(std::string& out) const;
    // The field's "on_change": OK is enabled exactly for a non-blank text.
    int OnEdit(intptr_t);

    bool textNotEmpty = false;
};

// Removes leading and then trailing code units of value 32 or less.
void TrimWide(std::u16string& text);

// Null until CreateMessageBoxes, and again once the scene tree that owns a
// box has freed it (at exit). Set on the loader thread, read on the main
// thread.
extern cPublishedPointer<cOkMessageBox> okMessageBox;
extern cPublishedPointer<cYesNoMessageBox> yesNoMessageBox;
extern cPublishedPointer<cEditMessageBox> editMessageBox;

// The Edit box's trimmed text in UTF-8; empty before the boxes exist.
std::string GetEditBoxText();

// Any thread (the loader's): builds each box not yet built and queues it
// for attachment under the object manager's camera.
void CreateMessageBoxes();
void HideMessageBoxes();

// Each ignored while its box is shown: the first question stays.
void ShowOkBox(std::u16string_view title, std::u16string_view text, const SharedPointer<cDelegate>& onOk);
void ShowYesNoBox(std::u16string_view title, std::u16string_view text, const SharedPointer<cDelegate>& onYes,
                  const SharedPointer<cDelegate>& onNo);
void ShowEditBox(std::u16string_view title, std::u16string_view text, const std::string& initialText,
                 const SharedPointer<cDelegate>& onAccept, const SharedPointer<cDelegate>& onCancel,
                 const SharedPointer<cDelegate>& onEdit);

// The forms the screens call; the object is not used.
void ShowOkMessage(cGameObject* caller, std::u16string_view title, std::u16string_view text,
                   const SharedPointer<cDelegate>& onOk);
void ShowYesNoMessage(cGameObject* caller, std::u16string_view title, std::u16string_view text,
                      const SharedPointer<cDelegate>& onYes, const SharedPointer<cDelegate>& onNo);
void ShowEditMessage(cGameObject* caller, std::u16string_view title, std::u16string_view text,
                     const std::string& initialText, const SharedPointer<cDelegate>& onAccept,
                     const SharedPointer<cDelegate>& onCancel, const SharedPointer<cDelegate>& onEdit);
