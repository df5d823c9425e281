#pragma once

// The price bubbles of researches: the steps they share, and the world
// map's bubble over a route's buy button ("route_bubble"), which shows the
// research points the route costs and warns when the player has fewer.

#include <string>

#include "engine/source/gui/popup/popup_window.h"

struct ResearchConfig;

// Every prerequisite of the record is researched (or has no entry).
bool PrerequisitesResearched(const ResearchConfig& record);

// Nothing for a research that is done, has no record or waits for another;
// else the bubble is placed at the target and shown. The record, or null.
const ResearchConfig* PlaceResearchBubble(cPopupWindow* bubble, const std::string& research,
                                          cGameObject* target);

class cMoneyPriceBubble : public cPopupWindow
{
public:
    // Built from the scene of that name; "window/money" and
    // "window/no_money" are its texts.
    cMoneyPriceBubble(const std::string& sceneName, const std::string& research, cGameObject* parent);
    // The route's fast price, and the warning while the points fall short.
    void PlaceAt(cGameObject* target) override;

    std::string researchName;
};
