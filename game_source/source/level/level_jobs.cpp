// The level's jobs step: the buildings whose workers have arrived start
// their progress bars.

#include "game_source/source/level/level.h"

void cLevel::UpdateJobs()
{
    // The job bars come with the buildings; until then nothing joins the
    // list.
}
