/*
 * Pops up a building's costs at a target and, for four kinds of building, also fills a details
 * panel shared by the popups of that kind. Constructors read the building's configuration once and
 * keep the values. PlaceAt then positions the popup, compares the costs with the current profile
 * and, in the shared kinds, calls the subclass's FillPanel before showing the panel. A pointer per
 * kind records which popup holds the panel, so one that hides late cannot close it under its
 * successor.
 */
#include "game_source/source/game_panel/building_info_popup.h"

#include <algorithm>

#include "engine/source/math/matrix4.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

// Null while no popup of that kind holds its panel. The kinds are tracked apart, so placing a
// hotel popup does not displace a rating one.
cSharedInfoPopup* currentHotelInfo = nullptr;
cSharedInfoPopup* currentRatingInfo = nullptr;
cSharedInfoPopup* currentIncomeInfo = nullptr;
cSharedInfoPopup* currentSupportInfo = nullptr;

namespace
{

using object_steps::ShowNow;

// Beside the button, a little above it.
constexpr float kRaise = 56.0f;
constexpr float kBackDepth = -1000.0f;

cGameObject* ChildOf(cGameObject* holder, const char* name)
{
    return holder != nullptr ? holder->childList->FindChild(name) : nullptr;
}

} // namespace

cBuildingInfoPopup::cBuildingInfoPopup(const std::string& typeName, const char* sceneName,
                                       cGameObject* parent)
    : cPopupWindow(typeName, parent, false)
{
    BuildFromNamedScene(this, sceneName);
    const BuildingConfig* config = cBuildingManager::Instance()->FindConfig(typeName);
    cGameObject* back = childList->FindChild("back");
    if (back != nullptr)
    {
        // A fresh local matrix: whatever placement the scene gave "back" is replaced, not added
        // to.
        Matrix4 local;
        local.SetTranslation(Vector3(0.0f, 0.0f, kBackDepth));
        back->transform.SetLocalMatrix(local);
        if (cGameObject* label = ChildOf(back, "name"))
        {
            label->state.SetProperty("text_id", typeName);
        }
    }
    // A type without configuration costs nothing: both figures read 0, and a stock of 0 is not
    // marked short.
    neededWorkers = config != nullptr ? config->worker : 0;
    neededMaterials = config != nullptr ? config->materials : 0;
    materials = ChildOf(back, "m");
    workers = ChildOf(back, "w");
    if (materials != nullptr)
    {
        materials->state.SetProperty("text", std::to_string(neededMaterials));
    }
    if (workers != nullptr)
    {
        workers->state.SetProperty("text", std::to_string(neededWorkers));
    }
    noWorker = ChildOf(back, "no_worker");
    noMaterial = ChildOf(back, "no_material");
    anchor = kAnchorAbove;
    extraOffset = Vector3(0.0f, kRaise, 0.0f);
    ShowNow(this, false);
}

void cBuildingInfoPopup::PlaceAt(cGameObject* target)
{
    // Right above the panel's tabs (the raise only without a panel), and
    // wholly on the screen.
    if (const cGamePanel* panel = GamePanel())
    {
        SetScreenLimits(-1.0f, panel->GetPanelBounds().max.y, -1.0f, -1.0f);
        extraOffset = Vector3(0.0f, 0.0f, 0.0f);
    }
    cPopupWindow::PlaceAt(target);
    KeepWithinLimits();
    // Without a profile the stock counts as 0, so any positive cost is short. Having exactly the
    // cost is enough: with 5 workers, a cost of 5 passes and 6 is marked.
    const int32_t levelWorkers = CurrentGameProfile != nullptr ? CurrentGameProfile->workers : 0;
    const int32_t levelMaterials = CurrentGameProfile != nullptr ? CurrentGameProfile->materials : 0;
    const bool noWorkers = levelWorkers < neededWorkers;
    const bool noMaterials = levelMaterials < neededMaterials;
    ShowNow(noWorker, noWorkers);
    ShowNow(noMaterial, noMaterials);
    SetValueText(workers, neededWorkers, noWorkers);
    SetValueText(materials, neededMaterials, noMaterials);
}

// Shifts the popup so that its box, measured from its origin, lies inside the limits. With x
// limits of 0 to 1024 and a box from -100 to 100, x is held to 100..924, so 980 becomes 924. The
// upper bound is applied last and wins when the box is larger than the limits.
void cBuildingInfoPopup::KeepWithinLimits()
{
    Matrix4 world = transform.world;
    Vector3 at = GetTranslationOf(world);
    at.x = std::min(std::max(at.x, limits.min.x - popupBox.min.x), limits.max.x - popupBox.max.x);
    at.y = std::min(std::max(at.y, limits.min.y - popupBox.min.y), limits.max.y - popupBox.max.y);
    game_objects::SetTranslationKeepingTurn(world, at);
    transform.SetWorldMatrix(world);
}

