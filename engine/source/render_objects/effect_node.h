#pragma once

// The drawable of the post-effect objects: when updated it starts capturing
// what is drawn after it; when drawn it runs its effect chain over the
// capture (blending the untouched picture back in when its owner is partly
// transparent). The owner's property "effect" names the chain.

#include <string>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/directx/overlay/effect_quad_buffer.h"

class cEffectNode : public cDefaultGraphicNode
{
public:
    explicit cEffectNode(cGameObject* nodeOwner);
    ~cEffectNode() override;

    void Draw() override;
    void Update(float seconds) override;

    void SetEffect(const char* effectName);

    cEffectQuadBuffer& GetQuadBuffer() { return quadBuffer; }

    bool enabled = true;
    bool captured = false;

private:
    int SetEffectText(intptr_t text);

    cEffectQuadBuffer quadBuffer;
};
