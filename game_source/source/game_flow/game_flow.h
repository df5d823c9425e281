#pragma once

// What the screens ask of the game that runs them: to start a level, to
// call the main script, which of the main menu and the world map is shown,
// and the transition overlay they darken the screen with around a change.
// The game object implements it and publishes itself; the screens never
// see the game object.

#include <cstdint>
#include <string>

class cWindow;

class cGameFlow
{
public:
    // Starts the level of that name with the in-level panel; false when
    // there is no such scene.
    virtual bool RunLevel(const std::string& levelName) = 0;
    // Calls the global function of the main script without arguments;
    // false when there is no main script yet.
    virtual bool CallMainScript(const std::string& functionName) = 0;
    virtual bool InMainMenu() const = 0;
    virtual bool MapShown() const = 0;
    // The overlay "effect"; null before it is built.
    virtual cWindow* TransitionOverlay() const = 0;

protected:
    ~cGameFlow() = default;
};

// The running game's flow; null before the game is built and after it is
// destroyed. Any thread.
cGameFlow* GameFlow();
void PublishGameFlow(cGameFlow* flow);
// Clears the flow only when it is still this one.
void WithdrawGameFlow(cGameFlow* flow);

// The running game's transition overlay, or null.
cWindow* TransitionOverlay();

// Ends the program after this frame; a handler for the quit buttons.
int QuitGame(intptr_t);
