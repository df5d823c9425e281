/*
 * Runs one building of a level through its life: offered at a price, bought, built, sold and
 * demolished. Clicks only select a building or bind actions to the shared menu; those actions
 * start jobs, and every timed job goes through StartJob, BeginJobBar and OnProgressDone, where
 * buildState decides what the finished bar means. Update refreshes the menu of the one selected
 * building, runs down a sale and finishes a demolition. The level, its panel and the profile are
 * reached through global links that may be null, so they are tested before use. The free functions
 * at the end judge whether a type can be built and place it on the grid.
 */
#include "game_source/source/building/building.h"

#include <algorithm>
#include <string>

#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/gui/controls/common/control_input.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/math/random.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;
using object_steps::ShowNow;

// One selection shared by all buildings. Select sets it and CloseBuildingMenu clears it; the
// destructor closes the menu of a selected building, so this never points at a deleted one.
cBuilding* selectedBuilding = nullptr;

// Refund of a demolition and mark-up of the next offer after a sale.
constexpr float kDemolishRefund = 0.8f;
// Applied to GetValue when a sale completes: a value of 1000 makes both price bounds 1100.
constexpr float kResaleMarkUp = 1.1f;
// The construction controller's demolish mode.
constexpr int32_t kControllerDemolish = 3;
// Offers between differing bounds are rounded down to this.
constexpr int32_t kPriceStep = 100;
constexpr float kSupportHintDelay = 0.5f;

// Calls the building's action by its script id, so that an answer to a
// question the building no longer lives for does nothing.
class cBuildingIdDelegate : public cDelegate
{
public:
    using Action = void (cBuilding::*)();

    cBuildingIdDelegate(cBuilding* building, Action buildingAction)
        : id(ScriptObjectTable::IdOf<cBuilding>(building)), action(buildingAction)
    {
    }

    // The id and a zero stand in for the object and method, so two of these delegates for one
    // building report the same pair whatever action they carry.
    intptr_t GetObject() const override { return id; }
    intptr_t GetMethod() const override { return 0; }
    int Invoke(intptr_t) override
    {
        // The building's destructor removes it from the table, so a late answer finds nothing here
        // and still returns normally.
        if (cBuilding* building = ScriptObjectTable::Find<cBuilding>(id))
        {
            (building->*action)();
        }
        return 0;
    }

private:
    int id;
    Action action;
};

// A box that does not exist counts as not shown.
bool AnyMessageBoxShown()
{
    const cMessageBox* boxes[] = {okMessageBox.Get(), yesNoMessageBox.Get(), editMessageBox.Get()};
    return std::any_of(std::begin(boxes), std::end(boxes),
                       [](const cMessageBox* box) { return box != nullptr && box->IsShown(); });
}

// A price's plate: red while the money falls short, the panels' own dark
// blue while the player can pay.
constexpr ObjectColor kShortPlate{0.62f, 0.15f, 0.12f, 1.0f};
constexpr ObjectColor kPlainPlate{0.12f, 0.24f, 0.32f, 1.0f};

void PlayLevelSound(const std::string& key)
{
    if (RunningLevelLink != nullptr)
    {
        RunningLevelLink->PlaySound(key);
    }
}

// Copies the profile's count to the panel, so callers change the profile first and call this
// afterwards.
void ShowMaterials()
{
    if (LevelPanelLink != nullptr && CurrentGameProfile != nullptr)
    {
        LevelPanelLink->SetMaterials(CurrentGameProfile->materials);
        LevelPanelLink->RequestRefresh();
    }
}

} // namespace

// Calls a script function with the building as its argument. The pointer has to be pushed before
// the call, and the script is tested before the push so that nothing is left on its stack when
// there is no one to call.
void CallBuildingEvent(const char* eventName, cBuilding* building)
{
    cScriptInterface* script = RunningLevelLink != nullptr ? RunningLevelLink->Script() : nullptr;
    if (script == nullptr)
    {
        return;
    }
    script->PushPointer(building);
    script->CallFunction(eventName);
}

