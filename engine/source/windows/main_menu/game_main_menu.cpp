/*
 * Builds the main menu from a named scene, wires its buttons to handlers, and drives the delayed
 * steps from Update. Handlers mostly set a flag, show another window or fire a named event for the
 * game to answer. Show and OnStartClick disable the menu and leave a pending flag; Update enables
 * it again once the awaited state or clip is over. The options and profile windows are separate
 * objects whose delete handlers reset the menu's pointers. The credits window at the end lives
 * apart from the menu, behind one global pointer.
 */
#include "engine/source/windows/main_menu/game_main_menu.h"

#include <cctype>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/window.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/text/right_to_left.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

constexpr const char* kSceneName = "mainmenu";
constexpr const char* kProfileMenuScene = "profile_menu";
constexpr const char* kCreditsScene = "credits";
constexpr const char* kTextParent = "text_parent";
constexpr const char* kStartClip = "start";
constexpr const char* kGameStartClip = "game_start";
constexpr const char* kCheatCaption = "Cheat mode";

// Without a live text manager the captions are empty and the menu still works.
std::u16string Text(const char* textId)
{
    return cTextManager::IsAlive() ? cTextManager::Instance()->GetText(textId) : std::u16string();
}

bool SettingIsTrue(const char* name)
{
    return IsTrueString(cSettings::Instance()->Get(name));
}

bool OpenLinkThroughWindowLayer(const std::string& url)
{
    return plat::OpenUrl(url);
}

} // namespace

bool (*cGameMainMenu::openLink)(const std::string& url) = &OpenLinkThroughWindowLayer;

std::u16string AppendWideText(std::u16string_view text, std::u16string_view literal)
{
    std::u16string joined(text);
    joined += literal;
    return joined;
}

// Order matters: the scene is built first because the later lookups search the children it makes,
// and the menu is queued for attachment after its handlers are bound.
cGameMainMenu::cGameMainMenu() : cModalWindow("Main Menu", nullptr, false)
{
    for (const char* slot :
         {"on_game", "on_options", "on_high_score", "on_help", "on_profile", "on_change_profile"})
    {
        // The index is used for its side effect of making the entry; these are the six events the
        // menu fires.
        events[slot];
    }
    BuildFromNamedScene(this, kSceneName);
    modelAnimator->SetMode("working", 1);

    optionsMenu = new cOptionsMenu("options");
    // Lets the pointer become null if the window is deleted before the menu; the handlers test it
    // before use.
    optionsMenu->onDeleteHandler = MakeDelegate(this, &cGameMainMenu::OnOwnedWindowDeleted);
    if (SceneExists(kProfileMenuScene))
    {
        profileMenu = new cProfileMenu;
        profileMenu->onDeleteHandler = MakeDelegate(this, &cGameMainMenu::OnOwnedWindowDeleted);
    }
    else
    {
        LOGF(1, "main menu: no scene \"%s\"; no first player is asked for", kProfileMenuScene);
    }

    // Looked up before the console is made: the edit box takes this menu as its parent, and a
    // second child would stop FindTextParent from stepping into the scene's single root.
    cGameObject* textParent = FindTextParent();

    console = new cEditBox("console", this);
    console->state.visible = false;
    console->state.waitingForFirstUpdate = false;
    console->state.SetProperty("max_length", "16");
    console->state.SetProperty("font_id", "0");
    // The line lies on the menu's sand: a dark ink reads there, the font's
    // white does not.
    console->transform.SetOwnColor({0.05f, 0.12f, 0.3f, 1.0f});
    console->SetEventHandler("on_enter", MakeDelegate(this, &cGameMainMenu::OnConsoleEnter));

    welcomeText = textParent->childList->FindByPath("text_profile_welcome");
    if (welcomeText == nullptr)
    {
        LOGF(1, "main menu: no text_profile_welcome; the greeting is not shown");
    }
    if (cGameObject* select = textParent->childList->FindChild("text_profile_select"))
    {
        select->SetEventHandler("on_click", MakeDelegate(this, &cGameMainMenu::OnProfileSelect));
    }

    // The button is optional in the scene, and two separate settings decide whether it is seen and
    // whether it reacts.
    if (cGameObject* store = childList->FindChild("appstore"))
    {
        object_steps::ShowAtFirstUpdate(store, SettingIsTrue("app_visible"));
        store->state.SetEnabled(SettingIsTrue("app_enabled"));
        store->SetEventHandler("on_click", MakeDelegate(this, &cGameMainMenu::OnAppstoreClick));
    }

    BindDescendantEvent("start", "on_click", MakeDelegate(this, &cGameMainMenu::OnStartClick));
    BindChildEvent("text_parent/text_profile_select", "on_click",
                   MakeDelegate(this, &cGameMainMenu::OnProfileSelect));
    BindDescendantEvent("options", "on_click", MakeDelegate(this, &cGameMainMenu::OnOptions));
    BindDescendantEvent("quit", "on_click", MakeDelegate(this, &cGameMainMenu::OnQuitClick));
    BindDescendantEvent("high_score", "on_click", MakeDelegate(this, &cGameMainMenu::OnHighScore));
    BindDescendantEvent("help", "on_click", MakeDelegate(this, &cGameMainMenu::OnHelp));

    // Read once here, so the text manager must already hold its phrases; Update only joins these
    // strings around the player's name.
    greetingPrefix = Text("profile_welcome_0");
    greetingSuffix = Text("profile_welcome_1");
    logoEnd = true;
    // Bound by address to the member Update tests, so the "logo_end" property can hold back the
    // first player's name question.
    state.properties.BindBool("logo_end", &logoEnd);
    askNamePending = false;
    // An empty name counts as already shown. The first Update with a current profile therefore
    // sees a change, writes the greeting and fires the event.
    shownName.clear();

    QueueAttach(this, nullptr);

    hiddenWord = u"lanterns";
    firstShow = true;
}

