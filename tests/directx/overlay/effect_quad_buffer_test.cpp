// The post-effect chain: its quads and base vertices, unknown names, the
// blend-back of the captured picture and the references it holds.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/overlay/effect_quad_buffer.h"
#include "engine/source/resource/resource.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/support/stand_in_resource.h"

namespace renderer_test
{
namespace
{

// Stands in for a shader effect: it says how many passes it has and records what the chain sets on
// it.
class cFakeEffect : public cStandInResource
{
public:
    cFakeEffect(const std::string& resourceName, int passCount, float scale)
        : cStandInResource(resourceName, ResourceSource(), "fx"), passes(passCount), passScale(scale)
    {
    }

    int passes;
    // Both annotations of every pass; 0: none.
    float passScale;
    // The passes begun in the current run; back to 0 when the run ends.
    int nextPass = 0;
    std::vector<cDirectXTexture*> textures;
    // -1 means that no colour has been set, a value no real alpha takes.
    float alpha = -1.0f;
};

// The effects by name, standing in for the "fx" type.
class cFakeEffects : public cPostEffectAccess
{
public:
    cResource* Acquire(const std::string& name) override
    {
        auto found = effects.find(name);
        if (found == effects.end())
        {
            return nullptr;
        }
        // Each Acquire adds a reference that the caller has to release. The map owns the object,
        // so a test can still read the count after it has dropped to 0.
        AddRefResource(found->second.get());
        return found->second.get();
    }

    int GetPassCount(cResource* effect) override { return Fake(effect).passes; }

    float GetPassAnnotation(cResource* effect, int, const char*, float fallback) override
    {
        // The pass and the annotation's name are ignored. A scale of 0 hands back the caller's
        // fallback, as an effect without the annotation would.
        return Fake(effect).passScale != 0.0f ? Fake(effect).passScale : fallback;
    }

    void SetTexture(cResource* effect, int index, cDirectXTexture* texture) override
    {
        if (index == 0)
        {
            Fake(effect).textures.push_back(texture);
        }
    }

    void SetColor(cResource* effect, float, float, float, float alpha) override
    {
        Fake(effect).alpha = alpha;
    }

    // Answers true once for each pass, then false, and starts over. With two passes a loop sees
    // true, true, false. A caller that left its loop early would make the next run start in the
    // middle.
    bool NextPass(cResource* effect) override
    {
        cFakeEffect& fake = Fake(effect);
        if (fake.nextPass < fake.passes)
        {
            ++fake.nextPass;
            return true;
        }
        fake.nextPass = 0;
        return false;
    }

    void Add(const std::string& name, int passes, float scale)
    {
        // An existing entry is replaced and its object destroyed, so this must happen before a
        // buffer acquires that name.
        effects[name] = std::make_unique<cFakeEffect>(name, passes, scale);
    }

    cFakeEffect& Get(const std::string& name) { return *effects.at(name); }

private:
    // The cast is unchecked, so only resources that came from Acquire may be passed in.
    static cFakeEffect& Fake(cResource* effect) { return *static_cast<cFakeEffect*>(effect); }

    std::map<std::string, std::unique_ptr<cFakeEffect>> effects;
};

class EffectQuadTest : public RendererTest
{
protected:
    void SetUp() override
    {
        effects.Add("half", 2, 0.5f);
        effects.Add("tint", 1, 0.0f);
        // The buffer looks this name up when it is constructed, so the effects must be in place
        // before any buffer is made.
        effects.Add("pe_default", 1, 0.0f);
        SetPostEffectAccess(&effects);
    }

    void TearDown() override
    {
        // The global pointer is cleared before the fixture and its effects are gone.
        SetPostEffectAccess(nullptr);
        RendererTest::TearDown();
    }

    // The base vertices of the draws recorded, in order.
    static std::vector<int32_t> BaseVertices(uint32_t vertexCount)
    {
        std::vector<int32_t> bases;
        for (const gfx::RecordedDraw& draw : Calls().draws)
        {
            // Every draw names the whole buffer's vertex count and starts at index 0; only the
            // base vertex picks the quad.
            EXPECT_EQ(draw.numVertices, vertexCount);
            EXPECT_EQ(draw.primCount, 2u);
            EXPECT_EQ(draw.startIndex, 0u);
            bases.push_back(draw.baseVertex);
        }
        return bases;
    }

