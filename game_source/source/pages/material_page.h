#pragma once

// "material_page", page 4 of the in-level panel: deliveries of building
// materials. The script function "material_config" fills the offers; the
// last button, "material_button_bonus", is the bonus offer that research
// "mat_1" shows; "mat_2" makes deliveries take three quarters of their
// time, "mat_3" switches every offer to the bonus table. A delivery lands
// once its clocks have played "hide".

#include <string>
#include <vector>

#include "game_source/source/pages/supply_page.h"

class cMaterialPage : public cSupplyPage
{
public:
    cMaterialPage(const std::string& objectName, cGameObject* parent);
    ~cMaterialPage() override;

    void OnCreated() override;
    void Reset() override;
    const char* GetTypeName() const override;

    const std::vector<SupplyOffer>& NormalOffers() const { return normalOffers; }
    const std::vector<SupplyOffer>& BonusOffers() const { return bonusOffers; }

protected:
    void RefreshOffers() override;
    const SupplyOffer& ActiveOffer(size_t index) const override;
    float TimeFactor() const override { return timeFactor; }
    bool Land(const SupplyOffer& offer) override;
    void Configure(cScriptCall* call) override;

private:
    // "back_4/clock" belongs to the panel, which builds it after the page.
    void FindClocks();
    void ShowBonusButton();

    std::vector<SupplyOffer> normalOffers;
    std::vector<SupplyOffer> bonusOffers;
    cGameObject* bonusButton = nullptr;
    float timeFactor = 1.0f;
    bool bonusTable = false;
};
