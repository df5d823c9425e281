#pragma once

// Plays one dialog of "strings": lines of text shown in the window's named
// children, animations, sounds and music, waits and waits for a click. The
// dialog's clock stands still while another modal window is in front of
// it. Once the last step has run the window hides, which calls the script
// back.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/source/dsound/resource_sound.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/dialog/script_window.h"

class cDialogPlayerWindow : public cScriptWindow
{
public:
    // A line of text holds the dialog this long unless a click ends it.
    static constexpr float kLineSeconds = 10.0f;

    // Built from the scene of the dialog's name (empty when there is none).
    cDialogPlayerWindow(const std::string& objectName, const cScriptLink& script, const std::string& callback,
                        std::shared_ptr<const DialogSteps> dialogSteps, cGameObject* parent);
    ~cDialogPlayerWindow() override;

    void PreInput() override;
    // Reached only while this is the front modal window.
    bool HandleInput() override;
    void Update(float dt) override;
    void ChangeState(int32_t newState) override;
    void Show() override;
    void Hide() override;

    bool IsStepAnimationPlaying() const;
    void RunStep(const DialogStep& step);

    // The next step to run.
    size_t GetStepIndex() const { return stepIndex; }
    const cGameObject* GetTextObject() const { return textObject; }
    bool IsWaiting() const { return wait; }
    float GetTimer() const { return timer; }

private:
    void RunCommand(const DialogStep& step);
    void ShowLine(const DialogStep& step);
    bool TextShowEnded() const;

    std::shared_ptr<const DialogSteps> steps;
    size_t stepIndex = 0;
    cGameObject* textObject = nullptr;
    bool mayAdvance = false;
    bool wait = false;
    bool clickWait = false;
    bool active = false;
    std::string stepAnimation;
    SoundResourceHandle stepSound;
    float timer = 0.0f;
};
