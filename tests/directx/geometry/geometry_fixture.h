// Geometry tests: a renderer on the recording (or a small GL) device, models
// made by the model writer and loaded as "model" resources, and textures and
// effects through a fake of the resource seam.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tools/model_writer/model_file_writer.h"

namespace geometry_test
{

// Records what the geometry asks of an effect.
class FakeEffect : public cGeometryEffect
{
public:
    // passCount is how many times NextPass answers true per draw; withBones decides whether
    // SetMatrixArray accepts the bone array.
    explicit FakeEffect(uint32_t passCount = 1, bool withBones = false)
        : passes(passCount), hasBones(withBones)
    {
    }

    void SetColor(float red, float green, float blue, float alpha) override
    {
        color = {red, green, blue, alpha};
    }
    void SetTexture(uint32_t index, cDirectXTexture* texture) override
    {
        textures.push_back({index, texture});
        if (texture != nullptr)
        {
            // The offset is copied at the moment of the call, because a later SetTextureOffset or
            // draw may change the shared texture's matrix. Null stages add nothing here, so this
            // list can be shorter than textures.
            textureOffsets.push_back(texture->textureMatrix._31);
        }
    }
    bool NextPass() override
    {
        // With two passes the answers are true, true, false. The false answer also sets the count
        // back to 0, so the next draw starts from the first pass without a call to End.
        if (pass < passes)
        {
            ++pass;
            return true;
        }
        pass = 0;
        return false;
    }
    bool End() override
    {
        pass = 0;
        return true;
    }
    bool SetMatrixArray(const char* name, const Matrix4* matrices, uint32_t count) override
    {
        // Returning false tells the caller that the effect has no such array. Only a fake made
        // with withBones, asked for exactly this name, accepts the matrices.
        if (!hasBones || std::string(name) != "g_Bones")
        {
            return false;
        }
        // assign replaces the earlier upload, so bones holds the latest set while boneUploads
        // counts them all.
        bones.assign(matrices, matrices + count);
        ++boneUploads;
        return true;
    }

    uint32_t passes;
    uint32_t pass = 0;
    bool hasBones;
    std::vector<float> color;
    std::vector<std::pair<uint32_t, cDirectXTexture*>> textures;
    std::vector<float> textureOffsets;
    std::vector<Matrix4> bones;
    int boneUploads = 0;
};

// Textures by resource name, with reference counts.
class FakeResources : public cGeometryResources
{
public:
    cDirectXTexture* AddTexture(const std::string& name, uint32_t width = 8, uint32_t height = 8)
    {
        auto texture = std::make_unique<cDirectXTexture>();
        texture->Create(width, height, 2, gfx::Pool::Managed, false);
        // The raw pointer must be read before the move empties the unique_ptr. The map owns the
        // texture, so the pointer is good until the same name is added again or TearDown clears
        // the map.
        cDirectXTexture* raw = texture.get();
        textures[name] = std::move(texture);
        return raw;
    }
    cDirectXTexture* AcquireTexture(const std::string& name) override
    {
        // Recorded before the lookup, so names without a texture show up in requested as well.
        requested.push_back(name);
        const auto found = textures.find(name);
        if (found == textures.end())
        {
            return nullptr;
        }
        ++references[found->second.get()];
        return found->second.get();
    }
    // Only the count changes; the texture stays in the map. A release without an acquire would
    // show as -1.
    void ReleaseTexture(cDirectXTexture* texture) override { --references[texture]; }
    cGeometryEffect* AcquireEffect(const std::string& name) override
    {
        const auto found = effects.find(name);
        if (found == effects.end())
        {
            return nullptr;
        }
        ++effectReferences[found->second];
        return found->second;
    }
    // The pointer serves only as a map key and is not dereferenced, so a geometry may release an
    // effect that was a local of the test and is already gone.
    void ReleaseEffect(cGeometryEffect* effect) override { --effectReferences[effect]; }

    std::map<std::string, std::unique_ptr<cDirectXTexture>> textures;
    std::map<std::string, cGeometryEffect*> effects;
    std::map<const cDirectXTexture*, int> references;
    std::map<const cGeometryEffect*, int> effectReferences;
    std::vector<std::string> requested;
};

class GeometryTest : public renderer_test::RendererTest
{
protected:
    void SetUp() override { SetGeometryResources(&resources); }

    void TearDown() override
    {
        // Handles are dropped before their models are unregistered and destroyed, and the textures
        // go after the models. The resource seam is cleared only then, and the base class tears
        // down last.
        handles.clear();
        for (auto& model : models)
        {
            model->Unregister();
        }
        models.clear();
        resources.textures.clear();
        SetGeometryResources(nullptr);
        renderer_test::RendererTest::TearDown();
    }

    // The model as a loaded "model" resource of a name unique to the test.
    ModelHandle Load(const ModelFileData& data)
    {
        const std::vector<uint8_t> bytes = WriteModelFile(data);
        // Uses the count before the push, so the first model of a test ends in 0 and the next in
        // 1.
        const std::string name = "geometry_test_model_" + std::to_string(models.size());
        auto* stream = new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        models.push_back(std::make_unique<cResourceModel>(name, ResourceSource(stream, "")));
        models.back()->Register();
        ModelHandle handle;
        handle.Set(name.c_str());
        // EXPECT is used because the ASSERT macros return without a value and this function
        // returns a handle.
        EXPECT_TRUE(handle && handle->GetModel() != nullptr) << "the model loads";
        // The fixture keeps its own copy, so a test may pass the result on as a temporary and the
        // model is still referenced until TearDown.
        handles.push_back(handle);
        return handle;
    }

    cDirectXGraphics* Recording() { return Created(FullScreen(1024, 768)); }

    FakeResources resources;
    std::vector<std::unique_ptr<cResourceModel>> models;
    std::vector<ModelHandle> handles;
};

} // namespace geometry_test
