/*
 * Decides whether a research can still be bought and, if so, places its price bubble. The shared
 * steps return the record, or null when there is nothing to offer; the bubble then fills its texts
 * from that record.
 */
#include "game_source/source/world_map/route_bubble.h"

#include <algorithm>

#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

bool PrerequisitesResearched(const ResearchConfig& record)
{
    // An empty list of names passes.
    return std::all_of(record.names.begin(), record.names.end(),
                       [](const std::string& name) { return IsResearched(name); });
}

const ResearchConfig* PlaceResearchBubble(cPopupWindow* bubble, const std::string& research,
                                          cGameObject* target)
{
    if (IsResearched(research) || !cBuildingManager::IsAlive())
    {
        return nullptr;
    }
    const ResearchConfig* record = cBuildingManager::Instance()->FindResearch(research);
    if (record == nullptr || !PrerequisitesResearched(*record))
    {
        return nullptr;
    }
    // The qualified call skips virtual dispatch: cMoneyPriceBubble overrides PlaceAt and calls
    // this function, so a plain call would recurse without end.
    bubble->cPopupWindow::PlaceAt(target);
    return record;
}

cMoneyPriceBubble::cMoneyPriceBubble(const std::string& sceneName, const std::string& research,
                                     cGameObject* parent)
    : cPopupWindow(sceneName, parent, false), researchName(research)
{
    BuildFromNamedScene(this, sceneName);
    object_steps::ShowNow(this, false);
}

void cMoneyPriceBubble::PlaceAt(cGameObject* target)
{
    const ResearchConfig* record = PlaceResearchBubble(this, researchName, target);
    if (record == nullptr)
    {
        return;
    }
    const int32_t points = CurrentGameProfile != nullptr ? CurrentGameProfile->researchPoints : 0;
    // No profile counts as 0 points. The comparison is strict: 50 points against a price of 50
    // show no warning, 49 do.
    object_steps::ShowNow(childList->FindByPath("window/no_money"), points < record->moneyFast);
    game_objects::SetText(childList->FindByPath("window/money"), std::to_string(record->moneyFast));
}