cBuilding::cBuilding(const std::string& type, cGameObject* level) : cBuildingBase(type, level)
{
    // The delegates are kept as members because the menu is shared: each building binds its own
    // again when it is clicked or refreshed in Update.
    sellAction = MakeDelegate(this, &cBuilding::OnSellAction);
    cancelAction = MakeDelegate(this, &cBuilding::OnCancelAction);
    demolishAction = MakeDelegate(this, &cBuilding::OnDemolishAction);
    buyAction = MakeDelegate(this, &cBuilding::OnBuyClick);
    supportHints = new cHintManager("support_hints", this);
    supportHints->hoverDelay = kSupportHintDelay;
    hints = new cHintManager("hints", this);
    // The buy popup is made here but attached only in OnCreated, once the sign's button has been
    // found.
    sellHint = new cBuyPopup("sell_hint", this);
    sellHint->anchor = cPopupWindow::kAnchorBelow;
    sellHint->flip = false;
    cPropertyTable& properties = state.properties;
    properties.BindInt("min_cost", &minCost);
    properties.BindInt("max_cost", &maxCost);
    // Ownership goes through a setter instead of a bound field, because changing it must also
    // switch the signs. Both delegate properties have an empty getter.
    properties.BindBoolDelegates("player_own", SharedPointer<cDelegate>(),
                                 MakeDelegate(this, &cBuilding::SetOwnedProperty));
    properties.BindStringDelegates("click_snd", SharedPointer<cDelegate>(),
                                   MakeDelegate(this, &cBuilding::SetClickSound));
}

cBuilding::~cBuilding()
{
    // The popups are children like the manager and may be deleted first;
    // the manager lets go of them while they still exist.
    for (cHintManager* manager : {hints, supportHints})
    {
        if (manager != nullptr)
        {
            manager->RemoveAll();
        }
    }
    // Clears the shared selection and the menu's pointer to this building before either could
    // dangle.
    if (selectedBuilding == this)
    {
        CloseBuildingMenu();
    }
    // Its walkers must not count arrivals at a building that is gone.
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ReleaseWorkers(this);
    }
    // The job list holds a plain pointer to the building from StartJob on, so a building deleted
    // in mid-job has to leave it here.
    if (RunningLevelLink != nullptr && RunningLevelLink->Jobs() != nullptr)
    {
        RunningLevelLink->Jobs()->Remove(this);
    }
    // The table holds addresses of this building's fields and delegates to its methods. A name
    // bound in the constructor must be listed here as well.
    for (const char* bound : {"min_cost", "max_cost", "player_own", "click_snd"})
    {
        state.properties.Unbind(bound);
    }
    // From here on a lookup by id fails, which is what the pending demolition question relies on.
    ScriptObjectTable::Remove(this);
}

void cBuilding::OnCreated()
{
    cBuildingBase::OnCreated();
    cChildList& children = *childList;
    builds = children.FindChild("builds");
    parentPart = children.FindChild("parent");
    lux = children.FindChild("lux");
    light = children.FindChild("light");
    info = children.FindChild("info");
    cost = children.FindChild("cost");
    saleSign = children.FindByPath("parent/sales");
    glow = children.FindByPath("parent/glow");
    notOwned = children.FindChild("not_owned");
    incomeSign = children.FindChild("income");
    // The not-owned and income signs are missing from this list because SetOwned sets them at the
    // end.
    for (cGameObject* hidden : {builds, lux, light, info, cost, saleSign, glow})
    {
        ShowNow(hidden, false);
    }
    if (saleSign != nullptr)
    {
        buyButton = saleSign->childList->FindChild("buy");
        if (buyButton != nullptr)
        {
            buyButton->SetEventHandler("on_click", MakeDelegate(this, &cBuilding::OnBuyClick));
            hints->AttachHint(buyButton, sellHint, SharedPointer<cDelegate>());
            // The sign's button lies over the building, and the first hovered
            // entry wins: the price comes before the building's own popup,
            // which its constructor attached first.
            auto& entries = hints->entries;
            // Stable, so the other entries keep their order: building, buy button becomes buy
            // button, building.
            std::stable_partition(entries.begin(), entries.end(),
                                  [this](const HintEntry& entry) { return entry.control == buyButton; });
        }
    }
    // The building's own popup stands beside its whole cells.
    hints->SetHintBox(this, box);
    // Must come after the child lookups, since it switches the not-owned and income signs. A
    // building starts as owned until the player_own property or a sale says otherwise.
    SetOwned(true);
}

void cBuilding::CallScript(const char* eventName)
{
    CallBuildingEvent(eventName, this);
}

