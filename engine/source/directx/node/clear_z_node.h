#pragma once

// Drawn at its place in the sorted render list, it clears the depth buffer,
// so what comes after is not hidden by what came before. It shows nothing.

#include "engine/source/directx/node/graphic_node.h"

class cClearZNode : public cDefaultGraphicNode
{
public:
    explicit cClearZNode(cGameObject* nodeOwner) : cDefaultGraphicNode(nodeOwner) {}
    ~cClearZNode() override;

    void Draw() override;
};
