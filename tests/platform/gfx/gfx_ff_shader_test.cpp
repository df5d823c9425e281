// The fixed-function shader generator as a pure function: keys from states,
// GLSL text from keys.
#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/ff_shader.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <string>

namespace gfx::test
{
namespace
{

// Default device states as key inputs, with a layout of position, colour, one UV set.
struct KeyInputs
{
    Ref<Device> device = MakeRecordingDevice();
    FfInputs in{};

    // The inputs point at the device's own state arrays, so a state set on the device later is
    // seen by the next Key call without filling the inputs again. The device member keeps those
    // arrays alive.
    KeyInputs()
    {
        in.renderStates = device->State().renderStates;
        in.stageStates = device->State().stageStates;
        in.hasDiffuse = true;
        in.texCoordDim[0] = 2;
    }
    FfKey Key() { return BuildFfKey(in); }
};

// Counts overlapping matches too, as the search resumes one character after the last hit: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        ++n;
    }
    return n;
}

TEST(GfxFfShader, KeysFollowTheStatesThatMatterOnly)
{
    KeyInputs k;
    // Lighting is on by default, as the lighting test below relies on, and is switched off for a
    // simple base key.
    k.device->SetRenderState(RS::Lighting, 0);
    FfKey base = k.Key();
    EXPECT_EQ(base.stageCount, 1);
    EXPECT_EQ(base.lighting, 0);
    EXPECT_EQ(base.alphaFunc, kCmpAlways);
    EXPECT_TRUE(base == k.Key()) << "same states, same key";
    // Equal keys must also hash alike, or a lookup by hash would miss a program that already
    // exists.
    EXPECT_EQ(FfKeyHash()(base), FfKeyHash()(k.Key()));

    // Uniform inputs and states without a program effect leave the key alone.
    k.device->SetRenderState(RS::TextureFactor, 0x12345678);
    k.device->SetRenderState(RS::AlphaRef, 40);
    k.device->SetRenderState(RS::AlphaFunc, kCmpGreater);          // alpha test still off
    k.device->SetTextureStageState(1, TSS::ColorArg1, kTaDiffuse); // stage 1 is disabled
    EXPECT_TRUE(base == k.Key());

    // The function set above had no effect while the test was off, when the key held kCmpAlways.
    // Enabling the test brings it into the key.
    k.device->SetRenderState(RS::AlphaTestEnable, 1);
    EXPECT_EQ(k.Key().alphaFunc, kCmpGreater);
}

