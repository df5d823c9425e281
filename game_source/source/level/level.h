#pragma once

// The level window as the game object drives it: built from the scene of
// the level's name with its own script, started once it is in the scene,
// and raising "on_level_stop" when the player leaves it. The level's
// gameplay (buildings, tourists, jobs) arrives with the gameplay.

#include <memory>
#include <string>
#include <vector>

#include "engine/source/gui/window/window.h"
#include "engine/source/script/resource_script.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/level_info/level_info.h"

class cLevel : public cWindow
{
public:
    // Created without a parent; the caller attaches it.
    cLevel(const std::string& levelName, const LevelInfo& info);
    ~cLevel() override;

    // The window's show: starts the level.
    void Show() override;
    // Music, the "start" animations, the periodic events rebuilt and the
    // script's "Initialize". A start while the level is already appearing or
    // working changes nothing, so a second call is harmless.
    void Start();
    // Saves the current profile and clears the quest highlights, then hides.
    void Hide() override;
    // The level is over: raises "on_level_stop" with the level.
    int Finish(intptr_t);

    LevelInfo levelInfo;
    std::vector<std::unique_ptr<cLevelEvent>> periodicEvents;
    // How many starts did their work.
    int startCount = 0;

private:
    void RebuildPeriodicEvents();
    void CallScript(const char* functionName);

    ScriptResourceHandle script;
};
