/*
 * Shows a script's message window over a paused level. Open() shows it at once, or marks it as
 * waiting while the in-game options are visible; OpenWaitingDialogs, called from the level's
 * frame, tries the waiting ones again. Closing runs the script callback and then lets the level
 * and its income go on.
 */
#include "game_source/source/level/message_dialog.h"

#include <algorithm>
#include <vector>

#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/game_panel/in_game_options.h"
#include "game_source/source/level/level.h"

cMessageDialog::cMessageDialog(const std::string& sceneName, const std::string& callback, cLevel* owner)
    : cScriptWindow(sceneName, sceneName, cScriptLink(owner->Script()), callback, owner), level(owner)
{
    BindChildEvent("back/close", "on_click", MakeDelegate(this, &cMessageDialog::OnClose));
}

cMessageDialog::~cMessageDialog()
{
    // The dialog takes itself off the level's list, so the level has to outlive it.
    auto& open = level->dialogs;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

namespace
{

bool OptionsInFront()
{
    const cGamePanel* panel = cLevel::Panel();
    return panel != nullptr && panel->inGameOptions != nullptr && panel->inGameOptions->state.visible;
}

} // namespace

void cMessageDialog::Open()
{
    waiting = OptionsInFront();
    if (!waiting)
    {
        Show();
    }
}

void OpenWaitingDialogs(const cLevel& level)
{
    if (OptionsInFront())
    {
        return;
    }
    // A copy: a window that shows may change the list through its script.
    const std::vector<cMessageDialog*> open = level.dialogs;
    for (cMessageDialog* dialog : open)
    {
        if (dialog->IsWaiting())
        {
            dialog->Open();
        }
    }
}

int cMessageDialog::OnClose(intptr_t)
{
    // A close event for a window no longer open must not run the callback again.
    if (!IsOpen())
    {
        return 0;
    }
    // The callback runs before the level goes on, as the script expects.
    HideAndCallBack();
    level->paused = false;
    if (cGamePanel* panel = cLevel::Panel())
    {
        panel->SetIncomePaused(false);
    }
    return 0;
}