// First half of the hover test: finds whether the mouse ray hits and puts the glow out.
// HandleInput lights it again, so a building whose HandleInput is not reached in a pass stays
// dark.
void cBuilding::PreInput()
{
    cBuildingBase::PreInput();
    mouseOver = false;
    if (!AnyMessageBoxShown() && !demolishing && state.effectivelyVisible && graphicNode != nullptr)
    {
        mouseOver = graphicNode->HitTest(GetMouseRay());
    }
    ShowNow(glow, false);
}

bool cBuilding::HandleInput()
{
    ShowNow(glow, mouseOver);
    // The boxes are asked again, so one opened since PreInput blocks the click even though
    // mouseOver is still set.
    if (mouseOver && !AnyMessageBoxShown() && gui::LeftWentDown())
    {
        OnClick();
    }
    return cBuildingBase::HandleInput();
}

void cBuilding::OnClick()
{
    // A progress bar of any kind rules this out, and so does an owned building whose offerClosed
    // is still set; OnForSale is what clears that flag.
    const bool plainlyWorking =
        buildState == kBuildingWorking && progressBar == nullptr && !(offerClosed && owned);
    if (!plainlyWorking)
    {
        // A job can be selected only if it has a cancel action. Selling and demolishing set
        // cancelName, StartConstruction does not, so a click on a building going up does nothing.
        if (!cancelName.empty() && !demolishing)
        {
            Select();
        }
        return;
    }
    if (LevelPanelLink != nullptr && LevelPanelLink->ControllerMode() == kControllerDemolish)
    {
        return;
    }
    cBuildingMenu* menu = Menu();
    if (owned)
    {
        if (clickSound && !IsBroken())
        {
            PlayOnce(clickSound);
        }
        if (menu != nullptr)
        {
            menu->BindAction("sell", sellAction);
            menu->BindAction("remove", demolishAction);
            // The same formula as the refund in FinishDemolition, so the popup shows what will be
            // paid: 50 materials give 40. Change both together.
            SetSaleText(menu->demolishPopup,
                        SaturatedInt(kDemolishRefund * static_cast<float>(GetMaterials())));
            SetSaleText(menu->sellPopup, GetValue());
        }
        // Select comes first because it closes the previous building's menu and makes this one the
        // menu's building.
        Select();
        OnMenuClick();
        return;
    }
    Select();
    ShowRange();
    if (menu != nullptr)
    {
        menu->BindAction("buy", buyAction);
    }
    ShowBuyMenu();
    UpdateBuyButton();
}

void cBuilding::ShowBuyMenu()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr)
    {
        return;
    }
    // The price is written even if HideAll then returns false; only the page update depends on
    // that result.
    SetCostText(price, menu->buyPopup);
    if (menu->HideAll(this))
    {
        menu->UpdatePage();
    }
}

void cBuilding::UpdateBuyButton()
{
    // Money equal to the price is enough. Without a profile nothing is affordable.
    const bool affordable = CurrentGameProfile != nullptr && price <= CurrentGameProfile->money;
    if (buyButton != nullptr)
    {
        buyButton->state.SetEnabled(affordable);
    }
    // The price's plate is red only while the money falls short of it.
    cGameObject* plate = cost != nullptr ? cost->childList->FindChild("plate") : nullptr;
    if (plate != nullptr)
    {
        const ObjectColor& wanted = affordable ? kPlainPlate : kShortPlate;
        const ObjectColor& now = plate->transform.ownColor;
        // This runs on each update while the sign is visible, so the colour is set only when it
        // differs. Alpha is not compared.
        if (now.red != wanted.red || now.green != wanted.green || now.blue != wanted.blue)
        {
            plate->transform.SetOwnColor(wanted);
        }
    }
}

void cBuilding::ShowCancelAction()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr || !menu->HideAll(this))
    {
        return;
    }
    // The cancel name doubles as the name of the menu action, so a sale shows cancel_sell and a
    // demolition cancel_demolish, both leading to CancelJob.
    menu->BindAction(cancelName, cancelAction);
    menu->ShowAction(cancelName, true, true);
    menu->UpdatePage();
}

void cBuilding::ShowOwnedActions(cBuildingMenu* menu, bool upgradeShown, bool upgradeEnabled)
{
    // A level that forbids demolition takes away selling too. Without a running level both are
    // allowed.
    const bool sellable = RunningLevelLink == nullptr || !RunningLevelLink->DemolishForbidden();
    menu->ShowAction("upgrade", upgradeShown, upgradeEnabled);
    menu->ShowAction("sell", sellable, sellable);
    menu->ShowAction("remove", sellable, sellable);
    menu->UpdatePage();
}

