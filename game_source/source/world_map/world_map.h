#pragma once

// The world map "map": the locations the player starts levels from, the
// route to buy, the house bonuses and the level table. The locations' states,
// the zoom and the bonuses' effects arrive with the game screens.

#include <string>
#include <vector>

#include "engine/source/gui/window/window.h"
#include "game_source/source/level_info/level_info.h"

class cWorldMap : public cWindow
{
public:
    // Built from the scene "map"; the level table from "levels_desc"; queued
    // for attachment under the parent. Every child of "levels" raises
    // "on_level_run" with itself when clicked, and "buy_route" raises
    // "on_buy_route".
    cWorldMap(cGameObject* parent, const std::string& objectName);
    ~cWorldMap() override;

    // The dialogs the scripts opened go; then the map appears.
    void Show() override;
    void ChangeState(int32_t newState) override;

    // The current profile's tourists and income from its level results.
    void Refresh();

    // Level name -> record.
    LevelInfoTable levels;
    // The global panel's bonus icons, appended by the loader.
    std::vector<cGameObject*> bonusObjects;
    int refreshCount = 0;

private:
    void ReadLevelTable();
    int OnLocationClick(intptr_t location);
    int OnBuyRouteClick(intptr_t);
};
