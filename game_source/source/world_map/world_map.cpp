/*
 * Runs the map screen: it builds the map from its scene, keeps locations, routes and bonuses in
 * step with the profile, and turns clicks into level starts and route purchases. A click on a
 * location only stores its name and the zoom to play; Update plays the zoom once the global panel
 * has gone and then hides the map, and IsDisappearDone raises the level event behind the fade.
 * Refresh redraws the map from the profile, and helpers that dereference the profile rely on their
 * callers having checked it. The script functions are static and reach the map through the
 * published pointer.
 */
#include "game_source/source/world_map/world_map.h"

#include <algorithm>
#include <utility>

#include "engine/source/core/property_table.h"
#include "engine/source/core/published_pointer.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/source/xml/xml.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/player_control/player_control.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/world_map/criteria_window.h"
#include "game_source/source/world_map/route_bubble.h"

namespace
{

using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;
using object_steps::ShowNow;

// Who explains a locked location, and the section of the explanations.
constexpr const char* kAssistant = "assistant";
constexpr const char* kLockedText = "level_inaccesible\\";

cPublishedPointer<cWorldMap> publishedMap;

void CloseOpenDialogs()
{
    if (cDialogManager::IsAlive())
    {
        cDialogManager::Instance()->CloseAll();
    }
}

bool DialogBusy()
{
    return cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
}

// The running game's screens: a map that outlives its game reaches none.
cGlobalPanel* Panel()
{
    return GameFlow() != nullptr ? GlobalPanel() : nullptr;
}

cWorldMap* CurrentMap()
{
    return GameFlow() != nullptr ? WorldMap() : nullptr;
}

// A level without a stored result gives index 0 and 0 tourists. The stored medal is clamped
// because RefreshTotals uses the answer to index moneyByResult: a medal of -3 becomes 0, and one
// past the end becomes the last result.
int32_t ResultIndex(const cGameProfile& profile, const std::string& name, int32_t* tourists)
{
    const auto result = profile.levelResults.find(name);
    if (result == profile.levelResults.end())
    {
        if (tourists != nullptr)
        {
            *tourists = 0;
        }
        return 0;
    }
    if (tourists != nullptr)
    {
        *tourists = result->second.tourists;
    }
    return std::clamp(result->second.medal, 0, LevelInfo::kResultCount - 1);
}

// The profile's list of applied bonuses gains or loses the script's
// argument; the map is refreshed only when the list changed.
void SetBonusApplied(cScriptCall* call, bool applied)
{
    std::string argument;
    call->GetString(1, argument);
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    std::vector<std::string>& bonuses = profile->appliedBonuses;
    const auto found = std::find(bonuses.begin(), bonuses.end(), argument);
    // Equal means nothing to do: the bonus is to be applied and is listed, or is to be removed and
    // is not. Past this point an addition makes no duplicate, and the iterator given to erase is
    // valid.
    if (applied == (found != bonuses.end()))
    {
        return;
    }
    if (applied)
    {
        // The limits are checked for an addition only, so a bonus can still be removed when the
        // list is full.
        if (!script_limits::AcceptName("apply_bonus", argument) ||
            !script_limits::HasRoom("apply_bonus", bonuses.size()))
        {
            return;
        }
        bonuses.push_back(argument);
    }
    else
    {
        bonuses.erase(found);
    }
    if (cWorldMap* map = CurrentMap())
    {
        map->Refresh();
    }
}

} // namespace

// The base window gets no parent here; the attachment is queued at the end, after the scene has
// been built.
cWorldMap::cWorldMap(cGameObject* parent, const std::string& objectName) : cWindow(objectName, nullptr, false)
{
    events["on_level_run"];
    events["on_buy_route"];
    levelsDesc.Set("levels_desc");
    if (SceneExists("map"))
    {
        BuildFromNamedScene(this, "map");
        // The bubbles are made from the routes and the popups from the locations, so both lists
        // must be filled first. AttachHints comes after them because it needs both results.
        CollectSceneObjects();
        const HintList bubbles = CreateRouteBubbles();
        const HintList popups = PrepareLocations();
        AttachHints(popups, bubbles);
        CollectBonusObjects();
    }
    else
    {
        LOGF(2, "map: no scene \"map\"; the map stays empty");
    }
    // Must follow CollectBonusObjects, which assigns the whole list; icons appended earlier would
    // be lost.
    AddPanelBonusIcons();
    RegisterScriptFunctions();
    mainScript.Set("main");
    // A static function that looks the map up on each call, so the source holds no pointer to this
    // map.
    SetWorldTotalsSource(&cWorldMap::RefreshCurrentTotals);
    QueueAttach(this, parent);
    // Published last, so WorldMap() does not hand out a map whose lists are still being filled.
    publishedMap = this;
}