// ---- jobs ----

void cBuilding::StartJob(const SceneResourceHandle& barScene, int32_t workers, float seconds)
{
    // Arrivals are counted afresh for each job and workers of an earlier one are released; a
    // leftover count would let BeginJobBar start the bar before enough had come.
    workersArrived = 0;
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ReleaseWorkers(this);
    }
    StartProgressBar(barScene, seconds);
    workersNeeded = workers;
    workersArrived = 0;
    // No figures of the building while a job changes them.
    hints->EnableHint(this, false);
    if (RunningLevelLink != nullptr && RunningLevelLink->Jobs() != nullptr)
    {
        RunningLevelLink->Jobs()->Add(this);
    }
    OnJobStarted();
}

bool cBuilding::BeginJobBar()
{
    // Until enough workers have arrived this asks for them and returns false, so it has to be
    // called again. The request carries the full number, not the rest: with 3 needed and 1 arrived
    // it still passes 3. A job needing 0, such as a sale, passes at the first call.
    if (workersArrived < workersNeeded)
    {
        if (LevelPanelLink != nullptr)
        {
            LevelPanelLink->DispatchWorkers(workersNeeded, this);
        }
        return false;
    }
    if (!jobSound.empty())
    {
        PlayLevelSound(jobSound);
    }
    if (buildState == kBuildingUnderConstruction)
    {
        PlayOnBoth(this, "build_process");
    }
    RunProgressBar();
    return true;
}

void cBuilding::CancelJob()
{
    if (RunningLevelLink != nullptr && RunningLevelLink->Jobs() != nullptr)
    {
        RunningLevelLink->Jobs()->Remove(this);
    }
    RemoveProgressBar();
    // Set before OnProgressDone so that its switch falls to the default: the shared clean-up runs,
    // but a cancelled sale pays nothing and a cancelled demolition removes nothing.
    buildState = kBuildingWorking;
    OnProgressDone();
}

void cBuilding::OnProgressDone()
{
    // From here to the switch is clean-up common to finished and cancelled jobs; what belongs to
    // one kind of job goes into its case.
    cancelName.clear();
    workersArrived = 0;
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ReleaseWorkers(this);
    }
    if (!jobSound.empty())
    {
        if (RunningLevelLink != nullptr)
        {
            RunningLevelLink->StopSound(jobSound);
        }
        jobSound.clear();
    }
    hints->EnableHint(this, true);
    switch (buildState)
    {
    case kBuildingUnderConstruction:
        ShowNow(builds, false);
        ShowNow(parentPart, true);
        PlayOnBoth(this, "done");
        // The script runs while buildState still says under construction. In the sale below the
        // state is already back to working when the script is called.
        CallScript("OnBuildComplete");
        buildState = kBuildingWorking;
        ShowIncome(owned);
        PlayLevelSound("process_done");
        break;
    case kBuildingBeingSold:
    {
        buildState = kBuildingWorking;
        CallScript("OnSellComplete");
        const int32_t value = GetValue();
        // Equal bounds make OnForSale take this figure exactly, without the random choice or the
        // rounding: a value of 1000 is next offered at 1100.
        minCost = SaturatedInt(kResaleMarkUp * static_cast<float>(value));
        maxCost = minCost;
        SetOwned(false);
        if (LevelPanelLink != nullptr)
        {
            LevelPanelLink->ChangeMoney(value, false);
        }
        PlayOnBoth(this, "sale_sfx");
        if (cGameObject* money = childList->FindByPath("pb/sfx/income/money"))
        {
            std::string text = "+";
            text += std::to_string(value);
            money->state.SetProperty("text", text);
        }
        break;
    }
    case kBuildingBeingDemolished:
        OnDemolitionStarted();
        // The finished bar only starts the tearing down. The flag blocks hovering and makes Update
        // wait for the demolish_process clip, after which FinishDemolition removes the building.
        demolishing = true;
        PlayOnBoth(this, "build_prepare");
        PlayOnBoth(this, "demolish_process");
        PlayLevelSound("demolish_process");
        if (selectedBuilding == this)
        {
            CloseBuildingMenu();
        }
        break;
    default:
        break;
    }
}

// ---- what the player does ----

