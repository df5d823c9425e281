#include "game_source/source/world_map/world_map.h"

#include "engine/source/log/log.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game/game.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

// CloseAll when the dialog manager offers it.
template <class Manager>
auto CloseDialogs(Manager* manager, int) -> decltype(manager->CloseAll(), void())
{
    manager->CloseAll();
}

template <class Manager>
void CloseDialogs(Manager*, long)
{
}

} // namespace

cWorldMap::cWorldMap(cGameObject* parent, const std::string& objectName) : cWindow(objectName, nullptr, false)
{
    events["on_level_run"];
    events["on_buy_route"];
    BuildFromNamedScene(this, "map");
    if (cGameObject* locations = childList->FindByPath("levels"))
    {
        for (cGameObject* location : locations->GetChildren())
        {
            location->SetEventHandler("on_click",
                                      SharedPointer<cDelegate>(NewMethodDelegate(this, &cWorldMap::OnLocationClick)));
        }
    }
    BindChildEvent("buy_route", "on_click", SharedPointer<cDelegate>(NewMethodDelegate(this, &cWorldMap::OnBuyRouteClick)));
    ReadLevelTable();
    QueueAttach(this, parent);
}

cWorldMap::~cWorldMap() = default;

void cWorldMap::Show()
{
    if (cDialogManager::IsAlive())
    {
        CloseDialogs(cDialogManager::Instance(), 0);
    }
    cWindow::Show();
}

void cWorldMap::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    if (newState != kWorking)
    {
        return;
    }
    cGame* game = CurrentGame();
    cGlobalPanel* panel = game != nullptr ? game->globalPanel.load(std::memory_order_acquire) : nullptr;
    if (panel != nullptr && panel->GetState() != kAppearing && panel->GetState() != kWorking)
    {
        panel->Show();
    }
}

void cWorldMap::Refresh()
{
    ++refreshCount;
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    int32_t tourists = 0;
    int32_t income = 0;
    for (const auto& [levelName, result] : profile->levelResults)
    {
        tourists += result.tourists;
        auto level = levels.find(levelName);
        if (level != levels.end() && result.medal >= 0 && result.medal < LevelInfo::kResultCount)
        {
            income += level->second.moneyByResult[static_cast<size_t>(result.medal)];
        }
    }
    profile->touristsTotal = tourists;
    profile->income = income;
}

void cWorldMap::ReadLevelTable()
{
    XmlResourceHandle descriptions;
    descriptions.Set("levels_desc");
    if (!descriptions)
    {
        LOGF(2, "map: no \"levels_desc\"; the level table starts empty");
        return;
    }
    const cXmlNode& root = descriptions->GetDocument().GetRoot();
    for (const cXmlNode* element = root.firstChild; element != nullptr; element = element->next)
    {
        const std::string levelName = GetXmlAttribute(element, "name", "");
        if (!levelName.empty())
        {
            FindLevelInfo(levels, levelName);
        }
    }
}

int cWorldMap::OnLocationClick(intptr_t location)
{
    auto handler = events.find("on_level_run");
    if (handler != events.end() && handler->second)
    {
        SharedPointer<cDelegate> keep = handler->second;
        keep->Invoke(location);
    }
    return 0;
}

int cWorldMap::OnBuyRouteClick(intptr_t)
{
    FireEvent("on_buy_route");
    return 0;
}
