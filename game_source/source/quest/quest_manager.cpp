#include "game_source/source/quest/quest_manager.h"

#include "engine/source/script/script_server.h"

namespace
{

int DlgManualStop(cScriptCall* call)
{
    bool stop = false;
    call->GetBool(1, stop);
    cQuestManager::Instance()->manualStop = stop;
    return 0;
}

} // namespace

cQuestManager::cQuestManager()
{
    cScriptServer::Instance()->RegisterFunction("dlg_manual_stop", &DlgManualStop);
}

cQuestManager::~cQuestManager() = default;

void cQuestManager::Update(float)
{
}

void cQuestManager::ClearHighlights()
{
}

void cQuestManager::ResetForProfile()
{
}