void cBuilding::StartConstruction()
{
    if (config == nullptr)
    {
        LOGF(1, "%s: no building configuration; no construction", GetName().c_str());
        return;
    }
    buildState = kBuildingUnderConstruction;
    if (CurrentGameProfile != nullptr)
    {
        // Paid when the job starts, not when it ends, and CancelJob does not return it.
        CurrentGameProfile->materials -= config->materials;
    }
    ShowMaterials();
    ShowNow(builds, true);
    ShowNow(parentPart, false);
    const float factor = RunningLevelLink != nullptr ? RunningLevelLink->BuildTimeFactor() : 1.0f;
    const float seconds = JobSeconds(config->buildingTime * factor);
    // Both animators get the job's own length, so the building clip lasts as long as the bar. With
    // a buildingTime of 20 and a factor of 0.5, JobSeconds is handed 10.
    modelAnimator->SetSpeed("build_process", seconds);
    motionAnimator->SetLength("build_process", seconds);
    PlayOnBoth(this, "build_prepare");
    // Only noted here: BeginJobBar plays it once the workers are there, and OnProgressDone stops
    // and clears it.
    jobSound = "building_process";
    ShowIncome(false);
    StartJob(cBuildingManager::Instance()->buildingBars, config->worker, seconds);
}

void cBuilding::StartSelling()
{
    if (config == nullptr)
    {
        return;
    }
    PlayLevelSound("money");
    buildState = kBuildingBeingSold;
    // A sale needs no workers and takes the plain buildingTime, without the level's factor. The
    // money comes only in OnProgressDone, so until then the sale can be cancelled without a debt.
    StartJob(cBuildingManager::Instance()->sellBars, 0, config->buildingTime);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
    // A non-empty name is what lets OnClick select the building during the job and Update show the
    // cancel action.
    cancelName = "cancel_sell";
}

void cBuilding::AskDemolish()
{
    // Nothing about the building changes until the player says yes; the empty second delegate
    // means a refusal needs no action.
    if (!owned || !CanDemolish())
    {
        return;
    }
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->CancelController();
    }
    // The box is the front end's too: asked over the level, it comes in
    // front of the swimmer, the ghosts and the buildings' signs.
    game_objects::AskInFrontOfTheLevel(
        "demolish_title", "demolish_ask",
        SharedPointer<cDelegate>(new cBuildingIdDelegate(this, &cBuilding::ConfirmDemolish)),
        SharedPointer<cDelegate>());
    CloseBuildingMenu();
}

// Reached from the message box's answer, possibly long after AskDemolish, which is why it is
// called through the building's id.
void cBuilding::ConfirmDemolish()
{
    if (config == nullptr)
    {
        return;
    }
    buildState = kBuildingBeingDemolished;
    ShowIncome(false);
    StartJob(cBuildingManager::Instance()->demolishingBars, config->demolishWorker, config->demolishTime);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
    cancelName = "cancel_demolish";
}

void cBuilding::FinishDemolition()
{
    // The script hears of it while the building still exists and holds its cells; only then is it
    // hidden, its cells freed and the materials refunded.
    CallScript("OnDemolishComplete");
    ShowNow(this, false);
    if (RunningLevelLink != nullptr)
    {
        RunningLevelLink->FreeCells(this);
    }
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->materials += SaturatedInt(kDemolishRefund * static_cast<float>(GetMaterials()));
    }
    ShowMaterials();
    // Cleared so that an Update before the actual deletion cannot come back here and refund a
    // second time.
    demolishing = false;
    MarkForDelete();
}

void cBuilding::OnForSale(float seconds)
{
    // Unsigned, as the bounds are compared: a negative bound offers the other.
    if (static_cast<uint32_t>(maxCost) > static_cast<uint32_t>(minCost))
    {
        // The upper bound itself is never drawn: 500 and 1000 give 500 to 999, which the rounding
        // below turns into 500, 600 and so on up to 900.
        price =
            minCost + static_cast<int32_t>(static_cast<uint32_t>(Random()) %
                                           (static_cast<uint32_t>(maxCost) - static_cast<uint32_t>(minCost)));
    }
    else
    {
        price = minCost;
    }
    // Rounding can go below the lower bound: 550 becomes 500. Prices up to 100 are left alone, as
    // they would otherwise drop to zero.
    if (minCost != maxCost && price > kPriceStep)
    {
        price -= price % kPriceStep;
    }
    offerClosed = false;
    ShowNow(saleSign, true);
    ShowNow(cost, true);
    if (cost != nullptr)
    {
        cost->state.SetProperty("text", std::to_string(price));
    }
    // Update counts this down while the sign is visible and then closes the offer.
    saleTime = seconds;
    CallScript("OnForSale");
}

