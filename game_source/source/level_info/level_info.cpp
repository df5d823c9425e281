#include "game_source/source/level_info/level_info.h"

LevelInfo& FindLevelInfo(LevelInfoTable& table, const std::string& levelName)
{
    return table[levelName];
}
