#pragma once

// The hover popups of hotels ("hotel_popup") and income buildings
// ("income_popup"): the type's name, the upgrade stars and what the
// building earns. Placing one refreshes it.

#include <string>

#include "engine/source/gui/popup/popup_window.h"

class cBuilding;
class cHotel;
class cIncomeBuilding;

class cHotelPopup : public cPopupWindow
{
public:
    cHotelPopup(const std::string& objectName, cHotel* owner);

    void PlaceAt(cGameObject* target) override;
    void Refresh();

    cHotel* hotel;
    cGameObject* name = nullptr;
    cGameObject* stars[3] = {};
    cGameObject* income = nullptr;
    cGameObject* price = nullptr;
    cGameObject* tourist = nullptr;
};

class cIncomePopup : public cPopupWindow
{
public:
    cIncomePopup(const std::string& objectName, cIncomeBuilding* owner);

    void PlaceAt(cGameObject* target) override;
    void Refresh();

    cIncomeBuilding* building;
    cGameObject* name = nullptr;
    cGameObject* money = nullptr;
    cGameObject* stars[3] = {};
};

// A building's own popup: in front of it, above it, clamped above the
// in-level panel, and the building's hover hint.
void SetupBuildingPopup(cPopupWindow* popup, cBuilding* building);

// "income" when it is not 0; "0/" + full when only the full figure is not
// 0; else "0".
std::string IncomeText(int32_t income, int32_t full);