    cFakeEffects effects;
};

TEST_F(EffectQuadTest, ChainQuadsReadWhatThePassBeforeWrote)
{
    Created(FullScreen(1024, 768));
    cEffectQuadBuffer buffer;
    EXPECT_EQ(buffer.GetBlendEffect(), &effects.Get("pe_default"));
    // Names are split at commas and the blanks around them dropped. An unknown name is skipped and
    // the effects after it still load.
    buffer.SetEffects("half, missing ,tint");
    ASSERT_EQ(buffer.GetEffects().size(), 2u);
    EXPECT_EQ(buffer.GetEffects()[0], &effects.Get("half"));
    EXPECT_EQ(buffer.GetEffects()[1], &effects.Get("tint"));

    // The half pixel lines texels up with pixels in Direct3D 9, so a width of 512 ends at 511.5.
    // Each pass reads the part the one before wrote: after a scale of 0.5, u ends at 0.5 and v
    // starts at 1 - 0.5. Two passes leave 0.25, so "tint" reads u up to 0.25 and v from 0.75.
    const std::vector<PostQuadVertex> expected = {
        // "half", pass 1: the whole capture into 512 x 384.
        {-0.5f, 0.5f, 0, 0, 1},
        {-0.5f, 384.5f, 0, 0, 0},
        {511.5f, 384.5f, 0, 1, 0},
        {511.5f, 0.5f, 0, 1, 1},
        // pass 2: u up to 0.5, v from 0.5, into 256 x 192.
        {-0.5f, 0.5f, 0, 0, 1},
        {-0.5f, 192.5f, 0, 0, 0.5f},
        {255.5f, 192.5f, 0, 0.5f, 0.5f},
        {255.5f, 0.5f, 0, 0.5f, 1},
        // "tint" keeps the scale.
        {-0.5f, 0.5f, 0, 0, 1},
        {-0.5f, 192.5f, 0, 0, 0.75f},
        {255.5f, 192.5f, 0, 0.25f, 0.75f},
        {255.5f, 0.5f, 0, 0.25f, 1},
        // The final full-screen quad.
        {-0.5f, 0.5f, 0, 0, 1},
        {-0.5f, 768.5f, 0, 0, 0},
        {1023.5f, 768.5f, 0, 1, 0},
        {1023.5f, 0.5f, 0, 1, 1},
    };
    EXPECT_EQ(buffer.GetQuads(), expected);
    EXPECT_EQ(buffer.GetVertexBuffer().count, 16u);
    EXPECT_EQ(effects.Get("half").GetReferenceCount(), 1);
}

TEST_F(EffectQuadTest, EachEffectDrawsItsPassesFromItsOwnCapture)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    cEffectQuadBuffer buffer;
    buffer.SetEffects("half,tint");
    graphics->BeginFrame();
    buffer.BeginCapture();
    // One capture is pushed for each effect, so two effects leave the top at index 1. Draw takes
    // them off from the top: "half" gets index 1, "tint" index 0, and -1 means none are left.
    EXPECT_EQ(graphics->renderTargetTop, 1);
    cDirectXTexture* top = graphics->renderTargets[1];
    cDirectXTexture* below = graphics->renderTargets[0];
    Calls().Clear();
    buffer.Draw();
    // "half" draws quads 0 and 4, "tint" quad 8. The full-screen quad at 12 is in the buffer, but
    // Draw leaves it to DrawBlended.
    EXPECT_EQ(BaseVertices(16), (std::vector<int32_t>{0, 4, 8}));
    // One entry for two passes: the texture is set once for each effect, not for each pass.
    EXPECT_EQ(effects.Get("half").textures, std::vector<cDirectXTexture*>{top});
    EXPECT_EQ(effects.Get("tint").textures, std::vector<cDirectXTexture*>{below});
    EXPECT_EQ(graphics->renderTargetTop, -1);
    graphics->EndFrame();

    // Without captures the chain stops at the first effect.
    graphics->BeginFrame();
    Calls().Clear();
    buffer.Draw();
    EXPECT_TRUE(Calls().draws.empty());
    graphics->EndFrame();
}

TEST_F(EffectQuadTest, BlendedDrawPutsTheCaptureBackOverTheResult)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    // Replaces the one-pass default before the buffer acquires it, to show that every blend pass
    // is drawn.
    effects.Add("pe_default", 2, 0.0f);
    cEffectQuadBuffer buffer;
    buffer.SetEffects("tint");
    graphics->BeginFrame();
    buffer.BeginCapture();
    cDirectXTexture* captured = graphics->renderTargets[0];
    Calls().Clear();
    buffer.DrawBlended(0.25f);
    // The chain's quad, then every blend pass on the full-screen quad.
    EXPECT_EQ(BaseVertices(8), (std::vector<int32_t>{0, 4, 4}));
    cFakeEffect& blend = effects.Get("pe_default");
    EXPECT_EQ(blend.textures, std::vector<cDirectXTexture*>{captured});
    // The captured picture gets what the effect leaves over: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(blend.alpha, 0.75f);
    graphics->EndFrame();
}