void cWorldMap::CollectSceneObjects()
{
    if (cGameObject* zoom = ZoomParent())
    {
        zoom->childList->CollectNumbered(locations, "location", 1);
        zoom->childList->CollectNumbered(routes, "route_", 1);
        shadow = zoom->childList->FindChild("shadow");
    }
}

cWorldMap::HintList cWorldMap::CreateRouteBubbles()
{
    HintList bubbles;
    for (cGameObject* route : routes)
    {
        // The button of "route_1" is "buy_route_1". It is looked up among the map's own children,
        // not under the zoom parent where the routes are; a route without a button gets no bubble.
        if (cGameObject* buy = childList->FindChild("buy_" + route->GetName()))
        {
            // The route object's name is also the name of its research, so the scene and the
            // research records must agree on it.
            auto* bubble = new cMoneyPriceBubble("route_bubble", route->GetName(), this);
            bubble->anchor = cPopupWindow::kAnchorBelow;
            bubbles.emplace_back(buy, bubble);
            buy->SetEventHandler("on_click", MakeDelegate(this, &cWorldMap::OnRouteBubbleClick));
        }
    }
    return bubbles;
}

cWorldMap::HintList cWorldMap::PrepareLocations()
{
    // Without the description file the root is null, and the locations are still prepared.
    const cXmlNode* descRoot = levelsDesc ? &levelsDesc->GetDocument().GetRoot() : nullptr;
    if (!levelsDesc)
    {
        LOGF(2, "map: no \"levels_desc\"; no location earns research points");
    }
    HintList popups;
    for (cGameObject* location : locations)
    {
        location->SetEventHandler("on_click", MakeDelegate(this, &cWorldMap::OnCupClick));
        // RefreshLocations finds these children again by the names "cups" and "sfx".
        auto* cups = new cGameObject("cups", location);
        BuildFromNamedScene(cups, "cup");
        auto* sfx = new cGameObject("sfx", location);
        BuildFromNamedScene(sfx, "level_sfx");
        PlayOnBoth(sfx, "level_sfx");
        // Stays hidden until RefreshLocations finds the location reachable and without a result.
        ShowNow(sfx, false);
        ReadLocationDesc(FindLevelInfo(levels, location->GetName()), location->GetName(), descRoot);
        const std::string hint = location->state.GetProperty("hint");
        // A location without the "hint" property gets no popup, so the list can be shorter than
        // the list of locations.
        if (!hint.empty())
        {
            popups.emplace_back(location, new cCriteriaWindow(hint, location, this));
        }
    }
    return popups;
}

void cWorldMap::AttachHints(const HintList& popups, const HintList& bubbles)
{
    // The last child, so it goes first and never reaches a popup that
    // has gone before it.
    hints = new cHintManager("manager", this);
    hints->hoverDelay = 0.0f;
    for (const auto& [location, popup] : popups)
    {
        hints->AttachHint(location, popup, SharedPointer<cDelegate>());
    }
    // The loop below reads the buttons' world matrices, so they are brought up to date first.
    UpdateWorld(true, true);
    for (const auto& [buy, bubble] : bubbles)
    {
        hints->AttachHint(buy, bubble, SharedPointer<cDelegate>());
        // Below the whole button, not below its middle.
        BoundingBox box = buy->transform.localBounds;
        Matrix4 scale = buy->transform.world;
        // With the translation cleared, the matrix keeps only the button's turn and scale, and the
        // box comes out relative to the button. For example, bounds from -10 to 10 under a scale
        // of 2 become -20 to 20, wherever the button stands.
        game_objects::SetTranslationKeepingTurn(scale, Vector3(0.0f, 0.0f, 0.0f));
        box.Transform(scale);
        hints->SetHintBox(buy, box);
    }
}

