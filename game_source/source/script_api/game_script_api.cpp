#include "game_source/source/script_api/game_script_api.h"

#include <string>

#include "engine/source/log/log.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/game/game.h"
#include "game_source/source/script_api/panel_script_functions.h"

cGameScriptApi::cGameScriptApi()
{
    cScriptServer::Instance()->RegisterFunction("load_level", &LoadLevel);
    RegisterPanelScriptFunctions();
}

cGameScriptApi::~cGameScriptApi() = default;

cGameScriptApi* cGameScriptApi::Create()
{
    return Instance();
}

int LoadLevel(cScriptCall* call)
{
    std::string levelName;
    call->GetString(1, levelName);
    cGame* game = CurrentGame();
    if (game == nullptr || !game->RunLevel(levelName))
    {
        LOGF(2, "load_level: no level \"%s\" to start", levelName.c_str());
    }
    return 0;
}
