#include "game_source/source/building/hotel.h"

#include <cstdlib>

#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/game_panel/building_menu.h"
#include "game_source/source/game_panel/cost_popups.h"
#include "game_source/source/profile/game_profile.h"

cHotel::cHotel(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cHotel::~cHotel() = default;

void cHotel::ShowMenu()
{
    cBuildingMenu* menu = LevelPanelLink != nullptr ? LevelPanelLink->Menu() : nullptr;
    if (menu == nullptr)
    {
        return;
    }
    const int32_t materials = config != nullptr ? std::atoi(config->Other("materials_1", "1").c_str()) : 0;
    const int32_t workers = config != nullptr ? std::atoi(config->Other("worker_1", "1").c_str()) : 0;
    if (menu->building == this)
    {
        if (menu->upgradePopup != nullptr)
        {
            menu->upgradePopup->SetMaterials(materials);
            menu->upgradePopup->SetWorkers(workers);
        }
    }
    const bool affordable = CurrentGameProfile != nullptr && CurrentGameProfile->materials >= materials &&
                            CurrentGameProfile->workers >= workers;
    if (!menu->HideAll(this))
    {
        return;
    }
    const int32_t highest = cBuildingManager::Instance()->GetUnlockedLevel(GetName());
    menu->ShowAction("upgrade", highest > 0, affordable);
    const bool sellable = RunningLevelLink == nullptr || !RunningLevelLink->DemolishForbidden();
    menu->ShowAction("sell", sellable, sellable);
    menu->ShowAction("remove", sellable, sellable);
    menu->UpdatePage();
}
