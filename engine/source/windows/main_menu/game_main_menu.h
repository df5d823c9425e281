#pragma once

// The front end's main menu: the scene "mainmenu" with the player's
// greeting, the start, options, players, help, high-score and quit buttons,
// the store link, the first player's name question and a console edit box
// on F1. The game derives its own menu from this class and ties the appear
// and disappear to its transition overlay (IsAppearDone, IsDisappearDone
// and ChangeState stay overridable for that). The credits window is opened
// from the menu.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/source/gui/window/window.h"

class cEditBox;
class cOptionsMenu;
class cProfileMenu;

class cGameMainMenu : public cModalWindow
{
public:
    // Any thread (the loader's): builds the scene and queues the menu for
    // attachment under the object manager's camera.
    cGameMainMenu();
    ~cGameMainMenu() override;

    void Show() override;
    void Hide() override;
    void Update(float dt) override;

    // Button handlers, bound by the constructor.
    int OnStartClick(intptr_t);
    int OnOptions(intptr_t);
    int OnProfileSelect(intptr_t);
    int OnHighScore(intptr_t);
    int OnHelp(intptr_t);
    // With an argument (the button) asks whether to quit; without one (the
    // question's yes) quits.
    int OnQuitClick(intptr_t button);
    int OnAppstoreClick(intptr_t);
    int OnConsoleEnter(intptr_t console);

    // The first player's name, asked only while no profile is current.
    void AskProfileName();
    int AskProfileNameAgain(intptr_t);
    int CreateProfileFromEditBox(intptr_t);
    int CancelProfileName(intptr_t);

    // The options window or the profile menu is gone (the scene tree
    // deleted it first): the menu forgets it.
    int OnOwnedWindowDeleted(intptr_t window);

    // The menu, or its only child; then down through children named
    // "text_parent".
    cGameObject* FindTextParent();

    cOptionsMenu* GetOptionsMenu() const { return optionsMenu; }
    // Null without a "profile_menu" scene.
    cProfileMenu* GetProfileMenu() const { return profileMenu; }
    cEditBox* GetConsole() const { return console; }
    cGameObject* GetWelcomeText() const { return welcomeText; }

    // Only web links (IsWebLink).
    static bool IsOpenableLink(std::string_view link);
    // How the store link is opened; tests put a recorder here.
    static bool (*openLink)(const std::string& url);

protected:
    std::u16string hiddenWord;
    cOptionsMenu* optionsMenu = nullptr;
    cProfileMenu* profileMenu = nullptr;
    cGameObject* welcomeText = nullptr;
    cEditBox* console = nullptr;
    std::u16string shownName;
    std::u16string greetingPrefix;
    std::u16string greetingSuffix;
    bool startPending = false;
    bool logoEnd = true;
    bool askNamePending = false;
    bool firstShow = true;
};

std::u16string AppendWideText(std::u16string_view text, std::u16string_view literal);

// Any click hides it once it works; until then it swallows every input.
class cCreditsWindow : public cModalWindow
{
public:
    explicit cCreditsWindow(const std::string& windowName);
    ~cCreditsWindow() override;

    bool HandleInput() override;
    void SetState(int32_t newState) override;
};

// Null until the first ShowCredits; cleared when the window is deleted.
extern cCreditsWindow* creditsWindow;

// Makes the window "credits" on the first call, then shows it.
int ShowCredits(intptr_t);
