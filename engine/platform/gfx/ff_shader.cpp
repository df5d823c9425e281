/*
 * Turns Direct3D 9 style fixed-function state into GLSL 330 source for a vertex and a fragment
 * shader. BuildFfKey reduces render states, stage states and the vertex's contents to an FfKey
 * that holds only what changes the shader text. The key compares and hashes by its raw bytes, so
 * states that would give the same shader should reach the same bytes. GenerateFfShader then works
 * from the key alone and relies on the clean-up done there, for example that no stage without a
 * texture still reads one. Matrices, colours, light values and the alpha reference stay uniforms,
 * so changing them needs no new source.
 */
#include "engine/platform/gfx/ff_shader.h"

#include <cstring>

namespace gfx
{

// A bytewise compare works only while the key has no padding and fields that do not apply hold the
// same value in both keys.
bool FfKey::operator==(const FfKey& other) const
{
    return std::memcmp(this, &other, sizeof(FfKey)) == 0;
}

size_t FfKeyHash::operator()(const FfKey& key) const
{
    // FNV-1a over the bytes; the key has no padding (all fields are bytes).
    const auto* p = reinterpret_cast<const uint8_t*>(&key);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(FfKey); ++i)
    {
        // The multiply wraps modulo 2^64 by design. Both this and operator== cover all
        // sizeof(FfKey) bytes, so equal keys hash equally.
        h = (h ^ p[i]) * 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

namespace
{

// With ReadsArg2, this serves two purposes in BuildFfKey: finding stages that need a missing
// texture, and zeroing arguments that cannot affect the result.
bool ReadsArg1(uint32_t op)
{
    return op != kTopSelectArg2 && op != kTopDisable;
}

bool ReadsArg2(uint32_t op)
{
    return op != kTopSelectArg1 && op != kTopDisable;
}

bool ReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    // These two operations take their blend factor from the stage's texture, so they need it even
    // when neither argument names it.
    if (op == kTopBlendTextureAlpha || op == kTopBlendTextureAlphaPm)
    {
        return true;
    }
    // The mask strips the complement and alpha-replicate modifiers, so a modified texture argument
    // still counts as a texture read.
    return (ReadsArg1(op) && (arg1 & kTaSelectMask) == kTaTexture) ||
           (ReadsArg2(op) && (arg2 & kTaSelectMask) == kTaTexture);
}

} // namespace

// Answers the highest enabled plane plus one, not the number of enabled planes. A mask of binary
// 101 gives 3, so the shader also writes the distance of plane 1. With clipping off the mask is
// taken as zero and the answer is 0.
uint8_t ClipPlanesInUse(const uint32_t* rs)
{
    const uint32_t mask =
        rs[static_cast<uint32_t>(RS::Clipping)] != 0 ? rs[static_cast<uint32_t>(RS::ClipPlaneEnable)] : 0;
    uint8_t count = 0;
    for (uint8_t i = 0; i < kClipPlaneCount; ++i)
    {
        if (mask & (1u << i))
        {
            count = static_cast<uint8_t>(i + 1);
        }
    }
    return count;
}

FfKey BuildFfKey(const FfInputs& in)
{
    // The 23 counts the single-byte fields outside the stages, with lightType giving eight of
    // them. A new byte field in FfKey means raising this number; a wider one could bring in
    // padding and break the bytewise compare and hash.
    static_assert(sizeof(FfKey) == 23 + sizeof(FfStage) * 8, "FfKey must stay free of padding");
    FfKey key;
    const uint32_t* rs = in.renderStates;
    key.hasNormal = in.hasNormal;
    key.hasDiffuse = in.hasDiffuse;
    key.hasSpecular = in.hasSpecular;
    key.lighting = rs[static_cast<uint32_t>(RS::Lighting)] ? 1 : 0;
    key.specularEnable = rs[static_cast<uint32_t>(RS::SpecularEnable)] ? 1 : 0;
    if (key.lighting)
    {
        // Lights past the eighth are dropped, which keeps the loop inside lightType and the shader
        // inside its eight-element light arrays.
        key.lightCount = in.lightCount > 8 ? 8 : in.lightCount;
        for (uint32_t i = 0; i < key.lightCount; ++i)
        {
            key.lightType[i] = in.lightTypes[i];
        }
        bool colorVertex = rs[static_cast<uint32_t>(RS::ColorVertex)] != 0;
        // A vertex colour source without that colour in the vertex reads the material.
        auto source = [&](RS state) -> uint8_t
        {
            uint32_t s = rs[static_cast<uint32_t>(state)];
            // For example, kMcsColor2 on a vertex without specular becomes kMcsMaterial.
            // MaterialExpr depends on this: it names a_diffuse or a_specular without checking that
            // the shader declares them.
            if (!colorVertex || (s == kMcsColor1 && !in.hasDiffuse) || (s == kMcsColor2 && !in.hasSpecular) ||
                s > kMcsColor2)
            {
                return kMcsMaterial;
            }
            return static_cast<uint8_t>(s);
        };
        key.diffuseSource = source(RS::DiffuseMaterialSource);
        key.ambientSource = source(RS::AmbientMaterialSource);
        key.emissiveSource = source(RS::EmissiveMaterialSource);
        // The specular source and the local viewer only affect code emitted when specular is
        // enabled, so they are held at 0 otherwise and do not split keys.
        key.specularSource = key.specularEnable ? source(RS::SpecularMaterialSource) : 0;
        key.normalizeNormals = rs[static_cast<uint32_t>(RS::NormalizeNormals)] ? 1 : 0;
        key.localViewer = key.specularEnable && rs[static_cast<uint32_t>(RS::LocalViewer)] ? 1 : 0;
    }
    key.clipCount = in.allClipPlanes ? kClipPlaneCount : ClipPlanesInUse(rs);
    uint32_t alphaFunc = rs[static_cast<uint32_t>(RS::AlphaFunc)];
    // A disabled test and an out-of-range function both become kCmpAlways, for which
    // GenerateFfShader emits no test at all.
    key.alphaFunc =
        rs[static_cast<uint32_t>(RS::AlphaTestEnable)] && alphaFunc >= kCmpNever && alphaFunc <= kCmpAlways
            ? static_cast<uint8_t>(alphaFunc)
            : static_cast<uint8_t>(kCmpAlways);

    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        const uint32_t* ts = in.stageStates[s];
        uint32_t colorOp = ts[static_cast<uint32_t>(TSS::ColorOp)];
        // The first disabled stage ends the chain, as in Direct3D: later stages are ignored even
        // if they are set up, and stages 0 to stageCount - 1 are contiguous.
        if (colorOp == kTopDisable || colorOp == 0)
        {
            break;
        }
        FfStage& st = key.stages[s];
        uint32_t colorArg1 = ts[static_cast<uint32_t>(TSS::ColorArg1)];
        uint32_t colorArg2 = ts[static_cast<uint32_t>(TSS::ColorArg2)];
        uint32_t alphaOp = ts[static_cast<uint32_t>(TSS::AlphaOp)];
        uint32_t alphaArg1 = ts[static_cast<uint32_t>(TSS::AlphaArg1)];
        uint32_t alphaArg2 = ts[static_cast<uint32_t>(TSS::AlphaArg2)];
        st.textured = in.textureBound[s] ? 1 : 0;
        // A stage that reads a texture it does not have passes CURRENT on.
        if (!st.textured && ReadsTexture(colorOp, colorArg1, colorArg2))
        {
            colorOp = kTopSelectArg1;
            colorArg1 = kTaCurrent;
        }
        if (!st.textured && ReadsTexture(alphaOp, alphaArg1, alphaArg2))
        {
            alphaOp = kTopSelectArg1;
            alphaArg1 = kTaCurrent;
        }
        // Only the arguments an operation reads belong in the key.
        st.colorOp = static_cast<uint8_t>(colorOp);
        // Two SelectArg1 stages that differ only in their second argument get the same key,
        // because the unread one is stored as 0.
        st.colorArg1 = ReadsArg1(colorOp) ? static_cast<uint8_t>(colorArg1) : 0;
        st.colorArg2 = ReadsArg2(colorOp) ? static_cast<uint8_t>(colorArg2) : 0;
        st.alphaOp = static_cast<uint8_t>(alphaOp);
        st.alphaArg1 = ReadsArg1(alphaOp) ? static_cast<uint8_t>(alphaArg1) : 0;
        st.alphaArg2 = ReadsArg2(alphaOp) ? static_cast<uint8_t>(alphaArg2) : 0;
        if (st.textured)
        {
            uint32_t tci =
                ts[static_cast<uint32_t>(TSS::TexCoordIndex)] & 0xFFFF; // generation flags unsupported
            // An index of 8 or more falls back to set 0, which also keeps the texCoordDim lookup
            // below in range.
            st.texCoordIndex = static_cast<uint8_t>(tci < 8 ? tci : 0);
            // A set the vertex lacks reads set 0, the closest to what drivers do.
            if (!in.texCoordDim[st.texCoordIndex])
            {
                st.texCoordIndex = 0;
            }
            // This can still be 0 when the vertex has no set 0 either. GenerateFfShader then
            // declares no input for the stage and uses a zero coordinate.
            st.texCoordDim = in.texCoordDim[st.texCoordIndex];
            uint32_t ttff = ts[static_cast<uint32_t>(TSS::TextureTransformFlags)] & 0xFF;
            // Only the low byte is looked at, and a value outside kTtffCount1 to kTtffCount4 means
            // no transform.
            st.transform = ttff >= kTtffCount1 && ttff <= kTtffCount4 ? static_cast<uint8_t>(ttff) : 0;
        }
        key.stageCount = static_cast<uint8_t>(s + 1);
    }
    return key;
}

