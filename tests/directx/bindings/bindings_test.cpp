// The renderer's bindings: a model's texture name reaching its texture
// resource and drawing textured, its effect drawing through the shader
// effect, the post-effect chain finding its effects, a font's texture, and
// the reload of the referenced textures when the texture quality changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/overlay/effect_quad_buffer.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/image_compare.h"
#include "tests/support/log_capture.h"
#include "tests/support/pixel_frame.h"
#include "tools/model_writer/model_file_writer.h"

#include <stb/stb_image_write.h>

namespace
{

using Bytes = std::vector<uint8_t>;

// Alpha, red, green and blue from the highest byte down, as the images read back have them. Alpha
// is full because the PNG keeps no alpha.
constexpr uint32_t kLeft = 0xFFE02010u;
constexpr uint32_t kRight = 0xFF1040D0u;

// The PNG writer hands its output to this callback, possibly in several pieces, so each is added
// to the end. The context is the Bytes object given to the writer.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// An 8x8 PNG of its four quadrants' colours (top left, top right, bottom
// left, bottom right).
Bytes QuadrantPng(const uint32_t (&colours)[4])
{
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // Integer division makes each half 0 or 1: pixel (5, 2) gives 1 + 2 * 0 = 1, the top
            // right, and (1, 6) gives 0 + 2 * 1 = 2, the bottom left.
            const uint32_t colour = colours[(x / 4) + 2 * (y / 4)];
            rgb.push_back(static_cast<uint8_t>(colour >> 16));
            rgb.push_back(static_cast<uint8_t>(colour >> 8));
            rgb.push_back(static_cast<uint8_t>(colour));
        }
    }
    Bytes png;
    // Three channels without padding, so a row is 8 * 3 = 24 bytes.
    stbi_write_png_to_func(Append, &png, 8, 8, 3, rgb.data(), 8 * 3);
    return png;
}

// The left half kLeft, the right half kRight.
Bytes TwoColourPng()
{
    return QuadrantPng({kLeft, kRight, kLeft, kRight});
}

// Four colours: no turn or mirror of it looks the same.
Bytes FourColourPng()
{
    return QuadrantPng({0xFFE02010u, 0xFF1040D0u, 0xFF20C040u, 0xFFF0E060u});
}

// Serves images, models and effect texts alike, so a test can state its resource's content in the
// code and needs no file for it.
ResourceSource FromBytes(const Bytes& bytes)
{
    return ResourceSource(new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())), "");
}

// Counts its loads, so a reload shows.
class cCountingTexture : public cResourceTexture
{
public:
    using cResourceTexture::cResourceTexture;

    bool Load() override
    {
        // Counted before the load is tried, so an attempt that fails shows in the number as well.
        ++loads;
        return cResourceTexture::Load();
    }

    int loads = 0;
};

// Owns the resources a test registers and one handle to each model it builds with Model. Tests
// create their own renderer, in the size they need, and keep only plain pointers to the resources,
// which stay valid until TearDown.
class BindingsTest : public renderer_test::RendererTest
{
protected:
    // Installed before a test builds a model, a font or the post-effect chain, since those find
    // their textures and effects through the bindings.
    void SetUp() override { InstallRendererBindings(); }

    void TearDown() override
    {
        // The order matters: the handles let go of their models first, then each resource leaves
        // the registry before it is destroyed, and the renderer goes last, so textures are freed
        // while their device still exists. The reload hook is shared by the process and must not
        // stay behind.
        modelHandles.clear();
        for (auto& resource : resources)
        {
            resource->Unregister();
        }
        resources.clear();
        SetTextureReloadHook(nullptr);
        renderer_test::RendererTest::TearDown();
    }

    template <class T>
    T* Add(std::unique_ptr<T> resource)
    {
        // The plain pointer is taken before the move empties the unique_ptr; it is what the test
        // works with.
        T* raw = resource.get();
        raw->Register();
        resources.push_back(std::move(resource));
        return raw;
    }

