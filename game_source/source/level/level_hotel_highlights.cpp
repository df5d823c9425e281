// The level's hotels step, the first of its frame: the hotels' area
// highlights off (the hotels switch them on again while they are inspected)
// and one check-in sound allowed again.

#include "game_source/source/building/hotel.h"
#include "game_source/source/level/level.h"

void cLevel::UpdateHotelHighlights()
{
    StartHotelFrame();
}
