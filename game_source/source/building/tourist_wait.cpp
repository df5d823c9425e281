/*
 * Keeps the number of counted tourists in step with the rating. Update works out waiting as rating
 * minus tourists: above 0 suitcases are sent, below 0 tourists are taken back, and while the panel
 * is frozen at the start CheckInAtStart fills the hotels directly. A tourist is counted when the
 * suitcase leaves, not when it arrives. TakeBack and TurnBack therefore lower both the tourist
 * count and the hotel's incoming for a suitcase that will check nobody in.
 */
#include "game_source/source/building/tourist_wait.h"

#include <algorithm>

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/walkers/suitcase.h"

namespace
{

// Suitcases under way already hold their places: with maxPeople 4, 3 guests and 1 incoming the
// hotel is full.
bool HasRoom(const cHotel* hotel)
{
    return hotel->owned && hotel->buildState == kBuildingWorking &&
           hotel->guests + hotel->incoming < hotel->maxPeople;
}

} // namespace

std::vector<cTouristWait*>& TouristWaits()
{
    static std::vector<cTouristWait*> places;
    return places;
}

cTouristWait::cTouristWait(const std::string& type, cGameObject* level) : cBuilding(type, level)
{
    TouristWaits().push_back(this);
}

cTouristWait::~cTouristWait()
{
    std::vector<cTouristWait*>& places = TouristWaits();
    places.erase(std::remove(places.begin(), places.end(), this), places.end());
}

// Unlike TurnBack this changes neither the tourist count nor the hotels' incoming, so it fits only
// where those are set anew as well.
void cTouristWait::ClearSuitcases()
{
    for (cSuitcase* suitcase : suitcases)
    {
        suitcase->MarkForDelete();
    }
    suitcases.clear();
}

// TurnBack goes on using the suitcase after this call, which relies on MarkForDelete not freeing
// it at once.
void cTouristWait::Forget(cSuitcase* suitcase)
{
    suitcases.erase(std::remove(suitcases.begin(), suitcases.end(), suitcase), suitcases.end());
    suitcase->MarkForDelete();
}

// Fills the newest hotel first. With 7 waiting and free places of 4 and then 2, the hotels take 4
// and 2, and 1 is left as a bag. It may run in several frames while the panel is frozen: those
// checked in are counted by then, so a repeat places only the rest.
void cTouristWait::CheckInAtStart()
{
    int32_t waiting = LevelPanelLink->Rating() - LevelPanelLink->Tourists();
    const std::vector<cHotel*>& hotels = Hotels;
    for (auto it = hotels.rbegin(); it != hotels.rend(); ++it)
    {
        cHotel* hotel = *it;
        if (!HasRoom(hotel))
        {
            continue;
        }
        const int32_t count =
            std::max(0, std::min(waiting, hotel->maxPeople - hotel->guests - hotel->incoming));
        waiting -= count;
        LevelPanelLink->AddTourists(count);
        for (int32_t i = 0; i < count; ++i)
        {
            hotel->InsertTourist();
        }
    }
    LevelPanelLink->SetBags(waiting);
    LevelPanelLink->ClearPendingArrivals();
}

// Brings a negative waiting up towards 0 and leaves other values alone. With -4, one suitcase
// under way and hotels of 2 and 5 guests, the suitcase gives -3, the first hotel loses 2 and the
// next 1, and waiting ends at 0.
void cTouristWait::TakeBack(int32_t& waiting)
{
    while (waiting < 0 && !suitcases.empty())
    {
        cSuitcase* suitcase = suitcases.back();
        suitcases.pop_back();
        if (suitcase->hotel != nullptr)
        {
            suitcase->hotel->incoming = std::max(0, suitcase->hotel->incoming - 1);
            suitcase->hotel = nullptr;
        }
        object_steps::ShowNow(suitcase, false);
        suitcase->MarkForDelete();
        LevelPanelLink->AddTourists(-1);
        ++waiting;
    }
    if (waiting >= 0)
    {
        return;
    }
    int32_t excess = -waiting;
    const std::vector<cHotel*>& hotels = Hotels;
    for (auto it = hotels.rbegin(); it != hotels.rend() && excess >= 1; ++it)
    {
        cHotel* hotel = *it;
        const int32_t leaving = std::min(excess, hotel->guests);
        excess -= leaving;
        hotel->UpdateGuestText(hotel->guests - leaving);
        LevelPanelLink->AddTourists(-leaving);
    }
    // Tourists counted beyond the rating that no hotel holds stay owed:
    // no suitcase leaves for them.
    waiting = -excess;
}