    ModelHandle Model(const std::string& name, const ModelFileData& data)
    {
        const std::vector<uint8_t> bytes = WriteModelFile(data);
        Add(std::make_unique<cResourceModel>(name, FromBytes(bytes)));
        ModelHandle handle;
        handle.Set(name.c_str());
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. A test
        // therefore goes on with an empty handle if the load fails.
        EXPECT_TRUE(handle && handle->GetModel() != nullptr) << "the model loads";
        // This second handle keeps the model loaded until TearDown, even after the test's geometry
        // has dropped it.
        modelHandles.push_back(handle);
        return handle;
    }

    // The resource's name is also the stem of the shipped .fx file. Registering does not take a
    // reference, so the tests see counts that start from their own use.
    cResourceEffect* Effect(const std::string& name)
    {
        return Add(std::make_unique<cResourceEffect>(
            name, ResourceSource::FromPath(std::string(EFFECT_DATA_DIR) + "/" + name + ".fx")));
    }

    // Under the device's default culling unless told otherwise.
    static gfx::test::Image DrawFrame(cDirectXGraphics* graphics, cGeometry& geometry,
                                      const Matrix4& world = Matrix4(), bool culling = true)
    {
        PixelFrame frame(graphics, -1, 2, 64, culling);
        gfx::Device& device = *gDeviceBlock.Device;
        // Without lighting and with a white draw colour the texture's colours reach the picture
        // unchanged, so pixels can be compared with the source image.
        graphics->SetLighting(false);
        graphics->SetWorldTransform(world);
        geometry.Draw(1, 1, 1, 1);
        // Read before EndFrame, while the back buffer still holds this frame.
        gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return image;
    }

    std::vector<std::unique_ptr<cResource>> resources;
    std::vector<ModelHandle> modelHandles;
};

TEST_F(BindingsTest, ModelTextureAndEffectComeFromTheirResources)
{
    // The screen is 64 x 64, and the pixel positions checked below count on that.
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    auto* bark = Add(std::make_unique<cResourceTexture>("bark", FromBytes(TwoColourPng())));
    cResourceEffect* effect = Effect("default");

    {
        // The inner block ends the geometry's life before the last two checks, which look at what
        // its destructor gives back.
        cGeometry geometry;
        // The model names its texture by a path with folders, capitals and an extension, while the
        // resource is plain "bark". The binding has to reduce one to the other.
        geometry.SetModel(Model("bindings_quad", MakeQuadModel("Data\\Tex\\Bark.png")));
        ASSERT_EQ(geometry.subMeshes.size(), 1u);
        EXPECT_EQ(bark->GetReferenceCount(), 1);
        ASSERT_NE(bark->GetTexture(), nullptr);
        ASSERT_NE(geometry.subMeshes[0].GetTexture(0), nullptr);
        // The device texture itself is the same, so the sub-mesh draws with the resource's image
        // and not with a copy of it.
        EXPECT_EQ(geometry.subMeshes[0].GetTexture(0)->texture, bark->GetTexture()->texture);

        // The quad covers the middle half of the view, the texture's halves
        // side by side.
        const gfx::test::Image fixed = DrawFrame(graphics, geometry);
        // The quad spans pixels 16 to 48. Column 24 is the middle of its left half and 40 that of
        // its right, away from the blended seam at 32. Pixel (4, 4) lies outside and shows the
        // cleared background.
        EXPECT_LE(gfx::test::ColorDelta(fixed.At(24, 32), kLeft), 2u);
        EXPECT_LE(gfx::test::ColorDelta(fixed.At(40, 32), kRight), 2u);
        EXPECT_EQ(fixed.At(4, 4), 0xFF000000u);

        // The effect draws the same picture through its passes.
        geometry.SetEffect("missing");
        EXPECT_EQ(geometry.GetEffect(), nullptr);
        geometry.SetEffect("default");
        ASSERT_NE(geometry.GetEffect(), nullptr);
        EXPECT_EQ(effect->GetReferenceCount(), 1);
        const gfx::test::Image shaded = DrawFrame(graphics, geometry);
        // The fixed-function picture is the measure, within 2 per colour, so the effect has to
        // place and texture the quad in the same way.
        EXPECT_TRUE(gfx::test::ImagesMatch("bindings_effect_quad", shaded, fixed, 2));
        // A name that is not found leaves no effect, and the one held before is given back.
        geometry.SetEffect("missing");
        EXPECT_EQ(effect->GetReferenceCount(), 0) << "the effect is released with the geometry's hold";
    }
    EXPECT_EQ(bark->GetReferenceCount(), 0) << "the sub-mesh releases its texture";
    // Giving back the last reference also unloads the texture; the registered resource itself
    // remains.
    EXPECT_FALSE(bark->IsLoaded());
}

