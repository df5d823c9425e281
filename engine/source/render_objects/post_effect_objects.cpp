/*
 * Puts full-screen effects into the scene by giving an object an effect node and listing it under
 * the GUI camera. The motion blur also measures itself: Update samples its world position into a
 * velocity, and CollectRenderList passes the smoothed value to the shader.
 */
#include "engine/source/render_objects/post_effect_objects.h"

#include <cmath>

#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"

cViewCamera* GuiViewCamera(cViewCamera* fallback)
{
    cCameraObject* gui = cObjectManager::IsAlive() ? cObjectManager::Instance()->camera : nullptr;
    return gui != nullptr ? &gui->viewCamera : fallback;
}

cPostEffectObject::cPostEffectObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), node(new cEffectNode(this))
{
    SetGraphicNode(node);
}

cPostEffectObject::~cPostEffectObject() = default;

const char* cPostEffectObject::GetTypeName() const
{
    return "posteffect";
}

void cPostEffectObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    cGameObject::CollectRenderList(list, GuiViewCamera(camera));
}

cMotionBlurObject::cMotionBlurObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), node(new cEffectNode(this))
{
    effect.Set("pe_motionblur");
    // When the effect is not available the parameter stays invalid, which CollectRenderList tests
    // before setting it.
    if (effect && effect->GetEffect() != nullptr)
    {
        velocityParameter = effect->GetEffect()->GetParameter("g_velocity");
    }
    SetGraphicNode(node);
    node->SetEffect("pe_motionblur");
    // Scenes cannot change the effect.
    state.properties.BindStringDelegates("effect", SharedPointer<cDelegate>(), SharedPointer<cDelegate>());
}

cMotionBlurObject::~cMotionBlurObject() = default;

const char* cMotionBlurObject::GetTypeName() const
{
    return "motionblur";
}

void cMotionBlurObject::Update(float dt)
{
    // Uses the last raw sample, not the smoothed one, so the effect stops as soon as a sample
    // shows no motion.
    node->enabled = velocity.Length() > 0.0f;
    cGameObject::Update(dt);
    sampleTimer -= dt;
    if (sampleTimer >= 0.0f)
    {
        return;
    }
    const Vector3 current(transform.world._41, transform.world._42, transform.world._43);
    if (hasPrevious)
    {
        // The overshoot is added to get the time really passed: two steps of 0.02 take the timer
        // from 0.03 to -0.01, so the span is 0.04.
        const float span = std::fabs(sampleTimer) + kSamplePeriod;
        // Previous minus current points against the motion: x going from 100 to 108 in 0.04
        // seconds gives -200.
        velocity = Vector3((previousPosition.x - current.x) / span, (previousPosition.y - current.y) / span,
                           (previousPosition.z - current.z) / span);
        // Each sample counts half: from rest, a steady -200 gives -100, then -150, then -175.
        smoothedVelocity =
            Vector3((velocity.x + smoothedVelocity.x) / 2.0f, (velocity.y + smoothedVelocity.y) / 2.0f,
                    (velocity.z + smoothedVelocity.z) / 2.0f);
    }
    else
    {
        velocity = Vector3();
    }
    // Until the object's own animation has played, no velocity is computed and the effect stays
    // off.
    if (motionAnimator->IsOwnPlayerPlaying())
    {
        hasPrevious = true;
    }
    previousPosition = current;
    sampleTimer = kSamplePeriod;
}

void cMotionBlurObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    if (velocityParameter.IsValid())
    {
        // A smoothed speed of -200 becomes -0.004 here.
        const float values[4] = {smoothedVelocity.x * kVelocityScale, smoothedVelocity.y * kVelocityScale,
                                 smoothedVelocity.z * kVelocityScale, 1.0f};
        velocityParameter.SetFloats(values, 4);
    }
    cGameObject::CollectRenderList(list, GuiViewCamera(camera));
}
