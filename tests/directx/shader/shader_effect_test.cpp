// cDirectXShaderEffect on the recording device: the technique chosen by the
// light count, the pass loop, the state a loop leaves behind, textures (a
// missing one binds black) and the effect resource types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/shader/directx_shader_effect.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"

namespace
{

// An effect whose first technique is "Default", followed by the named ones.
std::string EffectText(const std::vector<std::string>& techniques, const std::string& passBody = "")
{
    // The "Default" technique comes first, and passBody lands right after its fs line, so extra
    // state or annotations extend that pass and none of the named ones. The light arrays are
    // declared without a default, and the light test expects zeros in entries that no draw has
    // set.
    std::string text = "glfx 1\n"
                       "param float4x4 g_mWorldViewProj\n"
                       "param float4 g_cColor = 1 1 1 1\n"
                       "param texture g_Texture0\n"
                       "param float4x4 g_TextureOffset0 = identity\n"
                       "param float4 g_vLightPos[4]\n"
                       "param float4 g_vLightColor[4]\n"
                       "technique Default\n  pass\n    vs main\n    fs main\n" +
                       passBody;
    for (const std::string& name : techniques)
    {
        text += "technique " + name + "\n  pass\n    vs main\n    fs main\n";
    }
    text += "glsl main\nvoid main() {}\nend\n";
    return text;
}

// Technique handles count from 1, so handle 1 is techniques[0]. The effect needs a current
// technique first: a handle of 0 would wrap to a huge index.
std::string TechniqueName(cDirectXShaderEffect& effect)
{
    const int handle = effect.GetEffect()->GetCurrentTechnique();
    return effect.GetEffect()->Desc().techniques[static_cast<size_t>(handle) - 1].name;
}

std::unique_ptr<cDirectXShaderEffect> Make(const std::string& text)
{
    // The stream is gone when this returns, while the effect lives on, so nothing may read from
    // the stream after the constructor.
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    return std::make_unique<cDirectXShaderEffect>(stream, "test");
}

gfx::Ref<gfx::Texture> MakeTexture(uint32_t argb)
{
    gfx::Ref<gfx::Texture> texture;
    EXPECT_TRUE(gfx::Succeeded(
        gDeviceBlock.Device->CreateTexture(2, 2, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, texture)));
    gfx::LockedRect locked;
    EXPECT_TRUE(gfx::Succeeded(texture->LockRect(0, locked, 0)));
    // Two rows of two 4-byte texels are written as one run of 16 bytes, which relies on a pitch of
    // 8.
    for (int i = 0; i < 4; ++i)
    {
        static_cast<uint32_t*>(locked.bits)[i] = argb;
    }
    texture->UnlockRect(0);
    return texture;
}

class ShaderEffectTest : public renderer_test::RendererTest
{
protected:
    void SetUp() override
    {
        graphics = Created(Windowed(64, 64));
        // A fatal failure in SetUp keeps the test body from running, so the tests use graphics
        // without checking it.
        ASSERT_NE(graphics, nullptr);
        for (int i = 0; i < kMaxLights; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Each component gets its own nonzero value, so a copied light can be told from an
                // unset one and from its neighbours. Light 0 has position 10 to 13 and colour 100
                // to 103, light 1 has 20 to 23 and 200 to 203.
                gDeviceBlock.LightPositions[i][k] = static_cast<float>(10 * (i + 1) + k);
                gDeviceBlock.LightColors[i][k] = static_cast<float>(100 * (i + 1) + k);
            }
        }
    }

    cDirectXGraphics* graphics = nullptr;
};