// Charges the price that OnForSale set. Whether the player can pay is judged in UpdateBuyButton,
// not here.
void cBuilding::Buy()
{
    if (cBuildingMenu* menu = Menu())
    {
        menu->BindAction("sell", sellAction);
        menu->BindAction("remove", demolishAction);
    }
    PlayLevelSound("money");
    SetOwned(true);
    PlayOnBoth(this, "buy");
    ShowNow(cost, false);
    ShowNow(saleSign, false);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ChangeMoney(-price, false);
    }
    if (selectedBuilding == this)
    {
        CloseBuildingMenu();
    }
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
        LevelPanelLink->UpdateShortageWarning();
    }
}

// Ownership changes go through here so that the flag, the not-owned sign and the income sign stay
// in step.
void cBuilding::SetOwned(bool flag)
{
    owned = flag;
    ShowNow(notOwned, !flag);
    ShowIncome(flag);
}

int32_t cBuilding::GetMaterials() const
{
    return config != nullptr ? config->materials : 0;
}

// The first upgrade cost serves as the building's worth, both for the sale and for the next offer.
// Without a configuration it is zero.
int32_t cBuilding::GetValue() const
{
    return config != nullptr ? config->upgradeCost[0] : 0;
}

// A visible sale sign means an offer is already running, so such a building is not offered again.
bool cBuilding::IsOfferable() const
{
    return !owned && (saleSign == nullptr || !saleSign->state.visible);
}

void cBuilding::ShowIncome(bool show)
{
    // Also returns when the sign is already as wanted; otherwise a repeated call would throw a
    // playing income clip back to its first frame.
    if (incomeSign == nullptr || incomeSign->state.visible == show)
    {
        return;
    }
    ShowNow(incomeSign, show);
    // Its first pose, standing still: the level's income beat plays it.
    object_steps::HoldFirstFrameOnBoth(incomeSign, "income");
}

void cBuilding::Select()
{
    cBuildingMenu* menu = Menu();
    if (menu != nullptr)
    {
        menu->HideInfoPanels();
    }
    // Must come before the menu gets its new building: it clears the menu's pointer when that is
    // the old selection, which on a second click is this same building.
    CloseBuildingMenu();
    if (menu != nullptr)
    {
        menu->building = this;
    }
    FillPopup();
    ShowNow(light, true);
    selectedBuilding = this;
}

// Acts on whichever building is selected, not on the one it is called through. With none selected
// it still sends the menu back to its previous page.
void cBuilding::CloseBuildingMenu()
{
    cBuilding* building = selectedBuilding;
    cBuildingMenu* menu = Menu();
    if (building != nullptr)
    {
        // Cleared before OnDeselected, so a call back into this method from there finds nothing
        // selected.
        selectedBuilding = nullptr;
        ShowNow(building->light, false);
        building->OnDeselected();
        // A building that goes must not be taken for the menu's later.
        if (menu != nullptr && menu->building == building)
        {
            menu->building = nullptr;
        }
    }
    if (menu != nullptr)
    {
        menu->ReturnToPreviousPage();
    }
}

cBuilding* cBuilding::Selected()
{
    return selectedBuilding;
}

cBuildingMenu* cBuilding::Menu()
{
    return LevelPanelLink != nullptr ? LevelPanelLink->Menu() : nullptr;
}

void cBuilding::CloseOfferSign()
{
    // A hint shown on the closing sign goes with it.
    supportHints->SetEnabled(false);
    offerClosed = true;
    ShowNow(saleSign, false);
    ShowNow(cost, false);
    if (selectedBuilding == this)
    {
        CloseBuildingMenu();
    }
    supportHints->SetEnabled(true);
}

