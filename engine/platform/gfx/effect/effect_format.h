// The layer's effect file format ("glfx"): a line-oriented text carrying
// GLSL blocks, with D3DX-like parameters, techniques, passes, pass states and
// annotations. This is the parser; it produces a plain description that the
// effect runtime compiles on the device.
//
//   glfx 1
//   param TYPE NAME[N] [= values | identity]     float float2 float3 float4 float4x4 int bool texture
//   sampler TEXPARAM Key=Value...                MinFilter MagFilter AddressU AddressV MaxAnisotropy
//   technique NAME
//     pass [NAME]
//       vs BLOCK [define K=V...]
//       fs BLOCK [define K=V...]
//       state Key=Value...                       D3D effect-state names
//       annotation TYPE NAME = values
//   glsl NAME
//   ... GLSL 3.30 without #version ...
//   end
//
// "#" starts a comment outside GLSL blocks. The first technique is the
// default one.
#pragma once

#include "engine/platform/gfx/gfx_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gfx
{

enum class EffectParamType : uint8_t
{
    Float,
    Float2,
    Float3,
    Float4,
    Float4x4,
    Int,
    Bool,
    Texture,
};

// Floats a value of the type holds (0 for textures).
uint32_t EffectParamComponents(EffectParamType type);
const char* EffectParamTypeName(EffectParamType type);

struct EffectParamDesc
{
    std::string name;
    EffectParamType type = EffectParamType::Float;
    uint32_t arraySize = 0;      // 0: not an array
    std::vector<float> defaults; // components x max(arraySize, 1); missing values are zero
    uint32_t line = 0;
};

enum class EffectFilter : uint8_t
{
    Device, // keep the device's sampler state for the unit
    None,
    Point,
    Linear,
    Anisotropic,
};

struct EffectSamplerDesc
{
    std::string texture; // a texture param
    EffectFilter minFilter = EffectFilter::Device;
    EffectFilter magFilter = EffectFilter::Device;
    uint32_t addressU = 0; // 0: the device's; else TexAddress
    uint32_t addressV = 0;
    uint32_t maxAnisotropy = 0; // 0: the device's
};

struct EffectAnnotation
{
    std::string name;
    EffectParamType type = EffectParamType::Float;
    std::vector<float> values;
};

struct EffectStateSetting
{
    RS state;
    uint32_t value;
};

struct EffectShaderRef
{
    std::string block;
    std::vector<std::pair<std::string, std::string>> defines;
};

struct EffectPassDesc
{
    std::string name;
    EffectShaderRef vertex;
    EffectShaderRef fragment;
    std::vector<EffectStateSetting> states;
    std::vector<EffectAnnotation> annotations;
};

struct EffectTechniqueDesc
{
    std::string name;
    std::vector<EffectPassDesc> passes;
};

struct EffectGlslBlock
{
    std::string name;
    std::string source;
    uint32_t firstLine = 0; // file line of the block's first source line
};

struct EffectDesc
{
    std::vector<EffectParamDesc> params;
    std::vector<EffectSamplerDesc> samplers;
    std::vector<EffectTechniqueDesc> techniques;
    std::vector<EffectGlslBlock> glsl;

    const EffectParamDesc* FindParam(std::string_view name) const;
    const EffectTechniqueDesc* FindTechnique(std::string_view name) const;
    const EffectGlslBlock* FindGlsl(std::string_view name) const;
};

// True when the text is glfx (its first meaningful line is "glfx 1"); the
// loader uses it to tell our files from HLSL or compiled effects.
bool IsGlfxText(std::string_view text);

// Parses and checks the whole text: names unique, every pass with a vertex
// and a fragment block that exist, sampler lines naming texture params. On
// failure `errors` holds "line N: ..." lines and `out` is empty.
bool ParseEffect(std::string_view text, EffectDesc& out, std::string& errors);

} // namespace gfx
