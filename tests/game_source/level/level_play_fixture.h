// A level played through the game: a player on the map, the research
// entries seeded as the map seeds them, location1 (or another location)
// started until it works, the goals closed and the clock running; Lua run
// in the level's own script state and its variables read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"

namespace level_test
{

class LevelPlay : public game_test::GameFixture
{
protected:
    explicit LevelPlay(const char* instanceName) : GameFixture(instanceName) {}

    // location1 from the map, working, its goals closed, the opening done
    // and the clock running (the player's first action).
    void PlayLocation1()
    {
        ASSERT_TRUE(NewPlayerOnMap());
        UnsetLevelBonuses();
        level = EnterLocation1();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(UntilWorking(level));
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        for (int i = 0; i < 300 && !level->started; ++i)
        {
            Frame();
        }
        ASSERT_TRUE(level->started);
        Lua("setFreeze(false)");
        ForgetSounds();
    }

    cGamePanel* Panel() const { return game->gamePanel.load(); }

    std::string Var(const std::string& name) const
    {
        auto found = level->localVars.find(name);
        return found != level->localVars.end() ? found->second : std::string();
    }

    void Lua(const std::string& source)
    {
        ASSERT_TRUE(level->script);
        cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
        level->script->GetInterface()->RunBuffer(stream);
    }

    std::string Eval(const std::string& expression)
    {
        Lua("set_loc_var('eval', tostring(" + expression + "))");
        return Var("eval");
    }

    // Frames until the condition holds, at most that many seconds of frames.
    template <class Condition>
    bool FramesUntil(Condition condition, float seconds)
    {
        const int limit = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
            {
                return true;
            }
            Frame();
        }
        return condition();
    }

    cLevel* level = nullptr;
};

} // namespace level_test