// The shipped models seen turned, under the default culling and the depth
// test: what shows must be their near faces, as when nothing is culled and
// the depth test alone decides. A model wound inside out shows its far faces
// instead, which a texture of four different quadrants gives away.
TEST_F(BindingsTest, ShippedModelsShowTheirNearFacesUnderTheDefaultCulling)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    Add(std::make_unique<cResourceTexture>("model_grid", FromBytes(FourColourPng())));
    for (const char* name : {"quad", "box", "sprite", "morph", "skinned"})
    {
        SCOPED_TRACE(name);
        Add(std::make_unique<cResourceModel>(
            name, ResourceSource::FromPath(std::string(MODEL_DATA_DIR) + "/" + name + ".model")));
        ModelHandle handle;
        handle.Set(name);
        ASSERT_TRUE(handle && handle->GetModel() != nullptr);
        cGeometry geometry;
        geometry.SetModel(handle);
        // Centred, fitted into the view and turned so that three sides of a
        // box face the camera.
        const BoundingBox& bounds = handle->GetModel()->bounds;
        const Vector3 size = bounds.max - bounds.min;
        // The longest side becomes 1.2 and the others keep their proportion: sides of 4, 2 and 1
        // give a scale of 0.3 and sizes of 1.2, 0.6 and 0.3.
        const float scale = 1.2f / std::max({size.x, size.y, size.z});
        Matrix4 centre;
        // Moves the middle of the bounds to the origin: from 2 to 6 the middle is 4, so the shift
        // is -4.
        centre.SetTranslation((bounds.min + bounds.max) * -0.5f);
        Matrix4 fit;
        fit._11 = fit._22 = fit._33 = scale;
        Matrix4 turn;
        turn.SetRotationAxis(Vector3(0, 1, 0), 0.6f);
        turn.RotateAxis(Vector3(1, 0, 0), 0.45f);
        // Applied from left to right: the model is centred first, then scaled, then turned.
        // Turning before centring would swing an off-centre model out of the view.
        const Matrix4 world = centre * fit * turn;

        const gfx::test::Image culled = DrawFrame(graphics, geometry, world, true);
        const gfx::test::Image depthOnly = DrawFrame(graphics, geometry, world, false);
        // Two empty pictures would match as well, so the model must be seen before the comparison
        // means anything.
        EXPECT_NE(culled.At(32, 32), 0xFF000000u) << "the model covers the middle";
        // Silhouette pixels may go either way.
        EXPECT_TRUE(gfx::test::ImagesMatch(std::string("shipped_") + name, culled, depthOnly, 2, 40));
    }
}

// An effect whose GLSL does not compile is a failed effect: the geometry
// gets no effect and draws through fixed function, and the log says why.
TEST_F(BindingsTest, AnEffectThatDoesNotCompileLeavesTheGeometryToFixedFunction)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    // Listening starts before the effect is registered and requested, so the compiler's message
    // cannot be missed.
    LogCapture capture;
    std::string& logged = capture.text;
    Add(std::make_unique<cResourceTexture>("bark", FromBytes(TwoColourPng())));
    // The text is well formed and its vertex half compiles. Only the fragment half uses a name
    // that is not declared, so the failure has to come from the GLSL compiler, not from reading
    // the file.
    const std::string broken = "glfx 1\nparam float4x4 g_mWorldViewProj\ntechnique T\n  pass\n    vs main\n"
                               "    fs main\nglsl main\nvoid main()\n{\n#ifdef FX_VERTEX\n"
                               "    gl_Position = g_mWorldViewProj * fx_Position;\n#else\n"
                               "    fx_FragColor = undeclared;\n#endif\n}\nend\n";
    Add(std::make_unique<cResourceEffect>("broken", FromBytes(Bytes(broken.begin(), broken.end()))));
    cGeometry geometry;
    geometry.SetModel(Model("broken_effect_quad", MakeQuadModel("Data\\Tex\\Bark.png")));
    // The picture before any effect is set, itself checked against the texture, so the comparison
    // below cannot pass with two wrong pictures.
    const gfx::test::Image fixed = DrawFrame(graphics, geometry);
    ASSERT_LE(gfx::test::ColorDelta(fixed.At(24, 32), kLeft), 2u);

    geometry.SetEffect("broken");
    EXPECT_EQ(geometry.GetEffect(), nullptr);
    EXPECT_TRUE(gfx::test::ImagesMatch("broken_effect_quad", DrawFrame(graphics, geometry), fixed, 2));
    // The message gives the place as effect, technique and pass number: pass 0 of technique T in
    // "broken".
    EXPECT_NE(logged.find("broken/T/0, fragment stage failed to compile"), std::string::npos) << logged;
}