TEST_F(ShaderEffectTest, TechniqueFollowsTheEnabledLightCount)
{
    const std::vector<std::string> all = {"RenderNoLight", "RenderLight1", "RenderLight2", "RenderLight3",
                                          "RenderLight4"};
    struct Case
    {
        std::vector<std::string> techniques;
        bool lighting;
        int lights;
        const char* expected;
        int arraysSet;
    };
    // The choice goes down from the light count to the nearest technique present, never up: 3
    // lights with only RenderNoLight and RenderLight1 give RenderLight1, while 1 light with only
    // RenderLight3 gives Default. Counts above 4 act as 4. With lighting off the count is ignored.
    // arraysSet follows the chosen technique and not the enabled lights, so the first case fills
    // one entry although three lights are on.
    const Case cases[] = {
        {{"RenderNoLight", "RenderLight1"}, true, 3, "RenderLight1", 1},
        {all, true, 0, "RenderNoLight", 0},
        {all, true, 1, "RenderLight1", 1},
        {all, true, 2, "RenderLight2", 2},
        {all, true, 3, "RenderLight3", 3},
        {all, true, 4, "RenderLight4", 4},
        {all, true, 7, "RenderLight4", 4},
        {{"RenderLight1", "RenderLight2"}, true, 0, "Default", 0},
        {{"RenderLight3"}, true, 1, "Default", 0},
        {all, false, 3, "Default", 0},
        {{}, true, 2, "Default", 0},
    };
    for (const Case& c : cases)
    {
        // A fresh effect for each case starts its light arrays at zero, so values from the case
        // before cannot pass for ones set now.
        std::unique_ptr<cDirectXShaderEffect> effect = Make(EffectText(c.techniques));
        ASSERT_NE(effect->GetEffect(), nullptr);
        graphics->SetLighting(c.lighting);
        gDeviceBlock.EnabledLightCount = c.lights;
        // The technique and the light parameters are settled here, without a pass having begun.
        effect->PrepareDraw();
        const std::string label = std::string(c.expected) + " with " + std::to_string(c.lights) + " lights";
        EXPECT_EQ(TechniqueName(*effect), c.expected) << label;
        gfx::Effect* runtime = effect->GetEffect();
        const std::vector<float>& positions = *runtime->GetValue(runtime->GetParameterByName("g_vLightPos"));
        const std::vector<float>& colors = *runtime->GetValue(runtime->GetParameterByName("g_vLightColor"));
        for (int i = 0; i < kMaxLights; ++i)
        {
            const bool set = i < c.arraysSet;
            // The arrays are flat, four floats to a light. For light 2 this reads element 8, which
            // is 30 when set, and the colour check reads element 11, which is 302 + 1 = 303. The
            // effect text declares four entries, so kMaxLights must not exceed 4.
            EXPECT_EQ(positions[static_cast<size_t>(i) * 4], set ? gDeviceBlock.LightPositions[i][0] : 0.0f)
                << label;
            EXPECT_EQ(colors[static_cast<size_t>(i) * 4 + 3], set ? gDeviceBlock.LightColors[i][3] : 0.0f)
                << label;
        }
    }
}

TEST_F(ShaderEffectTest, PassLoopRunsEachPassThenEndsAndRestoresTheState)
{
    const std::string text =
        "glfx 1\nparam texture g_Texture0\n"
        "technique Two\n"
        "  pass a\n    vs main\n    fs main\n    state AlphaBlendEnable=true CullMode=None\n"
        "  pass b\n    vs main\n    fs main\n    state ZWriteEnable=false\n"
        "    annotation float fScaleX = 0.5\n"
        "glsl main\nvoid main() {}\nend\n";
    std::unique_ptr<cDirectXShaderEffect> effect = Make(text);
    ASSERT_NE(effect->GetEffect(), nullptr);
    EXPECT_EQ(effect->GetPassCount(), 2u);
    float scale = 0;
    // The annotation belongs to pass b, index 1. Asking pass a for it gives an invalid handle, not
    // the other pass's value.
    EXPECT_TRUE(effect->GetPassAnnotation(1, "fScaleX").GetFloat(scale));
    EXPECT_EQ(scale, 0.5f);
    EXPECT_FALSE(effect->GetPassAnnotation(0, "fScaleX").IsValid());

    gfx::Device* device = gDeviceBlock.Device;
    // Each starting value differs from what the passes set, so both the change and the restoring
    // show. CullMode, for example, goes from 3 to 1 and back.
    device->SetRenderState(gfx::RS::AlphaBlendEnable, 0);
    device->SetRenderState(gfx::RS::CullMode, 3);
    device->SetRenderState(gfx::RS::ZWriteEnable, 1);
    gfx::Ref<gfx::Texture> before = MakeTexture(0xFF112233u);
    device->SetTexture(0, before.Get());

    // The first call begins the effect and applies pass a, the second moves on to pass b, and the
    // third finds no pass left, ends the effect and returns false. A caller that loops until false
    // therefore needs no End of its own.
    EXPECT_TRUE(effect->NextPass());
    EXPECT_EQ(device->GetRenderState(gfx::RS::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), 1u);
    EXPECT_NE(device->GetUserProgram(), nullptr);
    EXPECT_TRUE(effect->NextPass());
    EXPECT_EQ(device->GetRenderState(gfx::RS::ZWriteEnable), 0u);
    EXPECT_FALSE(effect->NextPass());
    EXPECT_FALSE(effect->GetEffect()->IsBegun());
    EXPECT_EQ(device->GetRenderState(gfx::RS::AlphaBlendEnable), 0u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), 3u);
    EXPECT_EQ(device->GetRenderState(gfx::RS::ZWriteEnable), 1u);
    // Restoring covers the texture stage and the program as well as the render states.
    EXPECT_EQ(device->GetTexture(0), before.Get());
    EXPECT_EQ(device->GetUserProgram(), nullptr);

    // A new loop starts after the false; End leaves one early, restoring too.
    EXPECT_TRUE(effect->NextPass());
    // Only pass a sets CullMode, so the value 1 shows that the new loop began at the first pass.
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), 1u);
    EXPECT_TRUE(effect->End());
    EXPECT_EQ(device->GetRenderState(gfx::RS::CullMode), 3u);
    EXPECT_EQ(device->GetUserProgram(), nullptr);
    // Two passes followed by false prove that End also reset the position. Had the loop resumed at
    // pass b, the second call would already return false.
    EXPECT_TRUE(effect->NextPass());
    EXPECT_TRUE(effect->NextPass());
    EXPECT_FALSE(effect->NextPass());
}

