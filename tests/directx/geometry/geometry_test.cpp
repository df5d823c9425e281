// Geometry: texture names and binding on both draw paths, the texture
// offset, hit test and ray pick, copies, and the controller a model's
// content chooses.
#include <cmath>
#include <cstring>

#include "tests/directx/geometry/geometry_fixture.h"

namespace geometry_test
{
namespace
{

// back() needs a non-empty list, so at least one draw must have been recorded before this is
// called.
const gfx::RecordedDraw& LastDraw()
{
    return gDeviceBlock.Device->GetRecording()->draws.back();
}

TEST_F(GeometryTest, TextureNamesBindTheirResourceOnBothPaths)
{
    Recording();
    cDirectXTexture* palm = resources.AddTexture("palm_leaf");
    cGeometry geometry;
    // The lookup name is the file name alone, in lower case, without folders or extension:
    // Data\Tex\Palm_Leaf.PNG becomes palm_leaf.
    geometry.SetModel(Load(MakeQuadModel("Data\\Tex\\Palm_Leaf.PNG")));
    ASSERT_EQ(geometry.subMeshes.size(), 1u);
    EXPECT_EQ(geometry.subMeshes[0].textureNames, std::vector<std::string>{"palm_leaf"});
    EXPECT_EQ(resources.requested, std::vector<std::string>{"palm_leaf"});
    EXPECT_EQ(geometry.subMeshes[0].GetTexture(0), palm);
    EXPECT_EQ(geometry.subMeshes[0].GetTexture(1), nullptr) << "beyond the named stages";

    // Cleared so that the count below covers this one draw only.
    Calls().Clear();
    geometry.Draw(1, 1, 1, 1);
    ASSERT_EQ(Calls().draws.size(), 1u);
    EXPECT_EQ(LastDraw().textures[0], palm->texture.Get());
    // The quad is two triangles.
    EXPECT_EQ(LastDraw().primCount, 2u);

    // A direct texture overrides the handle of its stage, only for named stages.
    cDirectXTexture* target = resources.AddTexture("target");
    geometry.subMeshes[0].SetDirectTexture(0, target);
    // The model names one texture, so stage 0 is its only named stage. The override of stage 3 has
    // no effect and GetTexture(3) still gives null.
    geometry.subMeshes[0].SetDirectTexture(3, target);
    EXPECT_EQ(geometry.subMeshes[0].GetTexture(0), target);
    EXPECT_EQ(geometry.subMeshes[0].GetTexture(3), nullptr);
    geometry.Draw(1, 1, 1, 1);
    EXPECT_EQ(LastDraw().textures[0], target->texture.Get());
    // A null direct texture removes the override, so stage 0 falls back to palm. The effect check
    // further down relies on this.
    geometry.subMeshes[0].SetDirectTexture(0, nullptr);

    // The effect path passes every one of its four stages, null where there
    // is no texture, so no stage keeps an earlier draw's texture.
    FakeEffect effect(2);
    // The fake effect has two passes and must be in the map before SetEffect looks up its name.
    resources.effects["lit"] = &effect;
    geometry.SetEffect("lit");
    ASSERT_EQ(geometry.GetEffect(), &effect);
    Calls().Clear();
    // These counters are global to the device block and already hold the earlier draws, so they
    // start again from 0 here.
    gDeviceBlock.DrawCallCount = 0;
    gDeviceBlock.TriangleCount = 0;
    geometry.Draw(0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_EQ(effect.color, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
    // Four entries for two passes show that textures are handed over once per sub-mesh; handing
    // them over in each pass would give eight.
    ASSERT_EQ(effect.textures.size(), 4u);
    EXPECT_EQ(effect.textures[0], std::make_pair(0u, palm));
    for (uint32_t stage = 1; stage < 4; ++stage)
    {
        EXPECT_EQ(effect.textures[stage], std::make_pair(stage, static_cast<cDirectXTexture*>(nullptr)));
    }
    EXPECT_EQ(Calls().draws.size(), 2u) << "one draw per pass";
    EXPECT_EQ(gDeviceBlock.DrawCallCount, 1) << "counted once per sub-mesh";
    EXPECT_EQ(gDeviceBlock.TriangleCount, 2);

    // An unknown effect leaves fixed function.
    geometry.SetEffect("missing");
    EXPECT_EQ(geometry.GetEffect(), nullptr);
    // The failed lookup acquires nothing, yet the former effect is still released: one acquire for
    // lit and one release make 0.
    EXPECT_EQ(resources.effectReferences[&effect], 0);
    // Changing effects does not touch the textures, so the single reference from SetModel is still
    // there.
    EXPECT_EQ(resources.references[palm], 1);
    // An empty handle unloads the model, which drops the sub-meshes and with them the last
    // reference to palm.
    geometry.SetModel(ModelHandle());
    EXPECT_EQ(resources.references[palm], 0) << "sub-meshes release their textures";
}

TEST_F(GeometryTest, TextureOffsetIsScaledByTheImageRectangle)
{
    Recording();
    cDirectXTexture* half = resources.AddTexture("half");
    half->textureMatrix._11 = 0.5f; // the image fills half the width
    half->textureMatrix._22 = 1.0f;
    cGeometry geometry;
    geometry.SetModel(Load(MakeQuadModel("half.png")));
    geometry.SetTextureOffset(0.25f, 0.0f);
    // The sub-mesh keeps the offset as it was given. The scaling by the image's share of the
    // texture goes into the matrix when drawing.
    EXPECT_EQ(geometry.subMeshes[0].offsetU, 0.25f);
    geometry.Draw(1, 1, 1, 1);
    // 0.25 of the image is 0.25 * 0.5 = 0.125 of the whole texture. Without the scaling the
    // picture would move twice as far as asked.
    EXPECT_FLOAT_EQ(half->textureMatrix._31, 0.125f);
    EXPECT_FLOAT_EQ(half->textureMatrix._32, 0.0f);
    // Element [2][0] is _31: a two-dimensional texture transform keeps its translation in the
    // third row.
    EXPECT_FLOAT_EQ(LastDraw().texture[0].m[2][0], 0.125f) << "stage 0's texture matrix reaches the device";

    FakeEffect effect;
    resources.effects["fx"] = &effect;
    geometry.SetEffect("fx");
    geometry.SetTextureOffset(0.5f, 0.5f);
    geometry.Draw(1, 1, 1, 1);
    // Four stages are passed, but only stage 0 has a texture, so the fake records one offset. It
    // is 0.5 * 0.5 = 0.25, and an offset applied after SetTexture would still read 0.125 here.
    ASSERT_EQ(effect.textureOffsets.size(), 1u);
    EXPECT_FLOAT_EQ(effect.textureOffsets[0], 0.25f) << "set before the effect takes the texture";
    EXPECT_FLOAT_EQ(half->textureMatrix._32, 0.5f);
}

TEST_F(GeometryTest, FixedFunctionColourFollowsTheLightingFlag)
{
    cDirectXGraphics* graphics = Recording();
    cGeometry geometry;
    geometry.SetModel(Load(MakeQuadModel("")));
    // An empty texture name still makes one named stage, which then draws without a texture.
    EXPECT_EQ(geometry.subMeshes[0].textureNames, std::vector<std::string>{""});

    graphics->SetLighting(false);
    geometry.Draw(1.0f, 0.5f, 0.0f, 2.0f);
    const gfx::RecordedDraw& unlit = LastDraw();
    // The bytes are alpha, red, green, blue. Alpha 2.0 is limited to FF, red 1.0 is FF, green 0.5
    // is 127.5 cut to 7F, and blue is 00. Unclamped, alpha would overflow its byte.
    EXPECT_EQ(unlit.renderStates[static_cast<uint32_t>(gfx::RS::TextureFactor)], 0xFFFF7F00u)
        << "alpha above 1 is clamped, not spilled";
    // With lighting off, colour and alpha of stage 0 both come from the texture factor, so the
    // draw colour works without any material.
    EXPECT_EQ(unlit.stageStates[0][static_cast<uint32_t>(gfx::TSS::ColorArg2)], gfx::kTaTFactor);
    EXPECT_EQ(unlit.stageStates[0][static_cast<uint32_t>(gfx::TSS::AlphaArg2)], gfx::kTaTFactor);
    EXPECT_EQ(unlit.textures[0], nullptr);

    graphics->SetLighting(true);
    geometry.Draw(0.25f, 0.5f, 0.75f, 1.0f);
    const gfx::RecordedDraw& lit = LastDraw();
    // With lighting on, the colour takes another way: it goes into the material, and stage 0 reads
    // the lit diffuse result in place of the texture factor.
    EXPECT_EQ(lit.stageStates[0][static_cast<uint32_t>(gfx::TSS::ColorArg2)], gfx::kTaDiffuse);
    EXPECT_EQ(lit.renderStates[static_cast<uint32_t>(gfx::RS::DiffuseMaterialSource)], gfx::kMcsMaterial);
    const gfx::Material material = gDeviceBlock.Device->GetMaterial();
    // A different value in each channel shows up swapped channels. The colour fills diffuse and
    // ambient alike, while specular and power stay 0.
    EXPECT_EQ(material.diffuse.g, 0.5f);
    EXPECT_EQ(material.ambient.b, 0.75f);
    EXPECT_EQ(material.specular.a, 0.0f);
    EXPECT_EQ(material.power, 0.0f);
}

TEST_F(GeometryTest, HitTestNeedsTheTriangleAheadWhileRayPickCountsItBehind)
{
    Recording();
    // The unit quad at z 0, inside a box that the test rays pass through.
    ModelFileData quad = MakeQuadModel("");
    // The box is made larger than the flat quad so that rays can start inside it on either side,
    // and so that a ray at (0.8, 0.8) passes the box test yet misses both triangles.
    quad.bounds = BoundingBox(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    quad.readBounds = quad.bounds;
    cGeometry geometry;
    geometry.SetModel(Load(quad));

    struct Case
    {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        // hitTest is the answer expected from HitTest and pick the one from IntersectRay; they
        // differ when the triangle lies behind the origin.
        bool hitTest;
        bool pick;
        // The point expected from IntersectRay, also where the pick fails.
        Vector3 point;
    };
    // A line that enters the box but misses the triangles still gets a point, 100000 units along
    // the normalised direction: z is -0.5 + 100000 for length 1 and for length 500. The slanted
    // ray reaches z 0 after 0.5 / 300 of its direction, which moves x by 600 * 0.5 / 300 = 1, from
    // -0.9 to 0.1.
    const Case cases[] = {
        {"ahead", {0.1f, 0.1f, -0.5f}, {0, 0, 1}, true, true, {0.1f, 0.1f, 0.0f}},
        {"behind the origin", {0.1f, 0.1f, 0.5f}, {0, 0, 1}, false, true, {0.1f, 0.1f, 0.0f}},
        {"line misses", {0.8f, 0.8f, -0.5f}, {0, 0, 1}, false, false, {0.8f, 0.8f, 100000.0f - 0.5f}},
        // Mouse rays are not normalised: the point is the same for any length.
        {"long ray ahead", {0.1f, 0.1f, -0.5f}, {0, 0, 1000}, true, true, {0.1f, 0.1f, 0.0f}},
        {"long slanted ray", {-0.9f, 0.1f, -0.5f}, {600, 0, 300}, true, true, {0.1f, 0.1f, 0.0f}},
        {"long ray behind", {0.1f, 0.1f, 0.5f}, {0, 0, 2000}, false, true, {0.1f, 0.1f, 0.0f}},
        {"short ray ahead", {0.1f, 0.1f, -0.5f}, {0, 0, 0.25f}, true, true, {0.1f, 0.1f, 0.0f}},
        {"long ray misses", {0.8f, 0.8f, -0.5f}, {0, 0, 500}, false, false, {0.8f, 0.8f, 100000.0f - 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GeometryRay ray{c.origin, c.direction};
        EXPECT_EQ(geometry.HitTest(ray), c.hitTest);
        // A value that no case expects, so a point left unwritten fails the comparison.
        Vector3 point(7, 7, 7);
        EXPECT_EQ(geometry.IntersectRay(ray, point), c.pick);
        EXPECT_NEAR(point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(point.y, c.point.y, 1e-4f);
        // z has a wider tolerance because floats near 100000 are about 0.008 apart.
        EXPECT_NEAR(point.z, c.point.z, 1e-2f);
    }

    // The bounding box missed: false, the point untouched.
    Vector3 point(7, 7, 7);
    const GeometryRay away{{5, 5, -5}, {0, 0, 1}};
    EXPECT_FALSE(geometry.HitTest(away));
    EXPECT_FALSE(geometry.IntersectRay(away, point));
    // Unlike a miss inside the box, a missed box returns before anything is written, so callers
    // can't rely on the point after a false result.
    EXPECT_EQ(point, Vector3(7, 7, 7));

    // A geometry without a model has no buffers, so each query must answer with false or null.
    cGeometry empty;
    EXPECT_FALSE(empty.HitTest(GeometryRay{cases[0].origin, cases[0].direction}));
    EXPECT_EQ(empty.LockVertices(), nullptr);
    EXPECT_EQ(empty.LockIndices(), nullptr);
    empty.Draw(1, 1, 1, 1); // nothing to draw, no crash
}

// Declaration elements sit at their own offsets; gaps between them belong
// to the vertex. The reader and the buffer count the same stride, so every
// vertex arrives and picks read the positions where they are.
TEST_F(GeometryTest, AModelWhoseDeclarationHasGapsLoadsEveryVertex)
{
    Recording();
    ModelFileData model = MakeQuadModel("");
    // The vertices must be read while the model still has its original format, before the
    // declaration and stride are replaced below.
    const std::vector<ModelToolVertex> quad = GetToolVertices(model);
    model.fvf = kModelDeclarationFvf;
    model.declaration = {
        {0, 0, gfx::kDeclFloat3, 0, gfx::kUsagePosition, 0},
        {0, 16, gfx::kDeclD3dColor, 0, gfx::kUsageColor, 0},  // after a 4-byte gap
        {0, 24, gfx::kDeclFloat2, 0, gfx::kUsageTexCoord, 0}, // after another
        {0xFF, 0, gfx::kDeclUnused, 0, 0, 0},
    };
    // Position fills bytes 0 to 11, colour 16 to 19 and texture coordinates 24 to 31, so a vertex
    // ends at 32. Adding up the element sizes alone would give 24 and shift each vertex after the
    // first.
    constexpr uint32_t kStride = 32;
    model.vertexStride = kStride;
    model.vertexCount = static_cast<uint32_t>(quad.size());
    // The filler is not zero, so a position read from a wrong offset gives a value far from the
    // quad.
    model.vertices.assign(quad.size() * kStride, 0xAB);
    for (size_t i = 0; i < quad.size(); ++i)
    {
        // Only positions are written. Colours and coordinates keep the filler, since nothing below
        // checks them.
        std::memcpy(&model.vertices[i * kStride], &quad[i].position, sizeof(Vector3));
    }
    ModelHandle handle = Load(model);
    ASSERT_TRUE(handle);
    const cVertexBuffer& vertices = handle->GetModel()->vertexBuffer;
    EXPECT_EQ(vertices.stride, kStride);
    EXPECT_EQ(vertices.count, quad.size());

    cGeometry geometry;
    geometry.SetModel(handle);
    Vector3 point;
    // The pick reads positions through the 32-byte stride; with another stride the ray would not
    // meet the plane at z 0.
    EXPECT_TRUE(geometry.IntersectRay(GeometryRay{{0.25f, -0.25f, -1.0f}, {0, 0, 1}}, point));
    EXPECT_NEAR(point.z, 0.0f, 1e-4f);
    Calls().Clear();
    geometry.Draw(1, 1, 1, 1);
    ASSERT_EQ(Calls().draws.size(), 1u);
    EXPECT_EQ(LastDraw().numVertices, quad.size());
}

TEST_F(GeometryTest, ControllerFollowsTheModelsContent)
{
    Recording();
    // This model and the next carry two kinds of content at once, to show which wins: skeletal
    // before morph, and morph before sprite frames.
    ModelFileData skeletalAndMorph = MakeSkinnedModel("", 3, 4);
    skeletalAndMorph.morphStreams = MakeMorphModel("").morphStreams;
    ModelFileData morphOnly = MakeMorphModel("");
    morphOnly.spriteSheet = MakeSpriteModel("", 2, 2).spriteSheet;
    ModelFileData spriteFramesZero = MakeSpriteModel("", 2, 2);
    // The sheet is present but has no frames, so there is nothing to animate and no controller is
    // expected.
    spriteFramesZero.spriteSheet.frameCount = 0;

    struct Case
    {
        const char* what;
        ModelFileData data;
        ModelControllerKind kind;
        // True for morph and skeletal models, whose controllers write vertices and so need a
        // buffer apart from the shared model.
        bool ownVertices;
    };
    const Case cases[] = {
        {"static quad", MakeQuadModel(""), ModelControllerKind::kNone, false},
        {"sprite sheet", MakeSpriteModel("", 2, 2), ModelControllerKind::kFrame, false},
        {"sprite sheet without frames", spriteFramesZero, ModelControllerKind::kNone, false},
        {"morph before sprite", morphOnly, ModelControllerKind::kMorph, true},
        {"skeletal before morph", skeletalAndMorph, ModelControllerKind::kSkeletal, true},
    };
    // One geometry takes all the models in turn, so each SetModel must also remove what the
    // previous model left. The sheet without frames comes right after a sprite sheet, where a
    // leftover controller would show.
    cGeometry geometry;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModelHandle handle = Load(c.data);
        geometry.SetModel(handle);
        cAnimController* controller = geometry.GetController();
        switch (c.kind)
        {
        case ModelControllerKind::kNone:
            EXPECT_EQ(controller, nullptr);
            break;
        case ModelControllerKind::kFrame:
            // dynamic_cast gives null for a null pointer as well as for another type, so one check
            // covers both a missing and a wrong controller.
            EXPECT_NE(dynamic_cast<cFrameAnimController*>(controller), nullptr);
            break;
        case ModelControllerKind::kMorph:
            EXPECT_NE(dynamic_cast<cMorphAnimController*>(controller), nullptr);
            break;
        case ModelControllerKind::kSkeletal:
            EXPECT_NE(dynamic_cast<cSkeletalAnimController*>(controller), nullptr);
            break;
        }
        EXPECT_EQ(geometry.ownVertexBuffer != nullptr, c.ownVertices);
        const cModelData* data = handle->GetModel();
        // Without private vertices the geometry draws straight from the model's buffer, which
        // other geometries may be using too, so it must not be written.
        EXPECT_EQ(geometry.currentVertexBuffer,
                  c.ownVertices ? geometry.ownVertexBuffer : &data->vertexBuffer);
        if (c.ownVertices)
        {
            EXPECT_TRUE(geometry.ownVertexBuffer->dynamic);
            EXPECT_EQ(geometry.ownVertexBuffer->count, data->vertexBuffer.count);
        }
        // Indices don't change with animation, so every kind shares the model's index buffer.
        EXPECT_EQ(geometry.indexBuffer, &data->indexBuffer);
    }
    // Back to a static model: no controller and no private vertices.
    geometry.SetModel(Load(MakeQuadModel("")));
    // The last case left a skeletal controller and private vertices, so this also checks that both
    // are dropped.
    EXPECT_EQ(geometry.GetController(), nullptr);
    EXPECT_EQ(geometry.ownVertexBuffer, nullptr);
    geometry.SetModel(ModelHandle());
    EXPECT_EQ(geometry.currentVertexBuffer, nullptr);
    EXPECT_EQ(geometry.indexBuffer, nullptr);
    EXPECT_TRUE(geometry.subMeshes.empty());
}

TEST_F(GeometryTest, CopyGetsItsOwnControllerAndVertices)
{
    Recording();
    cDirectXTexture* skin = resources.AddTexture("skin");
    cGeometry original;
    original.SetModel(Load(MakeSkinnedModel("skin.png", 3, 4)));
    PlayRequest request;
    request.name = "bend";
    original.GetController()->Play(0, request);
    // The original is half a second into its animation when it is copied, so the copy's idle state
    // can't come from an original that was idle as well.
    original.Update(0.5f);

    cGeometry copy(original);
    ASSERT_NE(copy.GetController(), nullptr);
    EXPECT_NE(copy.GetController(), original.GetController());
    EXPECT_NE(dynamic_cast<cSkeletalAnimController*>(copy.GetController()), nullptr);
    // A controller works on the geometry it belongs to. If the copy's controller still pointed at
    // the original, playing the copy would animate the wrong one.
    EXPECT_EQ(copy.GetController()->GetGeometry(), &copy);
    EXPECT_TRUE(original.GetController()->IsPlaying());
    EXPECT_FALSE(copy.GetController()->IsPlaying()) << "fresh state";
    ASSERT_NE(copy.ownVertexBuffer, nullptr);
    EXPECT_NE(copy.ownVertexBuffer, original.ownVertexBuffer);
    EXPECT_EQ(copy.currentVertexBuffer, copy.ownVertexBuffer);
    // The model resource is shared; only the controller, the animated vertices and the texture
    // references are separate.
    EXPECT_EQ(copy.model.Get(), original.model.Get());
    EXPECT_EQ(copy.subMeshes.size(), original.subMeshes.size());
    EXPECT_EQ(resources.references[skin], 2) << "each copy references its textures";

    // Playing the copy leaves the original's vertices alone.
    copy.GetController()->Play(0, request);
    copy.Update(0.5f);
    EXPECT_TRUE(copy.GetController()->IsPlaying());

    cGeometry plain;
    plain.SetModel(Load(MakeQuadModel("")));
    // A copy must not create a controller or a private buffer that its source didn't need.
    cGeometry plainCopy(plain);
    EXPECT_EQ(plainCopy.GetController(), nullptr);
    EXPECT_EQ(plainCopy.ownVertexBuffer, nullptr);
}

TEST_F(GeometryTest, PrivateVerticesComeBackAfterAReset)
{
    cDirectXGraphics* graphics = Recording();
    ModelHandle handle = Load(MakeMorphModel(""));
    const cModelData& data = *handle->GetModel();
    cGeometry idle; // its controller never plays, so it would never rewrite them
    idle.SetModel(handle);
    ASSERT_NE(idle.ownVertexBuffer, nullptr);

    // A reset with unchanged settings is enough to lose the contents of the private dynamic
    // buffer.
    ASSERT_TRUE(graphics->Reset(graphics->appliedSettings));
    ASSERT_TRUE(idle.ownVertexBuffer->contentsLost);
    // Draw has to refill the buffer from the model by itself, as the idle controller writes
    // nothing.
    idle.Draw(1, 1, 1, 1);
    EXPECT_FALSE(idle.ownVertexBuffer->contentsLost);
    const auto* vertices = static_cast<const uint8_t*>(idle.LockVertices());
    ASSERT_NE(vertices, nullptr);
    // Locking shows what the buffer really holds, and it must match the model file's vertices byte
    // for byte.
    EXPECT_EQ(std::vector<uint8_t>(vertices, vertices + data.file.vertices.size()), data.file.vertices);
    idle.UnlockVertices();
}

TEST_F(GeometryTest, RefusedModelFileLeavesTheGeometryEmpty)
{
    Recording();
    std::vector<uint8_t> bytes = WriteModelFile(MakeSkinnedModel("", 3, 4));
    // The cuts leave no data at all, the first 4 bytes, half of the file, and everything but the
    // last byte.
    for (size_t cut : {size_t{0}, size_t{4}, bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        const std::string name = "geometry_test_truncated_" + std::to_string(cut);
        // The buffer stays whole; only the length given to the stream makes the file look shorter.
        auto* stream = new cMemoryStream(bytes.data(), static_cast<uint32_t>(cut));
        cResourceModel resource(name, ResourceSource(stream, ""));
        resource.Register();
        {
            ModelHandle handle;
            handle.Set(name.c_str());
            // The handle is valid because the resource is registered under this name; only the
            // model inside it is missing. Callers must therefore check GetModel as well as the
            // handle.
            ASSERT_TRUE(handle);
            EXPECT_EQ(handle->GetModel(), nullptr);
            cGeometry geometry;
            geometry.SetModel(handle);
            EXPECT_EQ(geometry.GetController(), nullptr);
            EXPECT_TRUE(geometry.subMeshes.empty());
            geometry.Draw(1, 1, 1, 1);
            EXPECT_FALSE(geometry.HitTest(GeometryRay{Vector3(0, 0, -1), Vector3(0, 0, 1)}));
        }
        resource.Unregister();
    }
}

} // namespace
} // namespace geometry_test
