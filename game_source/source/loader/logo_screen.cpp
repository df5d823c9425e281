/*
 * Plays one logo as a window and hands over to the window after it. ChangeState drives the chain:
 * the next window is shown when this logo starts to disappear and has its "logo_end" turned to
 * "true" once this one is closed, so the two overlap for the length of the disappear. Update runs
 * down the guard that HandleInput tests before a click may cut the logo short.
 */
#include "game_source/source/loader/logo_screen.h"

#include <algorithm>

#include "engine/source/input/input_manager.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/screen_build/screen_build.h"

cLogoScreen::cLogoScreen(const std::string& logoName, cWindow* nextWindow)
    : cWindow(logoName, nullptr, true), next(nextWindow)
{
    if (SceneExists(logoName))
    {
        BuildFromNamedScene(this, logoName);
    }
    if (next != nullptr)
    {
        // Gives the next window a definite "false" to read until kClosed writes "true".
        next->state.SetProperty("logo_end", "false");
    }
    Matrix4 local;
    local.SetTranslation(Vector3(0.0f, 0.0f, kLogoDepth));
    transform.SetLocalMatrix(local);
}

cLogoScreen::~cLogoScreen() = default;

void cLogoScreen::SetNext(cWindow* nextWindow)
{
    next = nextWindow;
    if (next != nullptr)
    {
        next->state.SetProperty("logo_end", "false");
    }
}

void cLogoScreen::Update(float dt)
{
    cWindow::Update(dt);
    clickGuard -= dt;
}

bool cLogoScreen::HandleInput()
{
    const int32_t current = GetState();
    if (clickGuard >= 0.0f || current == kDisappearing || current == kClosed || !cInputManager::IsAlive() ||
        !cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        return false;
    }
    // Read before Hide, which may switch animations. At 0.5 of a length of 2.0, mirrored becomes
    // 0.75: a logo a quarter in starts its disappear three quarters through.
    const float time = std::max(modelAnimator->GetMaxTime(), motionAnimator->GetMaxTime());
    const float length = std::max(modelAnimator->GetMaxLength(), motionAnimator->GetMaxLength());
    Hide();
    // Without a length to compare with, the disappear starts from its start.
    const float mirrored = length > 0.0f ? 1.0f - time / length : 0.0f;
    modelAnimator->SetPosition(mirrored);
    // Read again after Hide because the disappear can have its own length.
    const float disappearLength = std::max(modelAnimator->GetMaxLength(), motionAnimator->GetMaxLength());
    motionAnimator->SetTimeIfCurrent("disappear", mirrored * disappearLength);
    return false;
}

void cLogoScreen::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    // Stored after the base call, so the copy holds the flag as that call left it.
    shownForLoader.store(state.visible, std::memory_order_release);
    switch (newState)
    {
    case kWorking:
        // Its scene was missing: nothing to look at, so it passes.
        if (GetChildren().empty())
        {
            Hide();
        }
        break;
    case kDisappearing:
        if (next != nullptr)
        {
            next->Show();
        }
        break;
    case kClosed:
        if (next != nullptr)
        {
            next->state.SetProperty("logo_end", "true");
        }
        HideMessageBoxes();
        break;
    default:
        break;
    }
}
