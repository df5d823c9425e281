#pragma once

// The small popups that tell the player what an action costs before it is
// taken: buying, selling, demolishing, upgrading and repairing a building.
// Each is built from its scene, whose child "hotel_button_popup" holds the
// texts; the building code fills them in and a hint manager shows them.
// A value the level cannot cover shows in font "31", any other in "29".

#include <cstdint>
#include <string>

#include "engine/source/gui/popup/popup_window.h"

class cCostPopup : public cPopupWindow
{
public:
    // `firstText` names the text that SetSaleText writes.
    cCostPopup(const std::string& objectName, cGameObject* parent, const char* sceneName, float depth,
               const char* firstText);

    // "hotel_button_popup", null when the scene lacks it.
    cGameObject* content = nullptr;
    // The text a plain value goes to: "cost", or "w" of a repair popup.
    cGameObject* firstText = nullptr;
};

class cBuyPopup : public cCostPopup
{
public:
    cBuyPopup(const std::string& objectName, cGameObject* parent);
    cGameObject* cost = nullptr;
};

class cDemolishPopup : public cCostPopup
{
public:
    cDemolishPopup(const std::string& objectName, cGameObject* parent);
    cGameObject* cost = nullptr;
};

class cSellPopup : public cCostPopup
{
public:
    cSellPopup(const std::string& objectName, cGameObject* parent);
    cGameObject* cost = nullptr;
};

class cUpgradePopup : public cCostPopup
{
public:
    cUpgradePopup(const std::string& objectName, cGameObject* parent);

    // "m" coloured against the level's materials; "no_material" shown when
    // they fall short.
    void SetMaterials(int32_t materials);
    // "w" coloured against the level's worker total; "no_worker" shown when
    // it falls short.
    void SetWorkers(int32_t workers);

    cGameObject* materials = nullptr;
    cGameObject* workers = nullptr;
    cGameObject* noMaterial = nullptr;
    cGameObject* noWorker = nullptr;
};

class cRepairPopup : public cCostPopup
{
public:
    cRepairPopup(const std::string& objectName, cGameObject* parent);

    // "m" coloured against the level's materials.
    void SetMaterials(int32_t materials);

    cGameObject* workers = nullptr;
    cGameObject* materials = nullptr;
};

// "cost" coloured against the level's money, then the price.
void SetCostText(int32_t price, cBuyPopup* popup);
// The value into the popup's first text, uncoloured.
void SetSaleText(cCostPopup* popup, int32_t value);

// The font a value shows in: "31" when short, else "29".
void SetValueText(cGameObject* text, int32_t value, bool short_);
