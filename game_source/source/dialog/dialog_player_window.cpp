/*
 * Plays a dialog as a small state machine driven by Update. Steps run in a loop while the timer is
 * below zero, `wait` is off and mayAdvance is on; a step stops the loop by changing one of these.
 * Show resets them, a click in HandleInput brings the next step forward, and Hide ends the window
 * with the script's callback.
 */
#include "game_source/source/dialog/dialog_player_window.h"

#include "engine/source/core/string_utils.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"

namespace
{

using object_steps::PlayOnBoth;

bool LeftButtonWentDown()
{
    return cInputManager::IsAlive() && cInputManager::Instance()->mouseButtons.WentDown(0);
}

} // namespace

cDialogPlayerWindow::cDialogPlayerWindow(const std::string& objectName, const cScriptLink& script,
                                         const std::string& callback,
                                         std::shared_ptr<const DialogSteps> dialogSteps, cGameObject* parent)
    : cScriptWindow(objectName, objectName, script, callback, parent), steps(std::move(dialogSteps))
{
}

cDialogPlayerWindow::~cDialogPlayerWindow()
{
    stepSound.Release();
}

void cDialogPlayerWindow::Show()
{
    cScriptWindow::Show();
    stepIndex = 0;
    textObject = nullptr;
    PlayOnBoth(this, "start");
    mayAdvance = true;
    wait = false;
    stepAnimation.clear();
    stepSound.Release();
    // The first update with dt above 0 takes this below zero, which lets step 0 run.
    timer = 0.0f;
    clickWait = false;
    // The first update comes before the window's first input pass: a new
    // dialog is in front until that pass says otherwise.
    active = true;
}

void cDialogPlayerWindow::Hide()
{
    HideAndCallBack();
}

void cDialogPlayerWindow::ChangeState(int32_t newState)
{
    cScriptWindow::ChangeState(newState);
    if (newState == kClosed || newState == kHidden)
    {
        SetModal(false);
    }
}

// Cleared in each input pass and set again by HandleInput when the window is in front.
void cDialogPlayerWindow::PreInput()
{
    active = false;
}

bool cDialogPlayerWindow::TextShowEnded() const
{
    return textObject != nullptr && !object_steps::PlaysOnEither(textObject, "show");
}

bool cDialogPlayerWindow::HandleInput()
{
    active = true;
    // A click while the line's "show" still plays does not count. One that counts puts the timer
    // at 0, so the next update with time in it crosses zero.
    const bool clickCounts = clickWait || TextShowEnded();
    if (clickCounts && LeftButtonWentDown())
    {
        clickWait = false;
        timer = 0.0f;
        mayAdvance = true;
    }
    return cScriptWindow::HandleInput();
}

bool cDialogPlayerWindow::IsStepAnimationPlaying() const
{
    return (!stepAnimation.empty() && motionAnimator->IsPlaying(stepAnimation)) ||
           modelAnimator->IsPlaying(stepAnimation);
}

void cDialogPlayerWindow::Update(float dt)
{
    // Another modal window in front: the dialog stands still.
    if (!active)
    {
        dt = 0.0f;
    }
    cScriptWindow::Update(dt);
    // True once per run-down: 0.01 with dt 0.016 crosses to -0.006, and later updates start below
    // zero. A "wait_click" step runs with the timer already negative, so no crossing can bring on
    // the step after it; the click does.
    if (timer >= 0.0f && timer - dt < 0.0f)
    {
        mayAdvance = true;
    }
    timer -= dt;
    if (wait)
    {
        if (IsStepAnimationPlaying() || (stepSound && cSoundPlayer::Instance()->IsPlaying(stepSound)))
        {
            return;
        }
        wait = false;
    }
    const size_t count = steps ? steps->size() : 0;
    // Sound, animation and music leave mayAdvance on, so "sound" and "wait" run in one update and
    // the step after them is held until the sound ends.
    while (timer < 0.0f && !wait && mayAdvance && stepIndex < count)
    {
        // A copy: a step may end in the window being deleted by a callback.
        const DialogStep step = (*steps)[stepIndex];
        ++stepIndex;
        RunStep(step);
    }
    // A final "wait" keeps the window open until its sound or animation is over. While the window
    // is still appearing the end is put off.
    if (GetState() == kWorking && !wait && stepIndex >= count)
    {
        Hide();
    }
}

void cDialogPlayerWindow::RunStep(const DialogStep& step)
{
    mayAdvance = false;
    if (step.kind == "command")
    {
        RunCommand(step);
    }
    else
    {
        ShowLine(step);
    }
}

void cDialogPlayerWindow::RunCommand(const DialogStep& step)
{
    if (textObject != nullptr)
    {
        PlayOnBoth(textObject, "hide");
        textObject = nullptr;
    }
    const std::string argument = WideToUtf8(step.text);
    if (step.command == "animation")
    {
        stepAnimation = argument;
        PlayOnBoth(this, stepAnimation);
        // "wait" watches the latest sound or animation, so starting one drops the other.
        stepSound.Release();
        mayAdvance = true;
    }
    else if (step.command == "sound")
    {
        stepSound.Assign(argument);
        if (stepSound)
        {
            cSoundPlayer::Instance()->Play(stepSound, false, false);
        }
        stepAnimation.clear();
        mayAdvance = true;
    }
    else if (step.command == "wait")
    {
        wait = true;
        // Left on, so the loop continues by itself once Update clears `wait`.
        mayAdvance = true;
    }
    else if (step.command == "wait_click")
    {
        wait = true;
        clickWait = true;
    }
    else if (step.command == "music")
    {
        SoundResourceHandle track;
        track.Assign(argument);
        if (track)
        {
            cSoundManager::Instance()->PlayMusic(track);
        }
        mayAdvance = true;
    }
    else
    {
        // Held here, the dialog would never end and keep the game busy.
        LOGF(1, "dialog [%s]: unknown command \"%s\" skipped\n", GetName().c_str(), step.command.c_str());
        mayAdvance = true;
    }
}

void cDialogPlayerWindow::ShowLine(const DialogStep& step)
{
    cGameObject* speaker = childList->FindByPath(step.kind);
    // The same speaker twice in a row gets new text without a second "show". For an unknown child
    // the old line is hidden and the timer still starts.
    if (speaker != textObject)
    {
        if (textObject != nullptr)
        {
            PlayOnBoth(textObject, "hide");
        }
        if (speaker != nullptr)
        {
            PlayOnBoth(speaker, "show");
        }
    }
    if (speaker != nullptr)
    {
        if (cGameObject* line = speaker->childList->FindChild("text"))
        {
            line->state.SetProperty("text", WideToUtf8(step.text));
        }
    }
    textObject = speaker;
    timer = kLineSeconds;
}
