#pragma once

// The drawable of a render target: its owner's subtree is drawn into an
// off-screen texture between BeginTarget and EndTarget, and the texture is
// then shown on a 1024 x 768 quad or, with a model, on the model in place of
// its first texture.

#include <cstdint>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"

class cDirectXTexture;

class cRenderTargetNode : public cDefaultGraphicNode
{
public:
    explicit cRenderTargetNode(cGameObject* nodeOwner);
    ~cRenderTargetNode() override;

    float GetLength() override;
    float GetTime() override;
    void Play(const char* clipName) override;
    void SetMode(const char* clipName, int32_t value) override;
    void SetTime(float seconds) override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsPlayingNamed(const char* clipName) override;
    bool GetLoop() override;
    // The owner draws it through the target operations below.
    void Draw() override {}
    void Update(float seconds) override;
    void UpdateOwnerBounds() override;
    void SetModel(const char* modelName) override;
    void SetAnimationSpeed(const char* clipName, float value) override;
    void SetTextureOffset(float u, float v) override;

    void BeginTextureTarget(uint32_t argb, cDirectXTexture* texture);
    void BeginTarget(uint32_t argb);
    void EndTextureTarget(cDirectXTexture* texture);
    void EndTarget();
    void DrawTexture(cDirectXTexture* texture);
    void SetColor(float red, float green, float blue, float alpha);

    const float* GetColor() const { return color; }
    const cVertexBuffer& GetQuad() const { return quad; }
    // Not offered as the node's mesh: a batch never merges a render target.
    cGeometry& GetGeometry() { return geometry; }

private:
    bool HasModel() const;
    void BuildQuad();

    cGeometry geometry;
    cVertexBuffer quad;
    cDirectXTexture* replacedTexture = nullptr;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
