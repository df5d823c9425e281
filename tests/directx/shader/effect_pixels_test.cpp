// Every shipped effect draws what its fixed-function equivalent draws, within
// 2 per channel, on a small GL device: the same textured quad, once through
// texture stages and once through the effect.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/gfx/effect/effect_runtime.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

using namespace gfx;
using namespace gfx::test;

namespace
{

// Side of the square render target in pixels. The quads span 0 to 64, so a texel of the 8 x 8
// texture covers 8 x 8 pixels and a colour quadrant 32 x 32.
constexpr uint32_t kSize = 64;

// Returns the whole effect source. A file that cannot be opened gives an empty string here, not an
// error.
std::string ReadEffect(const std::string& name)
{
    std::ifstream file(std::string(EFFECT_DATA_DIR) + "/" + name + ".fx", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Maps a colour byte to 0..1: 0xCC is 204 / 255 = 0.8.
float Unit(uint32_t value)
{
    return static_cast<float>(value) / 255.0f;
}

// Selects the vertex layout. Coloured vertices carry a diffuse colour of their own, which a stage
// that modulates by DIFFUSE needs; Textured ones have position and texture coordinates only.
enum class Vertices
{
    Textured,
    Coloured,
};

// Pairs an effect with the texture stages that should give the same picture. Stage 0 yields
// texture x argument 2, and stage 1 can multiply that by the constant colour, so
// "default_color_attr" stands for texture x vertex colour x constant.
struct Case
{
    const char* effect;
    Vertices vertices;
    // Stage 0 argument 2 (TFACTOR or DIFFUSE); stage 1 modulates by TFACTOR.
    uint32_t stage0Arg2;
    bool stage1TFactor;
    bool blend; // device blending set by the caller (the post effects set their own)
};

class EffectPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeGlDevice(kSize, kSize);
        // Skipping or failing in SetUp keeps the test body from running, so the tests can use the
        // device without checking it.
        if (!device)
        {
            if (AllowNoGl())
            {
                GTEST_SKIP() << "no GL context (GFX_ALLOW_NO_GL=1)";
            }
            FAIL() << "a GL 3.3 core context is required";
        }
        ScreenCamera(*device, kSize, kSize);
        // Lighting stays off except where the lighting test turns it on for its reference draw.
        // Depth stays off throughout, so quads drawn again at the same depth are not rejected.
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::ZEnable, 0);
        // Point sampling with clamping keeps the quadrants sharp. Blended texels along their
        // borders would have alphas in between, which the alpha test cases do not expect.
        device->SetSamplerState(0, SAMP::MinFilter, kFilterPoint);
        device->SetSamplerState(0, SAMP::MagFilter, kFilterPoint);
        device->SetSamplerState(0, SAMP::AddressU, kAddressClamp);
        device->SetSamplerState(0, SAMP::AddressV, kAddressClamp);
        // Four quadrants of distinct colours and alphas.
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, locked, 0), Result::Ok);
        // Packed as alpha, red, green, blue, in the order top left, top right, bottom left, bottom
        // right. The alphas FF, 80, 40 and C0 are the ones the alpha test table counts on.
        const uint32_t colours[4] = {0xFFFF8000u, 0x8000FF40u, 0x404020FFu, 0xC0FFFFFFu};
        for (uint32_t y = 0; y < 8; ++y)
        {
            for (uint32_t x = 0; x < 8; ++x)
            {
                // x / 4 and y / 4 are 0 or 1, so the texel x = 5, y = 2 takes colour 1 + 2 x 0 =
                // 1, the top right one. The indexing relies on rows lying 8 texels apart.
                static_cast<uint32_t*>(locked.bits)[y * 8 + x] = colours[(x / 4) + 2 * (y / 4)];
            }
        }
        texture->UnlockRect(0);
        // Opens the scene for the whole test; TearDown closes it, so the tests draw straight away.
        device->BeginScene();
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that skipped or failed, and then there is no device.
        if (device)
        {
            device->EndScene();
        }
    }

    // Covers the whole target at depth 0.5. The coloured corners all differ, so the comparison
    // also takes in how the colour and its alpha are interpolated between them.
    void Quad(Vertices kind)
    {
        if (kind == Vertices::Textured)
        {
            DrawList(*device, TexQuad(0, 0, kSize, kSize, 0.5f), kFvfTex);
        }
        else
        {
            std::vector<VtxColTex> quad = QuadCw<VtxColTex>(
                {0, 0, 0.5f, 0xFF80C0FFu, 0, 0}, {kSize, 0, 0.5f, 0xC0FFFFFFu, 1, 0},
                {0, kSize, 0.5f, 0x80FF8040u, 0, 1}, {kSize, kSize, 0.5f, 0xFF4080FFu, 1, 1});
            DrawList(*device, quad, kFvfColTex);
        }
    }

    // Clears the colour only, which is enough with depth testing off. The opaque 0xFF306090 also
    // serves as a marker: a pixel that still has it was not drawn.
    void Background() { device->Clear(kClearTarget, 0xFF306090u, 1.0f, 0); }

    // Declared before the texture, so that the fixture releases its texture reference first and
    // its device reference last.
    Ref<Device> device;
    Ref<Texture> texture;
};

