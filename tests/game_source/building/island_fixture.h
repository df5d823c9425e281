// A small island under the GUI harness for the building tests: the game's
// configuration and particles (and texts when asked), a profile with money,
// materials and workers, a level object of the test's own type with the
// shipped field, a script of the test's and its grid making the buildings
// from the shipped "buildings" scene, a road row with the work cell at its
// left end. Sounds are heard by name; the level's script records events in
// its global "calls".
//
// The level type derives from IslandLevel and adds its sounds; the test
// makes its panel link, publishes it and gives `panelObject` before
// BuildIsland.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_factory.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker_crew.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/log_capture.h"

namespace island_test
{

constexpr int32_t kColumns = 24;
constexpr int32_t kRoadRow = 8;

// The in-level panel as buildings reach it, with the status panel's crew:
// it notes what the buildings ask of it (money changes, materials shown,
// refreshes, controller cancels, shortage checks, the cycle's income and
// the tourists) and answers with the flags a test sets.
class IslandPanel : public cPanelLink
{
public:
    void ChangeMoney(int32_t amount, bool silent) override
    {
        changes.push_back({amount, silent});
        CurrentGameProfile->money += amount;
    }
    void SetMaterials(int32_t value) override { shownMaterials = value; }
    void RequestRefresh() override { ++refreshes; }
    void ClearFrozen() override { frozen = false; }
    bool IsInputBlocked() const override { return blocked; }
    void UpdateShortageWarning() override { ++shortageTests; }
    bool DispatchWorkers(int32_t count, cBuilding* building) override
    {
        return crew.DispatchWorkers(count, building);
    }
    void ReleaseWorkers(cBuilding* building) override { crew.ReleaseWorkers(building); }
    void AddCycleIncome(int32_t amount) override { incomePerCycle += amount; }
    void AddTourists(int32_t amount) override { tourists = std::max(0, tourists + amount); }
    void CancelController() override { ++cancels; }
    int32_t ControllerMode() const override { return mode; }

    struct Change
    {
        int32_t amount;
        bool silent;
        bool operator==(const Change&) const = default;
    };

    cWorkerCrew crew;
    std::vector<Change> changes;
    int32_t shownMaterials = -1;
    int refreshes = 0;
    int cancels = 0;
    int shortageTests = 0;
    int32_t incomePerCycle = 0;
    int32_t tourists = 0;
    bool frozen = true;
    bool blocked = false;
    int32_t mode = 0;
};

// The level as buildings and walkers reach it: its grid, its job list run
// last in the level's frame, its work areas and its script.
class IslandLevel : public cGameObject, public cLevelLink
{
public:
    explicit IslandLevel(cGameObject* parent) : cGameObject("level", parent) {}
    ~IslandLevel() override { RunningLevelLink = nullptr; }

    cMapGrid* Grid() override { return &grid; }
    cJobList* Jobs() override { return &jobs; }
    const std::vector<CellRect>& WorkAreas() const override { return workAreas; }
    cScriptInterface* Script() override { return script.get(); }

    void Update(float dt) override
    {
        cGameObject::Update(dt);
        jobs.Update();
    }

    cMapGrid grid;
    cJobList jobs;
    std::vector<CellRect> workAreas;
    std::unique_ptr<cScriptInterface> script;
};

template <class Level>
class IslandFixture : public gui_test::GuiTest
{
protected:
    // The data mounted, its sounds heard; with `texts` the English texts
    // loaded too.
    void MountIsland(bool texts)
    {
        namespace fs = std::filesystem;
        // Its sound decoders exist before the first sound loads (under the
        // resource lock), as the game makes them.
        cSoundManager::Instance();
        for (const char* folder : {"config", "particles"})
        {
            fs::copy(fs::path(gui_test::kRuntimeData) / folder, fs::path(data) / folder,
                     fs::copy_options::recursive);
        }
        if (texts)
        {
            fs::copy_file(fs::path(gui_test::kRuntimeData).parent_path() / "localization" / "texts_en.xml",
                          fs::path(data) / "config" / "texts_en.xml");
        }
        Mount();
        if (texts)
        {
            XmlResourceHandle handle;
            handle.Set("texts_en");
            cTextManager::Instance()->LoadFromXml(handle);
        }
        cSoundPlayer::Instance()->SetPlayObserver(
            [this](cSoundSource* sound, bool)
            {
                const auto* resource = dynamic_cast<const cResource*>(sound);
                heard.push_back(resource != nullptr ? resource->GetName() : std::string("?"));
            });
    }

