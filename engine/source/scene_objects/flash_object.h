#pragma once

// "flash": a model that blinks. Automatic: shown for the visible time, then
// hidden for a random time between the two bounds, and so on. Manual: hidden
// after its visible time until "show_model" is written.

#include <cstdint>
#include <string>

#include "engine/source/scene/game_object.h"
#include "engine/source/scene/model_node.h"

class cFlashObject : public cGameObject
{
public:
    cFlashObject(const std::string& objectName, cGameObject* parent);
    ~cFlashObject() override;

    const char* GetTypeName() const override;
    void Update(float dt) override;

    cModelNode* modelNode;
    float timer = 0.0f;
    float visibleTime = 0.3f;
    float randomMin = 5.0f;
    float randomMax = 10.0f;
    bool shown = true;
    bool manual = false;

private:
    void ApplyShown();
    int ShowModel(intptr_t);
};
