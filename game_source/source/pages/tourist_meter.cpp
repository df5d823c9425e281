#include "game_source/source/pages/tourist_meter.h"

cTouristMeter::cTouristMeter(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cTouristMeter::GetTypeName() const
{
    return "touristmetr";
}
