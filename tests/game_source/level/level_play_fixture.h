// A level played through the game: a player on the map, the research
// entries seeded as the map seeds them, location1 (or another location)
// started until it works, the goals closed and the clock running; Lua run
// in the level's own script state and its variables read back; location2
// with its lighthouse, buildings built with the mouse, the log read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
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

    cGamePanel* Panel() const { return GamePanel(); }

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

    // The type built with the mouse on the level's field, once it works.
    cBuilding* Build(int page, const std::string& type, int32_t column, int32_t row)
    {
        return BuildAt(level, page, type, column, row);
    }

    // The in-level panel's menu: the options window working.
    void OpenOptions()
    {
        ClickOn(Panel(), "menu");
        ASSERT_TRUE(UntilWorking(Panel()->inGameOptions));
    }

    // What the log holds so far, and how often a text stands in it.
    int LogCount(const std::string& text)
    {
        const std::string log = harness.log.Text();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        {
            ++count;
        }
        return count;
    }

    // A script asks for another level: the new one, once it works.
    cLevel* LoadLevel(const std::string& name)
    {
        Lua("load_level('" + name + "')");
        cLevel* next = game->currentLevel;
        if (next == nullptr || next->GetName() != name || !UntilWorking(next))
        {
            ADD_FAILURE() << name << " never came to work";
            return nullptr;
        }
        return next;
    }

    // location2 from location1's script, its goals closed: the lighthouse
    // stands.
    void PlayLocation2()
    {
        ASSERT_NO_FATAL_FAILURE(PlayLocation1());
        level = LoadLevel("location2");
        ASSERT_NE(level, nullptr);
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        ASSERT_TRUE(FramesUntil([this] { return level->started; }, 5.0f));
        ASSERT_EQ(ScriptedBuildings().size(), 1u);
    }

    // The level's tip window (the first swimmer a player meets), once it
    // shows, closed with its button.
    void CloseTip()
    {
        ASSERT_TRUE(FramesUntil([this] { return !level->dialogs.empty(); }, 5.0f)) << "no tip window";
        ASSERT_TRUE(UntilWorking(level->dialogs.front()));
        ClickOn(level->dialogs.front(), "back/close");
        Frames(2);
    }

    // The lighthouse selected: its menu on page 6.
    void SelectLighthouse()
    {
        ClickOn(ScriptedBuildings().front());
        ASSERT_TRUE(FramesUntil([this] { return Panel()->currentPage == 6; }, 2.0f));
    }

    cGameObject* SearchButton() const { return Panel()->childList->FindByPath("page_6/special/special_1"); }

    cLevel* level = nullptr;
};

} // namespace level_test
