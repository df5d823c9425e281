/*
 * Keeps the given panel pointer without owning it; closing does nothing.
 */
#include "game_source/source/game_panel/building_menu.h"

void cBuildingMenu::Bind(cGamePanel* owner)
{
    panel = owner;
}

void cBuildingMenu::Close() {}