TEST_F(BindingsTest, PostEffectChainFindsTheShippedEffects)
{
    Created(FullScreen(1024, 768));
    cResourceEffect* blend = Effect("pe_default");
    cResourceEffect* blur = Effect("pe_motionblur");
    {
        cEffectQuadBuffer buffer;
        // The buffer asks for its blend effect by itself; the test has only registered it.
        EXPECT_EQ(buffer.GetBlendEffect(), blend);
        // Names are separated by commas. The unknown one is left out without upsetting its
        // neighbour, so one effect remains.
        buffer.SetEffects("pe_motionblur,pe_unknown");
        EXPECT_EQ(buffer.GetEffects(), std::vector<cResource*>{blur});
        EXPECT_EQ(blend->GetReferenceCount(), 1);
        EXPECT_EQ(blur->GetReferenceCount(), 1);

        cPostEffectAccess* access = GetPostEffectAccess();
        ASSERT_NE(access, nullptr);
        const int passes = access->GetPassCount(blend);
        EXPECT_GT(passes, 0);
        // An annotation that does not exist gives the fallback passed in.
        EXPECT_EQ(access->GetPassAnnotation(blend, 0, "no_such_annotation", 0.5f), 0.5f);
        EXPECT_EQ(access->Acquire("pe_unknown"), nullptr);
        int loops = 0;
        // NextPass keeps its position between calls and answers false once after the last pass,
        // which ends the loop. The count must agree with GetPassCount.
        while (access->NextPass(blend))
        {
            ++loops;
        }
        EXPECT_EQ(loops, passes) << "one true per pass";
    }
    // The buffer held one reference to each effect and gives them back when its block ends.
    EXPECT_EQ(blend->GetReferenceCount(), 0);
    EXPECT_EQ(blur->GetReferenceCount(), 0);
}

TEST_F(BindingsTest, FontDrawsWithItsTextureResource)
{
    Created(FullScreen(1024, 768));
    cResourceTexture::RegisterType();
    auto* texture = Add(std::make_unique<cResourceTexture>("bindings_font_tex", FromBytes(TwoColourPng())));
    auto* font = Add(std::make_unique<cResourceFont>("bindings_font", ResourceSource()));
    // Built by hand, this is what a resource file would hold for the font: a resource element with
    // a texture child that names the image.
    cXmlNode element("resource");
    cXmlNode* textureNode = new cXmlNode("texture");
    textureNode->AddAttribute("name")->value = "bindings_font_tex";
    element.AddChild(textureNode);
    font->ReadXml(&element);

    const TextTextureResolver resolver = GetTextTextureResolver();
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver(nullptr), nullptr);
    // The resolver is given any kind of resource and answers null for what is not a texture, as it
    // does for a null pointer.
    EXPECT_EQ(resolver(font), nullptr) << "a font is no texture";
    // The first reference loads the font, and with it the texture it names. Giving that reference
    // back returns the texture's as well, so its count ends at zero.
    AddRefResource(font);
    ASSERT_EQ(font->GetTexture(), texture);
    ASSERT_NE(texture->GetTexture(), nullptr);
    EXPECT_EQ(resolver(font->GetTexture()), texture->GetTexture());
    ReleaseResource(font);
    EXPECT_EQ(texture->GetReferenceCount(), 0);
}

