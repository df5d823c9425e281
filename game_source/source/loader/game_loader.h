#pragma once

// The game's loader: the loading screen with the logos whose steps build
// the game's big windows on the loader thread and hand them to the game
// object, starts the menu music, keeps the system-cursor choice in the
// settings, and shows the main menu when the loading screen goes.

#include <atomic>
#include <cstdint>

#include "game_source/source/loader/loading_screen.h"

class cGame;
class cWindow;

class cGameLoader : public cLoadingScreen
{
public:
    // On the main thread, inside the game's constructor; the game resumes
    // the thread. `shownFirst`: the logo already on the screen, or null.
    explicit cGameLoader(cGame* owner, cLogoScreen* shownFirst = nullptr);
    ~cGameLoader() override;

    bool LoadStep() override;
    void OnLoadingDone() override;
    // "on_complete" of the loading screen: shows the main menu.
    int OnLoaded(intptr_t);

    int GetStep() const { return step.load(std::memory_order_acquire); }
    cWindow* GetMainMenu() const { return mainMenu.load(std::memory_order_acquire); }

    static constexpr const char* kMenuMusic = "track01menu";

private:
    cGame* game;
    std::atomic<cWindow*> mainMenu{nullptr};
    std::atomic<int> step{0};
};