cGameMainMenu::~cGameMainMenu()
{
    // The scene tree owns them; they go at their parent's next update.
    for (cGameObject* owned :
         {static_cast<cGameObject*>(optionsMenu), static_cast<cGameObject*>(profileMenu)})
    {
        if (owned != nullptr)
        {
            // The window is deleted later than this menu, so its handler must be dropped first or
            // it would call into a destroyed object.
            owned->onDeleteHandler = SharedPointer<cDelegate>();
            owned->MarkForDelete();
        }
    }
}

// The argument is the deleted window's address; it is only compared, never followed.
int cGameMainMenu::OnOwnedWindowDeleted(intptr_t window)
{
    if (window == reinterpret_cast<intptr_t>(optionsMenu))
    {
        optionsMenu = nullptr;
    }
    if (window == reinterpret_cast<intptr_t>(profileMenu))
    {
        profileMenu = nullptr;
    }
    return 0;
}

// Never returns null: with no match it gives the starting object. For a menu with one child root
// that holds text_parent, the result is that text_parent, or a deeper one nested directly in it.
cGameObject* cGameMainMenu::FindTextParent()
{
    cGameObject* current = this;
    if (GetChildren().size() == 1)
    {
        current = GetChildren().front();
    }
    while (cGameObject* next = current->childList->FindChild(kTextParent))
    {
        current = next;
    }
    return current;
}

// The first showing starts disabled, waiting for Update to ask for a name; later showings are
// usable at once. A start left pending from before is dropped.
void cGameMainMenu::Show()
{
    object_steps::PlayOnBoth(this, kStartClip);
    HideMessageBoxes();
    cModalWindow::Show();
    startPending = false;
    if (firstShow)
    {
        firstShow = false;
        askNamePending = true;
        state.SetEnabled(false);
    }
    else
    {
        askNamePending = false;
        state.SetEnabled(true);
    }
}

void cGameMainMenu::Hide()
{
    motionAnimator->Stop();
    modelAnimator->Pause();
    cModalWindow::Hide();
}