TEST_F(ShaderEffectTest, TexturesReachTheDeviceAndAMissingOneIsBlack)
{
    std::unique_ptr<cDirectXShaderEffect> effect = Make(EffectText({}));
    ASSERT_NE(effect->GetEffect(), nullptr);
    gfx::Device* device = gDeviceBlock.Device;
    cDirectXTexture first;
    first.texture = MakeTexture(0xFFFF0000u);
    // One changed matrix element is enough to recognise this texture's matrix in g_TextureOffset0,
    // whose default is identity with 1 in that place.
    first.textureMatrix._11 = 0.5f;
    cDirectXTexture second;
    second.texture = MakeTexture(0xFF00FF00u);
    // Its texture reference stays null, which stands for a texture that failed to load.
    cDirectXTexture empty;

    effect->SetTexture(0, &first);
    ASSERT_TRUE(effect->NextPass());
    EXPECT_EQ(device->GetTexture(0), first.texture.Get());
    gfx::Effect* runtime = effect->GetEffect();
    EXPECT_EQ((*runtime->GetValue(runtime->GetParameterByName("g_TextureOffset0")))[0], 0.5f);
    // Set after the pass began, as the emitters do: it reaches the draw.
    effect->SetTexture(0, &second);
    EXPECT_EQ(device->GetTexture(0), second.texture.Get());
    effect->End();

    // Index 2 on an effect with only g_Texture0 changes nothing.
    effect->SetTexture(2, &first);
    EXPECT_EQ(runtime->GetTexture(runtime->GetParameterByName("g_Texture0")), second.texture.Get());

    // No texture, or one that failed to load: black, not the earlier draw's.
    for (cDirectXTexture* missing : {static_cast<cDirectXTexture*>(nullptr), &empty})
    {
        // A real texture is set first, so that a call which merely ignored the missing one would
        // leave this one bound and fail the check below.
        effect->SetTexture(0, &second);
        effect->SetTexture(0, missing);
        ASSERT_TRUE(effect->NextPass());
        gfx::Texture* bound = device->GetTexture(0);
        ASSERT_NE(bound, nullptr);
        EXPECT_NE(bound, second.texture.Get());
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(bound->ReadLevel0Argb(pixels));
        EXPECT_EQ(pixels, std::vector<uint32_t>{0xFF000000u});
        effect->End();
    }

    // The colour reaches the parameter at once, in red, green, blue, alpha order, with no pass
    // running.
    effect->SetColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(*runtime->GetValue(runtime->GetParameterByName("g_cColor")),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ShaderEffectTest, MatricesComeFromTheDeviceBlock)
{
    std::unique_ptr<cDirectXShaderEffect> effect = Make(EffectText({}));
    gDeviceBlock.WorldViewProjectionMatrix = Matrix4();
    // _41 is row 4, column 1, so it lands at (4 - 1) * 4 + 0 = 12 in the flat value. A transposed
    // copy would put the 7 at index 3.
    gDeviceBlock.WorldViewProjectionMatrix._41 = 7.0f;
    effect->PrepareDraw();
    gfx::Effect* runtime = effect->GetEffect();
    EXPECT_EQ((*runtime->GetValue(runtime->GetParameterByName("g_mWorldViewProj")))[12], 7.0f);
    EXPECT_TRUE(effect->GetParameter("g_vLightPos").IsValid());
    // An undeclared name gives an invalid parameter, which callers can test before setting
    // anything.
    EXPECT_FALSE(effect->GetParameter("g_Bones").IsValid());
}

TEST_F(ShaderEffectTest, EffectsThatDoNotBuildDrawNothing)
{
    // The first text lacks the "glfx 1" header. The second has it, but its pass names no programs.
    const std::string texts[] = {"float4x4 g_mWorld; technique T { pass P { } }",
                                 "glfx 1\ntechnique T\n  pass\n"};
    for (const std::string& text : texts)
    {
        std::unique_ptr<cDirectXShaderEffect> effect = Make(text);
        EXPECT_EQ(effect->GetEffect(), nullptr);
        EXPECT_FALSE(effect->NextPass());
        EXPECT_EQ(effect->GetPassCount(), 0u);
        cDirectXTexture texture;
        // Setters on an effect that did not build must do nothing, and End still returns true with
        // no loop begun, so drawing code can run its usual sequence without checking first.
        effect->SetTexture(0, &texture);
        effect->SetColor(1, 1, 1, 1);
        EXPECT_TRUE(effect->End());
    }
}

TEST_F(ShaderEffectTest, EffectsJoinTheDeviceResourceList)
{
    std::unique_ptr<cDirectXShaderEffect> effect = Make(EffectText({}));
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.Contains(effect.get()));
    // The address is kept only to search the list and is never dereferenced once the effect is
    // gone. An entry left behind would be a dangling pointer in the device's list.
    cDirectXShaderEffect* raw = effect.get();
    effect.reset();
    EXPECT_FALSE(gDeviceBlock.DeviceResourceList.Contains(raw));
}