    // 3000 money, 40 materials, 4 workers; the types the level offers.
    void MakeProfile(std::initializer_list<const char*> offered)
    {
        profile = std::make_unique<cGameProfile>();
        CurrentGameProfile = profile.get();
        profile->money = 3000;
        profile->materials = 40;
        profile->workers = 4;
        manager = cBuildingManager::Instance();
        for (const char* type : offered)
        {
            manager->AddAvailableType(type);
        }
    }

    // The level with its field, script and grid, the road row laid and the
    // work cell at its left end.
    void BuildIsland(const char* script)
    {
        level = new Level(harness.manager->camera);
        Matrix4 at;
        at.SetTranslation(Vector3(512.0f, 384.0f, 500.0f));
        level->transform.SetLocalMatrix(at);
        auto* field = new cGeometryObject("field", level);
        field->SetModel("field");
        field->state.SetProperty("width", "24");
        field->state.SetProperty("height", "16");
        level->UpdateWorld(true, true);
        level->script = std::make_unique<cScriptInterface>();
        cMemoryStream source(script, static_cast<uint32_t>(std::strlen(script)));
        level->script->RunBuffer(source);
        RunningLevelLink = level;

        cMapGrid& grid = level->grid;
        grid.Init();
        grid.creator = GridBuildingCreator();
        grid.BuildFromGround(level, field);
        for (int32_t column = 0; column < kColumns; ++column)
        {
            grid.PlaceRoad(grid.CellIndex(column, kRoadRow));
        }
        level->workAreas = {CellRect{0, kRoadRow, 1, kRoadRow + 1}};
    }

    void TearDown() override
    {
        cBuilding::CloseBuildingMenu();
        delete level;
        level = nullptr;
        delete panelObject;
        panelObject = nullptr;
        LevelPanelLink = nullptr;
        if (cSoundPlayer::IsAlive())
        {
            cSoundPlayer::Instance()->SetPlayObserver(nullptr);
        }
        if (cBuildingManager::IsAlive())
        {
            delete cBuildingManager::Instance();
        }
        GuiTest::TearDown();
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
        CurrentGameProfile = nullptr;
        profile.reset();
    }

    std::string Calls() const
    {
        lua_State* state = level->script->GetState();
        lua_getglobal(state, "calls");
        std::string calls = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        return calls;
    }

    static std::string Event(const char* name, cBuilding* building)
    {
        return std::string(name) + "(" + std::to_string(ScriptObjectTable::IdOf<cBuilding>(building)) + ");";
    }

    bool Heard(const std::string& sound) const
    {
        return std::find(heard.begin(), heard.end(), sound) != heard.end();
    }

    // Frames until the condition holds, at most `seconds` of game time;
    // the frames it took.
    template <class Condition>
    int Until(const Condition& condition, float seconds)
    {
        int frames = 0;
        while (!condition() && static_cast<float>(frames) * GameHarness::kStep < seconds)
        {
            harness.Frame();
            ++frames;
        }
        EXPECT_TRUE(condition()) << "not within " << seconds << " s";
        return frames;
    }

    // What a text object shows.
    static std::string TextOf(const cGameObject* object)
    {
        const auto* text = dynamic_cast<const cText*>(object);
        return text != nullptr ? WideToUtf8(text->GetStoredText()) : std::string("(no text object)");
    }

    static bool Shown(const cGameObject* object) { return object != nullptr && object->state.visible; }

    LogCapture log;
    std::unique_ptr<cGameProfile> profile;
    cBuildingManager* manager = nullptr;
    cGameObject* panelObject = nullptr;
    Level* level = nullptr;
    std::vector<std::string> heard;
};

} // namespace island_test
