#pragma once

// The device side of a model: the file's records, the static vertex and
// index buffers made from them, and the "model" resource that loads it.
// Geometries point into the records (clips, key times, streams, skins), so
// a model outlives every geometry that holds it.

#include <string>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/model/model_file.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/resource/resource.h"

class cStream;

class cModelData
{
public:
    // No format, empty buffers, empty box.
    cModelData() = default;
    cModelData(const cModelData&) = delete;
    cModelData& operator=(const cModelData&) = delete;
    virtual ~cModelData() = default;

    // Reads a whole model file and builds the buffers. A file that does not
    // fit is refused (logged) and the model stays as it was.
    bool Read(cStream& stream, const char* sourceName = "model");
    // Takes records already read and builds the buffers from them.
    void Assign(ModelFileData records);

    ModelFileData file;
    // The box handed to users.
    BoundingBox bounds;
    cVertexBuffer vertexBuffer;
    cIndexBuffer indexBuffer;

private:
    void BuildBuffers();
};

// "model": a cModelData read from the resource's bytes.
class cResourceModel : public cResource
{
public:
    cResourceModel(const std::string& resourceName, const ResourceSource& resourceSource);
    ~cResourceModel() override;

    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    // Makes "model" a type of the resource manager.
    static void RegisterType();

    // Null while not loaded, or when the file was refused.
    cModelData* GetModel() const { return model; }

private:
    cModelData* model = nullptr;
};

cResource* NewResourceModel(const std::string& name, const ResourceSource& source);

using ModelHandle = ResourceHandle<cResourceModel>;
