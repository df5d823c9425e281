#pragma once

// The hover popups of the build buttons on the panel's first four pages:
// built from the scene "button_popup" under the type's name, beside the
// button they show the type's materials and workers, red where the level
// falls short, and they fill and show their page's shared information
// panel with the type's name and figures. One popup of each kind holds the
// shared panel at a time: an old popup that hides late leaves the panel to
// the newer one.

#include <cstdint>
#include <string>

#include "engine/source/gui/popup/popup_window.h"

class cBuildingInfoPopup : public cPopupWindow
{
public:
    cBuildingInfoPopup(const std::string& typeName, const char* sceneName, cGameObject* parent);

    // Beside the button, the needs coloured against the level's means;
    // above the panel's tabs and on the screen.
    void PlaceAt(cGameObject* target) override;
    // The placed popup moved back inside its limits (its raise comes after
    // the base's clamp).
    void KeepWithinLimits();

    int32_t neededWorkers = 0;
    int32_t neededMaterials = 0;
    cGameObject* noWorker = nullptr;
    cGameObject* noMaterial = nullptr;
    cGameObject* materials = nullptr;
    cGameObject* workers = nullptr;
};

// The popup of a kind that showed its shared panel last.
class cSharedInfoPopup : public cBuildingInfoPopup
{
public:
    cSharedInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent,
                     cSharedInfoPopup** currentOfKind);
    ~cSharedInfoPopup() override;

    // Fills and shows the shared panel and takes it over.
    void PlaceAt(cGameObject* target) override;
    // The shared panel goes too, unless a newer popup has taken it.
    void Hide() override;
    void HideNow() override;

    // The texts of the shared panel, by kind.
    virtual void FillPanel() = 0;

    cGameObject* infoPanel = nullptr;
    cGameObject* nameText = nullptr;

private:
    void ReleasePanel();
    cSharedInfoPopup** current;
};

// Page 0, "build_info": income = "income_0" x "max_people"; guests.
class cHotelInfoPopup : public cSharedInfoPopup
{
public:
    cHotelInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent);
    void FillPanel() override;

    std::string incomeText;
    std::string touristText;
    cGameObject* income = nullptr;
    cGameObject* tourist = nullptr;
};

// Page 1, "rating_info": the people it draws ("people", 1 without).
class cRatingInfoPopup : public cSharedInfoPopup
{
public:
    cRatingInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent);
    void FillPanel() override;

    int32_t people = 1;
    cGameObject* bag = nullptr;
};

// Page 2, "income_info": the type's income.
class cIncomeInfoPopup : public cSharedInfoPopup
{
public:
    cIncomeInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent);
    void FillPanel() override;

    int32_t incomeValue = 0;
    cGameObject* income = nullptr;
};

// Page 3, "support_info": the name and its description text.
class cSupportInfoPopup : public cSharedInfoPopup
{
public:
    cSupportInfoPopup(const std::string& typeName, cGameObject* sharedPanel, cGameObject* parent);
    void FillPanel() override;

    cGameObject* desc = nullptr;
};

// The popup of each kind that showed its panel last; null when none does.
extern cSharedInfoPopup* currentHotelInfo;
extern cSharedInfoPopup* currentRatingInfo;
extern cSharedInfoPopup* currentIncomeInfo;
extern cSharedInfoPopup* currentSupportInfo;
