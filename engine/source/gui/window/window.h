#pragma once

// The base of every screen, menu, panel and message box: a scene object
// that appears, works, disappears and closes by named animations, and that
// swallows its children's input while it is not working. The modal variant
// is the active entry of the modal list while shown.

#include <cstdint>
#include <string>

#include "engine/source/dsound/resource_sound.h"
#include "engine/source/scene/game_object.h"

class cWindow : public cGameObject
{
public:
    enum : int32_t
    {
        kHidden = 0,
        kAppearing = 1,
        kWorking = 2,
        kDisappearing = 3,
        kClosed = 4,
    };

    // With no parent and `attachToCamera` the window hangs under the GUI
    // camera; with neither it stays detached until its owner attaches it.
    cWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera);
    ~cWindow() override;

    // Blocks the subtree outside the working state.
    bool HandleInput() override;
    void Update(float dt) override;

    virtual bool IsAppearDone(float dt);
    virtual bool IsWorkDone(float dt);
    virtual bool IsDisappearDone(float dt);
    virtual void OnClosed();
    virtual void SetState(int32_t newState);
    virtual void ChangeState(int32_t newState);
    virtual void Show();
    // Only a window that is appearing or working starts to disappear, so a
    // hidden one never flashes up for its disappear animation.
    virtual void Hide();

    void SetMusic(const std::string& musicName);
    int32_t GetState() const { return windowState; }

    SoundResourceHandle appearSound;
    SoundResourceHandle disappearSound;
    bool stayWorking = false;
    bool waitingForAnimation = false;
    bool deleteWhenClosed = false;
    SoundResourceHandle music;

private:
    // Starts the state's animation on both animators; true when one plays it.
    bool StartAnimation(const std::string& clipName);
    // Controls below that made themselves modal (a hovered slider knob)
    // would keep all input once the window stops working.
    void DropDescendantModals();

    int32_t windowState = kHidden;
};

class cModalWindow : public cWindow
{
public:
    cModalWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera);
    ~cModalWindow() override;

    void Show() override;
    void Hide() override;
};
