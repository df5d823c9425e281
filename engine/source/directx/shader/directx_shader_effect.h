#pragma once

// A shader effect with the engine's fixed parameter contract: matrices,
// colour, four textures with their texture matrices and four lights, the
// technique chosen by the number of enabled lights, and a pass loop of one
// call per pass. Effects are glfx text run by the layer's effect runtime.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gfx/effect/effect_runtime.h"
#include "engine/source/directx/device/device_resource.h"

class cMemoryStream;
class cDirectXTexture;

// An effect and one of its parameters; a null handle is skipped by every
// setter. For pass annotations, `annotation` is the annotation found.
struct EffectParam
{
    gfx::Effect* effect = nullptr;
    int handle = 0;
    const gfx::EffectAnnotation* annotation = nullptr;

    bool IsValid() const { return effect != nullptr && (handle != 0 || annotation != nullptr); }
    // The first value of an annotation, or of a float parameter.
    bool GetFloat(float& value) const;
    bool SetMatrixArray(const gfx::Matrix* matrices, size_t count) const;
    bool SetFloats(const float* values, size_t count) const;
};

class cDirectXShaderEffect : public cDeviceResource
{
public:
    // Creates the effect from all of the stream's bytes; `name` is for the
    // log. Joins the device resource list.
    explicit cDirectXShaderEffect(cMemoryStream& stream, const std::string& name = std::string());
    ~cDirectXShaderEffect() override;

    // Pass loop: draw once after each true; the first false ends the loop.
    bool NextPass();
    // Ends a pass loop early.
    bool End();
    // Index 0..3. A null texture binds the effect's black texture, never the
    // texture of an earlier draw.
    void SetTexture(uint32_t index, cDirectXTexture* texture);
    void SetColor(float red, float green, float blue, float alpha);
    EffectParam GetParameter(const char* parameterName);
    uint32_t GetPassCount();
    EffectParam GetPassAnnotation(uint32_t pass, const char* annotationName);
    // Matrices, technique and lights; the first NextPass of a loop calls it.
    void PrepareDraw();

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Null when the effect did not build: callers then take their
    // fixed-function path.
    gfx::Effect* GetEffect() const { return IsUsable() ? effect.get() : nullptr; }
    // Whether the effect built. One made on another thread builds on the
    // device's thread at its first use (this call included there); when it
    // does not build its errors are logged and it counts as failed.
    bool IsUsable() const;
    int GetLastTechnique() const { return lastTechnique; }

    static constexpr int kTechniqueCount = 5;
    static constexpr int kTextureCount = 4;

private:
    std::unique_ptr<gfx::Effect> effect;
    uint32_t passCount = 0;
    uint32_t passIndex = 0;
    int defaultTechnique = 0;
    int lastTechnique = 0;
    // "RenderNoLight", "RenderLight1" .. "RenderLight4".
    int techniques[kTechniqueCount] = {};
    std::vector<EffectParam> textureParams;
    std::vector<EffectParam> textureMatrixParams;
    EffectParam worldParam;
    EffectParam viewParam;
    EffectParam projectionParam;
    EffectParam worldViewProjectionParam;
    EffectParam colorParam;
    EffectParam lightPositionParam;
    EffectParam lightColorParam;
};
