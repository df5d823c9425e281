#include "game_source/source/research_lab/research_lab.h"

#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/game/game.h"
#include "game_source/source/world_map/world_map.h"

cResearchLab::cResearchLab(cGameObject* parent, const std::string& objectName) : cWindow(objectName, nullptr, false)
{
    BuildFromNamedScene(this, "research_lab");
    BindChildEvent("close", "on_click", SharedPointer<cDelegate>(NewMethodDelegate(this, &cResearchLab::OnCloseClick)));
    QueueAttach(this, parent);
}

cResearchLab::~cResearchLab() = default;

int cResearchLab::OnBuyRoute(intptr_t)
{
    ++routeRequests;
    return 0;
}

int cResearchLab::OnCloseClick(intptr_t)
{
    Hide();
    cGame* game = CurrentGame();
    if (cWorldMap* map = game != nullptr ? game->worldMap.load(std::memory_order_acquire) : nullptr)
    {
        map->Show();
    }
    return 0;
}