// Keeps the address of its kind's pointer, not its value, so that it can claim and clear it later.
cSharedInfoPopup::cSharedInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent,
                                   cSharedInfoPopup** currentOfKind)
    : cBuildingInfoPopup(typeName, "button_popup", parent), infoPanel(sharedPanel), current(currentOfKind)
{
    ShowNow(infoPanel, false);
    nameText = ChildOf(infoPanel, "name");
    if (nameText == nullptr)
    {
        nameText = ChildOf(infoPanel, "name01");
    }
}

cSharedInfoPopup::~cSharedInfoPopup()
{
    if (*current == this)
    {
        *current = nullptr;
    }
}

void cSharedInfoPopup::PlaceAt(cGameObject* target)
{
    cBuildingInfoPopup::PlaceAt(target);
    if (nameText != nullptr)
    {
        nameText->state.SetProperty("text_id", GetName());
    }
    // The panel may still hold the texts of another popup, so they are rewritten before it is
    // shown.
    FillPanel();
    *current = this;
    ShowNow(infoPanel, true);
}

// If popup B is placed before popup A hides, the pointer is already B's: A's call does nothing and
// B's details stay up.
void cSharedInfoPopup::ReleasePanel()
{
    if (*current == this)
    {
        *current = nullptr;
        ShowNow(infoPanel, false);
    }
}

void cSharedInfoPopup::Hide()
{
    cBuildingInfoPopup::Hide();
    ReleasePanel();
}

void cSharedInfoPopup::HideNow()
{
    cBuildingInfoPopup::HideNow();
    ReleasePanel();
}

cHotelInfoPopup::cHotelInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent)
    : cSharedInfoPopup(typeName, sharedPanel, parent, &currentHotelInfo)
{
    const BuildingConfig* config = cBuildingManager::Instance()->FindConfig(typeName);
    const int32_t guests = ConfigInt(config, "max_people", 0);
    // An "income_0" of 5 with a "max_people" of 20 gives "100"; if either entry is missing, the
    // result is "0".
    incomeText = std::to_string(ConfigInt(config, "income_0", 0) * guests);
    touristText = std::to_string(guests);
    income = ChildOf(infoPanel, "income");
    tourist = ChildOf(infoPanel, "tourist");
}

void cHotelInfoPopup::FillPanel()
{
    if (income != nullptr)
    {
        income->state.SetProperty("text", incomeText);
    }
    if (tourist != nullptr)
    {
        tourist->state.SetProperty("text", touristText);
    }
}

cRatingInfoPopup::cRatingInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent)
    : cSharedInfoPopup(typeName, sharedPanel, parent, &currentRatingInfo)
{
    // A missing "people" falls back to 1, where the hotel's figures fall back to 0.
    people = ConfigInt(cBuildingManager::Instance()->FindConfig(typeName), "people", 1);
    bag = ChildOf(infoPanel, "bag");
}

void cRatingInfoPopup::FillPanel()
{
    if (bag != nullptr)
    {
        bag->state.SetProperty("text", std::to_string(people));
    }
}

cIncomeInfoPopup::cIncomeInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent)
    : cSharedInfoPopup(typeName, sharedPanel, parent, &currentIncomeInfo)
{
    const BuildingConfig* config = cBuildingManager::Instance()->FindConfig(typeName);
    incomeValue = config != nullptr ? config->income : 0;
    income = ChildOf(infoPanel, "income");
}

void cIncomeInfoPopup::FillPanel()
{
    if (income != nullptr)
    {
        income->state.SetProperty("text", std::to_string(incomeValue));
    }
}

cSupportInfoPopup::cSupportInfoPopup(const std::string& typeName, cGameObject* sharedPanel,
                                     cGameObject* parent)
    : cSharedInfoPopup(typeName, sharedPanel, parent, &currentSupportInfo)
{
    desc = ChildOf(infoPanel, "desc");
}

void cSupportInfoPopup::FillPanel()
{
    if (desc != nullptr)
    {
        // A popup named "clinic" asks for the text "clinic_desc".
        desc->state.SetProperty("text_id", GetName() + "_desc");
    }
}
