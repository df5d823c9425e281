#include "engine/source/render_objects/effect_node.h"

#include "engine/source/scene/game_object.h"

namespace
{

// At or below it a post effect is as good as invisible and captures nothing.
constexpr float kCaptureAlpha = 0.05f;

} // namespace

cEffectNode::cEffectNode(cGameObject* nodeOwner) : cDefaultGraphicNode(nodeOwner)
{
    owner->state.properties.BindStringDelegates("effect", SharedPointer<cDelegate>(),
                                                MakeDelegate(this, &cEffectNode::SetEffectText));
}

cEffectNode::~cEffectNode()
{
    // The delegate points at this node; the table outlives it.
    owner->state.properties.Unbind("effect");
}

int cEffectNode::SetEffectText(intptr_t text)
{
    quadBuffer.SetEffects(*reinterpret_cast<const std::string*>(text));
    return 0;
}

void cEffectNode::SetEffect(const char* effectName)
{
    quadBuffer.SetEffects(effectName != nullptr ? effectName : "");
}

void cEffectNode::Update(float)
{
    if (owner->state.effectivelyVisible && enabled && owner->transform.effectiveColor.alpha > kCaptureAlpha)
    {
        captured = true;
        quadBuffer.BeginCapture();
    }
}

void cEffectNode::Draw()
{
    if (!enabled || !captured)
    {
        return;
    }
    const float alpha = owner->transform.effectiveColor.alpha;
    if (alpha < 1.0f)
    {
        quadBuffer.DrawBlended(alpha);
    }
    else
    {
        quadBuffer.Draw();
    }
    captured = false;
}
