/*
 * Forwards script calls to the in-level panel and its goals. Each handler gets the panel through
 * Panel, which logs when there is none, then reads its arguments by position, counted from 1, and
 * acts on the panel. The handlers keep no state of their own and return 0 whether or not a panel
 * was found.
 */
#include "game_source/source/script_api/panel_script_functions.h"

#include <string>
#include <vector>

#include "engine/source/log/log.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/game_panel/game_panel.h"

namespace
{

// The log line takes the function's name from the call, so one check serves all the handlers.
cGamePanel* Panel(const cScriptCall* call)
{
    cGamePanel* panel = GamePanel();
    if (panel == nullptr)
    {
        LOGF(2, "%s: there is no level panel yet", call->GetName());
    }
    return panel;
}

// Returns the argument by value, so that handlers can read several inside one call expression.
std::string StringArgument(const cScriptCall* call, int position)
{
    std::string value;
    call->GetString(position, value);
    return value;
}

int IntArgument(const cScriptCall* call, int position)
{
    int value = 0;
    call->GetInt(position, value);
    return value;
}

} // namespace

void RegisterPanelScriptFunctions()
{
    cScriptServer* server = cScriptServer::Instance();
    server->RegisterFunction("panel_hide", &PanelHide);
    server->RegisterFunction("setFreeze", &SetFreeze);
    server->RegisterFunction("setupColor", &SetupColor);
    server->RegisterFunction("hide_awards", &HideAwards);
    server->RegisterFunction("set_task", &SetTask);
    server->RegisterFunction("modify_task", &ModifyTask);
}

int PanelHide(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        // The last argument is not a path: a call with one hides nothing.
        std::vector<std::string> paths;
        // With three arguments, positions 1 and 2 are collected; with one or none the list stays
        // empty.
        for (int position = 1; position < call->GetArgCount(); ++position)
        {
            paths.push_back(StringArgument(call, position));
        }
        panel->HidePaths(paths);
    }
    return 0;
}

int SetFreeze(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        bool frozen = false;
        call->GetBool(1, frozen);
        panel->frozen = frozen;
    }
    return 0;
}

int SetupColor(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        // C++ does not fix the order in which these reads run. That does no harm, because each
        // names its own position instead of taking the next argument.
        panel->SetupColors(StringArgument(call, 1), StringArgument(call, 2), StringArgument(call, 3));
    }
    return 0;
}

int HideAwards(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        panel->goals.SetAwardsHidden(true);
    }
    return 0;
}

int SetTask(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        panel->goals.SetTask(StringArgument(call, 1), StringArgument(call, 2), IntArgument(call, 3),
                             IntArgument(call, 4), StringArgument(call, 5));
    }
    return 0;
}

int ModifyTask(cScriptCall* call)
{
    if (cGamePanel* panel = Panel(call))
    {
        panel->goals.ModifyTask(StringArgument(call, 1), IntArgument(call, 2));
    }
    return 0;
}
