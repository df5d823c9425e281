#pragma once

// "target_object": the objects below it that share its "texture" are merged
// into one batch and drawn with one call; the others are drawn as usual.

#include <cstdint>
#include <string>

#include "engine/source/render_objects/target_object_batch.h"
#include "engine/source/scene/game_object.h"

class cTargetObject : public cGameObject
{
public:
    cTargetObject(const std::string& objectName, cGameObject* parent);

    void OnCreated() override;
    const char* GetTypeName() const override;
    ~cTargetObject() override;
    void Draw() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;
    virtual void SetBatchTexture(int32_t vertexFormat, const std::string& textureName);

    cTargetObjectBatch batch;
    RenderList ownList;

    // Position, diffuse colour and one texture coordinate.
    static constexpr int32_t kBatchFormat = 322;
};