TEST(GfxFfShader, StageWithoutTextureCascade)
{
    // One row gives the states of stage 0 and what the key should hold after stages that read a
    // missing texture have been simplified.
    struct Case
    {
        const char* name;
        uint32_t colorOp, colorArg1, colorArg2;
        bool textured;
        uint8_t wantOp, wantArg1;
    };
    // A modulate that reads a missing texture becomes a plain pass of the current colour.
    // Selecting the factor stays as it is, since the texture is in an argument that is not used.
    // The blend names no texture in its arguments but takes its alpha from one, so it falls back
    // as well.
    const Case cases[] = {
        {"modulate texture diffuse, no texture", kTopModulate, kTaTexture, kTaDiffuse, false, kTopSelectArg1,
         kTaCurrent},
        {"modulate texture tfactor, no texture", kTopModulate, kTaTexture, kTaTFactor, false, kTopSelectArg1,
         kTaCurrent},
        {"modulate texture diffuse, textured", kTopModulate, kTaTexture, kTaDiffuse, true, kTopModulate,
         kTaTexture},
        {"select tfactor, no texture", kTopSelectArg1, kTaTFactor, kTaTexture, false, kTopSelectArg1,
         kTaTFactor},
        {"blend texture alpha, no texture", kTopBlendTextureAlpha, kTaDiffuse, kTaTFactor, false,
         kTopSelectArg1, kTaCurrent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyInputs k;
        k.device->SetTextureStageState(0, TSS::ColorOp, c.colorOp);
        k.device->SetTextureStageState(0, TSS::ColorArg1, c.colorArg1);
        k.device->SetTextureStageState(0, TSS::ColorArg2, c.colorArg2);
        k.in.textureBound[0] = c.textured;
        FfKey key = k.Key();
        EXPECT_EQ(key.stages[0].colorOp, c.wantOp);
        EXPECT_EQ(key.stages[0].colorArg1, c.wantArg1);
        EXPECT_EQ(key.stages[0].textured, c.textured ? 1 : 0);
    }
}

TEST(GfxFfShader, GeneratedTextCarriesTheConventions)
{
    KeyInputs k;
    k.device->SetRenderState(RS::Lighting, 0);
    k.in.textureBound[0] = true;
    // Generated twice from equal keys: the text must depend on the key alone.
    FfSource a = GenerateFfShader(k.Key());
    FfSource b = GenerateFfShader(k.Key());
    EXPECT_EQ(a.vertex, b.vertex);
    EXPECT_EQ(a.fragment, b.fragment);
    // Half-pixel rule, top-row-first storage, z from [0, w] to [-w, w], world clip planes.
    EXPECT_NE(a.vertex.find("p.x += p.w * u_fixup.x;"), std::string::npos);
    EXPECT_NE(a.vertex.find("p.y -= p.w * u_fixup.y;"), std::string::npos);
    EXPECT_NE(a.vertex.find("p.y = -p.y;"), std::string::npos);
    EXPECT_NE(a.vertex.find("p.z = 2.0 * p.z - p.w;"), std::string::npos);
    EXPECT_EQ(a.vertex.find("gl_ClipDistance"), std::string::npos) << "no plane in use, none written";
    // The value is a bit mask: 4 is bit 2, so plane 2 is in use and plane 3 is not.
    k.device->SetRenderState(RS::ClipPlaneEnable, 4);
    const std::string clipped = GenerateFfShader(k.Key()).vertex;
    EXPECT_NE(clipped.find("gl_ClipDistance[2] = dot(wpos, u_clipPlane[2]);"), std::string::npos);
    EXPECT_EQ(clipped.find("gl_ClipDistance[3]"), std::string::npos) << "none past the last plane in use";
    // Overrides the mask: plane 5 is written although the mask still names only plane 2.
    k.in.allClipPlanes = true;
    EXPECT_NE(GenerateFfShader(k.Key()).vertex.find("gl_ClipDistance[5] = dot(wpos, u_clipPlane[5]);"),
              std::string::npos)
        << "the general program writes all six";
    // Puts the clip settings back, so the program generated further down differs only by the
    // texture transform and the alpha test.
    k.in.allClipPlanes = false;
    k.device->SetRenderState(RS::ClipPlaneEnable, 0);
    EXPECT_EQ(Count(a.fragment, "uniform sampler2D"), 1u);
    EXPECT_EQ(a.vertex.find("u_texMatrix[0] *"), std::string::npos) << "no transform unless flagged";
    EXPECT_EQ(a.fragment.find("discard"), std::string::npos);

    // With two coordinates the text fills the third with 1.0, so that the third column of the
    // matrix can act as a move in texture space.
    k.device->SetTextureStageState(0, TSS::TextureTransformFlags, kTtffCount2);
    k.device->SetRenderState(RS::AlphaTestEnable, 1);
    k.device->SetRenderState(RS::AlphaFunc, kCmpGreaterEqual);
    FfSource c = GenerateFfShader(k.Key());
    EXPECT_NE(c.vertex.find("v_tex0 = u_texMatrix[0] * vec4(a_tex0.xy, 1.0, 0.0);"), std::string::npos);
    EXPECT_NE(c.fragment.find("discard"), std::string::npos);
    EXPECT_NE(c.fragment.find("a >= r"), std::string::npos);
}

TEST(GfxFfShader, LightingTextPerLightType)
{
    KeyInputs k;
    // One light of each type, in a fixed order, so that a light's index in the text tells its
    // type: 0 is the point light, 1 the spot, 2 the directional one.
    k.in.hasNormal = true;
    k.in.lightCount = 3;
    k.in.lightTypes[0] = static_cast<uint8_t>(LightType::Point);
    k.in.lightTypes[1] = static_cast<uint8_t>(LightType::Spot);
    k.in.lightTypes[2] = static_cast<uint8_t>(LightType::Directional);
    // Takes the diffuse colour from the material although the layout has a vertex colour, which
    // gives the first of the three cases checked here.
    k.device->SetRenderState(RS::DiffuseMaterialSource, kMcsMaterial);
    FfKey key = k.Key();
    ASSERT_EQ(key.lighting, 1);
    EXPECT_EQ(key.lightCount, 3);
    FfSource s = GenerateFfShader(key);
    // One sum per light, whatever its type, while the cone term appears just for the spot light.
    EXPECT_EQ(Count(s.vertex, "dif += u_lightDiffuse["), 3u);
    EXPECT_EQ(Count(s.vertex, "float rho"), 1u) << "one spot light";
    EXPECT_NE(s.vertex.find("l = -u_lightDirection[2];"), std::string::npos);
    EXPECT_NE(s.vertex.find("vec4 dm = u_matDiffuse;"), std::string::npos);
    EXPECT_EQ(s.vertex.find("normalize(n)"), std::string::npos) << "normals are not renormalised by default";

    // The colour-vertex rule: a diffuse source of COLOR1 reads the vertex colour only when there is one.
    k.device->SetRenderState(RS::DiffuseMaterialSource, kMcsColor1);
    EXPECT_NE(GenerateFfShader(k.Key()).vertex.find("vec4 dm = a_diffuse;"), std::string::npos);
    // With the vertex colour gone and the state still asking for it, the key itself must fall back
    // to the material, so the program does not read an attribute that is not there.
    k.in.hasDiffuse = false;
    EXPECT_EQ(k.Key().diffuseSource, kMcsMaterial);
    k.device->SetRenderState(RS::NormalizeNormals, 1);
    EXPECT_NE(GenerateFfShader(k.Key()).vertex.find("n = normalize(n);"), std::string::npos);
}

} // namespace
} // namespace gfx::test