namespace
{

std::string N(uint32_t n)
{
    return std::to_string(n);
}

// A named texture register: "t" and the stage.
std::string StageName(uint32_t stage)
{
    std::string name("t");
    name.append(N(stage));
    return name;
}

// "current" is the running result of the stages before this one. The texture name is a local that
// exists only in textured stages, which BuildFfKey ensures for every argument that is read.
std::string ArgBase(uint32_t arg, uint32_t stage)
{
    switch (arg & kTaSelectMask)
    {
    case kTaDiffuse:
        return "v_diffuse";
    case kTaCurrent:
        return "current";
    case kTaTexture:
        return StageName(stage);
    case kTaTFactor:
        return "u_tfactor";
    case kTaSpecular:
        return "v_specular";
    default: // temp and per-stage constants are not modelled: read as zero
        return "vec4(0.0)";
    }
}

std::string ArgExpr(uint32_t arg, uint32_t stage)
{
    // The complement goes first and is parenthesised so that the replicate applies to the inverted
    // value: with both flags on stage 0's texture the text is (vec4(1.0) - t0).aaaa.
    std::string base = ArgBase(arg, stage);
    if (arg & kTaComplement)
    {
        base = "(vec4(1.0) - " + base + ")";
    }
    if (arg & kTaAlphaReplicate)
    {
        base = base + ".aaaa";
    }
    return base;
}

// The result is not parenthesised as a whole, so the caller must wrap it before taking .rgb or .a.
// The operands come from ArgExpr as single terms or in parentheses, so they can be joined without
// changing precedence.
std::string OpExpr(uint32_t op, const std::string& a1, const std::string& a2, uint32_t stage)
{
    const std::string t = StageName(stage);
    switch (op)
    {
    case kTopSelectArg1:
        return a1;
    case kTopSelectArg2:
        return a2;
    case kTopModulate:
        return a1 + " * " + a2;
    case kTopModulate2x:
        return a1 + " * " + a2 + " * 2.0";
    case kTopModulate4x:
        return a1 + " * " + a2 + " * 4.0";
    case kTopAdd:
        return a1 + " + " + a2;
    case kTopAddSigned:
        return a1 + " + " + a2 + " - vec4(0.5)";
    case kTopAddSigned2x:
        return "(" + a1 + " + " + a2 + " - vec4(0.5)) * 2.0";
    case kTopSubtract:
        return a1 + " - " + a2;
    case kTopAddSmooth:
        // Equals a1 + a2 - a1 * a2, so two inputs of 0.5 give 0.75 and inputs within 0 to 1 never
        // exceed 1.
        return a1 + " + " + a2 + " * (vec4(1.0) - " + a1 + ")";
    case kTopBlendDiffuseAlpha:
        // GLSL mix returns its first operand at factor 0, so a2 goes first: an alpha of 1 yields
        // a1. The other mix cases follow the same order.
        return "mix(" + a2 + ", " + a1 + ", v_diffuse.a)";
    case kTopBlendTextureAlpha:
        return "mix(" + a2 + ", " + a1 + ", " + t + ".a)";
    case kTopBlendFactorAlpha:
        return "mix(" + a2 + ", " + a1 + ", u_tfactor.a)";
    case kTopBlendTextureAlphaPm:
        // The first argument is added unscaled, since it is expected to be multiplied by its alpha
        // already.
        return a1 + " + " + a2 + " * (1.0 - " + t + ".a)";
    case kTopBlendCurrentAlpha:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    default: // operations the layer does not model act as MODULATE
        return a1 + " * " + a2;
    }
}

std::string MaterialExpr(uint32_t source, const char* material)
{
    if (source == kMcsColor1)
    {
        return "a_diffuse";
    }
    if (source == kMcsColor2)
    {
        return "a_specular";
    }
    return material;
}

} // namespace

