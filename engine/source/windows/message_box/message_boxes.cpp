/*
 * Takes a modal question from the caller to its answer. CreateMessageBoxes builds each box from
 * its Layout, publishes it through a global pointer and queues it for attachment. A Show function
 * then fetches that pointer, writes title and text, binds the caller's delegates to numbered event
 * slots and presents the box. A click or a key press ends in Answer, which fires slot 0 or 1 and
 * hides the box; the edit box also reports typing through slot 2.
 */
#include "engine/source/windows/message_box/message_boxes.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"

cPublishedPointer<cOkMessageBox> okMessageBox;
cPublishedPointer<cYesNoMessageBox> yesNoMessageBox;
cPublishedPointer<cEditMessageBox> editMessageBox;

namespace
{

constexpr int32_t kBoxSortKey = 100;
constexpr int kKeyEscape = 1;

const cMessageBox::Layout kOkLayout{
    "Message Box ( Ok )",
    "mb_ok",
    {"on_ok"},
    "window_profile_small/ok",
    nullptr,
    "window_profile_small/text_title",
    "window_profile_small/text_window",
};

const cMessageBox::Layout kYesNoLayout{
    "Message Box (Yes/No )",
    "mb_yn",
    {"on_yes", "on_no"},
    "window_profile_small/yes",
    "window_profile_small/no",
    "window_profile_small/text_title",
    "window_profile_small/text_window",
};

// BindSlot and InvokeSlot address these events by position: on_accept is slot 0, on_cancel slot 1
// and on_edit slot 2. Both ignore a number past the end of the list.
const cMessageBox::Layout kEditLayout{
    "Edit Box",
    "edit_box",
    {"on_accept", "on_cancel", "on_edit"},
    "window_profile_small_q/ok",
    "window_profile_small_q/cancel",
    "window_profile_small_q/text_title",
    "window_profile_small_q/text_window",
};

constexpr const char* kEditField = "window_profile_small_q/edit_box";

// Each key set has its own numbering: kCombinedEnter indexes combinedKeys and kKeyEscape indexes
// keyboard, so flag and index must change together. Without a live input manager no key counts as
// pressed.
bool KeyWentDown(bool combined, int index)
{
    if (!cInputManager::IsAlive())
    {
        return false;
    }
    const cInputManager* input = cInputManager::Instance();
    return (combined ? input->combinedKeys : input->keyboard).WentDown(index);
}

bool EnterWentDown()
{
    return KeyWentDown(true, cInputManager::kCombinedEnter);
}

bool EscapeWentDown()
{
    return KeyWentDown(false, kKeyEscape);
}

// A box that is already published is left alone, so a second call builds nothing. Publishing waits
// until the constructor has returned, and the box stays published even when there is no object
// manager to attach it.
template <class Box>
void CreateAndQueue(cPublishedPointer<Box>& published)
{
    if (published != nullptr)
    {
        return;
    }
    Box* box = new Box;
    published = box;
    if (!cObjectManager::IsAlive())
    {
        LOGF(2, "message box [%s]: no object manager to attach it to", box->GetName().c_str());
        return;
    }
    cObjectManager* manager = cObjectManager::Instance();
    cScopedLock lock(manager->sceneLock);
    manager->QueueAttach(box, manager->camera, SharedPointer<cDelegate>());
}

// Null, with a log record, for a box the loader has not built.
template <class Box>
Box* Ready(Box* box, const char* helper)
{
    if (box == nullptr)
    {
        LOGF(2, "%s: the message boxes have not been created", helper);
    }
    return box;
}

} // namespace

// Works on UTF-16 code units, so blanks above 32, such as the no-break space (160), stay. For "
// Ann \t" first stops at 1, leaving "Ann \t"; last then goes from 5 to 3 and the cut gives "Ann".
// An all-blank text is emptied by the first erase and the second loop does not run.
void TrimWide(std::u16string& text)
{
    size_t first = 0;
    while (first < text.size() && static_cast<uint16_t>(text[first]) <= 32)
    {
        ++first;
    }
    text.erase(0, first);
    size_t last = text.size();
    while (last > 0 && static_cast<uint16_t>(text[last - 1]) <= 32)
    {
        --last;
    }
    text.erase(last);
}

