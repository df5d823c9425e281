/*
 * Blinks a model by switching the alpha of its own colour between 1 and 0. Update counts one timer
 * down and picks the next state when it falls below zero; a write to "show_model" sets the same
 * timer and state from outside. The property table points into this object, so the destructor
 * unbinds every name the constructor bound.
 */
#include "engine/source/scene_objects/flash_object.h"

#include "engine/source/core/delegate.h"
#include "engine/source/math/random.h"

cFlashObject::cFlashObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
    cPropertyTable& table = state.properties;
    table.BindFloat("visible_time", &visibleTime);
    table.BindFloat("random_min", &randomMin);
    table.BindFloat("random_max", &randomMax);
    table.BindBool("manual", &manual);
    table.BindStringDelegates("show_model", SharedPointer<cDelegate>(),
                              MakeDelegate(this, &cFlashObject::ShowModel));
}

cFlashObject::~cFlashObject()
{
    for (const char* bound : {"visible_time", "random_min", "random_max", "manual", "show_model"})
    {
        state.properties.Unbind(bound);
    }
}

const char* cFlashObject::GetTypeName() const
{
    return "flash";
}

void cFlashObject::ApplyShown()
{
    transform.SetOwnColor({1.0f, 1.0f, 1.0f, shown ? 1.0f : 0.0f});
}

void cFlashObject::Update(float dt)
{
    timer -= dt;
    if (timer < 0.0f)
    {
        // The timer starts at 0 with the model shown, so the first positive step hides it. In
        // manual mode an expiry while hidden only draws another random wait.
        shown = manual ? false : !shown;
        timer = shown ? visibleTime : RandomFloat(randomMin, randomMax);
        ApplyShown();
    }
    cGameObject::Update(dt);
}

int cFlashObject::ShowModel(intptr_t)
{
    // A write while the model is shown starts its visible time afresh.
    timer = visibleTime;
    shown = true;
    ApplyShown();
    return 0;
}
