#pragma once

// What the material and the worker page share: a row of offer buttons, one
// delivery at a time paid when its offer is clicked, clocks that show its
// progress, and the script function that fills the offers. The panel
// updates a hidden supply page itself, so a delivery goes on while another
// page is shown, and passes a step of 0 while the level stands still.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/dsound/resource_sound.h"
#include "game_source/source/pages/panel_page.h"

class cScriptCall;

struct SupplyOffer
{
    int32_t amount = 0;
    int32_t price = 0;
    float time = 0.0f;

    bool operator==(const SupplyOffer&) const = default;
};

class cSupplyPage : public cPanelPage
{
public:
    // Registers the script function under its name, bound to this page.
    cSupplyPage(const std::string& objectName, cGameObject* parent, const char* functionName,
                const char* startSoundName);
    ~cSupplyPage() override;

    // A negative step refreshes the offers; otherwise the page's own update
    // when shown, then the delivery advances.
    void Update(float dt) override;
    // A level starts: every offer shown, the clocks hidden, a running
    // delivery dropped without landing or refund.
    void Reset() override;

    // -1 while no delivery runs.
    int32_t DeliveryIndex() const { return deliveryIndex; }
    float Elapsed() const { return elapsed; }
    const std::vector<cGameObject*>& OfferButtons() const { return offerButtons; }

protected:
    virtual void RefreshOffers() = 0;
    // The offer that a click on button `index` buys now.
    virtual const SupplyOffer& ActiveOffer(size_t index) const = 0;
    virtual float TimeFactor() const { return 1.0f; }
    // The delivery's progress has reached 1: true once it has landed.
    virtual bool Land(const SupplyOffer& offer) = 0;
    // The script call's arguments, read as the function's own.
    virtual void Configure(cScriptCall* call) = 0;

    // Binds every offer button's click.
    void BindButtons();
    // Each clock shows the progress: its model at that fraction, its "build"
    // clip at that share of its longest clip.
    void ShowProgress(float progress);
    void ShowClocks(bool shown);
    void ShowButtons(bool shown);
    // Level money at least the price, as of now.
    static bool Affordable(const SupplyOffer& offer);
    static void SetOfferTexts(cGameObject* button, const SupplyOffer& offer);
    void Finish();

    std::vector<cGameObject*> offerButtons;
    std::vector<cGameObject*> clocks;
    int32_t deliveryIndex = -1;
    float elapsed = 0.0f;
    SoundResourceHandle completeSound;
    SoundResourceHandle startSound;

private:
    int OnOfferClick(intptr_t button);
    int OnScriptCall(intptr_t call);

    std::string function;
};

// The object and every ancestor shown.
bool IsEffectivelyShown(const cGameObject* object);