// The layout is kept by reference, so the object passed in must outlive the box; the constructors
// below pass file-level constants. A missing scene or button is logged and leaves a box with fewer
// children instead of stopping the construction.
cMessageBox::cMessageBox(const Layout& boxLayout)
    : cModalWindow(boxLayout.windowName, nullptr, false), layout(boxLayout)
{
    for (const std::string& slot : layout.eventSlots)
    {
        events[slot];
    }
    SceneResourceHandle scene;
    scene.Set(layout.sceneName);
    const SceneNode* description = scene ? scene->FindDescription(layout.sceneName) : nullptr;
    if (description != nullptr)
    {
        BuildFromScene(*description);
    }
    else
    {
        LOGF(2, "message box [%s]: no scene \"%s\"; it shows without children", GetName().c_str(),
             layout.sceneName);
    }
    modelAnimator->SetMode("working", 1);
    if (Child(layout.firstButton) != nullptr)
    {
        BindChildEvent(layout.firstButton, "on_click", MakeDelegate(this, &cMessageBox::OnMessageBoxAccept));
    }
    // The null test comes first because Child would look up and log the path, and a box with one
    // button has none.
    if (layout.secondButton != nullptr && Child(layout.secondButton) != nullptr)
    {
        BindChildEvent(layout.secondButton, "on_click", MakeDelegate(this, &cMessageBox::OnMessageBoxCancel));
    }
    SetSortKey(kBoxSortKey);
    scene.Release();
}

cMessageBox::~cMessageBox() = default;

bool cMessageBox::IsShown() const
{
    return GetState() == kAppearing || GetState() == kWorking;
}

cGameObject* cMessageBox::Child(const char* path) const
{
    cGameObject* child = childList->FindByPath(path);
    if (child == nullptr)
    {
        LOGF(2, "message box [%s]: the child \"%s\" is missing", GetName().c_str(), path);
    }
    return child;
}

void cMessageBox::SetTitle(const std::string& utf8)
{
    if (cGameObject* title = Child(layout.titleChild))
    {
        title->state.SetProperty("text", utf8);
    }
}

void cMessageBox::SetText(const std::string& utf8)
{
    if (cGameObject* text = Child(layout.textChild))
    {
        text->state.SetProperty("text", utf8);
    }
}

void cMessageBox::BindSlot(size_t slot, const SharedPointer<cDelegate>& handler)
{
    if (slot < layout.eventSlots.size())
    {
        SetEventHandler(layout.eventSlots[slot], handler);
    }
}

void cMessageBox::InvokeSlot(size_t slot)
{
    if (slot >= layout.eventSlots.size())
    {
        return;
    }
    // Without an argument; the handler may show this box again and rebind the slot.
    FireEvent(layout.eventSlots[slot], nullptr);
}

void cMessageBox::Answer(size_t slot)
{
    InvokeSlot(slot);
    Hide();
}

int cMessageBox::OnMessageBoxAccept(intptr_t)
{
    Answer(0);
    return 0;
}

int cMessageBox::OnMessageBoxCancel(intptr_t)
{
    Answer(1);
    return 0;
}

// Writes the two texts only, converted to UTF-8 for the children's properties. The Show functions
// bind the slots and present the box afterwards.
void cMessageBox::ShowWith(std::u16string_view title, std::u16string_view text)
{
    SetTitle(WideToUtf8(title));
    SetText(WideToUtf8(text));
}

cOkMessageBox::cOkMessageBox() : cMessageBox(kOkLayout) {}

cOkMessageBox::~cOkMessageBox()
{
    okMessageBox.Withdraw(this);
}

bool cOkMessageBox::HandleInput()
{
    const bool blocked = cMessageBox::HandleInput();
    if (KeysLive() && EnterWentDown())
    {
        Answer(0);
    }
    return blocked;
}

cYesNoMessageBox::cYesNoMessageBox() : cMessageBox(kYesNoLayout) {}

cYesNoMessageBox::~cYesNoMessageBox()
{
    yesNoMessageBox.Withdraw(this);
}

bool cYesNoMessageBox::HandleInput()
{
    const bool blocked = cMessageBox::HandleInput();
    if (KeysLive() && EnterWentDown())
    {
        Answer(0);
    }
    // Asked again because an answer by Enter may already have ended the working state; both keys
    // going down together then do not give two answers.
    if (KeysLive() && EscapeWentDown())
    {
        Answer(1);
    }
    return blocked;
}

cEditMessageBox::cEditMessageBox() : cMessageBox(kEditLayout)
{
    if (Child(kEditField) != nullptr)
    {
        BindChildEvent(kEditField, "on_change", MakeDelegate(this, &cEditMessageBox::OnEdit));
    }
    // Nothing typed yet.
    if (cGameObject* ok = Child(layout.firstButton))
    {
        ok->state.SetEnabled(false);
    }
}

cEditMessageBox::~cEditMessageBox()
{
    editMessageBox.Withdraw(this);
}

bool cEditMessageBox::HandleInput()
{
    const bool blocked = cMessageBox::HandleInput();
    if (!KeysLive())
    {
        return blocked;
    }
    // Enter follows the rule of the OK button: with blank text it does nothing, and Escape is
    // still tested. An accepted Enter skips Escape, so one call gives at most one answer.
    if (EnterWentDown() && textNotEmpty)
    {
        Answer(0);
    }
    else if (EscapeWentDown())
    {
        Answer(1);
    }
    return blocked;
}