void cWorldMap::CollectBonusObjects()
{
    if (cGameObject* zoom = ZoomParent())
    {
        if (cGameObject* bonus = zoom->childList->FindChild("bonus"))
        {
            bonusObjects = bonus->GetChildren();
            bonus->BindChildEvent("fake_final", "on_click", MakeDelegate(this, &cWorldMap::OnFakeFinalClick));
        }
    }
}

void cWorldMap::AddPanelBonusIcons()
{
    // The global panel's bonus icons follow the bonuses as the map's do.
    cGlobalPanel* panel = GlobalPanel();
    if (cGameObject* bonus = panel != nullptr ? panel->childList->FindByPath("line/bonus") : nullptr)
    {
        for (cGameObject* icon : bonus->GetChildren())
        {
            bonusObjects.push_back(icon);
        }
    }
}

void cWorldMap::RegisterScriptFunctions()
{
    cScriptServer* server = cScriptServer::Instance();
    server->RegisterFunction("run_level", &cWorldMap::RunLevel);
    server->RegisterFunction("apply_bonus", &cWorldMap::ApplyBonus);
    server->RegisterFunction("remove_bonus", &cWorldMap::RemoveBonus);
}

cWorldMap::~cWorldMap()
{
    publishedMap.Withdraw(this);
}

cWorldMap* WorldMap()
{
    return publishedMap;
}

bool cWorldMap::RefreshCurrentTotals()
{
    cWorldMap* map = CurrentMap();
    if (map == nullptr || CurrentGameProfile == nullptr)
    {
        return false;
    }
    map->RefreshTotals();
    return true;
}

cGameObject* cWorldMap::ZoomParent() const
{
    return childList->FindByPath(kZoomPath);
}

cGameObject* cWorldMap::FindLocation(const std::string& locationName) const
{
    if (cGameObject* zoom = ZoomParent())
    {
        if (cGameObject* found = zoom->childList->FindChild(locationName))
        {
            return found;
        }
    }
    return childList->FindChild(locationName);
}

bool cWorldMap::IsRouteOpen(const cGameObject* location)
{
    const cGameProfile* profile = CurrentGameProfile;
    if (location == nullptr || profile == nullptr)
    {
        return false;
    }
    // A plain lookup: asking about an unknown location adds no record to the table.
    const auto record = levels.find(location->GetName());
    return record != levels.end() && record->second.IsRouteBought(*profile);
}

void cWorldMap::Show()
{
    CloseOpenDialogs();
    PlayOnBoth(this, "start");
    if (cGameProfile* profile = CurrentGameProfile)
    {
        // A new entry is offered, not researched.
        for (const auto& [item, record] : cBuildingManager::Instance()->research)
        {
            // try_emplace leaves an existing entry alone, so a research already done stays done.
            profile->research.try_emplace(item, false);
        }
    }
    // Refreshed before the window is shown: while the map is not effectively visible,
    // RefreshBonuses hides a removed bonus at once instead of playing its "hide".
    Refresh();
    cWindow::Show();
    // Drops what is left of an earlier entry, and undoes the disabling that OnCupClick did when a
    // location was clicked.
    zoomName.clear();
    zoomStarted = false;
    state.SetEnabled(true);
}

void cWorldMap::Hide()
{
    CloseOpenDialogs();
    cWindow::Hide();
    cQuestManager::Instance()->ClearHighlights();
}

void cWorldMap::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    // The fade is started with the state change, so that IsDisappearDone can wait for it to finish
    // appearing.
    if (newState == kDisappearing)
    {
        if (cWindow* fade = TransitionOverlay())
        {
            fade->Show();
        }
    }
}

