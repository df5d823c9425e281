#pragma once

// The graphic node that shows a model on its owner: a geometry bound to the
// "model" resource, drawn with the owner's world matrix and effective
// colour, its animation controller stepped every update and asked by the
// animation slots. It gives the owner the write-only properties "model",
// "shader" and "filter". "geometry" is the plain scene object with one.

#include <cstdint>
#include <string>

#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/scene/game_object.h"

class cModelNode : public cGraphicNode
{
public:
    // Models always load when they are set, so the flag changes nothing.
    cModelNode(cGameObject* nodeOwner, bool loadAtOnce);
    ~cModelNode() override;

    float GetLength() override;
    float GetTime() override;
    // Layer 0, weight 1, 0.3 s fades.
    void Play(const char* clipName) override;
    void Resume() override;
    // Non-zero loops the named animation whenever it starts.
    void SetMode(const char* clipName, int32_t value) override;
    void SetTime(float seconds) override;
    // A fraction of the current animation's length.
    void SetPosition(float fraction) override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsPlayingNamed(const char* clipName) override;
    bool IsCurrent(const char* clipName) override;
    const std::string& GetCurrentName() override;
    bool GetLoop() override;
    bool Pick(const NodeRay& ray, Vector3& point) override;
    bool HitTest(const NodeRay& ray) override;
    cGeometry* GetMesh() override;
    cGeometry* GetMeshSecond() override;
    void Draw() override;
    void Update(float seconds) override;
    // The model's box (empty without one) becomes the owner's local box.
    void UpdateOwnerBounds() override;
    // With shaders the "default" effect; a "shader" property set later wins.
    void SetModel(const char* modelName) override;
    // The animation's duration in seconds.
    void SetAnimationSpeed(const char* clipName, float value) override;
    void SetTextureOffset(float u, float v) override;
    void CompleteLoading() override;

    // "true" and "linear" 2, "anisotropic" 3, anything else 0.
    static int32_t ParseFilter(const std::string& text);

    cGeometryHolder holder;
    // The texture filter asked for while the renderer's default is none.
    int32_t filter = 0;

private:
    int SetShaderText(intptr_t text);
    int SetFilterText(intptr_t text);
    int SetModelText(intptr_t text);
};

// "geometry": an object that shows a model.
class cGeometryObject : public cGameObject
{
public:
    cGeometryObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;

    // The graphic node, with its own type.
    cModelNode* modelNode;
};
