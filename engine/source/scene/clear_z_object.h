#pragma once

// "clear_z": drawn at its place in the sorted render list, it clears the
// depth buffer, so what comes after is not hidden by what came before.

#include <string>

#include "engine/source/directx/node/clear_z_node.h"
#include "engine/source/scene/game_object.h"

class cClearZObject : public cGameObject
{
public:
    cClearZObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
};
