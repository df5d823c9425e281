// The clear-depth node: one depth-only clear on the recording device, and on
// the GL device a quad drawn after it shows through where an earlier, nearer
// quad stood, while that quad's colour stays until then.
#include <cstring>

#include "engine/source/directx/node/clear_z_node.h"
#include "engine/source/scene/game_object.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/support/pixel_frame.h"

namespace geometry_test
{
namespace
{

TEST_F(GeometryTest, TheClearDepthNodeClearsOnlyTheDepthBuffer)
{
    cDirectXGraphics* graphics = Recording();
    cGameObject object("clear", nullptr);
    cClearZNode clear(&object);
    graphics->BeginFrame();
    Calls().Clear();
    clear.Draw();
    EXPECT_TRUE(Calls().draws.empty());
    ASSERT_EQ(CountCalls("Clear("), 1u);
    EXPECT_EQ(CountCalls("Clear(" + std::to_string(gfx::kClearZ) + ","), 1u)
        << ::testing::PrintToString(Calls().calls);
    graphics->EndFrame();
}

// Opaque black texels.
void FillBlack(cDirectXTexture& texture)
{
    gfx::LockedRect locked;
    ASSERT_TRUE(gfx::Succeeded(texture.texture->LockRect(0, locked, 0)));
    for (int y = 0; y < 8; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (int x = 0; x < 8; ++x)
        {
            row[x] = 0xFF000000u;
        }
    }
    texture.texture->UnlockRect(0);
}

TEST_F(GeometryTest, AfterTheClearDepthNodeAFartherQuadCoversANearerOne)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    FillBlack(*resources.AddTexture("black"));
    cGeometry nearQuad;
    nearQuad.SetModel(Load(MakeQuadModel("")));
    cGeometry farQuad;
    farQuad.SetModel(Load(MakeQuadModel("black")));
    cGameObject object("clear", nullptr);
    cClearZNode clear(&object);

    // The unit quad, white, over the left half at depth 1; then the black
    // quad twice as wide behind it.
    const auto frame = [&](bool withClear)
    {
        PixelFrame pixels(graphics, -0.5f, 1.0f, 64);
        graphics->SetLighting(false);
        Matrix4 nearWorld;
        nearWorld.SetTranslation(Vector3(-0.25f, 0.0f, 1.0f));
        nearWorld._11 = 0.5f;
        graphics->SetWorldTransform(nearWorld);
        nearQuad.Draw(1, 1, 1, 1);
        if (withClear)
        {
            clear.Draw();
        }
        gfx::Device& device = *gDeviceBlock.Device;
        const gfx::test::Image between = gfx::test::ReadBack(device, graphics->backBuffer.Get());
        Matrix4 farWorld;
        farWorld.SetTranslation(Vector3(0.0f, 0.0f, 2.0f));
        graphics->SetWorldTransform(farWorld);
        farQuad.Draw(1, 1, 1, 1);
        const gfx::test::Image after = gfx::test::ReadBack(device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return std::make_pair(between, after);
    };

    const auto [keptColour, cleared] = frame(true);
    EXPECT_EQ(keptColour.At(16, 32), 0xFFFFFFFFu);
    EXPECT_EQ(cleared.At(16, 32) & 0x00FFFFFFu, 0u);
    // Without it the nearer quad stays in front.
    const auto [unused, hidden] = frame(false);
    EXPECT_EQ(hidden.At(16, 32), 0xFFFFFFFFu);
}

} // namespace
} // namespace geometry_test