// Works in two phases. While the fade comes up the map is kept fully transparent; once the fade is
// complete it is told to hide, and the window's own appearing is asked for. Without an overlay
// only the window's own answer counts.
bool cWorldMap::IsAppearDone(float dt)
{
    cWindow* fade = TransitionOverlay();
    if (fade != nullptr && fade->GetState() == kAppearing)
    {
        transform.SetOwnColor(ObjectColor{0.0f, 0.0f, 0.0f, 0.0f});
        return false;
    }
    if (fade != nullptr && fade->GetState() == kWorking)
    {
        fade->Hide();
    }
    if (!cWindow::IsAppearDone(dt))
    {
        return false;
    }
    transform.SetOwnColor(ObjectColor{1.0f, 1.0f, 1.0f, 1.0f});
    cGlobalPanel* panel = Panel();
    // A panel that is already appearing or working is not shown a second time.
    if (panel != nullptr && panel->GetState() != kAppearing && panel->GetState() != kWorking)
    {
        panel->Show();
    }
    return true;
}

bool cWorldMap::IsDisappearDone(float dt)
{
    cWindow* fade = TransitionOverlay();
    // The window's own disappearing is not asked for while the fade is still coming up.
    if ((fade != nullptr && fade->GetState() == kAppearing) || !cWindow::IsDisappearDone(dt))
    {
        return false;
    }
    if (!enteringLocation.empty())
    {
        cGameObject* location = FindLocation(enteringLocation);
        // Cleared before the event is raised, so a later pass through here does not raise it
        // again.
        enteringLocation.clear();
        // The level is built behind the fade shown in full.
        FireEvent("on_level_run", location);
    }
    if (fade != nullptr)
    {
        fade->Hide();
    }
    return true;
}

void cWorldMap::Update(float dt)
{
    if (hints != nullptr)
    {
        // Hints are off from the click on a location until its zoom has ended.
        hints->SetEnabled(zoomName.empty());
    }
    cWindow::Update(dt);
    // RefreshBonuses starts a "hide" in one call and finishes it in a later one, so it is called
    // on each update while a bonus is still going.
    if (!hidingBonuses.empty())
    {
        RefreshBonuses();
    }
    if (zoomName.empty())
    {
        return;
    }
    const cGlobalPanel* panel = Panel();
    // OnCupClick has told the panel to hide; the zoom does not begin while the panel can still be
    // seen.
    if (panel != nullptr && panel->state.visible)
    {
        return;
    }
    // The flag marks a zoom that is due but not yet playing. This pass starts it and returns;
    // otherwise the check below could take a zoom that never started for one that has ended.
    if (zoomStarted)
    {
        zoomStarted = false;
        PlayOnBoth(this, zoomName);
        return;
    }
    if (!PlaysOnEither(this, zoomName))
    {
        // The zoom is over. Hide starts the disappearing, at whose end IsDisappearDone enters the
        // location.
        zoomName.clear();
        Hide();
    }
}

bool cWorldMap::HandleInput()
{
    const bool controlled = !CurrentPlayerControl().IsBlocked() && !DialogBusy();
    if (shadow != nullptr && cInputManager::IsAlive() && cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        // RefreshLocations disables the cover of an open location, so the covers that answer are
        // those of locations reachable but not open. The first one hit ends the search, even when
        // the player has no control and nothing is explained.
        for (cGameObject* cover : shadow->GetChildren())
        {
            if (!cover->state.enabled || !cover->state.visible || !cover->HitTestMouse())
            {
                continue;
            }
            if (controlled)
            {
                cQuestManager* quests = cQuestManager::Instance();
                // The cover has its location's name, so a press on "location42" asks for the text
                // "level_inaccesible\location42".
                quests->ShowQuestForm(kLockedText + cover->GetName(), kAssistant, "common");
                if (cover->GetName() == "location42")
                {
                    quests->PlaceFormAtMarker("build_button_arrow", "research_lab");
                }
            }
            break;
        }
    }
    if (controlled && GetState() == kWorking)
    {
        return cWindow::HandleInput();
    }
    return true;
}

void cWorldMap::Refresh()
{
    // Checked here because RefreshTotals, RefreshLocations and RefreshRoutes use the profile
    // without a check of their own.
    if (CurrentGameProfile == nullptr)
    {
        return;
    }
    RefreshBonuses();
    RefreshTotals();
    RefreshLocations();
    RefreshRoutes();
}

