/*
 * Runs one purchase at a time for a row of offer buttons. A click hides the buttons, shows the
 * clocks and takes the price; Update then measures the elapsed time against the offer's time until
 * Land accepts the delivery, and Finish makes the page ready for the next click. All of this turns
 * on deliveryIndex, which is -1 when idle and otherwise the position of the clicked button in
 * offerButtons. A derived page must fill offerButtons before it calls BindButtons, since only the
 * buttons present at that moment get the click handler.
 */
#include "game_source/source/pages/supply_page.h"

#include <algorithm>

#include "engine/source/dsound/sound_player.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

// One hidden ancestor is enough for false; a null object has nothing hidden and gives true.
bool IsEffectivelyShown(const cGameObject* object)
{
    for (; object != nullptr; object = object->GetParent())
    {
        if (!object->state.visible)
        {
            return false;
        }
    }
    return true;
}

cSupplyPage::cSupplyPage(const std::string& objectName, cGameObject* parent, const char* functionName,
                         const char* startSoundName)
    : cPanelPage(objectName, parent), function(functionName)
{
    completeSound.Assign("delivery_complete");
    startSound.Assign(startSoundName);
    cScriptServer::Instance()->RegisterFunction(function, MakeDelegate(this, &cSupplyPage::OnScriptCall));
}

cSupplyPage::~cSupplyPage()
{
    // The script server may be gone before the page. While it lives, the name is registered again
    // with an empty delegate, because the first one is bound to this object.
    if (cScriptServer::IsAlive())
    {
        cScriptServer::Instance()->RegisterFunction(function, SharedPointer<cDelegate>());
    }
    completeSound.Release();
    startSound.Release();
}

int cSupplyPage::OnScriptCall(intptr_t call)
{
    Configure(reinterpret_cast<cScriptCall*>(call));
    return 0;
}

void cSupplyPage::BindButtons()
{
    for (cGameObject* button : offerButtons)
    {
        button->SetEventHandler("on_click", MakeDelegate(this, &cSupplyPage::OnOfferClick));
    }
}

void cSupplyPage::Update(float dt)
{
    if (dt < 0.0f)
    {
        RefreshOffers();
        return;
    }
    if (state.visible)
    {
        cPanelPage::Update(dt);
    }
    if (deliveryIndex < 0 || static_cast<size_t>(deliveryIndex) >= offerButtons.size())
    {
        return;
    }
    // The offer is looked up anew at each update, so a change to it during a delivery affects the
    // time and the amount still to come, while the price was settled at the click.
    const SupplyOffer& offer = ActiveOffer(static_cast<size_t>(deliveryIndex));
    elapsed += dt;
    // With an offer time of 20 and a factor of 0.5 the delivery takes 10, so an elapsed time of 5
    // gives a progress of 0.5.
    const float time = offer.time * TimeFactor();
    // A zero time lands in the first update that moves time at all.
    const float progress = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : (dt > 0.0f ? 1.0f : 0.0f);
    if (progress < 1.0f)
    {
        ShowProgress(progress);
        return;
    }
    // When Land returns false, deliveryIndex stays set and later updates try again.
    if (Land(offer))
    {
        Finish();
    }
}

void cSupplyPage::Finish()
{
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->RequestRefresh();
    }
    deliveryIndex = -1;
}

void cSupplyPage::ShowProgress(float progress)
{
    for (cGameObject* clock : clocks)
    {
        clock->modelAnimator->SetPosition(progress);
        // The animator wants a time here, not a fraction: a longest clip of 4 at progress 0.25
        // gives 1.
        clock->motionAnimator->SetTimeIfCurrent("build", clock->motionAnimator->GetMaxLength() * progress);
    }
}

void cSupplyPage::ShowClocks(bool shown)
{
    for (cGameObject* clock : clocks)
    {
        object_steps::ShowAtFirstUpdate(clock, shown);
    }
}

void cSupplyPage::ShowButtons(bool shown)
{
    for (cGameObject* button : offerButtons)
    {
        object_steps::ShowAtFirstUpdate(button, shown);
    }
}

bool cSupplyPage::Affordable(const SupplyOffer& offer)
{
    // Without a profile the money counts as 0.
    const int32_t money = CurrentGameProfile != nullptr ? CurrentGameProfile->money : 0;
    return money >= offer.price;
}

void cSupplyPage::SetOfferTexts(cGameObject* button, const SupplyOffer& offer)
{
    if (cGameObject* lot = button->childList->FindChild("lot"))
    {
        std::string text = "x";
        text += std::to_string(offer.amount);
        lot->state.SetProperty("text", text);
    }
    if (cGameObject* price = button->childList->FindChild("price"))
    {
        price->state.SetProperty("text", std::to_string(offer.price));
    }
}

int cSupplyPage::OnOfferClick(intptr_t button)
{
    const auto found =
        std::find(offerButtons.begin(), offerButtons.end(), reinterpret_cast<cGameObject*>(button));
    // Ignoring clicks during a delivery keeps a second purchase from overwriting the index and
    // elapsed time of the first.
    if (found == offerButtons.end() || deliveryIndex >= 0)
    {
        return 0;
    }
    const size_t index = static_cast<size_t>(found - offerButtons.begin());
    ShowButtons(false);
    deliveryIndex = static_cast<int32_t>(index);
    elapsed = 0.0f;
    // The clocks show their first frame.
    for (cGameObject* clock : clocks)
    {
        clock->modelAnimator->Play("build");
        clock->modelAnimator->Pause();
        clock->motionAnimator->Play("build");
        clock->motionAnimator->Stop();
    }
    ShowClocks(true);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ChangeMoney(-ActiveOffer(index).price, false);
        // A supply purchase is the player's first action as much as a build.
        LevelPanelLink->ClearFrozen();
    }
    PlayOnce(startSound);
    return 0;
}

void cSupplyPage::Reset()
{
    ShowButtons(true);
    ShowClocks(false);
    deliveryIndex = -1;
    elapsed = 0.0f;
}
