// The level's frame: the fixed sequence of steps. Each step's body lives
// with the part of the gameplay it belongs to.

#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/profile/game_profile.h"

void cLevel::Update(float dt)
{
    UpdateHotelHighlights();
    UpdateAmbientSounds(dt);
    // The step is 0 while the level is held, and dt is real time. Steps given dt go on during a
    // pause; those given the step stand still.
    const float step = EffectiveStep(dt);
    // Tourists keep arriving in real time, paused or not.
    SpawnTourists(dt);
    UpdateOpening(dt);
    // A finished level still updates its child windows, but its clocks, events and script timer
    // stop here.
    if (completed)
    {
        cWindow::Update(dt);
        return;
    }
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->levelTime += step;
    }
    drownTimer += step;
    if (drownTimer >= drownCheck)
    {
        ClearSafeCells();
    }
    cGamePanel* panel = Panel();
    if (panel != nullptr)
    {
        panel->status.incomePerCycle = 0;
    }
    // While the options are open the island stands still.
    if (panel == nullptr || panel->inGameOptions == nullptr || !panel->inGameOptions->state.visible)
    {
        OpenWaitingDialogs(*this);
        cWindow::Update(dt);
    }
    if (panel != nullptr)
    {
        panel->status.ShowIncome();
    }
    levelTime += step;
    UpdateTimedEvents();
    if (IsRandomGateOpen())
    {
        UpdatePeriodicEvents(step);
        TestDrowning();
    }
    UpdateRescue(step);
    UpdateIncomeTourist();
    UpdateScriptTimer(step);
    UpdateJobs();
}

float cLevel::EffectiveStep(float dt) const
{
    const cGamePanel* panel = Panel();
    const cWindow* overlay = TransitionOverlay();
    const bool effectShown = overlay != nullptr && overlay->state.visible;
    // Any one of the three holds is enough; without a panel, only the pause and the transition
    // overlay count.
    return paused || effectShown || (panel != nullptr && panel->IsInputBlocked()) ? 0.0f : dt;
}

void cLevel::UpdateOpening(float dt)
{
    if (started || !fallEnabled)
    {
        return;
    }
    if (drops.Update(dt, this))
    {
        // The script runs before the flag is set and before the clock returns to 0, so the level's
        // time counts from the end of the opening.
        CallScript("on_game_started");
        started = true;
        const cGamePanel* panel = Panel();
        if (panel == nullptr || !panel->frozen)
        {
            levelTime = 0.0f;
        }
    }
}

void cLevel::UpdateScriptTimer(float step)
{
    timerCountdown -= step;
    if (timerCountdown < 0.0f && GetState() == kWorking && script)
    {
        // The countdown restarts at 1, so 1 minus what is left is the time since the last call: at
        // -0.02 the script gets 1.02. If the level was not working or had no script, the time went
        // on adding up and arrives in one call.
        CallScript("OnTimer", 1.0f - timerCountdown);
        timerCountdown = 1.0f;
    }
}
