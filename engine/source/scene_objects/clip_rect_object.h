#pragma once

// "clip_rect": cuts its subtree to the screen rectangle its model covers.
// The model gives only the bounds and is never drawn; the subtree is drawn
// through a private copy of the GUI camera whose clip box is that rectangle.

#include <string>

#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/model_node.h"

class cClipRectObject : public cGameObject
{
public:
    cClipRectObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    void Draw() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;

    cModelNode* modelNode;
    // A child of this object, so deleted with it.
    cCameraObject* clipCamera;
};
