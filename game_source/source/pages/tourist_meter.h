#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "engine/source/scene/game_object.h"

// "touristmetr": the level's tourist counter.
class cTouristMeter : public cGameObject
{
public:
    cTouristMeter(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};
