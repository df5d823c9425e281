/*
 * Runs the loading window on the main thread with its loader thread beside it. The chain of logos
 * ends in this screen's Show, which starts the progress animation, while RunStep may already be
 * loading. The loader publishes its target and its end through atomics; Update reads them, moves
 * the animation up to the target and hides the screen when both are complete. Hiding fires
 * "on_complete", and closing marks the screen for deletion. The close handler changes along the
 * way, from quitting at once to whatever OnLoadingDone installs.
 */
#include "game_source/source/loader/loading_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <thread>

#include "engine/source/core/delegate.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/math/random.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/loader/logo_screen.h"

namespace
{

constexpr const char* kLoadingClip = "loading";

// Calls a plain function with the object it was bound to, whatever the
// caller passes (the application passes its quit flag).
class cBoundFunctionDelegate : public cDelegate
{
public:
    using Function = int (*)(intptr_t);

    cBoundFunctionDelegate(Function functionValue, intptr_t boundValue)
        : function(functionValue), bound(boundValue)
    {
    }

    intptr_t GetObject() const override { return bound; }
    intptr_t GetMethod() const override { return reinterpret_cast<intptr_t>(function); }
    int Invoke(intptr_t) override
    {
        // Copies first: the call may replace the handler and so delete this.
        const Function call = function;
        const intptr_t argument = bound;
        return call(argument);
    }

private:
    Function function;
    intptr_t bound;
};

SharedPointer<cDelegate> QuitHandlerFor(cLoadingScreen* screen)
{
    return SharedPointer<cDelegate>(
        new (std::nothrow) cBoundFunctionDelegate(&QuitApplication, reinterpret_cast<intptr_t>(screen)));
}

bool IsQuitHandlerOf(const cLoadingScreen* screen)
{
    if (!cWin32Application::IsAlive())
    {
        return false;
    }
    const SharedPointer<cDelegate>& handler = cWin32Application::Instance()->closeHandler;
    // The address alone would not do: another delegate may be bound to the same screen, so the
    // type is tested as well.
    return handler && dynamic_cast<const cBoundFunctionDelegate*>(handler.Get()) != nullptr &&
           handler->GetObject() == reinterpret_cast<intptr_t>(screen);
}

} // namespace

namespace
{

// With the splash data the chain is three logos long.
bool HasSplash()
{
    return cResourceITexture::Registry().Find("splash") != nullptr;
}

} // namespace

cLogoScreen* cLoadingScreen::ShowFirstLogo()
{
    // The constructor asks HasSplash again to decide which link this logo becomes, so the answer
    // must be the same both times.
    auto* logo = new cLogoScreen(HasSplash() ? "portal_logo" : "verrin_logo", nullptr);
    logo->Show();
    return logo;
}

cLoadingScreen::cLoadingScreen(bool showLogos, cLogoScreen* shownFirst) : cWindow("loading", nullptr, true)
{
    events["on_complete"];
    BuildFromNamedScene(this, "game_loading");
    if (!showLogos)
    {
        StartLoading();
        return;
    }
    // The chain is built from its end: first is the last logo before this screen. With splash data
    // the order on the screen is third, second, first, loading screen; without it, second, first,
    // loading screen.
    auto* first = new cLogoScreen("quendals_logo", this);
    cLogoScreen* second = nullptr;
    cLogoScreen* third = nullptr;
    if (!HasSplash())
    {
        second = shownFirst != nullptr ? shownFirst : new cLogoScreen("verrin_logo", first);
    }
    else
    {
        second = new cLogoScreen("verrin_logo_splash", first);
        third = shownFirst != nullptr ? shownFirst : new cLogoScreen("portal_logo", second);
    }
    if (shownFirst != nullptr)
    {
        // ShowFirstLogo made this logo with no successor, as the others did not exist yet; here it
        // is linked to the one that follows it.
        shownFirst->SetNext(third == shownFirst ? second : first);
    }
    const SharedPointer<cDelegate> forget = MakeDelegate(this, &cLoadingScreen::OnLogoDeleted);
    for (cLogoScreen* logo : {first, second, third})
    {
        if (logo != nullptr)
        {
            logo->SetEventHandler("on_delete", forget);
        }
    }
    firstLogo.store(first, std::memory_order_release);
    secondLogo.store(second, std::memory_order_release);
    thirdLogo.store(third, std::memory_order_release);
    if (shownFirst == nullptr)
    {
        (third != nullptr ? third : second)->Show();
    }
}

