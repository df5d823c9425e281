#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "engine/source/scene/model_node.h"

// "building_page": a geometry object with the page's own operations and an
// availability flag, set by its creator.
class cBuildingPage : public cGeometryObject
{
public:
    cBuildingPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    bool available = false;
};