TEST_F(BindingsTest, TextureQualityReloadsReferencedTexturesOnce)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    ASSERT_GT(graphics->textureMemory, 0u) << "high quality needs texture memory";
    auto* held = Add(std::make_unique<cCountingTexture>("held", FromBytes(TwoColourPng())));
    auto* idle = Add(std::make_unique<cCountingTexture>("idle", FromBytes(TwoColourPng())));
    TextureHandle first;
    // The first reference, and with it the first load. The model's sub-mesh adds a second one to
    // the same resource, so the count is 2 while the image is loaded once. "idle" gets none.
    first.Set("held");
    cGeometry geometry;
    geometry.SetModel(Model("reload_quad", MakeQuadModel("held.png")));
    ASSERT_EQ(held->loads, 1);
    ASSERT_EQ(held->GetTexture()->formatCode, 2);
    const cDirectXTexture* object = held->GetTexture();
    ASSERT_EQ(geometry.subMeshes[0].GetTexture(0), object);

    struct Step
    {
        bool high;
        int loads;
        int32_t formatCode;
    };
    // The loads are running totals: one from the start, a second for low quality, still two when
    // low is set again, three on the way back to high. The format code follows the quality, 2 for
    // high and 8 for low.
    const Step steps[] = {
        {false, 2, 8},
        {false, 2, 8}, // no change, no reload
        {true, 3, 2},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.high ? "high" : "low");
        graphics->SetTextureQuality(step.high);
        EXPECT_EQ(held->loads, step.loads);
        EXPECT_EQ(held->GetReferenceCount(), 2);
        ASSERT_NE(held->GetTexture(), nullptr);
        EXPECT_EQ(held->GetTexture(), object) << "the object stays, its device texture is replaced";
        EXPECT_EQ(held->GetTexture()->formatCode, step.formatCode);
        // The sub-mesh holds the resource's own texture, which the reload
        // keeps.
        EXPECT_EQ(geometry.subMeshes[0].GetTexture(0), held->GetTexture());
        EXPECT_EQ(idle->loads, 0) << "unreferenced textures stay unloaded";
        EXPECT_FALSE(idle->IsLoaded());
    }
    // An empty handle makes the geometry drop its sub-meshes. The handle "first" still holds its
    // reference, so the count is 1 and not 0.
    geometry.SetModel(ModelHandle());
    EXPECT_EQ(held->GetReferenceCount(), 1) << "the sub-mesh's reference goes back";
}

// A model on screen while the quality changes: the sub-mesh keeps drawing
// through the texture object it was given, now over the reloaded image.
// Colours exact in 16 bits, so the compressed low quality shows them alike.
TEST_F(BindingsTest, TextureQualityChangeKeepsTheModelsPicture)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    auto* tiles = Add(std::make_unique<cCountingTexture>(
        "tiles", FromBytes(QuadrantPng({0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu}))));
    cGeometry geometry;
    geometry.SetModel(Model("quality_quad", MakeQuadModel("tiles.png")));
    const cDirectXTexture* drawn = geometry.subMeshes[0].GetTexture(0);
    ASSERT_NE(drawn, nullptr);
    // Drawn at the starting high quality; both later pictures are compared with this one.
    const gfx::test::Image before = DrawFrame(graphics, geometry);
    EXPECT_NE(before.At(24, 24), 0xFF000000u) << "the quad is on screen";

    // Starts from the count so far and goes up by one per step, as each step really changes the
    // quality: high to low, then low to high.
    int loads = tiles->loads;
    for (const bool high : {false, true})
    {
        SCOPED_TRACE(high ? "high" : "low");
        graphics->SetTextureQuality(high);
        EXPECT_EQ(tiles->loads, ++loads) << "reloaded";
        // The geometry is not told of the change. It keeps the same pointer, so the reload has to
        // renew the image behind that object and not replace the object.
        EXPECT_EQ(geometry.subMeshes[0].GetTexture(0), drawn);
        EXPECT_EQ(tiles->GetTexture(), drawn);
        const gfx::test::Image after = DrawFrame(graphics, geometry);
        EXPECT_TRUE(gfx::test::ImagesMatch(high ? "quality_high_again" : "quality_low", after, before, 2));
    }
    geometry.SetModel(ModelHandle());
    // No handle is held besides the geometry's, so dropping the model leaves no reference. A
    // reload that took one without giving it back would show here.
    EXPECT_EQ(tiles->GetReferenceCount(), 0);
}

} // namespace
