#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "engine/source/scene/game_object.h"

// "level_button": a location's button on the world map.
class cLevelButton : public cGameObject
{
public:
    cLevelButton(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};
