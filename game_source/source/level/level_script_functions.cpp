// The nineteen level-bound script functions, registered by every new level
// (so they act on the newest one). Each takes the cScriptCall* as its
// argument. The ones on buildings, completion, dialogs and sounds come with
// the parts of the gameplay they drive and answer nothing until then.

#include "engine/source/script/script_server.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/script_api/game_script_api.h"

namespace
{

cScriptCall* Call(intptr_t call)
{
    return reinterpret_cast<cScriptCall*>(call);
}

} // namespace

void cLevel::RegisterScriptFunctions()
{
    using Method = int (cLevel::*)(intptr_t);
    static const std::pair<const char*, Method> kFunctions[] = {
        {"build_custom", &cLevel::BuildCustom},
        {"custom_command", &cLevel::CustomCommand},
        {"building_count", &cLevel::BuildingCount},
        {"upgrade", &cLevel::Upgrade},
        {"get_loc_var", &cLevel::GetLocVar},
        {"set_loc_var", &cLevel::SetLocVar},
        {"load_xml", &cLevel::LoadXmlFunction},
        {"set_building_param", &cLevel::SetBuildingParam},
        {"level_complete", &cLevel::LevelComplete},
        {"stop_level", &cLevel::StopLevel},
        {"start_animation", &cLevel::StartAnimation},
        {"break_building", &cLevel::BreakBuilding},
        {"set_sound_effect", &cLevel::SetSoundEffect},
        {"display_dlg", &cLevel::DisplayDialog},
        {"start_random_at", &cLevel::StartRandomAt},
        {"set_fall", &cLevel::SetFall},
        {"allow_demolish", &cLevel::AllowDemolish},
        {"allow_drow", &cLevel::AllowDrown},
        {"play_time", &cLevel::PlayTime},
    };
    cGameScriptApi* api = cGameScriptApi::Instance();
    for (const auto& [functionName, method] : kFunctions)
    {
        api->RegisterLevelFunction(functionName, SharedPointer<cDelegate>(NewMethodDelegate(this, method)));
    }
}

int cLevel::BuildCustom(intptr_t call)
{
    // Scripted buildings come with their issue; no building yet.
    Call(call)->PushInt(0);
    return 0;
}

int cLevel::CustomCommand(intptr_t)
{
    return 0;
}

int cLevel::BuildingCount(intptr_t call)
{
    Call(call)->PushInt(0);
    return 0;
}

int cLevel::Upgrade(intptr_t)
{
    return 0;
}

int cLevel::GetLocVar(intptr_t call)
{
    std::string variable;
    Call(call)->GetString(1, variable);
    Call(call)->PushString(localVars[variable]);
    return 0;
}

int cLevel::SetLocVar(intptr_t call)
{
    std::string variable;
    std::string value;
    Call(call)->GetString(1, variable);
    Call(call)->GetString(2, value);
    localVars[variable] = value;
    return 0;
}

int cLevel::LoadXmlFunction(intptr_t call)
{
    std::string variable;
    Call(call)->GetString(1, variable);
    LoadXml(variable);
    return 0;
}

int cLevel::SetBuildingParam(intptr_t)
{
    return 0;
}

int cLevel::LevelComplete(intptr_t)
{
    return 0;
}

int cLevel::StopLevel(intptr_t call)
{
    bool stop = false;
    Call(call)->GetBool(1, stop);
    paused = stop;
    if (cGamePanel* panel = Panel())
    {
        panel->SetIncomePaused(stop);
    }
    return 0;
}

int cLevel::StartAnimation(intptr_t call)
{
    std::string clip;
    Call(call)->GetString(1, clip);
    motionAnimator->Play(clip);
    modelAnimator->Play(clip);
    return 0;
}

int cLevel::BreakBuilding(intptr_t)
{
    return 0;
}

int cLevel::SetSoundEffect(intptr_t)
{
    return 0;
}

int cLevel::DisplayDialog(intptr_t)
{
    return 0;
}

int cLevel::StartRandomAt(intptr_t call)
{
    Call(call)->GetFloat(1, randomStart);
    return 0;
}

int cLevel::SetFall(intptr_t call)
{
    Call(call)->GetBool(1, fallEnabled);
    return 0;
}

int cLevel::AllowDemolish(intptr_t call)
{
    Call(call)->GetBool(1, allowDemolish);
    return 0;
}

int cLevel::AllowDrown(intptr_t call)
{
    Call(call)->GetBool(1, allowDrown);
    return 0;
}

int cLevel::PlayTime(intptr_t call)
{
    Call(call)->GetFloat(1, levelTime);
    return 0;
}