TEST_F(EffectPixels, ShippedEffectsMatchTheirFixedFunctionDraws)
{
    const Case cases[] = {
        {"default", Vertices::Textured, kTaTFactor, false, true},
        {"default_color", Vertices::Coloured, kTaDiffuse, false, true},
        {"default_color_attr", Vertices::Coloured, kTaDiffuse, true, true},
        {"pe_default", Vertices::Textured, kTaTFactor, false, false},
        {"pe_motionblur", Vertices::Textured, kTaTFactor, false, false},
    };
    // A colour exact in 8 bits, so TFACTOR and the float agree.
    const uint32_t colour = 0xBFCC9966u;
    // The same colour in the order red, green, blue, alpha: the leading BF of the packed value
    // moves to the end.
    const float colourFloats[4] = {Unit(0xCC), Unit(0x99), Unit(0x66), Unit(0xBF)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        std::string errors;
        std::unique_ptr<Effect> effect = Effect::Create(device.Get(), ReadEffect(c.effect), c.effect, errors);
        ASSERT_NE(effect, nullptr) << errors;

        // The blending the callers set (the post effects set their own).
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        // With these factors the background shows through: where the texture alpha is FF, the
        // constant's alpha BF gives about 0.75 of the drawn colour and 0.25 of what was there.
        // That is why the target is cleared again before the effect draws.
        device->SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
        device->SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
        device->SetRenderState(RS::TextureFactor, colour);

        // Fixed function.
        Background();
        device->SetTexture(0, texture.Get());
        // Stage 0 multiplies the texture by the chosen argument, in colour and alpha alike. With
        // TFACTOR the top left red is FF x CC = CC before blending.
        device->SetTextureStageState(0, TSS::ColorOp, kTopModulate);
        device->SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::ColorArg2, c.stage0Arg2);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::AlphaArg2, c.stage0Arg2);
        // CURRENT is the result of stage 0, so this stage multiplies texture x vertex colour by
        // the constant as well.
        if (c.stage1TFactor)
        {
            device->SetTextureStageState(1, TSS::ColorOp, kTopModulate);
            device->SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
            device->SetTextureStageState(1, TSS::ColorArg2, kTaTFactor);
            device->SetTextureStageState(1, TSS::AlphaOp, kTopModulate);
            device->SetTextureStageState(1, TSS::AlphaArg1, kTaCurrent);
            device->SetTextureStageState(1, TSS::AlphaArg2, kTaTFactor);
        }
        Quad(c.vertices);
        // The reference has to be read back now, because the effect's run clears and redraws the
        // same target.
        const Image expected = ReadBack(*device);
        // Turns stage 1 off again, so that it does not carry over into the next case, which may
        // use stage 0 alone.
        device->SetTextureStageState(1, TSS::ColorOp, kTopDisable);
        device->SetTextureStageState(1, TSS::AlphaOp, kTopDisable);
        // Unbound so that the effect can get its texture only through its own parameter.
        device->SetTexture(0, nullptr);

        // The effect.
        Background();
        // The effect takes its transform from a parameter. This one maps pixels to clip space with
        // y down: (0, 0) goes to (-1, 1), (64, 64) to (1, -1), and the depth 0.5 stays 0.5.
        effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                          OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1));
        effect->SetTexture(effect->GetParameterByName("g_Texture0"), texture.Get());
        effect->SetVector(effect->GetParameterByName("g_cColor"), colourFloats);
        uint32_t passes = 0;
        // Begin reports how many passes the technique has. Each one is selected with Pass before
        // its quad is drawn, and End closes the run before the picture is read.
        ASSERT_TRUE(effect->Begin(passes));
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            ASSERT_TRUE(effect->Pass(pass));
            Quad(c.vertices);
        }
        effect->End();
        const Image actual = ReadBack(*device);

        const Comparison result = CompareImages(actual, expected, 2, false);
        EXPECT_EQ(result.badPixels, 0u)
            << "max delta " << result.maxDelta << " first at " << result.firstBadX << "," << result.firstBadY;
        // Two untouched backgrounds would also compare equal, so one pixel has to prove that the
        // effect drew something.
        EXPECT_NE(actual.At(8, 8), 0xFF306090u);
    }
}

