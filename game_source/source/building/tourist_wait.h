#pragma once

// The tourist waiting place ("tourist_wait"; the level makes one named
// "wait" far off the map): it turns the island's rating into hotel guests.
// While the level is held at its start the waiting tourists check into the
// hotels at once; from the player's first action on it sends one suitcase
// at a time to the first hotel with room. When the rating drops below the
// tourists it takes them back: suitcases under way first, then guests.

#include <string>
#include <vector>

#include "game_source/source/building/building.h"

class cHotel;
class cSuitcase;

class cTouristWait : public cBuilding
{
public:
    // Seconds between two suitcases.
    static constexpr float kSendPeriod = 0.2f;

    cTouristWait(const std::string& type, cGameObject* level);
    // The suitcases under way go with it.
    ~cTouristWait() override;

    void Update(float dt) override;
    void OnMenuClick() override {}
    bool IsBroken() const override { return false; }
    bool IsOfferable() const override { return false; }
    bool CanDemolish() const override { return false; }

    // A suitcase checked its tourist in.
    int OnSuitcaseArrived(intptr_t suitcase);
    // A suitcase's hotel is being demolished: its tourist waits again.
    int OnHotelDemolished(intptr_t suitcase);
    // The hotel was sold or demolished: every suitcase on its way there
    // goes, and its tourist waits again.
    void RecallSuitcasesTo(const cHotel* hotel);
    // Every suitcase under way deleted (the level's initialisation).
    void ClearSuitcases();

    int32_t lastWaiting = -100;
    std::vector<cSuitcase*> suitcases;
    float sendTimer = 0.0f;

private:
    void CheckInAtStart();
    void TakeBack(int32_t& waiting);
    void SendSuitcase();
    void Forget(cSuitcase* suitcase);
    // Forgets a suitcase under way that will check nobody in: its hotel
    // expects it no more and its tourist is no longer counted.
    void TurnBack(cSuitcase* suitcase);
};

// Every live waiting place, in the order they were made.
std::vector<cTouristWait*>& TouristWaits();