cLoadingScreen::~cLoadingScreen()
{
    // Has to come before the slots are emptied, since the loader thread reads the logos through
    // them in AreLogosGone.
    Stop();
    // Closing the window later must not reach a screen that is gone; it
    // still quits without a question.
    if (IsQuitHandlerOf(this))
    {
        cWin32Application::Instance()->SetCloseHandler(QuitHandlerFor(nullptr));
    }
    for (std::atomic<cLogoScreen*>* slot : {&firstLogo, &secondLogo, &thirdLogo})
    {
        if (cLogoScreen* logo = slot->exchange(nullptr))
        {
            // A marked logo may outlive this screen, so its ways back are cut first: no
            // "on_delete" call into a destroyed object and no successor left to show.
            logo->SetEventHandler("on_delete", SharedPointer<cDelegate>());
            logo->ForgetNext();
            logo->MarkForDelete();
        }
    }
}

int cLoadingScreen::OnLogoDeleted(intptr_t logo)
{
    for (std::atomic<cLogoScreen*>* slot : {&firstLogo, &secondLogo, &thirdLogo})
    {
        // Set anew for each slot, because a failed exchange overwrites expected with what the slot
        // holds.
        cLogoScreen* expected = reinterpret_cast<cLogoScreen*>(logo);
        slot->compare_exchange_strong(expected, nullptr);
    }
    return 0;
}

void cLoadingScreen::Show()
{
    StartLoading();
}

void cLoadingScreen::StartLoading()
{
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->SetCloseHandler(QuitHandlerFor(this));
    }
    // The progress, not the clock, moves the animation from now on.
    object_steps::PlayOnBoth(this, kLoadingClip);
    motionAnimator->Stop();
    modelAnimator->Pause();
    // The qualified call matters: this class's own Show calls StartLoading, so a plain one would
    // recurse without end.
    cWindow::Show();
    total =
        std::max(modelAnimator->GetMaxLengthOf(kLoadingClip), motionAnimator->GetMaxLengthOf(kLoadingClip));
    if (GetTarget() >= 1.0f)
    {
        // Loading finished during the logos.
        shown = total;
        motionAnimator->SetTimeIfCurrent(kLoadingClip, total);
        modelAnimator->SetPositionIfCurrent(kLoadingClip, 1.0f);
        Hide();
    }
}

void cLoadingScreen::Update(float dt)
{
    cWindow::Update(dt);
    // Time moves the bar, but not past the loader: with a total of 4 seconds and a target of 0.5
    // it halts at 2 until a later step raises the target.
    shown = Clamp(shown + dt, 0.0f, GetTarget() * total);
    motionAnimator->SetTimeIfCurrent(kLoadingClip, shown);
    if (total > 0.0f)
    {
        modelAnimator->SetPositionIfCurrent(kLoadingClip, shown / total);
    }
    if (!IsFinished())
    {
        return;
    }
    if (!doneHandled)
    {
        // Emptied before OnLoadingDone runs, so that a handler installed there stays in place.
        if (cWin32Application::IsAlive())
        {
            cWin32Application::Instance()->SetCloseHandler(SharedPointer<cDelegate>());
        }
        doneHandled = true;
        OnLoadingDone();
    }
    // The loader can finish well before the bar does, so the bar is first let run to its end; the
    // state test keeps Hide from being repeated while the screen is already going.
    if (std::abs(shown - total) < 0.001f && GetState() == kWorking)
    {
        Hide();
    }
}

void cLoadingScreen::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    if (newState == kDisappearing)
    {
        // Listeners are called as the screen starts to go, not after it has closed; deletion waits
        // for kClosed.
        FireEvent("on_complete");
    }
    else if (newState == kClosed)
    {
        MarkForDelete();
    }
}

bool cLoadingScreen::AreLogosGone() const
{
    for (const cLogoScreen* logo : {GetFirstLogo(), GetSecondLogo(), GetThirdLogo()})
    {
        if (logo != nullptr && logo->IsShownForLoader())
        {
            return false;
        }
    }
    return true;
}

bool cLoadingScreen::RunStep()
{
    // The boxes get a pass of their own ahead of the first LoadStep, so the derived class's steps
    // can count on them.
    if (!AreMessageBoxesCreated())
    {
        CreateMessageBoxes();
        messageBoxesCreated.store(true, std::memory_order_release);
        return true;
    }
    if (!IsFinished())
    {
        LoadStep();
    }
    if (!IsFinished())
    {
        return true;
    }
    if (AreLogosGone())
    {
        return false;
    }
    // Nothing left to load: wait for the logos without holding a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMilliseconds));
    return true;
}

int QuitApplication(intptr_t loadingScreen)
{
    // The quit flag first: the screen waits for its loader thread, and a
    // script running there ends only once it sees the flag.
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->Quit();
    }
    if (auto* screen = reinterpret_cast<cLoadingScreen*>(loadingScreen))
    {
        // The destructor finds the handler now running still installed and replaces it, so that
        // handler may be deleted in mid-call; its Invoke works from copies for this reason.
        delete screen;
    }
    return 0;
}
