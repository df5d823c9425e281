#include "game_source/source/walkers/suitcase.h"

#include <algorithm>

#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/hotel.h"

cSuitcase::cSuitcase(const std::string& objectName, cHotel* target, cGameObject* parent)
    : cPathWalker(objectName, parent), hotel(target)
{
    events["on_reach_target"];
    events["on_demolish_hotel"];
    if (SceneExists("suitcase"))
    {
        BuildFromNamedScene(this, "suitcase");
    }
    speed = kSpeed;
    if (hotel != nullptr)
    {
        ++hotel->incoming;
    }
}

cSuitcase::~cSuitcase() = default;

void cSuitcase::SetRoute()
{
    if (hotel == nullptr || RunningLevelLink == nullptr)
    {
        ClearPath();
        return;
    }
    cPathWalker::SetRoute(RunningLevelLink->WorkAreas(), hotel->cellRect);
}

void cSuitcase::Update(float dt)
{
    // A hotel that is gone (a level reset) takes no guest.
    const std::vector<cHotel*>& hotels = Hotels;
    if (hotel != nullptr && std::find(hotels.begin(), hotels.end(), hotel) == hotels.end())
    {
        hotel = nullptr;
    }
    cPathWalker::Update(dt);
    if (!delivered && hotel != nullptr && hotel->buildState == kBuildingBeingDemolished)
    {
        FireEvent("on_demolish_hotel");
    }
}

void cSuitcase::OnReachTarget()
{
    // The waiting place deletes it on the event; until then it must not
    // check in a second guest.
    if (delivered)
    {
        return;
    }
    delivered = true;
    if (hotel != nullptr)
    {
        hotel->InsertTourist();
    }
    FireEvent("on_reach_target");
}