// The steps run in a fixed order: the console key, the name question, the delayed start, then the
// greeting. A start that fires ends the call early, so the greeting is not checked in that pass.
void cGameMainMenu::Update(float dt)
{
    cWindow::Update(dt);

    const cInputManager* input = cInputManager::IsAlive() ? cInputManager::Instance() : nullptr;
    if (input != nullptr && input->keyboard.WentDown(plat::kKeyF1))
    {
        object_steps::ShowAtFirstUpdate(console, !console->state.visible);
        // The text is emptied on opening and on closing, so an old entry does not come back.
        console->state.SetProperty("text", "");
    }

    // Waits until the logo is over and the window has finished coming in. The flag is cleared
    // before asking, so the question comes up once per first showing.
    if (askNamePending && logoEnd && !state.enabled && GetState() == kWorking)
    {
        askNamePending = false;
        state.SetEnabled(true);
        AskProfileName();
    }

    // The flag is cleared before the event, so one click starts the game once. Returning straight
    // after it keeps this pass from doing more work on the menu once the game's handler has run.
    if (startPending && !object_steps::PlaysOnEither(this, kGameStartClip))
    {
        state.SetEnabled(true);
        startPending = false;
        FireEvent("on_game");
        return;
    }

    const std::u16string current =
        cProfileManager::IsAlive() ? cProfileManager::Instance()->CurrentProfileName() : std::u16string();
    // Comparing with the last shown name limits the text update and the event to real changes
    // instead of every frame.
    if (current != shownName)
    {
        shownName = current;
        if (welcomeText != nullptr)
        {
            // Only the name is reordered for right-to-left display. A space goes before it but
            // none after: "Welcome", "Ann" and "!" give "Welcome Ann!".
            const std::u16string greeting =
                AppendWideText(AppendWideText(greetingPrefix, u" "), ReorderRightToLeft(current)) +
                greetingSuffix;
            welcomeText->state.SetProperty("text", WideToUtf8(greeting));
        }
        // Losing the current profile rewrites the greeting but fires no event.
        if (!current.empty())
        {
            FireEvent("on_change_profile");
        }
    }
}

// The game does not start here: Update fires on_game when the clip has ended. If neither animator
// plays the clip, that happens on the next Update.
int cGameMainMenu::OnStartClick(intptr_t)
{
    state.SetEnabled(false);
    startPending = true;
    object_steps::PlayOnBoth(this, kGameStartClip);
    return 0;
}

int cGameMainMenu::OnOptions(intptr_t)
{
    if (optionsMenu != nullptr)
    {
        optionsMenu->Reorder(false);
        optionsMenu->Show();
    }
    // Fired even when the window is gone, so the game still learns of the click.
    FireEvent("on_options");
    return 0;
}

int cGameMainMenu::OnProfileSelect(intptr_t)
{
    if (profileMenu != nullptr)
    {
        profileMenu->Reorder(false);
        profileMenu->Show();
    }
    FireEvent("on_profile");
    return 0;
}

int cGameMainMenu::OnHighScore(intptr_t)
{
    FireEvent("on_high_score");
    return 0;
}

int cGameMainMenu::OnHelp(intptr_t)
{
    FireEvent("on_help");
    return 0;
}

// Serves as both the button's handler and the answer to its own question; the argument tells the
// two apart, so a caller passing 0 quits at once.
int cGameMainMenu::OnQuitClick(intptr_t button)
{
    if (button != 0)
    {
        ShowYesNoMessage(this, Text("exit_title"), Text("quit_game"),
                         MakeDelegate(this, &cGameMainMenu::OnQuitClick), SharedPointer<cDelegate>());
        return 0;
    }
    cWin32Application::Instance()->Quit();
    return 0;
}

bool cGameMainMenu::IsOpenableLink(std::string_view link)
{
    return IsWebLink(link);
}

int cGameMainMenu::OnAppstoreClick(intptr_t)
{
    const std::string link = cSettings::Instance()->Get("app_link");
    // No link configured is a normal case and is not logged.
    if (link.empty())
    {
        return 0;
    }
    if (!IsOpenableLink(link))
    {
        LOGF(1, "main menu: the store link is not an http or https address; it is not opened");
        return 0;
    }
    // The pointer is tested first, so a null opener is logged like a failed one.
    if (openLink == nullptr || !openLink(link))
    {
        LOGF(1, "main menu: the store link could not be opened");
    }
    return 0;
}

