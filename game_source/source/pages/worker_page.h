#pragma once

// "worker_page", page 5 of the in-level panel: hires of workers. The script
// function "worker_config" fills the offers and their texts; a hire adds
// its workers as soon as its time has passed.

#include <string>
#include <vector>

#include "game_source/source/pages/supply_page.h"

class cWorkerPage : public cSupplyPage
{
public:
    cWorkerPage(const std::string& objectName, cGameObject* parent);
    ~cWorkerPage() override;

    void OnCreated() override;
    const char* GetTypeName() const override;

    const std::vector<SupplyOffer>& Offers() const { return offers; }

protected:
    void RefreshOffers() override;
    const SupplyOffer& ActiveOffer(size_t index) const override { return offers[index]; }
    bool Land(const SupplyOffer& offer) override;
    void Configure(cScriptCall* call) override;

private:
    std::vector<SupplyOffer> offers;
};
