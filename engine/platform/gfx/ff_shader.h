// The fixed-function pipeline emulated by generated shaders. The key holds
// only what changes the program; everything else is a uniform.
#pragma once

#include "engine/platform/gfx/gfx_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gfx
{

constexpr uint8_t kClipPlaneCount = 6;

struct FfStage
{
    uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
    uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint8_t textured = 0;
    uint8_t transform = 0; // 0 off, else the TTFF count (2..4)
    uint8_t texCoordIndex = 0;
    uint8_t texCoordDim = 0; // components of the set read (0 when the vertex lacks it)
};

struct FfKey
{
    uint8_t hasNormal = 0, hasDiffuse = 0, hasSpecular = 0;
    uint8_t lighting = 0, lightCount = 0;
    uint8_t lightType[8] = {};
    uint8_t diffuseSource = 0, ambientSource = 0, emissiveSource = 0, specularSource = 0;
    uint8_t normalizeNormals = 0, specularEnable = 0, localViewer = 0;
    uint8_t alphaFunc = kCmpAlways;
    // Clip distances the vertex stage writes: up to the highest plane in use.
    uint8_t clipCount = kClipPlaneCount;
    uint8_t stageCount = 0;
    FfStage stages[8] = {};

    bool operator==(const FfKey& other) const;
};

struct FfKeyHash
{
    size_t operator()(const FfKey& key) const;
};

// The inputs of the key that come from the device: raw states, the layout
// of the bound vertices and which stages have a texture.
struct FfInputs
{
    const uint32_t* renderStates;                    // kRenderStateCount
    const uint32_t (*stageStates)[kStageStateCount]; // kStageCount rows
    bool textureBound[kStageCount];
    bool hasNormal, hasDiffuse, hasSpecular;
    uint8_t texCoordDim[8];
    uint8_t lightTypes[8]; // of the enabled lights, compacted
    uint8_t lightCount;
    // The general program: every clip distance written whatever is in use.
    bool allClipPlanes;
};

// Clip distances a program must write for the planes the states enable.
uint8_t ClipPlanesInUse(const uint32_t* renderStates);

FfKey BuildFfKey(const FfInputs& inputs);

struct FfSource
{
    std::string vertex;
    std::string fragment;
};

// Pure: the same key always gives the same text.
FfSource GenerateFfShader(const FfKey& key);

// The GLSL condition under which the alpha test of a compare function keeps
// a fragment, over its alpha `a` and the reference `r`, both 0..255.
const char* AlphaCompareExpr(uint32_t func);

// Uniform names shared by the generator and the back-ends.
namespace ffu
{
constexpr const char* kWorld = "u_world";
constexpr const char* kView = "u_view";
constexpr const char* kProj = "u_proj";
constexpr const char* kNormalMatrix = "u_normalMatrix";
constexpr const char* kTexMatrix = "u_texMatrix";
constexpr const char* kTFactor = "u_tfactor";
constexpr const char* kAmbient = "u_ambient";
constexpr const char* kClipPlane = "u_clipPlane";
constexpr const char* kAlphaRef = "u_alphaRef";
constexpr const char* kFixup = "u_fixup";
constexpr const char* kTexture = "u_tex";
} // namespace ffu

// The effect wrapper's alpha test: the compare function (kCmpAlways while the
// device's alpha test is off) and the reference.
constexpr const char* kFxAlphaFunc = "u_fxAlphaFunc";
constexpr const char* kFxAlphaRef = "u_fxAlphaRef";

} // namespace gfx
