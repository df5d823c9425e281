#pragma once

// The world map "map": the screen between levels. It keeps a record per
// location (read from the location's own description and from
// "levels_desc"), shows which locations are open, passed and with which
// medal, the sea routes and the bonus objects the scripts switch on, and
// recomputes the profile's tourist and income totals from the best results.
// A click on an open location zooms into it and, behind the fade, raises
// "on_level_run" with the location.

#include <string>
#include <utility>
#include <vector>

#include "engine/source/gui/window/window.h"
#include "engine/source/resource/resource.h"
#include "engine/source/script/resource_script.h"
#include "game_source/source/level_info/level_info.h"

class cHintManager;
class cPopupWindow;
class cScriptCall;

class cWorldMap : public cWindow
{
public:
    // Where the locations, routes, covers and bonuses live in the scene.
    static constexpr const char* kZoomPath = "zoom_parent/zoom_parent_scale";

    // Built from the scene "map"; each location's record read; queued for
    // attachment under the parent.
    cWorldMap(cGameObject* parent, const std::string& objectName);
    ~cWorldMap() override;

    // A press on a locked location's cover lets the assistant explain; the
    // children get input only while the map works and the player has
    // control.
    bool HandleInput() override;
    // Runs the zoom of an entered location.
    void Update(float dt) override;
    // Waits for the fade, then shows the global panel.
    bool IsAppearDone(float dt) override;
    // Waits for the fade, then raises "on_level_run" behind it.
    bool IsDisappearDone(float dt) override;
    // The fade comes up while the map disappears.
    void ChangeState(int32_t newState) override;
    // The dialogs the scripts opened go; every research gets an entry;
    // refreshed; then the map appears.
    void Show() override;
    void Hide() override;

    // The locations, routes and bonuses follow the profile; the profile's
    // tourist and income totals are recomputed.
    void Refresh();
    // The current profile's tourist and income totals, from the game's map;
    // false while there is no map or no current profile.
    static bool RefreshCurrentTotals();
    // The location has a record and its island needs no route or has it.
    bool IsRouteOpen(const cGameObject* location);

    // The location object of that name under the zoom parents, or else a
    // direct child of the map; null when there is neither.
    cGameObject* FindLocation(const std::string& name) const;

    // Level name -> record.
    LevelInfoTable levels;
    // The bonus objects: the children of "bonus", then the global panel's
    // bonus icons, appended by the loader.
    std::vector<cGameObject*> bonusObjects;

    std::vector<cGameObject*> locations;
    std::vector<cGameObject*> routes;
    cGameObject* shadow = nullptr;
    cHintManager* hints = nullptr;
    // The location being entered, until "on_level_run" is raised.
    std::string enteringLocation;
    // "zoom_" + island while a zoom is pending.
    std::string zoomName;
    bool zoomStarted = false;
    // Bonus objects playing "hide" before they go.
    std::vector<cGameObject*> hidingBonuses;

    // Script functions.
    static int RunLevel(cScriptCall* call);
    static int ApplyBonus(cScriptCall* call);
    static int RemoveBonus(cScriptCall* call);

private:
    // A control and the popup its hint shows.
    using HintList = std::vector<std::pair<cGameObject*, cPopupWindow*>>;

    // The construction's steps, in order.
    void CollectSceneObjects();
    // A price bubble for each route with a "buy_" button.
    HintList CreateRouteBubbles();
    // Each location's handlers, cups, effect and record; its criteria popup.
    HintList PrepareLocations();
    void AttachHints(const HintList& popups, const HintList& bubbles);
    void CollectBonusObjects();
    void AddPanelBonusIcons();
    static void RegisterScriptFunctions();

    void RefreshBonuses();
    void RefreshTotals();
    void RefreshLocations();
    void RefreshRoutes();
    cGameObject* ZoomParent() const;
    int OnCupClick(intptr_t location);
    int OnRouteBubbleClick(intptr_t button);
    int OnFakeFinalClick(intptr_t);

    XmlResourceHandle levelsDesc;
    ScriptResourceHandle mainScript;
};

// The map once it is built, from any thread; null before and after.
cWorldMap* WorldMap();
