// The level's drowning step: the safe cells, the level's own drowning test,
// the rescue sequence and its floating reward, and the rescue click.

#include "game_source/source/level/level.h"

void cLevel::ClearSafeCells()
{
    for (MapCell& cell : grid.cells)
    {
        cell.safe = 0;
    }
}

void cLevel::TestDrowning()
{
    if (drownTimer < drownCheck)
    {
        return;
    }
    drownTimer = 0.0f;
    // Whether a tourist falls in (drownProbability percent) comes with the
    // rescue.
}

void cLevel::UpdateRescue(float)
{
    // The swimmer, the helicopter and the reward come with the rescue.
}

void cLevel::UpdateIncomeTourist()
{
    if (incomeTourist != nullptr && incomeTourist->state.visible && !incomeTourist->motionAnimator->IsAnyPlaying())
    {
        incomeTourist->state.visible = false;
    }
}

void cLevel::OnTouristDrown()
{
    // The swimmer comes with the rescue.
}

bool cLevel::ClickRescue()
{
    return false;
}
