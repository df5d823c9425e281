// The skinned tube, bent by its clip, drawn twice on a small GL device: once
// skinned on the CPU and drawn through fixed function, once left at rest and
// skinned by the "default" effect from "g_Bones". Within 2 per channel the
// two agree, and both differ from the tube at rest. The effect runtime picks
// the skinned program by the bound vertex layout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/shader/directx_shader_effect.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/support/pixel_frame.h"

namespace skinning_test
{
namespace
{

using geometry_test::GeometryTest;

constexpr uint32_t kSize = 64;

// Until the resource bindings give geometries real effects: the part of
// cDirectXShaderEffect a geometry and its controller use.
class ShaderEffectAdapter : public cGeometryEffect
{
public:
    explicit ShaderEffectAdapter(cDirectXShaderEffect& shaderEffect) : effect(shaderEffect) {}

    void SetColor(float red, float green, float blue, float alpha) override
    {
        effect.SetColor(red, green, blue, alpha);
    }
    void SetTexture(uint32_t index, cDirectXTexture* texture) override { effect.SetTexture(index, texture); }
    bool NextPass() override { return effect.NextPass(); }
    bool End() override { return effect.End(); }
    bool SetMatrixArray(const char* name, const Matrix4* matrices, uint32_t count) override
    {
        const EffectParam param = effect.GetParameter(name);
        if (!param.IsValid())
        {
            return false;
        }
        std::vector<gfx::Matrix> converted;
        for (uint32_t i = 0; i < count; ++i)
        {
            converted.push_back(ToDeviceMatrix(matrices[i]));
        }
        return param.SetMatrixArray(converted.data(), converted.size());
    }

private:
    cDirectXShaderEffect& effect;
};

std::string ReadEffect(const std::string& name)
{
    std::ifstream file(std::string(EFFECT_DATA_DIR) + "/" + name + ".fx", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

PlayRequest Request(const char* name)
{
    PlayRequest request;
    request.name = name;
    request.fadeIn = 0.01f;
    request.fadeOut = 0.01f;
    return request;
}

// With lights, the shader picks a lit technique; lights of colour 0 leave
// the unlit colours.
gfx::test::Image DrawFrame(cDirectXGraphics* graphics, cGeometry& geometry, int lights = 0)
{
    PixelFrame frame(graphics, -1.5f, 3.0f, kSize);
    gfx::Device& device = *gDeviceBlock.Device;
    // Smooth sampling of a smooth texture: a rounding difference in a
    // texture coordinate moves a colour by far less than the tolerance.
    device.SetSamplerState(0, gfx::SAMP::MinFilter, gfx::kFilterLinear);
    device.SetSamplerState(0, gfx::SAMP::MagFilter, gfx::kFilterLinear);
    graphics->SetLighting(lights > 0);
    gDeviceBlock.EnabledLightCount = lights;
    std::memset(gDeviceBlock.LightColors, 0, sizeof(gDeviceBlock.LightColors));
    Matrix4 world;
    world.SetTranslation(Vector3(0.5f, -1.2f, 0.0f));
    graphics->SetWorldTransform(world);
    geometry.Draw(1, 1, 1, 1);
    gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
    graphics->EndFrame();
    gDeviceBlock.EnabledLightCount = 0;
    graphics->SetLighting(false);
    return image;
}

// Red across u, green across v, blue constant: every texel differs.
void FillGradient(cDirectXTexture& texture)
{
    ASSERT_TRUE(texture.texture);
    gfx::LockedRect locked;
    ASSERT_EQ(texture.texture->LockRect(0, locked, 0), gfx::Result::Ok);
    for (uint32_t y = 0; y < 8; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < 8; ++x)
        {
            row[x] = 0xFF000000u | ((40u + x * 30u) << 16) | ((40u + y * 30u) << 8) | 0x80u;
        }
    }
    texture.texture->UnlockRect(0);
}

TEST_F(GeometryTest, ShaderSkinnedModelMatchesTheCpuSkinnedOne)
{
    const std::vector<gfx::DisplayMode> modes = {{kSize, kSize, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(kSize, kSize), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    cDirectXTexture* texture = resources.AddTexture("skin");
    FillGradient(*texture);
    const std::string text = ReadEffect("default");
    ASSERT_FALSE(text.empty());
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    cDirectXShaderEffect effect(stream, "default");
    ASSERT_NE(effect.GetEffect(), nullptr);
    ShaderEffectAdapter adapter(effect);
    resources.effects["default"] = &adapter;

    ModelHandle handle = Load(WithBlendData(MakeSkinnedModel("Data\\Textures\\Skin.png", 12, 8)));
    ASSERT_EQ(handle->GetModel()->file.fvf, kModelDeclarationFvf);
    cGeometry cpuSkinned;
    cpuSkinned.SetModel(handle);
    cGeometry shaderSkinned;
    shaderSkinned.SetModel(handle);
    shaderSkinned.SetEffect("default");
    cGeometry atRest;
    atRest.SetModel(handle);
    for (cGeometry* geometry : {&cpuSkinned, &shaderSkinned})
    {
        ASSERT_NE(dynamic_cast<cSkeletalAnimController*>(geometry->GetController()), nullptr);
        geometry->GetController()->Play(0, Request("bend"));
        // Half of the clip: the tip bent by an eighth of a turn.
        geometry->Update(0.5f);
    }

    const gfx::test::Image cpuImage = DrawFrame(graphics, cpuSkinned);
    const gfx::test::Image shaderImage = DrawFrame(graphics, shaderSkinned);
    const gfx::test::Image restImage = DrawFrame(graphics, atRest);
    EXPECT_EQ(shaderSkinned.currentVertexBuffer, &handle->GetModel()->vertexBuffer)
        << "the shader skins the model's own vertices";
    EXPECT_NE(effect.GetEffect()->GetProgram(effect.GetLastTechnique(), 0, true), nullptr)
        << "the draw ran the skinned variant";
    EXPECT_TRUE(gfx::test::ImagesMatch("shader_skinned_tube", shaderImage, cpuImage, 2));
    // Every lit technique has its skinned variant too.
    for (int lights = 1; lights <= 4; ++lights)
    {
        SCOPED_TRACE(lights);
        const gfx::test::Image lit = DrawFrame(graphics, shaderSkinned, lights);
        const std::string technique = "RenderLight" + std::to_string(lights);
        EXPECT_EQ(effect.GetLastTechnique(), effect.GetEffect()->GetTechniqueByName(technique));
        EXPECT_NE(effect.GetEffect()->GetProgram(effect.GetLastTechnique(), 0, true), nullptr);
        EXPECT_TRUE(
            gfx::test::ImagesMatch("shader_skinned_tube_lit" + std::to_string(lights), lit, cpuImage, 2));
    }
    EXPECT_GT(gfx::test::CompareImages(cpuImage, restImage, 2).badPixels, 20u) << "the pose shows";
    // Blend data without bones to drive it (no skeletal clips, so no
    // controller) on an effect nobody gave bones: drawn at rest.
    ModelFileData unanimated = WithBlendData(MakeSkinnedModel("Data\\Textures\\Skin.png", 12, 8));
    unanimated.skeletalClips.clear();
    cMemoryStream freshStream(text.data(), static_cast<uint32_t>(text.size()));
    cDirectXShaderEffect freshEffect(freshStream, "default");
    ShaderEffectAdapter freshAdapter(freshEffect);
    resources.effects["fresh"] = &freshAdapter;
    cGeometry boneless;
    boneless.SetModel(Load(unanimated));
    boneless.SetEffect("fresh");
    ASSERT_EQ(boneless.GetController(), nullptr);
    EXPECT_TRUE(gfx::test::ImagesMatch("shader_boneless_tube", DrawFrame(graphics, boneless), restImage, 2));

    uint32_t covered = 0;
    for (uint32_t pixel : cpuImage.argb)
    {
        covered += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
    }
    EXPECT_GT(covered, 100u) << "the tube is in view";
}

// The pass takes the skinned program exactly while the bound layout has
// blend indices (weights alone skin nothing), and goes back after.
TEST_F(GeometryTest, PassesRunTheSkinnedProgramWhileTheLayoutHasBlendIndices)
{
    Recording();
    gfx::Device* device = gDeviceBlock.Device;
    std::string errors;
    std::unique_ptr<gfx::Effect> effect =
        gfx::Effect::Create(device, ReadEffect("default"), "default", errors);
    ASSERT_NE(effect, nullptr) << errors;
    auto declaration = [&](bool weights, bool indices)
    {
        std::vector<gfx::VertexElement> elements = {{0, 0, gfx::kDeclFloat3, 0, gfx::kUsagePosition, 0}};
        if (weights)
        {
            elements.push_back({0, 12, gfx::kDeclFloat3, 0, gfx::kUsageBlendWeight, 0});
        }
        if (indices)
        {
            elements.push_back({0, 24, gfx::kDeclUByte4, 0, gfx::kUsageBlendIndices, 0});
        }
        elements.push_back(gfx::kDeclEnd);
        gfx::Ref<gfx::VertexLayout> layout;
        EXPECT_EQ(device->CreateVertexDeclaration(elements.data(), layout), gfx::Result::Ok);
        return layout;
    };
    struct Case
    {
        const char* label;
        gfx::Ref<gfx::VertexLayout> layout;
        bool skinned;
    };
    const Case cases[] = {
        {"fvf", device->FvfLayout(0x112), false},
        {"weights and indices", declaration(true, true), true},
        {"weights only", declaration(true, false), false},
        {"indices only", declaration(false, true), true},
        {"fvf again", device->FvfLayout(0x112), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        device->SetVertexDeclaration(c.layout.Get());
        uint32_t passes = 0;
        ASSERT_TRUE(effect->Begin(passes));
        ASSERT_TRUE(effect->Pass(0));
        gfx::UserProgram* program = effect->GetProgram(effect->GetCurrentTechnique(), 0, c.skinned);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(device->GetUserProgram(), program);
        EXPECT_EQ(program->vertexSource.find("#define FX_SKINNED 1") != std::string::npos, c.skinned);
        effect->End();
    }
}

} // namespace
} // namespace skinning_test