// Eight floats in the order the vertex format below names them: position, normal, one pair of
// texture coordinates. Moving a field would make the device read the wrong values.
struct VtxNormalTex
{
    float x, y, z, nx, ny, nz, u, v;
};

TEST_F(EffectPixels, DefaultLitTechniquesMatchFixedFunctionPointLights)
{
    const float colourFloats[4] = {Unit(0x80), Unit(0x60), Unit(0x40), Unit(0xFF)};
    // The lights stand at negative z, on the side the quad's normal (0, 0, -1) faces; from behind
    // they would add nothing. The two empty rows fill the arrays and are never passed on.
    const float lightPositions[4][4] = {{8, 8, -40, 1}, {60, 50, -20, 1}, {}, {}};
    const float lightColours[4][4] = {{0.5f, 0.25f, 0.125f, 1}, {0.25f, 0.5f, 0.75f, 1}, {}, {}};
    std::vector<VtxNormalTex> quad =
        QuadCw<VtxNormalTex>({0, 0, 0.5f, 0, 0, -1, 0, 0}, {kSize, 0, 0.5f, 0, 0, -1, 1, 0},
                             {0, kSize, 0.5f, 0, 0, -1, 0, 1}, {kSize, kSize, 0.5f, 0, 0, -1, 1, 1});
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    // The count selects both the number of fixed-function lights and the technique, RenderLight1
    // or RenderLight2.
    for (int lights = 1; lights <= 2; ++lights)
    {
        SCOPED_TRACE(lights);
        std::string errors;
        std::unique_ptr<Effect> effect =
            Effect::Create(device.Get(), ReadEffect("default"), "default", errors);
        ASSERT_NE(effect, nullptr) << errors;

        // Fixed function: white ambient, the draw colour as material, point
        // lights of range 1000 and constant attenuation 1.
        Background();
        // Without blending the picture holds the lit colour itself, with no background mixed in.
        device->SetRenderState(RS::AlphaBlendEnable, 0);
        device->SetRenderState(RS::Lighting, 1);
        device->SetRenderState(RS::Ambient, 0xFFFFFFFFu);
        // These vertices have no colour of their own, so diffuse and ambient are both taken from
        // the material.
        device->SetRenderState(RS::DiffuseMaterialSource, kMcsMaterial);
        device->SetRenderState(RS::AmbientMaterialSource, kMcsMaterial);
        Material material;
        material.diffuse = {colourFloats[0], colourFloats[1], colourFloats[2], colourFloats[3]};
        // White ambient light times this gives the plain draw colour, and the point lights add to
        // it.
        material.ambient = material.diffuse;
        device->SetMaterial(material);
        for (int i = 0; i < lights; ++i)
        {
            Light light;
            light.type = LightType::Point;
            light.diffuse = {lightColours[i][0], lightColours[i][1], lightColours[i][2], 1};
            light.position = {lightPositions[i][0], lightPositions[i][1], lightPositions[i][2]};
            // Far beyond the quad: its most distant corner is about 89 units from the first light
            // and 81 from the second, so no part is cut off by the range.
            light.range = 1000;
            light.attenuation0 = 1;
            device->SetLight(static_cast<uint32_t>(i), light);
            device->LightEnable(static_cast<uint32_t>(i), true);
        }
        device->SetTexture(0, texture.Get());
        device->SetTextureStageState(0, TSS::ColorOp, kTopModulate);
        device->SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
        // With lighting on, DIFFUSE is the lit colour, so the stage gives texture x light.
        device->SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
        DrawList(*device, quad, fvf);
        const Image expected = ReadBack(*device);
        // Lighting and the lights are switched off again, so that the effect's result has to come
        // from its own parameters, and the next round starts with no light enabled.
        device->SetRenderState(RS::Lighting, 0);
        for (int i = 0; i < lights; ++i)
        {
            device->LightEnable(static_cast<uint32_t>(i), false);
        }
        device->SetTexture(0, nullptr);

        Background();
        // The technique has to be chosen before Begin, which starts the one currently set.
        effect->SetTechnique(effect->GetTechniqueByName("RenderLight" + std::to_string(lights)));
        effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                          OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1));
        // The quad is already given in world coordinates, the same space as the light positions,
        // so the world matrix is the identity.
        effect->SetMatrix(effect->GetParameterByName("g_mWorld"), Matrix::Identity());
        effect->SetTexture(effect->GetParameterByName("g_Texture0"), texture.Get());
        effect->SetVector(effect->GetParameterByName("g_cColor"), colourFloats);
        // The length passed is the number of lights in use, so a run with one light sends one row.
        effect->SetVectorArray(effect->GetParameterByName("g_vLightPos"), lightPositions,
                               static_cast<size_t>(lights));
        effect->SetVectorArray(effect->GetParameterByName("g_vLightColor"), lightColours,
                               static_cast<size_t>(lights));
        uint32_t passes = 0;
        ASSERT_TRUE(effect->Begin(passes));
        ASSERT_TRUE(effect->Pass(0));
        DrawList(*device, quad, fvf);
        effect->End();
        const Image actual = ReadBack(*device);

        // Agreement alone does not prove that light arrived. Unlit, the red at (4, 4) would be FF
        // x 80 = 0x80; the last check asks for more than 0x84, which lies outside the tolerance of
        // 2.
        const Comparison result = CompareImages(actual, expected, 2, false);
        EXPECT_EQ(result.badPixels, 0u)
            << "max delta " << result.maxDelta << " first at " << result.firstBadX << "," << result.firstBadY;
        // Lit: brighter than the unlit texture x colour (red 0xFF x 0x80).
        EXPECT_GT((actual.At(4, 4) >> 16) & 0xFF, 0x84u);
    }
}

