/*
 * Runs a window through appearing, working, disappearing, closed and hidden. Show and Hide start a
 * phase, and Update moves on to the next when the matching Is...Done test passes. Each change goes
 * through ChangeState, which sets visibility, starts the phase's clip and records in
 * waitingForAnimation whether there is a clip to wait for. A phase without a clip therefore
 * behaves differently by kind: appearing and disappearing end at the next Update, while working
 * lasts until something hides the window.
 */
#include "engine/source/gui/window/window.h"

#include <algorithm>
#include <vector>

#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"

namespace
{

// Runs before the base constructor, which needs the final parent. An explicit parent wins over the
// camera, and without a live object manager the result stays null.
cGameObject* ResolveParent(cGameObject* parent, bool attachToCamera)
{
    if (parent == nullptr && attachToCamera && cObjectManager::IsAlive())
    {
        return cObjectManager::Instance()->camera;
    }
    return parent;
}

bool IsWindow(const cGameObject* object)
{
    return dynamic_cast<const cWindow*>(object) != nullptr;
}

} // namespace

cWindow::cWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera)
    : cGameObject(objectName, ResolveParent(parent, attachToCamera))
{
    state.visible = false;
    state.waitingForFirstUpdate = false;
}

cWindow::~cWindow()
{
    music.Release();
    disappearSound.Release();
    appearSound.Release();
}

bool cWindow::HandleInput()
{
    if (windowState != kWorking)
    {
        // Returning before the base call keeps the input from going further down the subtree.
        return true;
    }
    return cGameObject::HandleInput();
}

void cWindow::Update(float dt)
{
    cGameObject::Update(dt);
    // Tested after the base update, so a state change made during it already counts. Each call
    // takes one step at most: a closed window stays kClosed until the next Update hides it.
    switch (windowState)
    {
    case kAppearing:
        if (IsAppearDone(dt))
        {
            ChangeState(kWorking);
        }
        break;
    case kWorking:
        if (IsWorkDone(dt))
        {
            ChangeState(kDisappearing);
        }
        break;
    case kDisappearing:
        if (IsDisappearDone(dt))
        {
            ChangeState(kClosed);
        }
        break;
    case kClosed:
        ChangeState(kHidden);
        break;
    default:
        break;
    }
}

bool cWindow::IsAppearDone(float)
{
    return !waitingForAnimation || !object_steps::PlaysOnEither(this, "appear");
}

// waitingForAnimation is false here when stayWorking was set on entering the state or no "working"
// clip started, so such a window does not close by itself. Otherwise both animators must be idle,
// whatever clip they play.
bool cWindow::IsWorkDone(float)
{
    return waitingForAnimation && !modelAnimator->IsAnyPlaying() && !motionAnimator->IsAnyPlaying();
}

bool cWindow::IsDisappearDone(float)
{
    return !waitingForAnimation || !object_steps::PlaysOnEither(this, "disappear");
}

void cWindow::OnClosed() {}

void cWindow::SetState(int32_t newState)
{
    windowState = newState;
}

bool cWindow::StartAnimation(const std::string& clipName)
{
    object_steps::PlayOnBoth(this, clipName);
    return object_steps::PlaysOnEither(this, clipName);
}

void cWindow::DropDescendantModals()
{
    if (!cObjectManager::IsAlive())
    {
        return;
    }
    // Windows below keep their own modality; they are hidden with this one.
    cObjectManager::Instance()->DropModalsBelow(this, &IsWindow);
}

void cWindow::ChangeState(int32_t newState)
{
    // The state is stored before the clips start and before OnClosed runs, so code called from
    // here sees the new one.
    SetState(newState);
    if (newState != kWorking)
    {
        DropDescendantModals();
    }
    switch (newState)
    {
    case kHidden:
        state.visible = false;
        state.waitingForFirstUpdate = false;
        break;
    case kAppearing:
        object_steps::ShowAtFirstUpdate(this);
        waitingForAnimation = StartAnimation("appear");
        break;
    case kWorking:
        object_steps::ShowAtFirstUpdate(this);
        // StartAnimation stands first so that the clip plays even with stayWorking set; the flag
        // only stops the window from waiting for its end.
        waitingForAnimation = StartAnimation("working") && !stayWorking;
        break;
    case kDisappearing:
        object_steps::ShowAtFirstUpdate(this);
        waitingForAnimation = StartAnimation("disappear");
        break;
    case kClosed:
        if (deleteWhenClosed)
        {
            MarkForDelete();
        }
        state.visible = false;
        state.waitingForFirstUpdate = false;
        // Comes last, so an override that calls Show leaves the window appearing, with nothing
        // after it to hide it again.
        OnClosed();
        break;
    default:
        break;
    }
}

void cWindow::Show()
{
    // There is no test of the current state: showing a window that is already working restarts it
    // from its appear phase.
    PlayOnce(appearSound);
    if (music)
    {
        cSoundManager::Instance()->PlayMusic(music);
    }
    ChangeState(kAppearing);
}

void cWindow::Hide()
{
    if (windowState != kAppearing && windowState != kWorking)
    {
        return;
    }
    PlayOnce(disappearSound);
    ChangeState(kDisappearing);
}

void cWindow::SetMusic(const std::string& musicName)
{
    music.Assign(musicName);
}

cModalWindow::cModalWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera)
    : cWindow(objectName, parent, attachToCamera)
{
}

cModalWindow::~cModalWindow() = default;

void cModalWindow::Show()
{
    cWindow::Show();
    SetModal(true);
}

void cModalWindow::Hide()
{
    cWindow::Hide();
    // Modality is given up when hiding is requested, not when the window has closed, and also when
    // the base call ignored the request.
    SetModal(false);
}
