/*
 * Turns a parsed glfx description into GLSL programs and runs them pass by pass on the device.
 * Effect::Create parses the text, gives textures their units, builds sources for each technique
 * and pass and tries to compile them; Begin compiles later if the device was not available then.
 * Parameter setters write into the values array, whose float storage the programs' uniforms point
 * at directly, so setting a value needs no rebuild. Drawing goes Begin, Pass for each index, End:
 * Begin records the device state that the technique can change, Pass overwrites it, and End puts
 * it back. Handles are one-based, with 0 meaning not found.
 */
#include "engine/platform/gfx/effect/effect_runtime.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/gfx/ff_shader.h"
#include "engine/platform/gfx/vertex_layout.h"

namespace gfx
{
namespace
{

// The name used to declare the parameter as a uniform. The return after the switch is reached only
// by a value outside the enum.
const char* GlslType(EffectParamType type)
{
    switch (type)
    {
    case EffectParamType::Float:
        return "float";
    case EffectParamType::Float2:
        return "vec2";
    case EffectParamType::Float3:
        return "vec3";
    case EffectParamType::Float4:
        return "vec4";
    case EffectParamType::Float4x4:
        return "mat4";
    case EffectParamType::Int:
        return "int";
    case EffectParamType::Bool:
        return "bool";
    case EffectParamType::Texture:
        return "sampler2D";
    }
    return "float";
}

// Device falls into the default along with None, so callers must filter Device out first, as Pass
// does; otherwise "keep the device's setting" would turn into no filtering.
uint32_t FilterValue(EffectFilter filter)
{
    switch (filter)
    {
    case EffectFilter::Point:
        return kFilterPoint;
    case EffectFilter::Linear:
        return kFilterLinear;
    case EffectFilter::Anisotropic:
        return kFilterAnisotropic;
    default:
        return kFilterNone;
    }
}

} // namespace

// A vertex layout counts as skinned when it carries blend indices; blend weights alone do not
// matter, and having no layout means not skinned.
bool IsSkinnedLayout(const VertexLayout* layout)
{
    return layout != nullptr && layout->Has(kLocBlendIndices);
}

// Assembles one stage's full source in an order that matters: #version must come first in GLSL,
// the defines come before the block so its conditionals see them, and the generated main comes
// last because it calls the user's.
std::string BuildEffectStageSource(const EffectDesc& desc, const EffectPassDesc& pass, bool vertex,
                                   bool skinned)
{
    const EffectShaderRef& ref = vertex ? pass.vertex : pass.fragment;
    std::string s = "#version 330 core\n";
    s += vertex ? "#define FX_VERTEX 1\n" : "#define FX_FRAGMENT 1\n";
    if (skinned)
    {
        s += "#define FX_SKINNED 1\n";
    }
    for (const auto& [key, value] : ref.defines)
    {
        s += "#define " + key + " " + value + "\n";
    }
    // Every parameter is declared in both stages, whether or not the block reads it, so blocks use
    // parameters without declaring them. A float4 parameter named tint with arraySize 3 gives
    // "uniform vec4 tint[3];", while arraySize 0 gives a plain uniform.
    for (const EffectParamDesc& param : desc.params)
    {
        s += std::string("uniform ") + GlslType(param.type) + " " + param.name;
        if (param.arraySize > 0)
        {
            s += '[';
            s += std::to_string(param.arraySize);
            s += ']';
        }
        s += ";\n";
    }
    if (vertex)
    {
        struct Input
        {
            const char* type;
            const char* name;
            uint32_t location;
        };
        const Input inputs[] = {
            {"vec4", "fx_Position", kLocPosition},
            {"vec4", "fx_BlendWeight", kLocBlendWeight},
            {"vec4", "fx_BlendIndices", kLocBlendIndices},
            {"vec3", "fx_Normal", kLocNormal},
            {"vec4", "fx_Color0", kLocColor0},
            {"vec4", "fx_Color1", kLocColor1},
        };
        for (const Input& input : inputs)
        {
            s += "layout(location = " + std::to_string(input.location) + ") in " + input.type + " " +
                 input.name + ";\n";
        }
        // The eight texture coordinate sets take consecutive locations starting at kLocTexCoord0,
        // so set 3 reads location kLocTexCoord0 + 3.
        for (uint32_t t = 0; t < 8; ++t)
        {
            s += "layout(location = " + std::to_string(kLocTexCoord0 + t) + ") in vec4 fx_TexCoord" +
                 std::to_string(t) + ";\n";
        }
        s += "uniform vec4 u_fxClip[6];\nuniform vec2 u_fxFixup;\n";
    }
    else
    {
        s += "layout(location = 0) out vec4 fx_FragColor;\n";
    }
    const EffectGlslBlock* block = desc.FindGlsl(ref.block);
    s += "#line " + std::to_string(block != nullptr ? block->firstLine : 1) + "\n";
    // The block's own main is renamed to fx_user_main so the generated main can wrap it. The
    // #undef after the block is essential: without it the wrapper would be renamed too, and no
    // entry point would be left.
    s += "#define main fx_user_main\n";
    if (block != nullptr)
    {
        s += block->source;
        if (!block->source.empty() && block->source.back() != '\n')
        {
            s += "\n";
        }
    }
    s += "#undef main\n";
    if (vertex)
    {
        // A program built for fewer planes (FX_CLIP_COUNT) writes only those.
        s += "#ifndef FX_CLIP_COUNT\n#define FX_CLIP_COUNT 6\n#endif\n";
        s += "void main()\n{\n    fx_user_main();\n";
        // Clip distances are taken from the position exactly as the user's main wrote it, so they
        // must come before the adjustments to gl_Position below. Each write has its own #if: with
        // FX_CLIP_COUNT 2 only planes 0 and 1 remain.
        for (int i = 0; i < 6; ++i)
        {
            s += "#if FX_CLIP_COUNT > " + std::to_string(i) + "\n";
            s += "    gl_ClipDistance[" + std::to_string(i) + "] = dot(gl_Position, u_fxClip[" +
                 std::to_string(i) + "]);\n#endif\n";
        }
        // Half-pixel rule, top-row-first storage and clip z in [0, w], as
        // for fixed function.
        s += "    vec4 p = gl_Position;\n    p.x += p.w * u_fxFixup.x;\n    p.y -= p.w * u_fxFixup.y;\n";
        // Depth is remapped from [0, w] to OpenGL's [-w, w]: z = 0 becomes -w and z = w stays w.
        // The flip of y comes after the fixup, which is therefore expressed in unflipped
        // coordinates.
        s += "    p.y = -p.y;\n    p.z = 2.0 * p.z - p.w;\n    gl_Position = p;\n}\n";
    }
    else
    {
        // The device's alpha test, on what the user's main wrote.
        s += std::string("uniform int ") + kFxAlphaFunc + ";\nuniform float " + kFxAlphaRef + ";\n";
        // The general program reads the compare function from a uniform; one
        // built for a function (FX_ALPHA_FUNC) has only that test, and none
        // for "always".
        const std::string value =
            std::string("    float a = floor(fx_FragColor.a * 255.0 + 0.5);\n    float r = ") + kFxAlphaRef +
            ";\n";
        s += "void main()\n{\n    fx_user_main();\n#ifndef FX_ALPHA_FUNC\n" + value;
        // General variant: a chain of run-time tests, one for each function below kCmpAlways. With
        // the uniform at kCmpAlways none matches and nothing is discarded.
        for (uint32_t func = kCmpNever; func < kCmpAlways; ++func)
        {
            s += "    if (" + std::string(kFxAlphaFunc) + " == " + std::to_string(func) + " && !(" +
                 AlphaCompareExpr(func) + "))\n    {\n        discard;\n    }\n";
        }
        // Specialised variants continue the same #ifndef as #elif branches, keeping a single test.
        // When FX_ALPHA_FUNC equals kCmpAlways no branch matches, so the wrapper just calls the
        // user's main.
        for (uint32_t func = kCmpNever; func < kCmpAlways; ++func)
        {
            s += "#elif FX_ALPHA_FUNC == " + std::to_string(func) + "\n" + value + "    if (!(" +
                 AlphaCompareExpr(func) + "))\n    {\n        discard;\n    }\n";
        }
        s += "#endif\n";
        s += "}\n";
    }
    return s;
}

// Returns null with errors filled when parsing or compiling fails. An effect can also be returned
// uncompiled, when the device reports NotAvailable; Begin then finishes the work.
std::unique_ptr<Effect> Effect::Create(Device* device, std::string_view text, const std::string& name,
                                       std::string& errors)
{
    std::unique_ptr<Effect> effect(new Effect);
    if (!ParseEffect(text, effect->desc, errors))
    {
        return nullptr;
    }
    effect->device = device;
    effect->name = name;
    effect->values.resize(effect->desc.params.size());
    // Units 0 to 3 stay reserved for the numbered names even if the effect does not use them. For
    // example, g_Texture2 gets unit 2, while g_Texture7 fails the digit check and takes the next
    // free unit, 4 if it is the first such texture. Once kStageCount is reached a texture keeps
    // its initial unit; the rest of the code treats a negative unit as unbound.
    int nextUnit = 4;
    for (size_t i = 0; i < effect->desc.params.size(); ++i)
    {
        const EffectParamDesc& param = effect->desc.params[i];
        Value& value = effect->values[i];
        if (param.type != EffectParamType::Texture)
        {
            value.floats = param.defaults;
            continue;
        }
        // g_Texture0..3 go to units 0..3, other textures to the next free ones.
        if (param.name.size() == 10 && param.name.compare(0, 9, "g_Texture") == 0 && param.name[9] >= '0' &&
            param.name[9] <= '3')
        {
            value.unit = param.name[9] - '0';
        }
        else if (nextUnit < static_cast<int>(kStageCount))
        {
            value.unit = nextUnit++;
        }
    }
    // Must follow the loop above: the programs copy the texture units and take pointers to the
    // float storage filled there.
    effect->BuildPrograms();
    if (!effect->Build(errors))
    {
        return nullptr;
    }
    return effect;
}

// Compiles the programs that BuildPrograms prepared. A failure is remembered, so later calls
// report it again without recompiling.
bool Effect::Build(std::string& errors)
{
    if (failed)
    {
        errors = "effect " + name + " did not build";
        return false;
    }
    // Without a device there is nothing to compile, so the effect counts as built; its parameters
    // can still be set and read, but Begin refuses it.
    if (built || device == nullptr)
    {
        built = built || device == nullptr;
        return true;
    }
    for (const auto* set : {&programs, &skinnedPrograms})
    {
        for (const std::vector<Ref<UserProgram>>& passes : *set)
        {
            for (const Ref<UserProgram>& program : passes)
            {
                // Skinned slots are empty when no block mentions FX_SKINNED; Pass fills them on
                // demand.
                if (!program)
                {
                    continue;
                }
                const Result result = device->BuildUserProgram(*program, errors);
                // Not an error: built stays false, so the next Begin calls Build again, which
                // starts over from the first program.
                if (result == Result::NotAvailable)
                {
                    return true;
                }
                if (result != Result::Ok)
                {
                    failed = true;
                    return false;
                }
            }
        }
    }
    built = true;
    return true;
}

// An effect destroyed between Begin and End still gives the device its earlier state back.
Effect::~Effect()
{
    if (begun)
    {
        End();
    }
}

// Fills both tables with the same [technique][pass] shape, so one pair of indices serves either.
// FX_SKINNED is looked for as plain text in all blocks, and a single mention enables the skinned
// variants for every pass.
void Effect::BuildPrograms()
{
    programs.clear();
    skinnedPrograms.clear();
    // Skinned variants of GLSL that reads FX_SKINNED differ from the plain
    // ones, so they are built (and checked) with the effect.
    const bool skins = std::any_of(desc.glsl.begin(), desc.glsl.end(),
                                   [](const EffectGlslBlock& block)
                                   { return block.source.find("FX_SKINNED") != std::string::npos; });
    for (size_t t = 0; t < desc.techniques.size(); ++t)
    {
        std::vector<Ref<UserProgram>> passes;
        std::vector<Ref<UserProgram>> skinned;
        for (size_t p = 0; p < desc.techniques[t].passes.size(); ++p)
        {
            passes.push_back(BuildProgram(t, p, false));
            skinned.push_back(skins ? BuildProgram(t, p, true) : Ref<UserProgram>());
        }
        programs.push_back(std::move(passes));
        skinnedPrograms.push_back(std::move(skinned));
    }
}

// Generates both stages and describes their inputs, without compiling. The label is
// effect/technique/pass, with the pass index standing in for an empty name, such as
// "water/main/0/skinned".
Ref<UserProgram> Effect::BuildProgram(size_t techniqueIndex, size_t passIndex, bool skinned)
{
    const EffectTechniqueDesc& tech = desc.techniques[techniqueIndex];
    const EffectPassDesc& pass = tech.passes[passIndex];
    Ref<UserProgram> program(new UserProgram);
    program->label = name + "/" + tech.name + "/" +
                     (pass.name.empty() ? std::to_string(passIndex) : pass.name) +
                     (skinned ? "/skinned" : "");
    program->vertexSource = BuildEffectStageSource(desc, pass, true, skinned);
    program->fragmentSource = BuildEffectStageSource(desc, pass, false, skinned);
    for (size_t i = 0; i < desc.params.size(); ++i)
    {
        const EffectParamDesc& param = desc.params[i];
        if (param.type == EffectParamType::Texture)
        {
            // A texture that got no unit is left out of the sampler list, so nothing assigns its
            // uniform here.
            if (values[i].unit >= 0)
            {
                program->samplers.emplace_back(param.name, static_cast<uint32_t>(values[i].unit));
            }
            continue;
        }
        ProgramUniform uniform;
        uniform.name = param.name;
        uniform.components = EffectParamComponents(param.type);
        uniform.count = std::max(param.arraySize, 1u);
        // Points into the effect's own storage rather than copying it. That vector must not be
        // resized or replaced while the program exists, which is why SetFloats copies in place.
        // Int and Bool values are stored as floats too, and the integer flag marks them.
        uniform.values = values[i].floats.data();
        uniform.integer = param.type == EffectParamType::Int || param.type == EffectParamType::Bool;
        program->uniforms.push_back(uniform);
    }
    return program;
}

// Returns the index plus one, so the first parameter has handle 1 and 0 can mean not found. The
// setters and getters reject 0, so an unchecked lookup can be passed straight on.
int Effect::GetParameterByName(std::string_view paramName) const
{
    for (size_t i = 0; i < desc.params.size(); ++i)
    {
        if (desc.params[i].name == paramName)
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int Effect::GetTechniqueByName(std::string_view techniqueName) const
{
    for (size_t i = 0; i < desc.techniques.size(); ++i)
    {
        if (desc.techniques[i].name == techniqueName)
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// An invalid handle leaves the current technique selected. Change it outside Begin and End,
// because Begin takes the pass count and the captured state from the technique current at that
// moment.
bool Effect::SetTechnique(int handle)
{
    if (handle < 1 || handle > static_cast<int>(desc.techniques.size()))
    {
        return false;
    }
    technique = handle;
    return true;
}

// Gives 0 for an invalid handle. Begin, GetPassAnnotation and GetProgram rely on this as their
// handle check, since no pass index is below 0 and they stop before indexing.
uint32_t Effect::GetPassCount(int techniqueHandle) const
{
    if (techniqueHandle < 1 || techniqueHandle > static_cast<int>(desc.techniques.size()))
    {
        return 0;
    }
    return static_cast<uint32_t>(desc.techniques[static_cast<size_t>(techniqueHandle) - 1].passes.size());
}

const EffectAnnotation* Effect::GetPassAnnotation(int techniqueHandle, uint32_t pass,
                                                  std::string_view annotation) const
{
    if (pass >= GetPassCount(techniqueHandle))
    {
        return nullptr;
    }
    for (const EffectAnnotation& a :
         desc.techniques[static_cast<size_t>(techniqueHandle) - 1].passes[pass].annotations)
    {
        if (a.name == annotation)
        {
            return &a;
        }
    }
    return nullptr;
}

// All numeric setters end here. A short write changes only the leading values: 4 floats into a
// float4[2] set element 0 and leave element 1 alone. Writing more than the parameter holds is
// refused whole, not truncated.
bool Effect::SetFloats(int handle, const float* source, size_t count)
{
    if (handle < 1 || handle > static_cast<int>(values.size()) || source == nullptr)
    {
        return false;
    }
    std::vector<float>& target = values[static_cast<size_t>(handle) - 1].floats;
    if (desc.params[static_cast<size_t>(handle) - 1].type == EffectParamType::Texture ||
        count > target.size())
    {
        return false;
    }
    std::copy(source, source + count, target.begin());
    return true;
}

bool Effect::SetMatrix(int handle, const Matrix& matrix)
{
    return SetMatrixArray(handle, &matrix, 1);
}

// Flattens the matrices in their memory order, without transposing, so two matrices become 32
// floats. Fewer matrices than the array holds leave the remaining elements unchanged.
bool Effect::SetMatrixArray(int handle, const Matrix* matrices, size_t count)
{
    if (handle < 1 || handle > static_cast<int>(values.size()) ||
        desc.params[static_cast<size_t>(handle) - 1].type != EffectParamType::Float4x4)
    {
        return false;
    }
    std::vector<float> flat(count * 16);
    for (size_t i = 0; i < count; ++i)
    {
        std::memcpy(&flat[i * 16], &matrices[i].m[0][0], sizeof(float) * 16);
    }
    return SetFloats(handle, flat.data(), flat.size());
}

// Reads only as many components as the type has: three for Float3, one for Int or Bool. Textures
// (0) and matrices (16) are refused, and for an array only the first element is set.
bool Effect::SetVector(int handle, const float vector[4])
{
    if (handle < 1 || handle > static_cast<int>(values.size()))
    {
        return false;
    }
    const uint32_t components = EffectParamComponents(desc.params[static_cast<size_t>(handle) - 1].type);
    if (components == 0 || components > 4)
    {
        return false;
    }
    return SetFloats(handle, vector, components);
}

bool Effect::SetVectorArray(int handle, const float (*vectors)[4], size_t count)
{
    if (handle < 1 || handle > static_cast<int>(values.size()) ||
        desc.params[static_cast<size_t>(handle) - 1].type != EffectParamType::Float4)
    {
        return false;
    }
    // An empty array passes null, which SetFloats refuses; the last test turns that into success
    // with nothing changed.
    return SetFloats(handle, count > 0 ? &vectors[0][0] : nullptr, count * 4) || count == 0;
}

bool Effect::SetTexture(int handle, Texture* texture)
{
    if (handle < 1 || handle > static_cast<int>(values.size()) ||
        desc.params[static_cast<size_t>(handle) - 1].type != EffectParamType::Texture)
    {
        return false;
    }
    Value& value = values[static_cast<size_t>(handle) - 1];
    value.texture = texture;
    value.textureSet = true;
    // Once a pass is active its textures are already bound, so a change between draws must reach
    // the device at once. Before the first Pass it is enough to store it, as BindTextures picks it
    // up.
    if (inPass && value.unit >= 0 && device != nullptr)
    {
        device->SetTexture(static_cast<uint32_t>(value.unit), texture != nullptr ? texture : BlackTexture());
    }
    return true;
}

// The pointer refers to live storage, so later setter calls show through it. For a texture
// parameter the vector is empty.
const std::vector<float>* Effect::GetValue(int handle) const
{
    if (handle < 1 || handle > static_cast<int>(values.size()))
    {
        return nullptr;
    }
    return &values[static_cast<size_t>(handle) - 1].floats;
}

// Returns the texture that was set, or null; the black substitute used for binding never shows
// here.
Texture* Effect::GetTexture(int handle) const
{
    if (handle < 1 || handle > static_cast<int>(values.size()))
    {
        return nullptr;
    }
    return values[static_cast<size_t>(handle) - 1].texture.Get();
}

// Accepts handle 0 and answers -1, so Begin and Pass can feed it a name lookup directly and test
// only the sign.
int Effect::TextureUnit(int handle) const
{
    if (handle < 1 || handle > static_cast<int>(values.size()))
    {
        return -1;
    }
    return values[static_cast<size_t>(handle) - 1].unit;
}

// A skinned program can be null even for a valid pass, until Pass has built it for a skinned
// layout.
UserProgram* Effect::GetProgram(int techniqueHandle, uint32_t pass, bool skinned) const
{
    if (pass >= GetPassCount(techniqueHandle))
    {
        return nullptr;
    }
    const auto& set = skinned ? skinnedPrograms : programs;
    return set[static_cast<size_t>(techniqueHandle) - 1][pass].Get();
}

Texture* Effect::BlackTexture()
{
    if (!black && device != nullptr &&
        Succeeded(device->CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, black)))
    {
        LockedRect locked;
        if (Succeeded(black->LockRect(0, locked, 0)))
        {
            const uint32_t opaqueBlack = 0xFF000000u;
            std::memcpy(locked.bits, &opaqueBlack, 4);
            black->UnlockRect(0);
        }
    }
    return black.Get();
}

// Binds every texture that has a unit, including unset ones, so a pass does not sample what
// earlier drawing left there. It uses the device unchecked; Begin has already required one.
void Effect::BindTextures()
{
    for (const Value& value : values)
    {
        if (value.unit >= 0)
        {
            Texture* texture = value.texture.Get();
            device->SetTexture(static_cast<uint32_t>(value.unit),
                               texture != nullptr ? texture : BlackTexture());
        }
    }
}

// Refuses to nest, and reports 0 passes on any failure. A lost device only causes a warning, once,
// and the effect still begins.
bool Effect::Begin(uint32_t& passes)
{
    passes = 0;
    if (begun || device == nullptr || GetPassCount(technique) == 0 || failed)
    {
        return false;
    }
    if (!built)
    {
        // Made on another thread: the programs build on the device's.
        std::string errors;
        if (!Build(errors))
        {
            Log(2, "gfx: effect %s does not build: %s", name.c_str(), errors.c_str());
            return false;
        }
    }
    if (lost && !warnedLost)
    {
        warnedLost = true;
        Log(1, "gfx: effect %s begun after OnLostDevice without OnResetDevice", name.c_str());
    }
    // What any pass of the technique changes, to put back at End.
    captured = Captured{};
    const EffectTechniqueDesc& tech = desc.techniques[static_cast<size_t>(technique) - 1];
    for (const EffectPassDesc& pass : tech.passes)
    {
        for (const EffectStateSetting& setting : pass.states)
        {
            // Each state is recorded once even if several passes set it. No pass has run yet, so
            // the value read is the caller's.
            const bool seen = std::any_of(captured.renderStates.begin(), captured.renderStates.end(),
                                          [&](const auto& entry) { return entry.first == setting.state; });
            if (!seen)
            {
                captured.renderStates.emplace_back(setting.state, device->GetRenderState(setting.state));
            }
        }
    }
    for (const EffectSamplerDesc& sampler : desc.samplers)
    {
        const int unit = TextureUnit(GetParameterByName(sampler.texture));
        if (unit < 0)
        {
            continue;
        }
        const uint32_t u = static_cast<uint32_t>(unit);
        // All five sampler states are saved, including those the sampler line leaves to the
        // device, so End needs no knowledge of which ones Pass changed.
        for (SAMP state :
             {SAMP::MinFilter, SAMP::MagFilter, SAMP::AddressU, SAMP::AddressV, SAMP::MaxAnisotropy})
        {
            captured.samplerStates.emplace_back(u, state, device->GetSamplerState(u, state));
        }
    }
    for (const Value& value : values)
    {
        if (value.unit >= 0)
        {
            const uint32_t u = static_cast<uint32_t>(value.unit);
            // Held through a Ref so that the caller's texture stays alive while the effect has its
            // unit.
            captured.textures.emplace_back(u, Ref<Texture>(device->GetTexture(u)));
        }
    }
    captured.program = device->GetUserProgram();
    begun = true;
    passCount = static_cast<uint32_t>(tech.passes.size());
    passes = passCount;
    return true;
}

// Applies one pass on top of whatever the device holds. States set by an earlier pass are not
// undone in between, so a pass that needs a different value must set it itself; only End restores.
bool Effect::Pass(uint32_t index)
{
    if (!begun || index >= passCount)
    {
        return false;
    }
    const EffectPassDesc& pass = desc.techniques[static_cast<size_t>(technique) - 1].passes[index];
    for (const EffectStateSetting& setting : pass.states)
    {
        device->SetRenderState(setting.state, setting.value);
    }
    for (const EffectSamplerDesc& sampler : desc.samplers)
    {
        const int unit = TextureUnit(GetParameterByName(sampler.texture));
        if (unit < 0)
        {
            continue;
        }
        const uint32_t u = static_cast<uint32_t>(unit);
        if (sampler.minFilter != EffectFilter::Device)
        {
            device->SetSamplerState(u, SAMP::MinFilter, FilterValue(sampler.minFilter));
        }
        if (sampler.magFilter != EffectFilter::Device)
        {
            device->SetSamplerState(u, SAMP::MagFilter, FilterValue(sampler.magFilter));
        }
        if (sampler.addressU != 0)
        {
            device->SetSamplerState(u, SAMP::AddressU, sampler.addressU);
        }
        if (sampler.addressV != 0)
        {
            device->SetSamplerState(u, SAMP::AddressV, sampler.addressV);
        }
        if (sampler.maxAnisotropy != 0)
        {
            device->SetSamplerState(u, SAMP::MaxAnisotropy, sampler.maxAnisotropy);
        }
    }
    BindTextures();
    // The vertex buffer is bound before the pass loop, so the layout of the
    // draws to come is the current one.
    const size_t t = static_cast<size_t>(technique) - 1;
    Ref<UserProgram> program = programs[t][index];
    if (IsSkinnedLayout(device->State().layout.Get()))
    {
        // A reference into the table, so a variant built here is kept for later passes. This
        // happens when the GLSL never mentions FX_SKINNED and BuildPrograms left the slot empty;
        // such a program has not gone through Build.
        Ref<UserProgram>& skinned = skinnedPrograms[t][index];
        if (!skinned)
        {
            skinned = BuildProgram(t, index, true);
        }
        program = skinned;
    }
    device->SetUserProgram(program.Get());
    inPass = true;
    return true;
}

// Restores what Begin captured and returns false if there was no Begin. Clearing captured drops
// its texture and program references, and clearing inPass makes SetTexture store values without
// touching the device again.
bool Effect::End()
{
    if (!begun)
    {
        return false;
    }
    for (const auto& [state, value] : captured.renderStates)
    {
        device->SetRenderState(state, value);
    }
    for (const auto& [unit, state, value] : captured.samplerStates)
    {
        device->SetSamplerState(unit, state, value);
    }
    for (const auto& [unit, texture] : captured.textures)
    {
        device->SetTexture(unit, texture.Get());
    }
    device->SetUserProgram(captured.program.Get());
    captured = Captured{};
    begun = false;
    inPass = false;
    passCount = 0;
    return true;
}

} // namespace gfx