// Builds both stages in one pass over the key. Declarations and the code using them are emitted
// under matching conditions, and the out variables of the vertex stage must match the in variables
// of the fragment stage, so a change to one condition usually needs its twin changed too.
FfSource GenerateFfShader(const FfKey& key)
{
    FfSource out;
    std::string& v = out.vertex;
    v += "#version 330 core\n";
    v += "// fixed-function emulation, generated\n";
    v += "layout(location = 0) in vec4 a_pos;\n";
    if (key.hasNormal)
    {
        v += "layout(location = 3) in vec3 a_normal;\n";
    }
    if (key.hasDiffuse)
    {
        v += "layout(location = 4) in vec4 a_diffuse;\n";
    }
    if (key.hasSpecular)
    {
        v += "layout(location = 5) in vec4 a_specular;\n";
    }
    // Several stages may share a coordinate set, so sets are collected first and each is declared
    // once. Set 2, for example, becomes a_tex2 at location 10; the vertex attribute setup has to
    // use the same numbers.
    bool setUsed[8] = {};
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        const FfStage& st = key.stages[s];
        if (st.textured && st.texCoordDim)
        {
            setUsed[st.texCoordIndex] = true;
        }
    }
    for (uint32_t i = 0; i < 8; ++i)
    {
        if (setUsed[i])
        {
            v += "layout(location = " + N(8 + i) + ") in vec4 a_tex" + N(i) + ";\n";
        }
    }
    v += "uniform mat4 u_world;\nuniform mat4 u_view;\nuniform mat4 u_proj;\n";
    v += "uniform vec4 u_clipPlane[6];\nuniform vec2 u_fixup;\n";
    v += "uniform mat4 u_texMatrix[8];\n";
    if (key.lighting)
    {
        v += "uniform mat3 u_normalMatrix;\nuniform vec4 u_ambient;\n";
        v += "uniform vec4 u_matDiffuse;\nuniform vec4 u_matAmbient;\nuniform vec4 u_matSpecular;\n";
        v += "uniform vec4 u_matEmissive;\nuniform float u_matPower;\n";
        if (key.lightCount)
        {
            v += "uniform vec4 u_lightDiffuse[8];\nuniform vec4 u_lightSpecular[8];\nuniform vec4 "
                 "u_lightAmbient[8];\n";
            v += "uniform vec3 u_lightPosition[8];\nuniform vec3 u_lightDirection[8];\n";
            v += "uniform vec4 u_lightAtten[8];   // a0, a1, a2, range\n";
            v += "uniform vec3 u_lightSpot[8];    // cos(theta/2), cos(phi/2), falloff\n";
        }
    }
    v += "out vec4 v_diffuse;\nout vec4 v_specular;\n";
    // Outputs are per stage rather than per set, because two stages can read the same set through
    // different texture matrices.
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        if (key.stages[s].textured)
        {
            v += "out vec4 v_tex" + N(s) + ";\n";
        }
    }
    v += "void main()\n{\n";
    // The w of the incoming position is ignored and taken as 1. The world position feeds the clip
    // planes and the eye-space position feeds the lighting.
    v += "    vec4 wpos = u_world * vec4(a_pos.xyz, 1.0);\n";
    v += "    vec4 epos = u_view * wpos;\n";
    v += "    vec4 cpos = u_proj * epos;\n";
    // Fixed function reads clip planes in world space. Planes past the last
    // one in use are not written: llvmpipe clips by every written distance,
    // and a draw that writes none is cheaper to set up.
    for (uint32_t i = 0; i < key.clipCount; ++i)
    {
        v += "    gl_ClipDistance[" + N(i) + "] = dot(wpos, u_clipPlane[" + N(i) + "]);\n";
    }
    if (key.lighting)
    {
        // Without a normal, n stays zero, so each light's diffuse and specular terms vanish and
        // only ambient and emissive remain. That zero vector is also kept away from normalize,
        // whose result would be undefined.
        v += key.hasNormal ? "    vec3 n = u_normalMatrix * a_normal;\n" : "    vec3 n = vec3(0.0);\n";
        if (key.normalizeNormals && key.hasNormal)
        {
            v += "    n = normalize(n);\n";
        }
        v += "    vec4 dm = " + MaterialExpr(key.diffuseSource, "u_matDiffuse") + ";\n";
        v += "    vec4 am = " + MaterialExpr(key.ambientSource, "u_matAmbient") + ";\n";
        v += "    vec4 em = " + MaterialExpr(key.emissiveSource, "u_matEmissive") + ";\n";
        v += "    vec3 amb = u_ambient.rgb;\n    vec3 dif = vec3(0.0);\n    vec3 spe = vec3(0.0);\n";
        if (key.specularEnable)
        {
            v += "    vec4 sm = " + MaterialExpr(key.specularSource, "u_matSpecular") + ";\n";
            // In eye space the camera sits at the origin, so the local viewer direction is the
            // negated position. Otherwise one constant direction serves all vertices, with the
            // view looking along +z.
            v += key.localViewer ? "    vec3 toEye = normalize(-epos.xyz);\n"
                                 : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
        }
        for (uint32_t k = 0; k < key.lightCount; ++k)
        {
            std::string K = N(k);
            v += "    {\n";
            if (key.lightType[k] == static_cast<uint8_t>(LightType::Directional))
            {
                // Light positions and directions are combined with epos and n, so their uniforms
                // must be supplied in eye space. The direction is used at the length it is given.
                v += "        vec3 l = -u_lightDirection[" + K + "];\n        float att = 1.0;\n";
            }
            else
            {
                v += "        vec3 l = u_lightPosition[" + K + "] - epos.xyz;\n";
                v += "        float d = length(l);\n        l = d > 0.0 ? l / d : vec3(0.0);\n";
                v += "        vec4 at = u_lightAtten[" + K + "];\n";
                // Beyond the range in at.w the light contributes nothing. With a0 = 1, a1 = 0, a2
                // = 0.25 and d = 2 the factor is 1 / (1 + 0 + 1) = 0.5; the max guards against a
                // division by zero when all three coefficients are 0.
                v += "        float att = d <= at.w ? 1.0 / max(at.x + at.y * d + at.z * d * d, 1e-20) : "
                     "0.0;\n";
                if (key.lightType[k] == static_cast<uint8_t>(LightType::Spot))
                {
                    v += "        vec3 sp = u_lightSpot[" + K + "];\n";
                    v += "        float rho = dot(-l, u_lightDirection[" + K + "]);\n";
                    // Full strength inside the inner cone, none outside the outer one, and a power
                    // curve between. With cosines 0.9 and 0.7, falloff 1 and rho 0.8, the factor
                    // is (0.8 - 0.7) / 0.2 = 0.5.
                    v += "        att *= rho > sp.x ? 1.0 : (rho <= sp.y ? 0.0 : "
                         "pow(clamp((rho - sp.y) / max(sp.x - sp.y, 1e-20), 0.0, 1.0), sp.z));\n";
                }
            }
            // The ambient part is attenuated but does not depend on the normal, so it also reaches
            // surfaces facing away.
            v += "        amb += u_lightAmbient[" + K + "].rgb * att;\n";
            v += "        float nl = max(dot(n, l), 0.0);\n";
            v += "        dif += u_lightDiffuse[" + K + "].rgb * nl * att;\n";
            if (key.specularEnable)
            {
                v += "        vec3 h = normalize(toEye + l);\n";
                // The test on nl suppresses highlights on surfaces turned away from the light,
                // where the half vector alone could still give a positive value.
                v += "        spe += nl > 0.0 ? u_lightSpecular[" + K +
                     "].rgb * pow(max(dot(n, h), 0.0), u_matPower) * att : vec3(0.0);\n";
            }
            v += "    }\n";
        }
        // Alpha comes from the diffuse material source alone; lights do not change it.
        v += "    v_diffuse = vec4(clamp(em.rgb + am.rgb * amb + dm.rgb * dif, 0.0, 1.0), clamp(dm.a, 0.0, "
             "1.0));\n";
        // With specular off, the vertex's specular colour is still passed on because a stage
        // argument may read v_specular.
        v += key.specularEnable
                 ? "    v_specular = vec4(clamp(sm.rgb * spe, 0.0, 1.0), sm.a);\n"
                 : (key.hasSpecular ? "    v_specular = a_specular;\n" : "    v_specular = vec4(0.0);\n");
    }
    else
    {
        // Missing vertex colours default to white diffuse and zero specular, so modulating by
        // diffuse leaves a texture unchanged.
        v += key.hasDiffuse ? "    v_diffuse = a_diffuse;\n" : "    v_diffuse = vec4(1.0);\n";
        v += key.hasSpecular ? "    v_specular = a_specular;\n" : "    v_specular = vec4(0.0);\n";
    }
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        const FfStage& st = key.stages[s];
        if (!st.textured)
        {
            continue;
        }
        std::string tc;
        // Coordinates are extended with a 1 after their last component, so row 3
        // of a texture matrix translates a 2D set.
        std::string a = "a_tex" + N(st.texCoordIndex);
        switch (st.texCoordDim)
        {
        case 1:
            tc = "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
            break;
        case 2:
            tc = "vec4(" + a + ".xy, 1.0, 0.0)";
            break;
        case 3:
            tc = "vec4(" + a + ".xyz, 1.0)";
            break;
        case 4:
            tc = a;
            break;
        // Reached when the vertex has no usable set; a_texN was not declared then, so the text
        // must not name it.
        default:
            tc = "vec4(0.0)";
            break;
        }
        if (st.transform)
        {
            v += "    v_tex" + N(s) + " = u_texMatrix[" + N(s) + "] * " + tc + ";\n";
        }
        else
        {
            v += "    v_tex" + N(s) + " = " + tc + ";\n";
        }
    }
    // Half-pixel rule, top-row-first storage, and clip z in [0, w].
    v += "    vec4 p = cpos;\n";
    // The offsets are scaled by w so that they remain constant after the perspective divide. The y
    // offset is applied before the flip, so its sign turns with it. For z with w = 2, the inputs
    // 0, 1 and 2 become -2, 0 and 2, the range OpenGL clips to by default.
    v += "    p.x += p.w * u_fixup.x;\n    p.y -= p.w * u_fixup.y;\n";
    v += "    p.y = -p.y;\n    p.z = 2.0 * p.z - p.w;\n";
    v += "    gl_Position = p;\n}\n";

    std::string& f = out.fragment;
    f += "#version 330 core\n";
    f += "// fixed-function emulation, generated\n";
    f += "in vec4 v_diffuse;\nin vec4 v_specular;\n";
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        if (key.stages[s].textured)
        {
            f += "in vec4 v_tex" + N(s) + ";\nuniform sampler2D u_tex" + N(s) + ";\n";
        }
    }
    f += "uniform vec4 u_tfactor;\nuniform float u_alphaRef;\n";
    f += "out vec4 o_color;\n";
    f += "void main()\n{\n";
    // With no active stage this is the result, so the draw shows plain vertex or lit colour.
    f += "    vec4 current = v_diffuse;\n";
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        const FfStage& st = key.stages[s];
        std::string S = N(s);
        // Each stage gets its own block, so the names c and a can be reused from stage to stage.
        f += "    // stage " + S + "\n    {\n";
        if (st.textured)
        {
            f += "        vec4 t" + S + " = texture(u_tex" + S + ", v_tex" + S + ".xy);\n";
        }
        f += "        vec3 c = (" +
             OpExpr(st.colorOp, ArgExpr(st.colorArg1, s), ArgExpr(st.colorArg2, s), s) + ").rgb;\n";
        // A disabled alpha operation keeps the alpha of the previous stage while the colour
        // operation still runs.
        if (st.alphaOp == kTopDisable || st.alphaOp == 0)
        {
            f += "        float a = current.a;\n";
        }
        else
        {
            f += "        float a = (" +
                 OpExpr(st.alphaOp, ArgExpr(st.alphaArg1, s), ArgExpr(st.alphaArg2, s), s) + ").a;\n";
        }
        // Colour and alpha are both computed from the old value before it is replaced, so the
        // alpha operation never sees this stage's new colour. The clamp limits what the next stage
        // receives.
        f += "        current = clamp(vec4(c, a), 0.0, 1.0);\n    }\n";
    }
    // Specular is added after all the stages and leaves alpha alone, so it cannot affect the alpha
    // test below.
    if (key.specularEnable)
    {
        f += "    current.rgb = clamp(current.rgb + v_specular.rgb, 0.0, 1.0);\n";
    }
    if (key.alphaFunc != kCmpAlways)
    {
        // Alpha is rounded to a whole step of 0 to 255, which makes equality tests meaningful: 0.5
        // becomes 128. The u_alphaRef uniform must therefore be on the same 0 to 255 scale.
        f += "    {\n        float a = floor(current.a * 255.0 + 0.5);\n        float r = u_alphaRef;\n";
        f += std::string("        if (!(") + AlphaCompareExpr(key.alphaFunc) +
             "))\n        {\n            discard;\n        }\n    }\n";
    }
    f += "    o_color = current;\n}\n";
    return out;
}

// The text refers to variables named a and r, which the shader using it must have in scope. It
// states when a pixel passes, so the caller negates it to discard; an unknown function passes
// everything.
const char* AlphaCompareExpr(uint32_t func)
{
    switch (func)
    {
    case kCmpNever:
        return "false";
    case kCmpLess:
        return "a < r";
    case kCmpEqual:
        return "a == r";
    case kCmpLessEqual:
        return "a <= r";
    case kCmpGreater:
        return "a > r";
    case kCmpNotEqual:
        return "a != r";
    case kCmpGreaterEqual:
        return "a >= r";
    default:
        return "true";
    }
}

} // namespace gfx
