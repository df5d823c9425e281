#pragma once

// A chain of full-screen effects over what is drawn after it: during the
// update one render target is pushed per effect so the scene lands in
// textures; at draw time each effect pops one and draws it through its
// passes, one screen quad per pass (a pass may shrink its output by its
// "fScaleX" and "fScaleY" annotations), then a full-screen quad for
// blending the captured picture back in.

#include <string>
#include <vector>

#include "engine/source/directx/device/device_resource.h"
#include "engine/source/directx/device/vertex_buffer.h"

class cDirectXTexture;
class cResource;

// What the chain needs of a shader effect. The "fx" resource type provides
// it; without one no effect is found and the chain stays empty.
class cPostEffectAccess
{
public:
    virtual ~cPostEffectAccess() = default;

    // The loaded "fx" resource of that name with one reference taken; null
    // when the name is unknown.
    virtual cResource* Acquire(const std::string& name) = 0;
    // Passes of the effect's current technique.
    virtual int GetPassCount(cResource* effect) = 0;
    // A float annotation of a pass; fallback when absent.
    virtual float GetPassAnnotation(cResource* effect, int pass, const char* name, float fallback) = 0;
    virtual void SetTexture(cResource* effect, int index, cDirectXTexture* texture) = 0;
    virtual void SetColor(cResource* effect, float red, float green, float blue, float alpha) = 0;
    // True once before each pass's draw; false ends the loop (and the next
    // call starts a new one).
    virtual bool NextPass(cResource* effect) = 0;
};

// Installed at start-up; null: no effects.
void SetPostEffectAccess(cPostEffectAccess* access);
cPostEffectAccess* GetPostEffectAccess();

// One quad vertex: position, then texture coordinates.
struct PostQuadVertex
{
    float x, y, z, u, v;

    bool operator==(const PostQuadVertex& other) const = default;
};

class cEffectQuadBuffer : public cDeviceResource
{
public:
    // An empty chain; the blend effect is "pe_default".
    cEffectQuadBuffer();
    ~cEffectQuadBuffer() override;

    // The quads are written again whenever the device loses them.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    // Appends the effects named in the comma-separated text (unknown names
    // are skipped) and rebuilds every quad.
    void SetEffects(const std::string& text);
    // One render target per effect.
    void BeginCapture();
    void Draw();
    // The chain, then the captured picture over it with 1 - alpha.
    void DrawBlended(float alpha);

    const std::vector<cResource*>& GetEffects() const { return effects; }

    cResource* GetBlendEffect() const { return blendEffect; }

    const std::vector<PostQuadVertex>& GetQuads() const { return quads; }

    const cVertexBuffer& GetVertexBuffer() const { return vertexBuffer; }

    static constexpr uint32_t kInitialVertices = 40;

private:
    void RebuildQuads();
    // Binds the buffers, then runs every effect's passes; answers the next
    // quad number.
    uint32_t RunChain();
    void DrawQuad(uint32_t quad);
    // Writes the quads again after a reset lost them.
    void RefillIfLost();

    std::vector<cResource*> effects;
    cResource* blendEffect = nullptr;
    std::vector<PostQuadVertex> quads;
    // The screen's column of the captures the quads read (all of it unless
    // pillarboxed).
    float columnLeft = 0.0f;
    float columnWidth = 1.0f;
    cVertexBuffer vertexBuffer;
};