// The argument is the edit box's address, with 0 standing for the menu's own console. Either
// outcome hides the box.
int cGameMainMenu::OnConsoleEnter(intptr_t consoleObject)
{
    cGameObject* source = reinterpret_cast<cGameObject*>(consoleObject);
    if (source == nullptr)
    {
        source = console;
    }
    const std::u16string typed = Utf8ToWide(source->state.GetProperty("text"));
    // The word is accepted alone or after one leading character of any kind, so "lanterns" and
    // "xlanterns" both match. The empty case is split off because substr(1) on an empty string
    // throws.
    const std::u16string tail = typed.empty() ? std::u16string() : typed.substr(1);
    if (typed == hiddenWord || tail == hiddenWord)
    {
        cProfileManager::Instance()->cheat = true;
        cWin32Application::Instance()->SetTitle(kCheatCaption);
    }
    else
    {
        LOGF(0, "Word: %s", WideToUtf8(tail).c_str());
    }
    source->state.visible = false;
    source->state.waitingForFirstUpdate = false;
    return 0;
}

// Does nothing without a profile menu or profile manager, or when a profile is already current, so
// it can be called again at any time.
void cGameMainMenu::AskProfileName()
{
    if (profileMenu == nullptr || !cProfileManager::IsAlive() ||
        !cProfileManager::Instance()->CurrentProfileName().empty())
    {
        return;
    }
    ShowEditMessage(this, Text("enter_title"), Text("enter_your_name"), std::string(),
                    MakeDelegate(this, &cGameMainMenu::CreateProfileFromEditBox),
                    MakeDelegate(this, &cGameMainMenu::CancelProfileName), SharedPointer<cDelegate>());
}

int cGameMainMenu::AskProfileNameAgain(intptr_t)
{
    AskProfileName();
    return 0;
}

int cGameMainMenu::CreateProfileFromEditBox(intptr_t)
{
    const std::u16string profileName = Utf8ToWide(GetEditBoxText());
    cProfileManager* profiles = cProfileManager::Instance();
    profiles->Create(profileName);
    // Selecting is the test of success, as Create's result is not used. A failure is logged and
    // the question is not repeated.
    if (!profiles->Select(profileName))
    {
        LOGF(2, "main menu: the first player's profile could not be made");
    }
    return 0;
}

// Cancelling leads to the quit question, whose no returns to the name question. The player goes
// round until a name is entered or the game is quit.
int cGameMainMenu::CancelProfileName(intptr_t)
{
    ShowYesNoMessage(this, Text("exit_title"), Text("quit_game"),
                     MakeDelegate(this, &cGameMainMenu::OnQuitClick),
                     MakeDelegate(this, &cGameMainMenu::AskProfileNameAgain));
    return 0;
}

cCreditsWindow* creditsWindow = nullptr;

// The window's name is also the name of the scene it is built from.
cCreditsWindow::cCreditsWindow(const std::string& windowName) : cModalWindow(windowName, nullptr, true)
{
    BuildFromNamedScene(this, windowName);
}

cCreditsWindow::~cCreditsWindow()
{
    // Another window of this class may be deleted without clearing the pointer to the shared one.
    if (creditsWindow == this)
    {
        creditsWindow = nullptr;
    }
}

bool cCreditsWindow::HandleInput()
{
    if (GetState() != kWorking)
    {
        // Nothing below gets the clicks, and a click while the credits come
        // in does not send them away again.
        return true;
    }
    const cInputManager* input = cInputManager::IsAlive() ? cInputManager::Instance() : nullptr;
    if (input != nullptr && input->mouseButtons.WentDown(0))
    {
        // The click is reported as handled, so the press that closes the credits does not also
        // reach what lies below.
        Hide();
        return true;
    }
    return cModalWindow::HandleInput();
}

void cCreditsWindow::SetState(int32_t newState)
{
    cWindow::SetState(newState);
    // Once hidden or closed, the window must stop being modal, or it would keep input from the
    // windows under it.
    if (newState == kHidden || newState == kClosed)
    {
        SetModal(false);
    }
}

// The window is kept after hiding and shown again on later calls. If it was deleted in between,
// its destructor has cleared the pointer and a new one is built.
int ShowCredits(intptr_t)
{
    if (creditsWindow == nullptr)
    {
        creditsWindow = new cCreditsWindow(kCreditsScene);
    }
    creditsWindow->Show();
    return 0;
}
