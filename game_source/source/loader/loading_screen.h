#pragma once

// The loading window and its loader thread. The screen shows a chain of
// logos first (or starts at once without them), then plays its "loading"
// animation as far as the loader has come. The thread builds the message
// boxes and then calls the derived class's step function until it has no
// step left; it lingers, idle, until the last logo has gone.

#include <atomic>
#include <cstdint>

#include "engine/source/core/thread.h"
#include "engine/source/gui/window/window.h"

class cLogoScreen;

class cLoadingScreen : public cWindow, public cThread
{
public:
    // On the main thread; the thread is created suspended (Resume starts it).
    // With logos, a first logo from ShowFirstLogo heads the chain; without
    // one the chain builds its own.
    explicit cLoadingScreen(bool showLogos, cLogoScreen* shownFirst = nullptr);

    // The logo the chain shows first, built and shown on its own, so that it
    // can be on the screen before the rest of the game is built.
    static cLogoScreen* ShowFirstLogo();
    // Stops the thread (after its current step) and marks the logos for
    // deletion. A derived class stops the thread in its own destructor.
    ~cLoadingScreen() override;

    void Update(float dt) override;
    void ChangeState(int32_t newState) override;
    // The window's Show: StartLoading.
    void Show() override;

    // Installs the quit-at-once close handler, puts the progress animation
    // under the loader's control and shows the screen; a screen whose
    // loading finished already shows complete and hides at once.
    void StartLoading();

    // Loader thread: one step; true while a step was done.
    virtual bool LoadStep() = 0;
    // Main thread, once, when the loader has finished.
    virtual void OnLoadingDone() = 0;

    // One pass of the loader thread: false ends it.
    bool RunStep();

    float GetTarget() const { return target.load(std::memory_order_acquire); }
    bool IsFinished() const { return finished.load(std::memory_order_acquire); }
    bool AreMessageBoxesCreated() const { return messageBoxesCreated.load(std::memory_order_acquire); }
    float GetShown() const { return shown; }
    float GetTotal() const { return total; }
    cLogoScreen* GetFirstLogo() const { return firstLogo.load(std::memory_order_acquire); }
    cLogoScreen* GetSecondLogo() const { return secondLogo.load(std::memory_order_acquire); }
    cLogoScreen* GetThirdLogo() const { return thirdLogo.load(std::memory_order_acquire); }

    // "on_delete" of a logo: a logo the scene tree deleted first (at exit,
    // say) is forgotten.
    int OnLogoDeleted(intptr_t logo);

    // How long an idle pass of the thread sleeps once every step is done.
    static constexpr int kIdleMilliseconds = 10;

protected:
    bool Run() override { return RunStep(); }

    // Loader thread: the fraction of loading done, and the end of it.
    void SetTarget(float fraction) { target.store(fraction, std::memory_order_release); }
    void SetFinished() { finished.store(true, std::memory_order_release); }

private:
    // Every logo of the chain has closed (or there is none).
    bool AreLogosGone() const;

    // Null without logos; set before the thread runs, read by it.
    std::atomic<cLogoScreen*> firstLogo{nullptr};
    std::atomic<cLogoScreen*> secondLogo{nullptr};
    std::atomic<cLogoScreen*> thirdLogo{nullptr};
    float total = 0.0f;
    float shown = 0.0f;
    bool doneHandled = false;
    std::atomic<bool> messageBoxesCreated{false};
    std::atomic<bool> finished{false};
    std::atomic<float> target{0.0f};
};

// The close handler while loading: destroys the bound loading screen (when
// there still is one) and quits without asking. The argument is the screen.
int QuitApplication(intptr_t loadingScreen);
