#pragma once

// The in-level panel "game_panel": built once from the scene "interface" on
// the loader's thread and shown again at every level start. It owns the
// seven pages (four building pages, the material and worker pages, the
// selected building's page) with one tab and one back per page, the build
// buttons' hover hints, the in-game options, the status display, the
// construction controller, the selected building's menu and the goals.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/dsound/resource_sound.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/math/bounding_box.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/game_panel/construction_controller.h"
#include "game_source/source/game_panel/goals_window.h"
#include "game_source/source/game_panel/in_game_options.h"
#include "game_source/source/game_panel/status_panel.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/pages/panel_page.h"

class cGamePanel : public cWindow, public cPanelLink, public cPanelPageOwner
{
public:
    // Any thread (the loader's): builds the panel and queues it for
    // attachment under the GUI camera; it is the published panel from then
    // on.
    cGamePanel();
    ~cGamePanel() override;

    bool HandleInput() override;
    void Update(float dt) override;
    // A level starts: the income cycle, page 0, no construction mode, the
    // level's counters and goals reset.
    void Show() override;
    // Also shows again what the scripts hid.
    void Hide() override;

    void StartLevel();
    // Every caller shows the page alone.
    void SelectPage(int32_t index, bool showOnly);
    // The pages refreshed; a tab and its back show exactly while its page
    // has content.
    void RefreshPageButtons();
    // The buildings' BuildStateOf for the type the button is named after.
    int32_t GetBuildState(const cGameObject* button) const override;
    // A build button's click: the menu closed, build mode for its type.
    void OnBuildButton(cGameObject* button) override;
    cHintManager* BuildHints() override { return hintManager; }
    // A visible part of the panel (but the construction ghosts) lies under
    // the mouse.
    bool HitsMouse();
    // The lower limit of building popups: "line_bound" in world space.
    BoundingBox GetPanelBounds() const;
    // "line_bound", found when the panel is built.
    cGameObject* lineBoundObject = nullptr;
    // Frozen, a level dialog, the options, the goals window or the game's
    // effect layer: the panel stands still.
    bool IsInputBlocked() const override;
    void SetIncomePaused(bool paused);
    void CloseBuildingMenu();

    // What buildings and walkers reach of the panel.
    void ChangeMoney(int32_t amount, bool silent) override { status.ChangeMoney(amount, silent); }
    void SetMaterials(int32_t value) override { status.SetMaterials(value); }
    void RequestRefresh() override { status.refreshPending = true; }
    void ClearFrozen() override { frozen = false; }
    bool DispatchWorkers(int32_t count, cBuilding* building) override
    {
        return status.DispatchWorkers(count, building);
    }
    void ReleaseWorkers(cBuilding* building) override { status.ReleaseWorkers(building); }
    void AddWorkers(int32_t amount) override { status.AddWorkers(amount); }
    int32_t ControllerMode() const override { return construction.mode; }
    void CancelController() override { construction.Cancel(); }
    void UpdateShortageWarning() override { status.UpdateShortageWarning(); }
    void AddCycleIncome(int32_t amount) override { status.incomePerCycle += amount; }
    void AddTourists(int32_t amount) override { status.AddTourists(amount); }
    int32_t Rating() const override { return status.rating; }
    int32_t Tourists() const override { return status.tourists; }
    void AddRating(int32_t amount) override { status.AddRating(amount); }
    void SetBags(int32_t count) override { status.SetBags(count); }
    void ClearPendingArrivals() override { status.pendingArrivals = 0; }
    bool IsFrozen() const override { return frozen; }
    cBuildingMenu* Menu() override { return &menu; }
    int32_t CurrentPage() const override { return currentPage; }
    float PopupFloor() const override { return GetPanelBounds().max.y; }
    void ShowPage(int32_t index) override { SelectPage(index, true); }

    // The script functions' work.
    // "panel_hide": the paths below the panel, hidden until Hide.
    void HidePaths(const std::vector<std::string>& paths);
    // "setupColor": each text is "alpha red green blue"; the second sets the
    // warning colour, the third the income colour; unread fields stay.
    void SetupColors(const std::string& first, const std::string& warning, const std::string& income);

    std::vector<cPanelPage*> pages;
    // "in_game_options", a child of the panel.
    cInGameOptions* inGameOptions = nullptr;
    cStatusPanel status;
    cBuildingMenu menu;
    cConstructionController construction;
    cGoalsWindow goals;
    std::vector<cGameObject*> pageButtons;
    std::vector<cGameObject*> hiddenObjects;
    std::vector<SoundResourceHandle> clickSounds;
    std::vector<cGameObject*> pageBacks;
    cGameObject* line = nullptr;
    ObjectColor warningColor;
    ObjectColor incomeColor;
    cHintManager* hintManager = nullptr;
    BoundingBox lineBound;
    int32_t currentPage = 0;
    bool dialogPause = false;
    bool frozen = false;
    // The running level's record, copied in by the game object when a level
    // starts; the goals window shows its money and points.
    LevelInfo levelInfo;

private:
    int OnPageButtonClick(intptr_t button);
    int OnRemoveClick(intptr_t);
    int OnMenuClick(intptr_t);
    void AttachBuildHints();
};

// The in-level panel, as it publishes itself: null until one is built and
// after it is gone. The one way the level, the quests and the script
// functions find it.
cGamePanel* GamePanel();