// The caller owns the registered resource that comes back, and has to unregister it before
// deleting it.
cResource* MakeResource(cResource* (*factory)(const std::string&, const ResourceSource&),
                        const std::string& name, const std::string& text)
{
    cMemoryStream* stream = new cMemoryStream(text.data(), static_cast<uint32_t>(text.size()));
    cResource* resource = factory(name, ResourceSource(stream, ""));
    resource->Register();
    return resource;
}

TEST_F(ShaderEffectTest, EffectResourceTypes)
{
    cResource* real = MakeResource(&NewResourceEffect, "fx_real", EffectText({"RenderNoLight"}));
    cResource* fallback = MakeResource(&NewResourceNullEffect, "fx_fallback", EffectText({}));
    cResource* glsl = MakeResource(&NewResourceGlsl, "shader_glsl", "void main() {}");
    // The real and the fallback effect share the type name "fx", so the name alone does not tell
    // whether a resource can supply an effect.
    EXPECT_EQ(real->GetTypeName(), "fx");
    EXPECT_EQ(fallback->GetTypeName(), "fx");
    EXPECT_EQ(glsl->GetTypeName(), "glsl");
    {
        // The handles live in their own scope because the checks after it depend on their release:
        // once the last handle to fx_real goes, the resource unloads and drops its effect.
        EffectHandle handle;
        handle.Set("fx_real");
        ASSERT_TRUE(handle);
        ASSERT_NE(handle->GetEffect(), nullptr);
        EXPECT_NE(handle->GetEffect()->GetEffect(), nullptr);
        EffectHandle none;
        none.Set("fx_fallback");
        // The name is registered, yet the handle stays empty, as it does for the glsl resource.
        // Loading either one directly still succeeds, so an empty handle here does not mean a
        // failed load.
        EXPECT_FALSE(none);
        none.Set("shader_glsl");
        EXPECT_FALSE(none);
        EXPECT_TRUE(fallback->Load());
        EXPECT_TRUE(glsl->Load());
    }
    EXPECT_FALSE(real->IsLoaded());
    EXPECT_EQ(static_cast<cResourceEffect*>(real)->GetEffect(), nullptr);
    for (cResource* resource : {real, fallback, glsl})
    {
        // Unregistering comes first, so that the registry never holds a deleted resource.
        resource->Unregister();
        delete resource;
    }
}

} // namespace
