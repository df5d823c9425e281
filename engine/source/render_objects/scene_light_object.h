#pragma once

// "scene_light": a device light that lights the frame only while its object
// is collected for drawing; the object manager keeps the list and hands out
// at most four slots.

#include <string>

#include "engine/source/scene/game_object.h"

class cDirectXLight;

class cSceneLightObject : public cGameObject
{
public:
    cSceneLightObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    ~cSceneLightObject() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;

    cDirectXLight* GetLight() const { return light; }

private:
    int SetDiffuseText(intptr_t text);
    int GetDiffuseText(intptr_t text);

    cDirectXLight* light;
};