void cBuilding::Update(float dt)
{
    cBuildingBase::Update(dt);
    // A building being torn down does nothing else: no menu, no hints, no sale. It is finished
    // once the clip plays on neither animator.
    if (demolishing)
    {
        if (!PlaysOnEither(this, "demolish_process"))
        {
            FinishDemolition();
        }
        return;
    }
    if (RunningLevelLink != nullptr && RunningLevelLink->IsFinishing())
    {
        return;
    }
    hints->SetEnabled(LevelPanelLink == nullptr || LevelPanelLink->ControllerMode() == 0);
    // The menu is filled again on each update, so it follows the building: cancel during a job
    // that allows it, the owner's actions, or the offer. A job without a cancel name closes it.
    if (selectedBuilding == this)
    {
        if (progressBar != nullptr)
        {
            if (!cancelName.empty())
            {
                ShowCancelAction();
            }
            else
            {
                CloseBuildingMenu();
            }
        }
        else if (owned)
        {
            ShowMenu();
        }
        else
        {
            if (cBuildingMenu* menu = Menu())
            {
                menu->BindAction("buy", buyAction);
            }
            ShowBuyMenu();
        }
    }
    if (saleSign != nullptr && saleSign->state.visible)
    {
        UpdateBuyButton();
        SetCostText(price, sellHint);
        saleTime -= dt;
        // Strictly below zero: 0.5 seconds left with steps of 0.25 goes to 0.25, then 0, and
        // closes on the third step.
        if (saleTime < 0.0f)
        {
            CloseOfferSign();
        }
    }
}

int cBuilding::OnSellAction(intptr_t)
{
    StartSelling();
    return 0;
}

int cBuilding::OnCancelAction(intptr_t)
{
    CancelJob();
    return 0;
}

int cBuilding::OnDemolishAction(intptr_t)
{
    AskDemolish();
    return 0;
}

int cBuilding::OnBuyClick(intptr_t)
{
    Buy();
    return 0;
}

int cBuilding::SetOwnedProperty(intptr_t value)
{
    // The property system passes the address of a bool as the integer, not the bool itself.
    // SetClickSound likewise gets the address of a string.
    SetOwned(*reinterpret_cast<const bool*>(value));
    return 0;
}

int cBuilding::SetClickSound(intptr_t value)
{
    clickSound.Set(reinterpret_cast<const std::string*>(value)->c_str());
    return 0;
}

// ---- placement ----

int32_t BuildStateOf(const std::string& type)
{
    // Asked while the game goes down: nothing is offered any more.
    if (!cBuildingManager::IsAlive())
    {
        // The result is 2 for a type that is not offered, 1 for one offered but short of materials
        // or workers, and 0 for one that can be built now.
        return 2;
    }
    const cBuildingManager* manager = cBuildingManager::Instance();
    if (!manager->IsAvailable(type))
    {
        return 2;
    }
    const BuildingConfig* record = manager->FindConfig(type);
    if (record == nullptr)
    {
        // Offered without a record: nothing to build it from.
        return 2;
    }
    if (CurrentGameProfile == nullptr)
    {
        // With no profile there are no stocks to fall short of, so an available type counts as
        // buildable.
        return 0;
    }
    // Compared as unsigned: a negative need or count is a huge one.
    const bool shortOfMaterials =
        static_cast<uint32_t>(record->materials) > static_cast<uint32_t>(CurrentGameProfile->materials);
    const bool shortOfWorkers =
        static_cast<uint32_t>(record->worker) > static_cast<uint32_t>(CurrentGameProfile->workers);
    // Having exactly enough counts as enough. A need of 50 materials and 2 workers against 40 and
    // 3 gives 1.
    return shortOfMaterials || shortOfWorkers ? 1 : 0;
}

// Both ways of placing end here, so the rest pose is renewed for each building. Returns null when
// the grid places nothing.
cGridBuilding* PlaceBuildingAt(cMapGrid& grid, int32_t cellIndex, const std::string& type,
                               bool fromDescription)
{
    cGridBuilding* placed = grid.PlaceBuilding(cellIndex, type, fromDescription);
    if (placed != nullptr)
    {
        // The grid moved the root by its world matrix after the motion took
        // its rest pose: without a new one, a clip would snap it back.
        placed->GridObject()->motionAnimator->ResetRestPose(false);
    }
    return placed;
}

// Judges the type again at the moment of placing, as stocks may have changed since it was chosen.
// Any state but 0 is refused with null, so callers must test the result.
cGridBuilding* PlacePlayerBuilding(cMapGrid& grid, int32_t cellIndex, const std::string& type)
{
    if (BuildStateOf(type) != 0)
    {
        LOGF(1, "%s: no longer affordable; not placed", type.c_str());
        return nullptr;
    }
    return PlaceBuildingAt(grid, cellIndex, type, false);
}