TEST_F(EffectPixels, AnEffectWithoutATextureDrawsBlackNotTheLastTexture)
{
    std::string errors;
    std::unique_ptr<Effect> effect = Effect::Create(device.Get(), ReadEffect("default"), "default", errors);
    ASSERT_NE(effect, nullptr) << errors;
    effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                      OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1));
    const int textureParam = effect->GetParameterByName("g_Texture0");
    // The first round draws with the texture, so that there is a last texture to be left over; the
    // second sets none.
    for (Texture* bound : {texture.Get(), static_cast<Texture*>(nullptr)})
    {
        // Clearing and a full-size quad wipe out the round before, so the picture read after the
        // loop is the one drawn without a texture.
        Background();
        effect->SetTexture(textureParam, bound);
        uint32_t passes = 0;
        ASSERT_TRUE(effect->Begin(passes));
        ASSERT_TRUE(effect->Pass(0));
        Quad(Vertices::Textured);
        effect->End();
    }
    const Image image = ReadBack(*device);
    // No tolerance here: every pixel has to be exactly opaque black, neither the background nor a
    // remnant of the texture.
    EXPECT_EQ(CompareImages(image, Image::Filled(kSize, kSize, 0xFF000000u), 0, false).badPixels, 0u);
}

TEST_F(EffectPixels, EveryTechniqueOfEveryShippedEffectCompiles)
{
    for (const char* name : {"default", "default_color", "default_color_attr", "pe_default", "pe_motionblur"})
    {
        SCOPED_TRACE(name);
        std::string errors;
        // Taken before the effect is made, so the difference below counts the programs built by
        // Create itself.
        const GfxStats made = device->GetStats();
        std::unique_ptr<Effect> effect = Effect::Create(device.Get(), ReadEffect(name), name, errors);
        ASSERT_NE(effect, nullptr) << errors;
        EXPECT_TRUE(effect->IsBuilt());
        const GfxStats before = device->GetStats();
        // At least one program per technique has to exist before anything is drawn, which keeps
        // compiling out of the first draw.
        EXPECT_GE(before.programsBuilt - made.programsBuilt, effect->Desc().techniques.size())
            << "built with the effect";
        // Techniques are numbered from 1, so the loop includes the size itself.
        for (int technique = 1; technique <= static_cast<int>(effect->Desc().techniques.size()); ++technique)
        {
            effect->SetTechnique(technique);
            uint32_t passes = 0;
            ASSERT_TRUE(effect->Begin(passes));
            for (uint32_t pass = 0; pass < passes; ++pass)
            {
                ASSERT_TRUE(effect->Pass(pass));
                // The textured quad serves even the effects that are compared with coloured
                // vertices elsewhere, because only the counters are looked at and the picture is
                // never read.
                Quad(Vertices::Textured);
            }
            effect->End();
        }
        // One draw per technique, which holds because each shipped technique has a single pass and
        // Quad makes one draw call.
        EXPECT_EQ(device->GetStats().draws - before.draws, effect->Desc().techniques.size());
        EXPECT_EQ(device->GetStats().programsBuilt, before.programsBuilt) << "the draws build nothing more";
    }
}

