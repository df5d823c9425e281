#include "game_source/source/building/building_links.h"

cLevelLink* RunningLevelLink = nullptr;
cPanelLink* LevelPanelLink = nullptr;
