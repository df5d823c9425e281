#pragma once

// "posteffect" and "motionblur": full-screen effect passes over what is
// drawn after them, always in screen space through the GUI camera. The
// motion blur feeds its effect the smoothed velocity of its own motion.

#include <string>

#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/math/vector3.h"
#include "engine/source/render_objects/effect_node.h"
#include "engine/source/scene/game_object.h"

class cPostEffectObject : public cGameObject
{
public:
    cPostEffectObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    ~cPostEffectObject() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;

    cEffectNode* node;
};

class cMotionBlurObject : public cGameObject
{
public:
    cMotionBlurObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    ~cMotionBlurObject() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;
    void Update(float dt) override;

    Vector3 previousPosition;
    EffectHandle effect;
    EffectParam velocityParameter;
    bool hasPrevious = false;
    Vector3 smoothedVelocity;
    Vector3 velocity;
    float sampleTimer = 0.0f;
    cEffectNode* node;

    // Seconds between two velocity samples.
    static constexpr float kSamplePeriod = 0.03f;
    // Velocity (logical pixels a second) to texture units.
    static constexpr float kVelocityScale = 0.00002f;
};

// The view camera of the object manager's GUI camera; the given one when
// there is none.
cViewCamera* GuiViewCamera(cViewCamera* fallback);