// GLSL that parses as glfx but does not compile fails the effect when it is
// made, with the compiler's words, rather than drawing nothing later.
TEST_F(EffectPixels, AnEffectWhoseGlslDoesNotCompileIsNotMade)
{
    struct Broken
    {
        const char* what;
        const char* glsl;
    };
    // Both stages are compiled from the same text, with FX_VERTEX telling them apart. The first
    // case fails in the vertex part. The second has a valid vertex part and assigns an integer to
    // a vec4 in the fragment part, so checking the vertex stage alone would miss it.
    const Broken cases[] = {
        {"an unknown name", "void main()\n{\n#ifdef FX_VERTEX\n    gl_Position = nowhere;\n#else\n"
                            "    fx_FragColor = vec4(1.0);\n#endif\n}\n"},
        {"a fragment stage error only", "void main()\n{\n#ifdef FX_VERTEX\n    gl_Position = fx_Position;\n"
                                        "#else\n    fx_FragColor = 1;\n#endif\n}\n"},
    };
    for (const Broken& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Wraps the GLSL in a minimal effect with one technique T and one pass, whose vertex and
        // fragment stages both use the block "main". The wrapper parses, so the failure comes from
        // the GLSL.
        const std::string text =
            std::string("glfx 1\ntechnique T\n  pass\n    vs main\n    fs main\nglsl main\n") + c.glsl +
            "end\n";
        std::string errors;
        EXPECT_EQ(Effect::Create(device.Get(), text, "broken", errors), nullptr);
        EXPECT_NE(errors.find("failed to compile"), std::string::npos) << errors;
        // The place is given as effect name, technique and pass, with passes counted from 0.
        EXPECT_NE(errors.find("broken/T/0"), std::string::npos) << "names the pass: " << errors;
    }
}