// A bonus that is no longer applied is not hidden at once while the map can be seen. The first
// call starts its "hide" and notes it in hidingBonuses; later calls, made by Update, wait for the
// animation to end and then hide the object. A bonus applied again in the meantime leaves the list
// and is shown.
void cWorldMap::RefreshBonuses()
{
    const cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    const std::vector<std::string>& applied = profile->appliedBonuses;
    for (cGameObject* bonus : bonusObjects)
    {
        const bool on = std::find(applied.begin(), applied.end(), bonus->GetName()) != applied.end();
        const auto hiding = std::find(hidingBonuses.begin(), hidingBonuses.end(), bonus);
        if (!on && bonus->state.visible && state.effectivelyVisible)
        {
            if (hiding == hidingBonuses.end())
            {
                // Each animator is checked on its own, so a "hide" already running is not
                // restarted.
                if (!bonus->motionAnimator->IsPlaying("hide"))
                {
                    bonus->motionAnimator->Play("hide");
                }
                if (bonus->modelAnimator->GetCurrent() != "hide")
                {
                    bonus->modelAnimator->Play("hide");
                }
                hidingBonuses.push_back(bonus);
            }
            else if (!PlaysOnEither(bonus, "hide"))
            {
                ShowNow(bonus, false);
                hidingBonuses.erase(hiding);
            }
            // The iterator may be invalid after the push_back or erase above, so the code below
            // must not be reached.
            continue;
        }
        if (hiding != hidingBonuses.end())
        {
            hidingBonuses.erase(hiding);
        }
        ShowNow(bonus, on);
    }
}

// Sums afresh from zero, so repeated calls do not add up. The caller must have checked the
// profile. A level without a result still adds moneyByResult[0] to the income, and 0 tourists.
void cWorldMap::RefreshTotals()
{
    cGameProfile* profile = CurrentGameProfile;
    int32_t tourists = 0;
    int32_t income = 0;
    for (const auto& [levelName, info] : levels)
    {
        int32_t count = 0;
        const int32_t index = ResultIndex(*profile, levelName, &count);
        AddSaturated(income, info.moneyByResult[static_cast<size_t>(index)]);
        AddSaturated(tourists, count);
    }
    profile->touristsTotal = tourists;
    profile->income = income;
}

void cWorldMap::RefreshLocations()
{
    const cGameProfile& profile = *CurrentGameProfile;
    cGameObject* zoom = ZoomParent();
    if (zoom == nullptr)
    {
        return;
    }
    // Indexed by result minus one, as result 0 has no cup: result 3 shows "silver" and hides the
    // others. The table needs a name for each result from 1 to kResultCount - 1.
    static const char* const kCups[] = {"passed", "bronze", "silver", "gold"};
    for (const auto& [levelName, info] : levels)
    {
        // A record the game object made for a level of no location.
        cGameObject* location = zoom->childList->FindChild(levelName);
        if (location == nullptr)
        {
            continue;
        }
        const bool open = info.IsOpen(profile);
        const bool reachable = info.IsReachable(profile);
        const int32_t index = ResultIndex(profile, levelName, nullptr);
        location->state.SetEnabled(open);
        if (cGameObject* cover = shadow != nullptr ? shadow->childList->FindChild(levelName) : nullptr)
        {
            // A reachable location shows its cover; disabling the cover once the location is open
            // stops HandleInput from explaining it.
            ShowNow(cover, reachable);
            cover->state.SetEnabled(!open);
        }
        if (hints != nullptr)
        {
            // The criteria popup depends on the route alone, so a location can show its hint
            // before it is open.
            hints->EnableHint(location, IsRouteOpen(location));
        }
        if (cGameObject* cups = location->childList->FindChild("cups"))
        {
            for (int32_t cup = 1; cup < LevelInfo::kResultCount; ++cup)
            {
                ShowNow(cups->childList->FindChild(kCups[cup - 1]), cup == index);
            }
        }
        // The effect marks a location the player can reach but has not passed yet.
        ShowNow(location->childList->FindChild("sfx"), reachable && index == 0);
        location->state.SetProperty("passed", index > 0 ? "true" : "false");
        if (cGameObject* route = location->childList->FindChild("route"))
        {
            ShowNow(route, reachable);
            if (reachable)
            {
                ShowNow(route->childList->FindChild("available"), index == 0);
                ShowNow(route->childList->FindChild("complete"), index > 0);
            }
        }
    }
}