// Takes the first hotel in the list with room. When none has room the timer is not reset, so the
// search is repeated in the next update.
void cTouristWait::SendSuitcase()
{
    for (cHotel* hotel : Hotels)
    {
        if (!HasRoom(hotel))
        {
            continue;
        }
        LevelPanelLink->AddTourists(1);
        auto* suitcase = new cSuitcase("tourist", hotel, this);
        suitcases.push_back(suitcase);
        suitcase->SetRoute();
        suitcase->SetEventHandler("on_reach_target", MakeDelegate(this, &cTouristWait::OnSuitcaseArrived));
        suitcase->SetEventHandler("on_demolish_hotel", MakeDelegate(this, &cTouristWait::OnHotelDemolished));
        sendTimer = kSendPeriod;
        return;
    }
}

void cTouristWait::Update(float dt)
{
    cBuilding::Update(dt);
    if (LevelPanelLink == nullptr || RunningLevelLink == nullptr)
    {
        return;
    }
    if (RunningLevelLink->IsInitialized() && LevelPanelLink->IsFrozen())
    {
        CheckInAtStart();
    }
    if (RunningLevelLink->IsFinishing() || LevelPanelLink->IsFrozen())
    {
        return;
    }
    // Once play has begun the mark is dropped, so a later freeze does not start the check-in again
    // while it stays cleared.
    RunningLevelLink->ClearInitialized();
    int32_t waiting = LevelPanelLink->Rating() - LevelPanelLink->Tourists();
    if (waiting != lastWaiting)
    {
        TakeBack(waiting);
        LevelPanelLink->SetBags(std::max(0, waiting));
        // Stores the value after TakeBack, which is what the next update works out again if
        // nothing else changes; the taking back is then not repeated.
        lastWaiting = waiting;
    }
    sendTimer -= dt;
    if (sendTimer < 0.0f && waiting > 0)
    {
        SendSuitcase();
    }
}

int cTouristWait::OnSuitcaseArrived(intptr_t suitcase)
{
    auto* walker = reinterpret_cast<cSuitcase*>(suitcase);
    // A suitcase no longer in the list has been dealt with already, so it is deleted without
    // touching the counts.
    if (std::find(suitcases.begin(), suitcases.end(), walker) == suitcases.end())
    {
        walker->MarkForDelete();
        return 0;
    }
    // Its hotel went while it walked: nobody checked in.
    if (walker->hotel == nullptr)
    {
        TurnBack(walker);
        return 0;
    }
    // The tourist was counted when the suitcase left, so the count stays as it is.
    Forget(walker);
    return 0;
}

int cTouristWait::OnHotelDemolished(intptr_t suitcase)
{
    auto* walker = reinterpret_cast<cSuitcase*>(suitcase);
    // The list is the guard against taking the same tourist off the count twice.
    if (std::find(suitcases.begin(), suitcases.end(), walker) != suitcases.end())
    {
        TurnBack(walker);
    }
    return 0;
}

void cTouristWait::TurnBack(cSuitcase* suitcase)
{
    Forget(suitcase);
    if (suitcase->hotel != nullptr)
    {
        suitcase->hotel->incoming = std::max(0, suitcase->hotel->incoming - 1);
        suitcase->hotel = nullptr;
    }
    object_steps::ShowNow(suitcase, false);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->AddTourists(-1);
    }
}

void cTouristWait::RecallSuitcasesTo(const cHotel* hotel)
{
    // A copy, because TurnBack erases from the list being walked.
    const std::vector<cSuitcase*> underWay = suitcases;
    for (cSuitcase* suitcase : underWay)
    {
        if (suitcase->hotel == hotel)
        {
            TurnBack(suitcase);
        }
    }
}
