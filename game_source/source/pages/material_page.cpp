/*
 * Runs the material deliveries of a supply page: which offers stand on the buttons, how long they
 * take and what happens when one arrives. Configure fills two offer tables, RefreshOffers picks
 * the table and the time factor from the research done, and Land closes the clocks and credits the
 * materials. The clocks come partly from the page and partly from its parent, so the list is
 * searched again while it is incomplete.
 */
#include "game_source/source/pages/material_page.h"

#include <iterator>

#include "engine/source/dsound/sound_player.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

constexpr float kQuickDelivery = 0.75f;
constexpr const char* kClockNames[] = {"build_progress", "clock_big"};

bool PlaysHide(const cGameObject* clock)
{
    return object_steps::PlaysOnEither(clock, "hide");
}

} // namespace

cMaterialPage::cMaterialPage(const std::string& objectName, cGameObject* parent)
    : cSupplyPage(objectName, parent, "material_config", "material_start")
{
}

cMaterialPage::~cMaterialPage() = default;

const char* cMaterialPage::GetTypeName() const
{
    return "material_page";
}

void cMaterialPage::OnCreated()
{
    cSupplyPage::OnCreated();
    childList->CollectNumbered(offerButtons, "material_button_", 0);
    bonusButton = childList->FindChild("material_button_bonus");
    if (bonusButton != nullptr)
    {
        // Added last, so the bonus offer's index is the number of plain buttons: with three of
        // them it is 3.
        offerButtons.push_back(bonusButton);
    }
    else
    {
        LOGF(2, "material page: no \"material_button_bonus\"; the page has no bonus offer");
    }
    // Both tables keep one entry per button, since ActiveOffer indexes them without a check.
    // Configure, too, takes its range from offerButtons and drops an offer that comes before the
    // buttons are collected.
    normalOffers.resize(offerButtons.size());
    bonusOffers.resize(offerButtons.size());
    BindButtons();
    FindClocks();
}

void cMaterialPage::FindClocks()
{
    clocks.clear();
    for (const char* clockName : kClockNames)
    {
        if (cGameObject* clock = childList->FindChild(clockName))
        {
            clocks.push_back(clock);
        }
    }
    if (cGameObject* panel = GetParent())
    {
        if (cGameObject* clock = panel->childList->FindByPath("back_4/clock"))
        {
            clocks.push_back(clock);
        }
    }
}

void cMaterialPage::Configure(cScriptCall* call)
{
    int index = -1;
    SupplyOffer offer;
    bool bonus = false;
    call->GetInt(1, index);
    call->GetInt(2, offer.amount);
    call->GetInt(3, offer.price);
    call->GetFloat(4, offer.time);
    if (call->GetArgCount() > 4)
    {
        call->GetBool(5, bonus);
    }
    if (index < 0 || static_cast<size_t>(index) >= offerButtons.size())
    {
        return;
    }
    // A call without the bonus flag fills both tables, so the order of calls matters. Amount 10
    // and then bonus amount 20 for index 0 leaves 10 in the normal table and 20 in the bonus one;
    // the other way round, both hold 10.
    bonusOffers[static_cast<size_t>(index)] = offer;
    if (!bonus)
    {
        normalOffers[static_cast<size_t>(index)] = offer;
    }
}

const SupplyOffer& cMaterialPage::ActiveOffer(size_t index) const
{
    return bonusTable ? bonusOffers[index] : normalOffers[index];
}

void cMaterialPage::ShowBonusButton()
{
    object_steps::ShowAtFirstUpdate(bonusButton, IsResearched("mat_1"));
}

void cMaterialPage::RefreshOffers()
{
    // Two named clocks on the page and one on the panel make three; with fewer, the search is
    // repeated, as the panel's clock may have appeared since.
    if (clocks.size() < std::size(kClockNames) + 1)
    {
        FindClocks();
    }
    timeFactor = IsResearched("mat_2") ? kQuickDelivery : 1.0f;
    bonusTable = IsResearched("mat_3");
    // A negative index means no delivery is under way; during one the bonus button stays hidden
    // and the clocks are left as they are.
    if (deliveryIndex < 0)
    {
        ShowClocks(false);
        ShowBonusButton();
    }
    else
    {
        object_steps::ShowAtFirstUpdate(bonusButton, false);
    }
    for (size_t index = 0; index < offerButtons.size(); ++index)
    {
        const SupplyOffer& offer = ActiveOffer(index);
        offerButtons[index]->state.SetEnabled(Affordable(offer));
        SetOfferTexts(offerButtons[index], offer);
    }
}

// Returns false while a visible clock still plays "hide" and has to be called again until it
// returns true. Only that last call credits the amount, and nothing here remembers it, so another
// call for the same delivery could credit it twice.
bool cMaterialPage::Land(const SupplyOffer& offer)
{
    // The clocks close first; hidden ones and those without "hide" wait for
    // nothing.
    for (cGameObject* clock : clocks)
    {
        // Started only when neither animator is on "hide", so repeated calls do not restart the
        // animation and hold the delivery up for good.
        if (clock->modelAnimator->GetCurrent() != "hide" && clock->motionAnimator->GetCurrentName() != "hide")
        {
            object_steps::PlayOnBoth(clock, "hide");
        }
    }
    for (const cGameObject* clock : clocks)
    {
        if (IsEffectivelyShown(clock) && PlaysHide(clock))
        {
            return false;
        }
    }
    PlayOnce(completeSound);
    // Without a profile nothing is credited, but the buttons still come back and the delivery
    // ends.
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->materials += offer.amount;
        if (LevelPanelLink != nullptr)
        {
            LevelPanelLink->SetMaterials(CurrentGameProfile->materials);
        }
    }
    ShowButtons(true);
    ShowBonusButton();
    ShowClocks(false);
    return true;
}

void cMaterialPage::Reset()
{
    // Done before the base's reset, so that it runs with the panel's clock already in the list if
    // there is one.
    if (clocks.size() < std::size(kClockNames) + 1)
    {
        FindClocks();
    }
    cSupplyPage::Reset();
}