// The device's alpha test keeps or drops what the effect's pixel stage
// writes, exactly as for fixed function.
TEST_F(EffectPixels, TheAlphaTestAppliesToWhatAnEffectDraws)
{
    std::string errors;
    std::unique_ptr<Effect> effect = Effect::Create(device.Get(), ReadEffect("default"), "default", errors);
    ASSERT_NE(effect, nullptr) << errors;
    // White leaves the texture's alpha unchanged in both draws, so the test compares exactly FF,
    // 80, 40 and C0.
    const float white[4] = {1, 1, 1, 1};
    // Without blending a kept pixel replaces the background completely, even where its alpha is
    // low.
    device->SetRenderState(RS::AlphaBlendEnable, 0);
    device->SetRenderState(RS::TextureFactor, 0xFFFFFFFFu);
    struct AlphaTest
    {
        bool test;
        uint32_t func;
        uint32_t reference;
        bool kept[4]; // quadrants of alpha FF, 80, 40, C0
    };
    // GREATER than 80 keeps FF and C0 but drops 80 itself, and LESSEQUAL keeps just the other two.
    // The last row switches the test off: NEVER is then ignored and everything stays.
    const AlphaTest cases[] = {
        {true, kCmpGreater, 0x80, {true, false, false, true}},
        {true, kCmpLessEqual, 0x80, {false, true, true, false}},
        {true, kCmpEqual, 0x40, {false, false, true, false}},
        {true, kCmpNever, 0, {false, false, false, false}},
        {false, kCmpNever, 0, {true, true, true, true}},
    };
    for (const AlphaTest& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "func " << c.func << " ref " << c.reference << " test " << c.test);
        // Set once for both draws, so the reference and the effect go through the same test.
        device->SetRenderState(RS::AlphaTestEnable, c.test ? 1 : 0);
        device->SetRenderState(RS::AlphaFunc, c.func);
        device->SetRenderState(RS::AlphaRef, c.reference);

        Background();
        device->SetTexture(0, texture.Get());
        device->SetTextureStageState(0, TSS::ColorOp, kTopModulate);
        device->SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::ColorArg2, kTaTFactor);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaTFactor);
        Quad(Vertices::Textured);
        const Image expected = ReadBack(*device);
        device->SetTexture(0, nullptr);

        Background();
        effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                          OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1));
        effect->SetTexture(effect->GetParameterByName("g_Texture0"), texture.Get());
        effect->SetVector(effect->GetParameterByName("g_cColor"), white);
        uint32_t passes = 0;
        ASSERT_TRUE(effect->Begin(passes));
        ASSERT_TRUE(effect->Pass(0));
        Quad(Vertices::Textured);
        effect->End();
        const Image actual = ReadBack(*device);

        EXPECT_EQ(CompareImages(actual, expected, 2, false).badPixels, 0u);
        // Centres of the 32-pixel quadrants, in the same order as the texture colours and the kept
        // flags.
        const uint32_t centres[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
        for (int q = 0; q < 4; ++q)
        {
            // Compares two truth values: the pixel has to show the background exactly when its
            // quadrant is dropped. This works because none of the four texture colours equals the
            // background.
            EXPECT_EQ(actual.At(centres[q][0], centres[q][1]) == 0xFF306090u, !c.kept[q]) << "quadrant " << q;
        }
    }
    device->SetRenderState(RS::AlphaTestEnable, 0);
}

} // namespace