TEST_F(EffectQuadTest, SettingTwiceAppendsAndTheChainHoldsItsReferences)
{
    Created(FullScreen(1024, 768));
    {
        cEffectQuadBuffer buffer;
        buffer.SetEffects("tint");
        buffer.SetEffects("tint");
        EXPECT_EQ(buffer.GetEffects().size(), 2u);
        // Two chain quads and one full-screen quad, four vertices each. The second call must not
        // leave an extra full-screen quad behind.
        EXPECT_EQ(buffer.GetQuads().size(), 12u);
        EXPECT_EQ(effects.Get("tint").GetReferenceCount(), 2);
        EXPECT_EQ(effects.Get("pe_default").GetReferenceCount(), 1);
    }
    // The buffer's destructor gives back one reference for each entry in the chain and the one on
    // the blend effect.
    EXPECT_EQ(effects.Get("tint").GetReferenceCount(), 0);
    EXPECT_EQ(effects.Get("pe_default").GetReferenceCount(), 0);

    // Without the effect type nothing is found and nothing drawn.
    SetPostEffectAccess(nullptr);
    cEffectQuadBuffer empty;
    empty.SetEffects("tint");
    EXPECT_TRUE(empty.GetEffects().empty());
    EXPECT_EQ(empty.GetBlendEffect(), nullptr);
    Calls().Clear();
    // Must cope with an empty chain and a null blend effect.
    empty.DrawBlended(0.5f);
    EXPECT_TRUE(Calls().draws.empty());
}

} // namespace
} // namespace renderer_test

namespace renderer_test
{
namespace
{

// Draws each pass with the capture on stage 0 through fixed function, so
// that the quads' pixels can be looked at before shader effects exist.
class cFixedFunctionEffects : public cFakeEffects
{
public:
    void SetTexture(cResource* effect, int index, cDirectXTexture* texture) override
    {
        cFakeEffects::SetTexture(effect, index, texture);
        // The texture may be null, which is recorded but not bound.
        if (texture != nullptr)
        {
            texture->BindToStage(0);
        }
    }
};

TEST_F(EffectQuadTest, CaptureComesBackUprightOnTheGlDevice)
{
    const std::vector<gfx::DisplayMode> modes = {{128, 96, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(128, 96), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    cFixedFunctionEffects drawing;
    drawing.Add("tint", 1, 0.0f);
    // Installed before the buffer exists, so that the buffer acquires these effects. The buffer is
    // declared after them and so destroyed first, while they can still be released.
    SetPostEffectAccess(&drawing);
    cEffectQuadBuffer buffer;
    buffer.SetEffects("tint");
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, -1, 1);

    graphics->BeginFrame();
    buffer.BeginCapture();
    // The scene: red in the top-left quarter of the capture.
    gfx::Device& device = *gDeviceBlock.Device;
    const gfx::Viewport full = device.GetViewport();
    // A clear reaches only the viewport, so 64 by 48 of the 128 by 96 target turns red. The full
    // viewport must be back before the chain draws.
    device.SetViewport(gfx::Viewport{0, 0, 64, 48, 0.0f, 1.0f});
    device.Clear(gfx::kClearTarget, 0xFFFF0000, 1.0f, 0);
    device.SetViewport(full);
    camera.Apply();
    graphics->SetDepthTest(false);
    buffer.Draw();
    const gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
    graphics->EndFrame();
    // Points the global back at the fixture's effects before the local ones go out of scope.
    SetPostEffectAccess(&effects);

    EXPECT_EQ(image.At(20, 16), 0xFFFF0000u) << "top left stays top left";
    EXPECT_EQ(image.At(100, 16), 0xFF000000u);
    // If the picture came back upside down, the red would be here instead.
    EXPECT_EQ(image.At(20, 80), 0xFF000000u);
    EXPECT_EQ(image.At(100, 80), 0xFF000000u) << "the transparent rest of the capture blends to the clear";
}

} // namespace
} // namespace renderer_test
