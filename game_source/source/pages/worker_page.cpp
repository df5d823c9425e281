/*
 * Keeps one offer per worker button and leaves the course of a purchase to the base class.
 * OnCreated collects the buttons and sizes the offers to match, so one index serves both lists;
 * Configure fills an entry from a script call, RefreshOffers disables what the money does not
 * cover, and Land hands over the workers.
 */
#include "game_source/source/pages/worker_page.h"

#include "engine/source/dsound/sound_player.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/building/building_links.h"

cWorkerPage::cWorkerPage(const std::string& objectName, cGameObject* parent)
    : cSupplyPage(objectName, parent, "worker_config", "worker_start")
{
}

cWorkerPage::~cWorkerPage() = default;

const char* cWorkerPage::GetTypeName() const
{
    return "worker_page";
}

void cWorkerPage::OnCreated()
{
    cSupplyPage::OnCreated();
    offers.clear();
    childList->CollectNumbered(offerButtons, "worker_button_", 0);
    offers.resize(offerButtons.size());
    BindButtons();
    clocks.clear();
    if (cGameObject* progress = childList->FindChild("build_progress"))
    {
        clocks.push_back(progress);
    }
}

void cWorkerPage::Configure(cScriptCall* call)
{
    int index = -1;
    SupplyOffer offer;
    call->GetInt(1, index);
    call->GetInt(2, offer.amount);
    call->GetInt(3, offer.price);
    call->GetFloat(4, offer.time);
    // An index still at its initial -1 is refused here, and so is every index before OnCreated has
    // collected the buttons.
    if (index < 0 || static_cast<size_t>(index) >= offerButtons.size())
    {
        return;
    }
    offers[static_cast<size_t>(index)] = offer;
    SetOfferTexts(offerButtons[static_cast<size_t>(index)], offer);
}

void cWorkerPage::RefreshOffers()
{
    if (deliveryIndex < 0)
    {
        ShowClocks(false);
    }
    for (size_t index = 0; index < offerButtons.size(); ++index)
    {
        offerButtons[index]->state.SetEnabled(Affordable(offers[index]));
    }
}

bool cWorkerPage::Land(const SupplyOffer& offer)
{
    PlayOnce(completeSound);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->AddWorkers(offer.amount);
    }
    ShowButtons(true);
    ShowClocks(false);
    // True with or without a level panel, so a hire lands once and is not tried again.
    return true;
}
