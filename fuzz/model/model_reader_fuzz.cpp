// Any bytes as a model file: the reader refuses what does not fit, and what
// it accepts can be animated without leaving its buffers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/directx/model/animation.h"
#include "engine/source/directx/model/model_file.h"

namespace
{

// Drops the reader's log text, since a damaged file is an ordinary input here.
void Discard(void*, const char*, size_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture(&Discard, nullptr);
    ModelFileData model;
    if (!ReadModelFile(data, size, model, "fuzz"))
    {
        return 0;
    }
    // The players below get a vertex count but no buffer size, so an accepted model must hold
    // exactly count times stride bytes: 3 vertices of stride 32 need 96.
    if (model.vertices.size() != static_cast<size_t>(model.vertexCount) * model.vertexStride)
    {
        std::abort();
    }
    for (const ModelSubMeshRecord& record : model.subMeshes)
    {
        // A sub-mesh may list no textures; an empty name then stands in, as element 0 would not
        // exist.
        TextureResourceName(record.textureNames.empty() ? std::string() : record.textureNames[0]);
    }
    ChooseControllerKind(model);

    cSpriteClipPlayer sprite(model);
    for (const auto& entry : model.spriteClips)
    {
        sprite.Play(entry.first);
        sprite.Update(0.4f);
        sprite.Update(0.7f);
    }

    // Morphing and skinning write into this copy, which has the same size, so the model's own
    // vertices stay unchanged.
    std::vector<uint8_t> vertices = model.vertices;
    cMorphClipPlayer morph(model);
    for (const auto& entry : model.morphClips)
    {
        morph.Play(entry.first);
        morph.Update(0.3f);
        morph.Write(vertices.data(), model.vertexCount);
        morph.Update(0.9f);
        morph.Write(vertices.data(), model.vertexCount);
    }

    cSkeletonPlayer skeleton(model);
    for (const auto& entry : model.skeletalClips)
    {
        PlayRequest request;
        request.name = entry.first;
        skeleton.Play(0, request);
        skeleton.Update(0.2f);
        skeleton.Update(0.7f);
        // A smaller stride skips only the skinning; the clip is still played and advanced.
        if (model.vertexStride >= 12)
        {
            // Each clip skins from the model's vertices, not from the previous clip's output.
            skeleton.SkinVertices(model.vertices.data(), vertices.data(), model.vertexCount,
                                  model.vertexStride, ModelComponentOffset(model, kMorphNormal));
        }
    }
    return 0;
}
