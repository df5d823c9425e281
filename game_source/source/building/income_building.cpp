/*
 * Turns the guests near a building into income and shows the range they are counted in. Unless the
 * level is finishing, Update stores the count in touristsInRange, and GetIncome multiplies that
 * stored number, so the count must precede the income query that sets the coin sign. The range
 * child is picked by upgrade level; a menu click shows it and deselecting hides it. Counting has a
 * side effect: for the selected building it also lights the hotels it reaches.
 */
#include "game_source/source/building/income_building.h"

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/building_popups.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building_menu/building_menu.h"

namespace
{

// The range overlay stands in front of the island.
constexpr float kRangeLift = -100.0f;

} // namespace

cIncomeBuilding::cIncomeBuilding(const std::string& type, cGameObject* owner)
    : cUpgradableBuilding(type, owner)
{
    clickSound.Set("income_click");
    popup = new cIncomePopup("income_popup", this);
    SetupBuildingPopup(popup, this);
}

cIncomeBuilding::~cIncomeBuilding() = default;

void cIncomeBuilding::OnCreated()
{
    ShowLevel();
    for (size_t k = 0; k < ranges.size(); ++k)
    {
        // A missing child leaves a null entry, which CurrentRange hands on and its callers test.
        ranges[k] = childList->FindChild("range_" + std::to_string(k));
        if (ranges[k] != nullptr)
        {
            object_steps::ShowNow(ranges[k], false);
        }
    }
}

cGameObject* cIncomeBuilding::CurrentRange() const
{
    return ranges[static_cast<size_t>(std::clamp(level, 0, 3))];
}

int32_t cIncomeBuilding::CountTouristsInRange()
{
    const cGameObject* range = CurrentRange();
    if (range == nullptr)
    {
        return 0;
    }
    const bool highlight = Selected() == this;
    int32_t count = 0;
    for (cHotel* hotel : Hotels)
    {
        // HideHotelAreas darkens owned hotels only, so lighting is kept to the same set; an
        // unowned hotel's area would stay lit.
        if (hotel->owned)
        {
            count += hotel->GuestsInRange(range, highlight);
        }
    }
    return count;
}

int32_t cIncomeBuilding::GetCycleIncome() const
{
    return broken || !owned ? 0 : GetIncome();
}

int32_t cIncomeBuilding::GetIncome() const
{
    // A configured income of 15 with 12 guests in range gives 180. The bonus from cell types does
    // not enter here.
    return BaseIncome() * touristsInRange;
}

int32_t cIncomeBuilding::GetTypeIndex() const
{
    return TypeIndexAfter(GetName(), "income_button_");
}

void cIncomeBuilding::Update(float dt)
{
    cUpgradableBuilding::Update(dt);
    // While the level finishes, this step leaves the guest count and the coin sign as they are.
    if (RunningLevelLink != nullptr && RunningLevelLink->IsFinishing())
    {
        return;
    }
    touristsInRange = CountTouristsInRange();
    // Against the sign itself: a purchase or a repair shows it on its own,
    // and a remembered state would then keep a coin on a shop that earns
    // nothing.
    ShowIncome(buildState == kBuildingWorking && GetCycleIncome() > 0);
}

void cIncomeBuilding::OnMenuClick()
{
    if (!broken)
    {
        ShowRange();
    }
    OnUpgradeClicked();
}

void cIncomeBuilding::ShowMenu()
{
    cUpgradableBuilding::ShowMenu();
    popup->Refresh();
}

void cIncomeBuilding::ShowRange()
{
    cGameObject* range = CurrentRange();
    if (range == nullptr)
    {
        return;
    }
    // Works on a copy of the matrix so that only the depth, _43, changes and the range keeps its
    // place and size.
    Matrix4 at = range->transform.local;
    at._43 = kRangeLift;
    range->transform.SetLocalMatrix(at);
    object_steps::ShowNow(range, true);
}

void cIncomeBuilding::HideRange()
{
    if (cGameObject* range = CurrentRange())
    {
        object_steps::ShowNow(range, false);
    }
}

void cIncomeBuilding::FillPopup()
{
    if (cBuildingMenu* menu = Menu())
    {
        FillInfoPanel(menu->incomeInfo);
    }
}

void cIncomeBuilding::FillInfoPanel(cGameObject* panel)
{
    if (panel == nullptr)
    {
        return;
    }
    object_steps::ShowAtFirstUpdate(panel, true);
    if (cGameObject* label = panel->childList->FindChild("name"))
    {
        label->state.SetProperty("text_id", GetName());
    }
    // The two differ when the building is broken or not owned: the panel then reads 0/180 instead
    // of 180.
    const int32_t cycle = GetCycleIncome();
    const int32_t income = GetIncome();
    if (cGameObject* text = panel->childList->FindChild("income"))
    {
        text->state.SetProperty("text", cycle == income
                                            ? std::to_string(cycle)
                                            : std::to_string(cycle) + "/" + std::to_string(income));
    }
    if (cGameObject* text = panel->childList->FindChild("cur_tourists"))
    {
        // Counted afresh, whereas the income above rests on the count stored by the last Update.
        text->state.SetProperty("text", std::to_string(CountTouristsInRange()));
    }
    if (cGameObject* next = panel->childList->FindChild("upg_txt"))
    {
        object_steps::ShowAtFirstUpdate(next,
                                        level < cBuildingManager::Instance()->GetUnlockedLevel(GetName()));
    }
}
