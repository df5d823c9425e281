#pragma once

// A rating building ("raiting_button_0" to "raiting_button_5"): while owned
// and working it adds its "people" to the status panel's rating, the number
// of tourists the island attracts; a sale or demolition takes them back.

#include "game_source/source/building/building.h"

class cRatingBuilding : public cBuilding
{
public:
    cRatingBuilding(const std::string& type, cGameObject* level);
    ~cRatingBuilding() override;

    void OnCreated() override;
    // Counts the people from the first owned, working frame.
    void Update(float dt) override;
    // A finished sale or demolition takes the counted people back.
    void OnProgressDone() override;
    // 20 plus the number after "raiting_button_": the opening drops' order.
    int32_t GetLevelIndex() const override;
    // "sell" and "remove", unless the script forbids them.
    void ShowMenu() override;
    // The rating panel: the type's name and the people.
    void FillPopup() override;

    // "people" of the configuration; 1 without one.
    int32_t people = 1;
    bool ratingPending = true;
};
