// The level's tourists step: the hotels' area highlights, switched on again
// by the hotels while they are inspected.

#include "game_source/source/level/level.h"

void cLevel::UpdateHotelHighlights()
{
    // The hotels come with the hotel buildings.
}
