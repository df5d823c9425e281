// The controllers on a geometry: sprite frames reach the texture offset,
// morph keys and CPU skinning write the private vertices (never the
// model's), the shader path hands over bone matrices instead, and a skinned
// model drawn CPU-skinned on GL covers the pixels of its posed shape.
#include <cstring>

#include "engine/source/directx/device/view_camera.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace geometry_test
{
namespace
{

// Each test loads a model built in memory, plays a clip by name, advances it with Update and then
// looks at where the result went: the texture offset, the private vertex buffer, the effect's
// bones or the device's blend matrices. Vertex results are compared byte for byte with what the
// controller's player computes from the rest vertices, and ReadVertices fetches the buffer side of
// that comparison. The last test leaves the recording device for GL and compares pixels instead,
// drawing through DrawFrame.
std::vector<uint8_t> ReadVertices(cVertexBuffer& buffer)
{
    // Sized for the whole buffer, which the lock therefore has to cover. If the lock fails, the
    // test is marked as failed and the caller gets zeros of the same length.
    std::vector<uint8_t> bytes(static_cast<size_t>(buffer.count) * buffer.stride);
    const void* data = buffer.Lock(0, 0);
    EXPECT_NE(data, nullptr);
    if (data != nullptr)
    {
        std::memcpy(bytes.data(), data, bytes.size());
        UnlockBuffer(buffer);
    }
    return bytes;
}

// The default fade of 0.3 matters to the cross-fade test, whose update steps are chosen around it.
PlayRequest Request(const char* name, float fade = 0.3f)
{
    PlayRequest request;
    request.name = name;
    request.fadeIn = fade;
    request.fadeOut = fade;
    return request;
}

TEST_F(GeometryTest, FrameControllerMovesTheTextureOffset)
{
    Recording();
    cGeometry geometry;
    geometry.SetModel(Load(MakeSpriteModel("", 4, 2)));
    auto* frames = dynamic_cast<cFrameAnimController*>(geometry.GetController());
    ASSERT_NE(frames, nullptr);
    // An unknown name must leave the controller idle.
    frames->Play(0, Request("no such clip"));
    EXPECT_FALSE(frames->IsPlaying());

    frames->Play(0, Request("once"));
    // Frames are counted along the rows of a sheet 4 wide and 2 high. Frame 4 is column 0 of row
    // 1, giving the offset 0 / 4 = 0 and 1 / 2 = 0.5; the last frame, 7, is column 3 of that row,
    // giving 0.75 and 0.5.
    frames->Seek(0.5f);
    EXPECT_EQ(frames->GetFrame(), 4) << "3.5 + 0.5 truncated";
    EXPECT_FLOAT_EQ(geometry.subMeshes[0].offsetU, 0.0f);
    EXPECT_FLOAT_EQ(geometry.subMeshes[0].offsetV, 0.5f) << "second row";

    // Cleared so that the flags seen next come from this Update alone.
    geometry.changeFlags = 0;
    geometry.Update(0.3f);
    EXPECT_EQ(geometry.changeFlags, kChangeTexCoords);
    geometry.Update(5.0f);
    EXPECT_FALSE(frames->IsPlaying()) << "not looping: stops at the end";
    EXPECT_EQ(frames->GetFrame(), 7);
    EXPECT_FLOAT_EQ(geometry.subMeshes[0].offsetU, 0.75f);
    EXPECT_FALSE(frames->NeedsOwnVertexBuffer());
}

TEST_F(GeometryTest, MorphControllerWritesOnlyThePrivateVertices)
{
    Recording();
    ModelHandle handle = Load(MakeMorphModel(""));
    const cModelData& data = *handle->GetModel();
    cGeometry geometry;
    geometry.SetModel(handle);
    auto* morph = dynamic_cast<cMorphAnimController*>(geometry.GetController());
    ASSERT_NE(morph, nullptr);
    ASSERT_NE(geometry.ownVertexBuffer, nullptr);
    // Taken before anything plays, as the reference for the check that the model's own vertices
    // stay unchanged. The cast is needed because reading locks the buffer, which a const one does
    // not allow.
    const std::vector<uint8_t> shared = ReadVertices(const_cast<cVertexBuffer&>(data.vertexBuffer));

    morph->Play(0, Request("step"));
    geometry.changeFlags = 0;
    geometry.Update(0.3f);
    EXPECT_EQ(geometry.changeFlags, kChangePositions);
    EXPECT_EQ(morph->GetPlayer().GetBlend(), 1.0f) << "step mode jumps to the key";

    // What the player writes over the rest vertices is what the buffer holds.
    std::vector<uint8_t> expected = data.file.vertices;
    morph->GetPlayer().Write(expected.data(), data.file.vertexCount);
    EXPECT_EQ(ReadVertices(*geometry.ownVertexBuffer), expected);
    // Without this, a clip that moves nothing would pass the comparison above.
    EXPECT_NE(expected, data.file.vertices) << "the keys move the vertices";
    EXPECT_EQ(ReadVertices(const_cast<cVertexBuffer&>(data.vertexBuffer)), shared)
        << "shared vertices untouched";
}

TEST_F(GeometryTest, SkeletalControllerSkinsOnTheCpuWithoutAnEffect)
{
    Recording();
    ModelHandle handle = Load(MakeSkinnedModel("", 4, 4));
    const cModelData& data = *handle->GetModel();
    cGeometry geometry;
    geometry.SetModel(handle);
    auto* skeletal = dynamic_cast<cSkeletalAnimController*>(geometry.GetController());
    ASSERT_NE(skeletal, nullptr);
    EXPECT_TRUE(skeletal->NeedsOwnVertexBuffer()) << "no hardware blending on this device";

    skeletal->Play(0, Request("bend"));
    geometry.Update(0.5f);
    EXPECT_EQ(geometry.changeFlags, kChangePositions);
    std::vector<uint8_t> expected = data.file.vertices;
    // The source is the untouched rest data and the target a copy of it, so attributes that
    // skinning does not write keep their rest values and the whole buffers can be compared.
    skeletal->GetPlayer().SkinVertices(data.file.vertices.data(), expected.data(), data.file.vertexCount,
                                       data.file.vertexStride);
    EXPECT_EQ(ReadVertices(*geometry.ownVertexBuffer), expected);
    EXPECT_NE(expected, data.file.vertices);

    // A second clip on the layer cross-fades: the weights always sum to 1.
    skeletal->Play(0, Request("rest"));
    // Two steps of 0.1 stay below the 0.3 fade, so both clips are still active, the older one
    // first. The further 0.2 brings the total to 0.4, past the end of the fade, and the old clip
    // is dropped.
    for (int step = 0; step < 2; ++step)
    {
        geometry.Update(0.1f);
        const auto& active = skeletal->GetPlayer().GetActiveTracks();
        ASSERT_EQ(active.size(), 2u);
        EXPECT_NEAR(active[0]->GetNormalizedWeight() + active[1]->GetNormalizedWeight(), 1.0f, 1e-5f);
        EXPECT_EQ(active[0]->GetState(), cAnimTrack::kFadingOut);
    }
    geometry.Update(0.2f);
    EXPECT_EQ(skeletal->GetPlayer().GetActiveTracks().size(), 1u) << "the faded clip leaves";
    EXPECT_NE(skeletal->GetBoneMatrix("tip"), Matrix4());
    // An unknown bone gives a default matrix, not an error.
    EXPECT_EQ(skeletal->GetBoneMatrix("nobody"), Matrix4());
}

TEST_F(GeometryTest, SkeletalControllerHandsBoneMatricesToTheEffect)
{
    Recording();
    ModelHandle handle = Load(MakeSkinnedModel("", 4, 4));
    const cModelData& data = *handle->GetModel();
    FakeEffect effect(1, true);
    // The effect has to be entered under its name before SetEffect asks for it. The table holds a
    // plain pointer to the local object and does not own it.
    resources.effects["skinned"] = &effect;
    cGeometry geometry;
    geometry.SetModel(handle);
    geometry.SetEffect("skinned");
    auto* skeletal = dynamic_cast<cSkeletalAnimController*>(geometry.GetController());
    ASSERT_NE(skeletal, nullptr);
    skeletal->Play(0, Request("bend"));
    geometry.Update(0.25f);
    // Taken after an Update but before the first Draw. Once a draw has gone through the shader,
    // later updates must leave these bytes as they are.
    const std::vector<uint8_t> before = ReadVertices(*geometry.ownVertexBuffer);

    Calls().Clear();
    geometry.Draw(1, 1, 1, 1);
    EXPECT_EQ(geometry.currentVertexBuffer, &data.vertexBuffer) << "the shader skins the shared vertices";
    ASSERT_EQ(effect.bones.size(), data.file.skins.size());
    EXPECT_EQ(effect.bones, skeletal->GetPlayer().GetSkinMatrices());
    ASSERT_EQ(Calls().draws.size(), 1u);
    EXPECT_EQ(Calls().draws[0].stream, data.vertexBuffer.buffer.Get());

    // From now on the vertices are left to the shader.
    geometry.Update(0.25f);
    // The clip has moved on from 0.25 to 0.5, yet the private buffer is the same; only the bone
    // matrices follow.
    EXPECT_EQ(ReadVertices(*geometry.ownVertexBuffer), before);
    geometry.Draw(1, 1, 1, 1);
    // One upload for each of the two draws, so the second draw gets the newer pose.
    EXPECT_EQ(effect.boneUploads, 2);
    EXPECT_EQ(effect.bones, skeletal->GetPlayer().GetSkinMatrices());

    // An effect without "g_Bones" gets none.
    FakeEffect plain(1, false);
    resources.effects["plain"] = &plain;
    geometry.SetEffect("plain");
    geometry.Draw(1, 1, 1, 1);
    EXPECT_TRUE(plain.bones.empty());
}

TEST_F(GeometryTest, HardwareBlendingSetsTheBlendMatricesInstead)
{
    cDirectXGraphics* graphics = Recording();
    // The device reports no blend matrices; pretend it does.
    graphics->caps.maxVertexBlendMatrices = 4;
    graphics->caps.maxVertexBlendMatrixIndex = 80;
    cGeometry geometry;
    // The capabilities must be raised before this call, since the private buffer is made or left
    // out when the model is set.
    geometry.SetModel(Load(MakeSkinnedModel("", 4, 4)));
    auto* skeletal = dynamic_cast<cSkeletalAnimController*>(geometry.GetController());
    ASSERT_NE(skeletal, nullptr);
    EXPECT_FALSE(skeletal->NeedsOwnVertexBuffer());
    EXPECT_EQ(geometry.ownVertexBuffer, nullptr) << "the shared vertices are blended by the device";
    skeletal->Play(0, Request("bend"));
    geometry.Update(0.5f);

    Matrix4 world;
    world.SetTranslation(Vector3(1, 2, 3));
    // The world matrix must be in place before Draw, which combines it with each bone's matrix.
    graphics->SetWorldTransform(world);
    Calls().Clear();
    geometry.Draw(1, 1, 1, 1);
    ASSERT_EQ(Calls().draws.size(), 1u);
    // The state is the one recorded at the draw itself, so it shows blending on even though Draw
    // turns it off again before returning.
    EXPECT_NE(Calls().draws[0].renderStates[static_cast<uint32_t>(gfx::RS::IndexedVertexBlendEnable)], 0u);
    const std::vector<Matrix4>& skins = skeletal->GetPlayer().GetSkinMatrices();
    ASSERT_EQ(skins.size(), 2u);
    for (uint32_t i = 0; i < skins.size(); ++i)
    {
        // Row 3, column 1 counted from zero is the same element as _42, the y translation. The
        // skin matrix is applied first and the world second, so with this world the value is the
        // skin's own y translation plus 2.
        EXPECT_EQ(gDeviceBlock.Device->GetTransform(gfx::WorldMatrix(i)).m[3][1], (skins[i] * world)._42)
            << i;
    }
    EXPECT_FALSE(graphics->vertexBlending) << "switched off after the draw";
}

// One quad, every vertex on one bone that the clip "move" holds at
// (0.5, 0, 0).
ModelFileData MovedQuadModel()
{
    ModelFileData model = MakeQuadModel("");
    model.skinNames = {"root"};
    ModelSkin skin;
    skin.boneName = "root";
    // A single influence of weight 1 per vertex makes the quad move as a rigid whole.
    for (uint32_t i = 0; i < model.vertexCount; ++i)
    {
        skin.influences.push_back({i, 1.0f});
    }
    model.skins = {skin};
    ModelBone bone;
    bone.name = "root";
    // Ties the bone to the first entry of skins, the only one here.
    bone.skinIndex = 0;
    model.boneTree = {bone};
    model.skeletalClips["move"] = SkeletalClip{"move", 0.0f, 1.0f};
    // Every key list below needs one entry per time. Both entries are equal, so the pose is the
    // same wherever in the clip it is sampled.
    model.skeletalKeyTimes = {0.0f, 1.0f};
    ModelBoneTrack track;
    track.boneName = "root";
    track.scaleKeys = {Vector3(1, 1, 1), Vector3(1, 1, 1)};
    track.rotationKeys = {Quaternion(), Quaternion()};
    track.translationKeys = {Vector3(0.5f, 0, 0), Vector3(0.5f, 0, 0)};
    model.boneTracks = {track};
    return model;
}

// The camera stands at z -5 and sees from 0.1 to 10, so a quad at z 0 is well inside. The view
// spans -1 to 1 over 64 pixels, which makes a shift of 0.5 equal to 16 pixels. Both pictures of
// the test go through here, so they can differ only by geometry and world matrix.
gfx::test::Image DrawFrame(cDirectXGraphics* graphics, cGeometry& geometry, const Matrix4& world)
{
    gfx::Device& device = *gDeviceBlock.Device;
    graphics->BeginFrame();
    cViewCamera camera;
    Matrix4 placement;
    placement.SetTranslation(Vector3(0, 0, -5));
    camera.SetWorldMatrix(placement);
    camera.SetOrtho(-1, -1, 2, 2, 0.1f, 10.0f);
    camera.Apply();
    device.SetViewport({0, 0, 64, 64, 0.0f, 1.0f});
    // The viewport is set first because a clear reaches no further than the viewport.
    device.Clear(gfx::kClearTarget | gfx::kClearZ, 0xFF000000, 1.0f, 0);
    graphics->SetLighting(false);
    graphics->SetWorldTransform(world);
    geometry.Draw(1, 1, 1, 1);
    gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
    graphics->EndFrame();
    return image;
}

TEST_F(GeometryTest, CpuSkinnedModelCoversItsPosedPixels)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    ModelHandle handle = Load(MovedQuadModel());
    cGeometry skinned;
    skinned.SetModel(handle);
    ASSERT_NE(dynamic_cast<cSkeletalAnimController*>(skinned.GetController()), nullptr);
    // The fade of 0.01 is over well within the 0.1 update, so the clip acts at full weight and the
    // quad is moved by the whole 0.5.
    skinned.GetController()->Play(0, Request("move", 0.01f));
    skinned.Update(0.1f);

    // The same quad at rest, moved by the world matrix instead.
    ModelFileData restData = MakeQuadModel("");
    cGeometry rest;
    rest.SetModel(Load(restData));
    Matrix4 moved;
    moved.SetTranslation(Vector3(0.5f, 0, 0));

    const gfx::test::Image skinnedImage = DrawFrame(graphics, skinned, Matrix4());
    const gfx::test::Image expected = DrawFrame(graphics, rest, moved);
    EXPECT_TRUE(gfx::test::ImagesMatch("cpu_skinned_quad", skinnedImage, expected, 2));
    // Posed at x 0..1 of the -1..1 view: the right half's middle is covered,
    // the left half is not.
    EXPECT_NE(skinnedImage.At(40, 32) & 0x00FFFFFFu, 0u);
    // Pixel 20 is at about x -0.37. The quad at rest covers -0.5 to 0.5 and would colour it, so
    // black here shows that the pose was applied. Pixel 40, at about 0.25, is covered either way.
    // The mask leaves alpha out of the comparison.
    EXPECT_EQ(skinnedImage.At(20, 32) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(skinnedImage.At(10, 32) & 0x00FFFFFFu, 0u);
}

} // namespace
} // namespace geometry_test
