// The level's jobs step: the buildings whose workers have arrived start
// their progress bars.

#include "game_source/source/building/job_list.h"
#include "game_source/source/level/level.h"

void cLevel::UpdateJobs()
{
    jobs.Update();
}