void cWorldMap::RefreshRoutes()
{
    const cGameProfile& profile = *CurrentGameProfile;
    for (cGameObject* route : routes)
    {
        const bool bought = IsResearched(profile.research, route->GetName());
        ShowNow(route, bought);
        cGameObject* buy = childList->FindChild("buy_" + route->GetName());
        if (buy == nullptr)
        {
            continue;
        }
        // Reads the flag that ShowNow has just set on the route, so this must come after it: a
        // bought route replaces its button.
        ShowNow(buy, !route->state.visible);
        const ResearchRecord* record = cBuildingManager::Instance()->FindResearch(route->GetName());
        if (buy->state.visible && record != nullptr)
        {
            // Enabled at exactly the price: 50 points buy a route that costs 50. This agrees with
            // the bubble, which warns only when the points are fewer.
            buy->state.SetEnabled(PrerequisitesResearched(*record) &&
                                  record->moneyFast <= profile.researchPoints);
        }
    }
}

int cWorldMap::OnCupClick(intptr_t object)
{
    cGameObject* location = reinterpret_cast<cGameObject*>(object);
    if (location == nullptr)
    {
        return 0;
    }
    cQuestManager* quests = cQuestManager::Instance();
    // A quest that claims the start keeps the player on the map.
    if (quests->OnLevelStart(location->GetName()))
    {
        return 0;
    }
    enteringLocation = location->GetName();
    // A location on island 2 plays "zoom_2". While this name is set, Update runs the zoom and
    // keeps the hints off.
    zoomName = "zoom_" + std::to_string(FindLevelInfo(levels, enteringLocation).island);
    zoomStarted = true;
    if (cGlobalPanel* panel = Panel())
    {
        panel->Hide();
    }
    if (hints != nullptr)
    {
        hints->HideHint();
    }
    quests->ClearHighlights();
    // The map takes no further clicks while the location is being entered; Show enables it again.
    state.SetEnabled(false);
    return 0;
}

int cWorldMap::OnRouteBubbleClick(intptr_t button)
{
    const cGameObject* buy = reinterpret_cast<const cGameObject*>(button);
    if (buy == nullptr || buy->GetName().size() <= 4)
    {
        return 0;
    }
    // Skips the four characters of "buy_": "buy_route_3" gives "route_3". The length check above
    // rules out a name with nothing after the prefix.
    if (cGameObject* route = FindLocation(buy->GetName().substr(4)))
    {
        FireEvent("on_buy_route", route);
        // The event's listeners may have changed the profile, so the routes and locations are
        // redrawn afterwards.
        Refresh();
    }
    return 0;
}

int cWorldMap::OnFakeFinalClick(intptr_t)
{
    cScriptInterface* script = mainScript ? mainScript->GetInterface() : nullptr;
    if (script != nullptr)
    {
        script->CallFunction("on_fake_button");
    }
    return 0;
}

int cWorldMap::RunLevel(cScriptCall* call)
{
    std::string argument;
    call->GetString(1, argument);
    cWorldMap* map = CurrentMap();
    cGameObject* location = map != nullptr ? map->FindLocation(argument) : nullptr;
    if (location == nullptr)
    {
        LOGF(1, "run_level: no location \"%s\" on the map", argument.c_str());
        return 0;
    }
    // Raises the event directly: a level started by a script has no zoom and does not wait for the
    // fade.
    map->FireEvent("on_level_run", location);
    return 0;
}

int cWorldMap::ApplyBonus(cScriptCall* call)
{
    SetBonusApplied(call, true);
    return 0;
}

int cWorldMap::RemoveBonus(cScriptCall* call)
{
    SetBonusApplied(call, false);
    return 0;
}
