#pragma once

// A building in play: ownership, the job state machine (construction,
// selling, demolition) with its workers, bars, sounds and script events, and
// the timed sale offer through which the player buys a building he does not
// own. The earning, repair, upgrade, hotel and tourist layers build on it.
//
// The running level and the in-level panel are reached through
// RunningLevelLink and LevelPanelLink (building_links.h); without them the
// building keeps its own state and skips the rest.

#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/dsound/resource_sound.h"
#include "game_source/source/building/building_base.h"

class cBuildingMenu;
class cBuyPopup;
class cGridBuilding;
class cHintManager;
class cMapGrid;

enum BuildingState : int32_t
{
    kBuildingUnderConstruction = 0,
    kBuildingWorking = 1,
    kBuildingBeingSold = 3,
    kBuildingBeingDemolished = 4,
};

class cBuilding : public cBuildingBase
{
public:
    cBuilding(const std::string& type, cGameObject* level);
    // Closes the menu when selected; the building's workers go home and it
    // leaves the running level's job list.
    ~cBuilding() override;

    // The footprint, then the children; every building starts owned.
    void OnCreated() override;
    // The hover test.
    void PreInput() override;
    // Shows the glow while hovered and takes a click on the building; the
    // input is not consumed.
    bool HandleInput() override;
    // The bar, then the demolition's end, the offer countdown.
    void Update(float dt) override;

    // Job completion by state.
    void OnProgressDone() override;

    // ---- jobs ----
    // A timed job with a bar from the scene, needing that many workers;
    // the building joins the level's job list until they are there.
    void StartJob(const SceneResourceHandle& barScene, int32_t workers, float seconds);
    // Once a frame while on the job list: asks for the workers until all
    // have arrived, then plays the job sound and starts the bar. True once
    // the bar runs (the level drops the building from its list).
    bool BeginJobBar();
    // Leaves the job list, removes the bar, back to working; nothing that the
    // job's start charged is refunded.
    void CancelJob();

    // ---- what the player does ----
    // After the grid placed it for the player: charges the materials and
    // starts the construction job.
    void StartConstruction() override;
    // A sell job without workers; pays GetValue at its end.
    virtual void StartSelling();
    // The Yes/No question for an owned building that may be demolished.
    void AskDemolish() override;
    // The question's Yes: the demolition job.
    void ConfirmDemolish();
    // The offered building becomes the player's for `price`.
    virtual void Buy();
    // Starts a sale offer of that many seconds.
    virtual void OnForSale(float seconds);
    virtual void SetOwned(bool flag);

    // ---- what the layers above change ----
    virtual void OnJobStarted() {}
    virtual void OnDemolitionStarted() {}
    virtual void OnDeselected() {}
    // An owned, working building was clicked (after its selection).
    virtual void OnMenuClick() {}
    // Fills the selected-building menu while this owned building is
    // selected and runs no job.
    virtual void ShowMenu() {}
    // Fills the menu's information panel when the building is selected.
    virtual void FillPopup() {}
    // The menu of a building for sale: its price in the buy popup, the
    // groups hidden.
    void ShowBuyMenu();
    // The sale sign's "buy" enabled exactly when the price is affordable.
    void UpdateBuyButton();
    // Only the button that cancels the running job.
    void ShowCancelAction();
    virtual int32_t GetLevelIndex() const { return -1; }
    virtual int32_t GetMaterials() const;
    virtual int32_t GetValue() const;
    virtual bool IsBroken() const { return false; }
    virtual bool CanDemolish() const { return true; }
    // Not owned and no sale sign showing.
    virtual bool IsOfferable() const;
    // The income indicator.
    virtual void ShowIncome(bool show);
    bool IsOwned() const override { return owned; }

    // Makes this the selected building (shows its light).
    void Select();
    // The selected building, if any, loses its selection.
    static void CloseBuildingMenu();
    static cBuilding* Selected();
    // The in-level panel's selected-building menu; null without a panel.
    static cBuildingMenu* Menu();

    // The menu buttons' actions.
    SharedPointer<cDelegate> sellAction;
    SharedPointer<cDelegate> cancelAction;
    SharedPointer<cDelegate> demolishAction;
    SharedPointer<cDelegate> buyAction;

    // The level sound-map key played when the bar starts; empty for none.
    std::string jobSound;
    SoundResourceHandle clickSound;
    float saleTime = 0.0f;
    int32_t minCost = 1000;
    int32_t maxCost = 10000;
    int32_t price = 0;
    bool owned = true;
    // The menu button that cancels the running job; empty when it cannot be
    // cancelled.
    std::string cancelName;
    bool demolishing = false;
    bool mouseOver = false;
    int32_t workersNeeded = -1;
    int32_t workersArrived = -1;
    bool offerClosed = false;
    // See BuildingState.
    int32_t buildState = kBuildingWorking;

    // The hints of the building's helpers (the repair figure), shown after
    // half a second; off for a moment while an offer closes.
    cHintManager* supportHints = nullptr;
    // The building's own hover hints (enabled while the controller has no
    // mode; its own popup off while a job runs) and the offer's price popup
    // on the sale sign's "buy".
    cHintManager* hints = nullptr;
    cBuyPopup* sellHint = nullptr;

    // Children, null when the scene has none.
    cGameObject* builds = nullptr;
    cGameObject* parentPart = nullptr;
    cGameObject* lux = nullptr;
    cGameObject* light = nullptr;
    cGameObject* info = nullptr;
    cGameObject* cost = nullptr;
    cGameObject* saleSign = nullptr;
    cGameObject* buyButton = nullptr;
    cGameObject* glow = nullptr;
    cGameObject* notOwned = nullptr;
    cGameObject* incomeSign = nullptr;

protected:
    // An owned building's actions: "upgrade" as given, "sell" and "remove"
    // unless the level forbids demolishing; then the menu's page.
    void ShowOwnedActions(cBuildingMenu* menu, bool upgradeShown, bool upgradeEnabled);
    // The level script's event with the building.
    void CallScript(const char* eventName);

private:
    int OnSellAction(intptr_t);
    int OnCancelAction(intptr_t);
    int OnDemolishAction(intptr_t);
    int OnBuyClick(intptr_t);
    int SetOwnedProperty(intptr_t value);
    int SetClickSound(intptr_t value);
    // A click on the hovered building: a building busy with a job that can
    // be cancelled is selected; a working one is selected unless the
    // controller demolishes, owned ones with their click sound.
    void OnClick();
    // The demolition animation has ended: the building goes.
    void FinishDemolition();
    void CloseOfferSign();
};

// The level script's event with a building, as every building event and
// "OnBuild" pass it: the building's id as a cBuilding.
void CallBuildingEvent(const char* eventName, cBuilding* building);

// What the in-level panel's build buttons show: 2 when the running level
// does not offer the type, 1 when the level's materials or worker total fall
// short of it, else 0 (the player may build it).
int32_t BuildStateOf(const std::string& type);

// The player's placement: nothing unless the build state is still 0 (the
// means may have gone since the preview); then the grid places it as a new
// construction. Null when nothing was placed.
cGridBuilding* PlacePlayerBuilding(cMapGrid& grid, int32_t cellIndex, const std::string& type);
// Any placement: the grid's, then the building's motion rest pose taken
// where the grid put it, so that its clips play from there.
cGridBuilding* PlaceBuildingAt(cMapGrid& grid, int32_t cellIndex, const std::string& type,
                               bool fromDescription);
