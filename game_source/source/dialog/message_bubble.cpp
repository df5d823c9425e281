/*
 * Shows a quest's text and reports the player's answer to the script that asked. ShowText keeps
 * that script and empties the callbacks, so they have to be filled after it. The answer comes
 * through PreInput for a bubble without buttons and through OnBackClick for one with them; both
 * hide the bubble before calling the script, so a callback that shows it again is not undone.
 */
#include "game_source/source/dialog/message_bubble.h"

#include <algorithm>

#include "engine/source/core/delegate.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/dialog/script_window.h"
#include "game_source/source/player_control/player_control.h"

namespace
{

bool InGameOptionsVisible()
{
    if (!cObjectManager::IsAlive())
    {
        return false;
    }
    const cGameObject* panel = cObjectManager::Instance()->camera->childList->FindChild("game_panel");
    if (panel == nullptr || !panel->state.visible)
    {
        return false;
    }
    const cGameObject* options = panel->childList->FindDescendant("in_game_options");
    return options != nullptr && options->state.visible;
}

// An object counts as within itself; null is within nothing.
bool IsWithin(const cGameObject* object, const cGameObject* ancestor)
{
    for (const cGameObject* walk = object; walk != nullptr; walk = walk->GetParent())
    {
        if (walk == ancestor)
        {
            return true;
        }
    }
    return false;
}

} // namespace

cMessageBubble::cMessageBubble(const std::string& objectName) : cWindow(objectName, nullptr, false)
{
    BuildFromNamedScene(this, objectName);
    back = childList->FindChild("back");
    // Without "back" there are no buttons and no message, so the bubble closes on a click
    // anywhere.
    if (back != nullptr)
    {
        back->childList->CollectNumbered(buttons, "b_", 1);
        message = back->childList->FindChild("message");
    }
    for (cGameObject* button : buttons)
    {
        button->SetEventHandler("on_click", MakeDelegate(this, &cMessageBubble::OnBackClick));
    }
    sound.Assign("show_bubble");
}

cMessageBubble::~cMessageBubble()
{
    sound.Release();
}

void cMessageBubble::ShowText(const std::string& textId, cScriptCall* call)
{
    callbacks.clear();
    if (message != nullptr)
    {
        message->state.SetProperty("text_id", textId);
    }
    cScriptInterface* caller =
        cScriptServer::IsAlive() ? cScriptServer::Instance()->FindInterface(call) : nullptr;
    scriptLink = cScriptLink(caller, call != nullptr ? call->GetState() : nullptr);
}

void cMessageBubble::Show()
{
    cWindow::Show();
    if (sound)
    {
        cSoundPlayer::Instance()->Play(sound, false, false);
    }
    // The click that led to this bubble may still read as going down in the next input pass and
    // would close it at once.
    justShown = true;
}

bool cMessageBubble::ModalInFront() const
{
    const cGameObject* front = cObjectManager::Instance()->GetActiveModal();
    return front != nullptr && !IsWithin(front, this);
}

// With manualStop set the bubble stays open after an answer, but the callback still runs.
void cMessageBubble::HideUnlessManualStop()
{
    // The quest script closes it itself then.
    if (!CurrentPlayerControl().manualStop)
    {
        Hide();
    }
}

void cMessageBubble::PreInput()
{
    // Leaves justShown as it is, so a bubble shown under the options still skips its first pass
    // after they close.
    if (InGameOptionsVisible())
    {
        return;
    }
    // A bubble already on its way out has been answered.
    const bool open = GetState() == kAppearing || GetState() == kWorking;
    if (!justShown && buttons.empty() && open && cInputManager::IsAlive() &&
        cInputManager::Instance()->mouseButtons.WentDown(0) && !ModalInFront())
    {
        HideUnlessManualStop();
        CallScript();
    }
    justShown = false;
}

void cMessageBubble::CallScript()
{
    if (!callbacks.empty())
    {
        scriptLink.Call(callbacks.front());
    }
}

// `button` is the address of the clicked object, and its position picks the callback: the second
// button, at position 1, calls callbacks[1]. A button beyond the end of the callbacks only hides
// the bubble.
int cMessageBubble::OnBackClick(intptr_t button)
{
    HideUnlessManualStop();
    const auto found = std::find(buttons.begin(), buttons.end(), reinterpret_cast<cGameObject*>(button));
    if (found != buttons.end())
    {
        const size_t position = static_cast<size_t>(found - buttons.begin());
        if (position < callbacks.size())
        {
            scriptLink.Call(callbacks[position]);
        }
    }
    return 0;
}
