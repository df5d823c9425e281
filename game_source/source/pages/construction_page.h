#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "engine/source/scene/model_node.h"

// "construction_page": a geometry object with the page's own operations and
// an availability flag, set by its creator.
class cConstructionPage : public cGeometryObject
{
public:
    cConstructionPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    bool available = false;
};
