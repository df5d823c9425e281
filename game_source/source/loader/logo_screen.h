#pragma once

// One logo of the chain before the loading screen: a window built from the
// scene of its name, in front of everything else, that shows the next window
// when it starts to disappear and tells it "logo_end" once it has closed. A
// click (after a short guard) sends it away early.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/source/gui/window/window.h"

class cLogoScreen : public cWindow
{
public:
    // `next` (not owned) is shown when this logo starts to disappear.
    cLogoScreen(const std::string& logoName, cWindow* next);
    ~cLogoScreen() override;

    void Update(float dt) override;
    // A click after the guard starts the disappear from the point that
    // mirrors how far the logo had come; never blocks the children.
    bool HandleInput() override;
    void ChangeState(int32_t newState) override;

    cWindow* GetNext() const { return next; }
    // The next window for a logo built before it (the first logo shows
    // while the rest of the chain is built).
    void SetNext(cWindow* nextWindow);
    // The next window is going away: nothing is shown or told after this.
    void ForgetNext() { next = nullptr; }
    float GetClickGuard() const { return clickGuard; }
    // The visible flag as another thread may read it.
    bool IsShownForLoader() const { return shownForLoader.load(std::memory_order_acquire); }

    static constexpr float kClickGuardSeconds = 0.3f;
    // In front of the screens below it.
    static constexpr float kLogoDepth = -1000.0f;

private:
    cWindow* next;
    float clickGuard = kClickGuardSeconds;
    std::atomic<bool> shownForLoader{false};
};
