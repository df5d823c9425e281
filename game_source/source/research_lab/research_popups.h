#pragma once

// The research lab's hover popups, one per research item, chosen by the
// item's "hint": bonus, hotel, income or raiting. Each is built from its
// layout in the lab's scene and shows where the layout puts it: the
// research's name and description, its price, its time and what the
// researched building gives. The values are copied from the research
// record and the building configuration when the popup is made.

#include <cstdint>
#include <string>

#include "engine/source/gui/popup/popup_window.h"

struct SceneNode;

class cResearchPopup : public cPopupWindow
{
public:
    cResearchPopup(const std::string& researchName, const SceneNode* layout, cGameObject* parent);

    // Leaves at once.
    void Hide() override;
    void PlaceAt(cGameObject* target) override;

    int32_t price = 0;
    float time = 0.0f;

protected:
    // The branch's own texts.
    virtual void FillTexts() {}
    // Whether the running research decides what the popup shows.
    virtual bool FollowsRunningResearch() const { return true; }
    void SetText(const char* child, const std::string& text);

    cGameObject* nameText = nullptr;
    cGameObject* descText = nullptr;
    cGameObject* timeLabel = nullptr;
    cGameObject* timeText = nullptr;
    cGameObject* inProcess = nullptr;
    cGameObject* anotherResearch = nullptr;
};

class cBonusResearchPopup : public cResearchPopup
{
public:
    using cResearchPopup::cResearchPopup;

protected:
    bool FollowsRunningResearch() const override { return false; }
};

class cHotelResearchPopup : public cResearchPopup
{
public:
    cHotelResearchPopup(const std::string& researchName, const SceneNode* layout, cGameObject* parent);

    // The level's income per guest times the guests, and the guests.
    std::string incomeText;
    std::string touristsText;

protected:
    void FillTexts() override;
};

class cIncomeResearchPopup : public cResearchPopup
{
public:
    cIncomeResearchPopup(const std::string& researchName, const SceneNode* layout, cGameObject* parent);

    int32_t income = 0;

protected:
    void FillTexts() override;
};

class cRatingResearchPopup : public cResearchPopup
{
public:
    cRatingResearchPopup(const std::string& researchName, const SceneNode* layout, cGameObject* parent);

    int32_t people = 1;

protected:
    void FillTexts() override;
};