void cEditMessageBox::SetEditText(const std::string& utf8)
{
    if (cGameObject* field = Child(kEditField))
    {
        field->state.SetProperty("text", utf8);
    }
}

// The output is emptied first, so a missing field reads as an empty text. Only the returned copy
// is trimmed; the field keeps its blanks.
void cEditMessageBox::GetEditText(std::string& out) const
{
    out.clear();
    cGameObject* field = Child(kEditField);
    if (field == nullptr)
    {
        return;
    }
    std::u16string wide = Utf8ToWide(field->state.GetProperty("text"));
    TrimWide(wide);
    out = WideToUtf8(wide);
}

// The flag and the OK button are brought up to date before slot 2 fires, so an on_edit handler
// finds both matching the text. HandleInput reads the same flag for Enter. A text of three spaces
// trims to nothing and disables OK.
int cEditMessageBox::OnEdit(intptr_t)
{
    std::string trimmed;
    GetEditText(trimmed);
    textNotEmpty = !trimmed.empty();
    if (cGameObject* ok = Child(layout.firstButton))
    {
        ok->state.SetEnabled(textNotEmpty);
    }
    InvokeSlot(2);
    return 0;
}

std::string GetEditBoxText()
{
    std::string text;
    if (cEditMessageBox* box = editMessageBox)
    {
        box->GetEditText(text);
    }
    return text;
}

void CreateMessageBoxes()
{
    CreateAndQueue(okMessageBox);
    CreateAndQueue(yesNoMessageBox);
    CreateAndQueue(editMessageBox);
}

// Goes by visibility rather than IsShown, and calls Hide directly instead of Answer, so no answer
// slot is fired from here.
void HideMessageBoxes()
{
    for (cMessageBox* box :
         {static_cast<cMessageBox*>(okMessageBox), static_cast<cMessageBox*>(yesNoMessageBox),
          static_cast<cMessageBox*>(editMessageBox)})
    {
        if (box != nullptr && box->state.visible)
        {
            box->Hide();
        }
    }
}

namespace
{

// Callers bind the slots before this, so a box coming up already has the handlers of its own
// question.
void Present(cMessageBox& box)
{
    box.Reorder(false);
    box.Show();
}

} // namespace

// The IsShown test stands before the first write: a refused call must not replace the text or the
// handler of the question on screen. A box playing its disappear passes the test and is filled
// anew.
void ShowOkBox(std::u16string_view title, std::u16string_view text, const SharedPointer<cDelegate>& onOk)
{
    cOkMessageBox* box = Ready(okMessageBox.Get(), "ShowOkBox");
    if (box == nullptr || box->IsShown())
    {
        return;
    }
    box->ShowWith(title, text);
    box->BindSlot(0, onOk);
    Present(*box);
}

void ShowYesNoBox(std::u16string_view title, std::u16string_view text, const SharedPointer<cDelegate>& onYes,
                  const SharedPointer<cDelegate>& onNo)
{
    cYesNoMessageBox* box = Ready(yesNoMessageBox.Get(), "ShowYesNoBox");
    if (box == nullptr || box->IsShown())
    {
        return;
    }
    box->ShowWith(title, text);
    box->BindSlot(0, onYes);
    box->BindSlot(1, onNo);
    Present(*box);
}

void ShowEditBox(std::u16string_view title, std::u16string_view text, const std::string& initialText,
                 const SharedPointer<cDelegate>& onAccept, const SharedPointer<cDelegate>& onCancel,
                 const SharedPointer<cDelegate>& onEdit)
{
    cEditMessageBox* box = Ready(editMessageBox.Get(), "ShowEditBox");
    if (box == nullptr || box->IsShown())
    {
        return;
    }
    box->ShowWith(title, text);
    box->SetEditText(initialText);
    box->BindSlot(0, onAccept);
    box->BindSlot(1, onCancel);
    box->BindSlot(2, onEdit);
    Present(*box);
}

void ShowOkMessage(cGameObject*, std::u16string_view title, std::u16string_view text,
                   const SharedPointer<cDelegate>& onOk)
{
    ShowOkBox(title, text, onOk);
}

void ShowYesNoMessage(cGameObject*, std::u16string_view title, std::u16string_view text,
                      const SharedPointer<cDelegate>& onYes, const SharedPointer<cDelegate>& onNo)
{
    ShowYesNoBox(title, text, onYes, onNo);
}

void ShowEditMessage(cGameObject*, std::u16string_view title, std::u16string_view text,
                     const std::string& initialText, const SharedPointer<cDelegate>& onAccept,
                     const SharedPointer<cDelegate>& onCancel, const SharedPointer<cDelegate>& onEdit)
{
    ShowEditBox(title, text, initialText, onAccept, onCancel, onEdit);
}
