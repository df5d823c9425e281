// The level's tourists step: the hotels' area highlights, switched on again
// by the hotels while they are inspected.

#include "game_source/source/building/hotel.h"
#include "game_source/source/level/level.h"

void cLevel::UpdateHotelHighlights()
{
    StartHotelFrame();
}
