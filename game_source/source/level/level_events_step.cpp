// The level's events step: the timed events against the level clock, the
// gate of the random events and the periodic events.

#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"

void cLevel::UpdateTimedEvents()
{
    tickingEvents = true;
    while (!pendingEvents.empty())
    {
        const uint32_t generation = timedEventsGeneration;
        const bool fired = pendingEvents.front()->Tick(levelTime);
        // A script event of the firing read a description: the list is a
        // new one, and the event that fired is no longer in it.
        if (generation != timedEventsGeneration || !fired)
        {
            break;
        }
        pendingEvents.erase(pendingEvents.begin());
    }
    tickingEvents = false;
    retiredEvents.clear();
}

bool cLevel::IsRandomGateOpen() const
{
    const cGamePanel* panel = Panel();
    if (panel != nullptr && panel->status.GetMedal() == 0)
    {
        return true;
    }
    return randomStart > 0.0f && levelTime > randomStart;
}

void cLevel::UpdatePeriodicEvents(float step)
{
    for (const auto& event : periodicEvents)
    {
        event->Tick(step);
    }
}
