#pragma once

// The research lab "research_lab". Its research list and the routes it
// sells arrive with the game screens; "close" takes the player back to the
// map.

#include <string>

#include "engine/source/gui/window/window.h"

class cResearchLab : public cWindow
{
public:
    // Built from the scene "research_lab", queued for attachment under the
    // parent.
    cResearchLab(cGameObject* parent, const std::string& objectName);
    ~cResearchLab() override;

    // The world map's "on_buy_route".
    int OnBuyRoute(intptr_t object);

    // How many routes were asked for.
    int routeRequests = 0;

private:
    int OnCloseClick(intptr_t);
};
