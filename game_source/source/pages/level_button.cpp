#include "game_source/source/pages/level_button.h"

cLevelButton::cLevelButton(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cLevelButton::GetTypeName() const
{
    return "level_button";
}
