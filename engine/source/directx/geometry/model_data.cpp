/*
 * Turns the bytes of a model resource into parsed records and device buffers. Load gathers the
 * source in memory and has a new cModelData read it; Read parses into local records and hands them
 * to Assign, which stores them and builds the vertex and index buffers from the stored copy. A
 * failed parse therefore never reaches the buffers. The resource owns its cModelData through a raw
 * pointer, which Load replaces and Unload or the destructor deletes.
 */
#include "engine/source/directx/geometry/model_data.h"

#include <new>
#include <utility>
#include <vector>

#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

bool cModelData::Read(cStream& stream, const char* sourceName)
{
    ModelFileData records;
    if (!ReadModelFile(stream, records, sourceName))
    {
        return false;
    }
    Assign(std::move(records));
    return true;
}

void cModelData::Assign(ModelFileData records)
{
    // The records have to be in place first, because BuildBuffers takes its format, vertices and
    // indices from file, not from an argument.
    file = std::move(records);
    BuildBuffers();
    bounds = file.bounds;
}

void cModelData::BuildBuffers()
{
    if (file.fvf == kModelDeclarationFvf)
    {
        std::vector<gfx::VertexElement> elements;
        // One slot more than the file's elements, for the end marker appended below; the count
        // given to SetFormat includes it.
        elements.reserve(file.declaration.size() + 1);
        for (const ModelVertexElement& element : file.declaration)
        {
            elements.push_back({element.stream, element.offset, element.type, element.method, element.usage,
                                element.usageIndex});
        }
        elements.push_back(gfx::kDeclEnd);
        vertexBuffer.SetFormat(kModelDeclarationFvf, elements.data(), static_cast<uint32_t>(elements.size()));
    }
    else
    {
        vertexBuffer.SetFormat(file.fvf, nullptr, 0);
    }
    // The reader sized the vertices by the buffer's stride rule; a buffer
    // whose stride still disagrees is left empty rather than over-read.
    if (vertexBuffer.stride == file.vertexStride)
    {
        vertexBuffer.Assign(file.vertices.data(), file.vertexCount);
    }
    else
    {
        LOGF(2, "Model %s: vertices of %u bytes do not fit its %u-byte vertex buffer; it has no vertices",
             file.name.c_str(), file.vertexStride, vertexBuffer.stride);
        vertexBuffer.Assign(nullptr, 0);
    }
    indexBuffer.Assign(file.indices.data(), static_cast<uint32_t>(file.indices.size()));
}

cResourceModel::cResourceModel(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceModel::~cResourceModel()
{
    delete model;
}

bool cResourceModel::Load()
{
    cMemoryStream bytes;
    // An empty source counts as a failed load, like an unreadable one.
    if (!source.ReadAll(bytes) || bytes.GetSize() == 0)
    {
        return false;
    }
    cModelData* read = new cModelData;
    if (!read->Read(bytes, name.c_str()))
    {
        delete read;
        return false;
    }
    // The earlier model goes only once its replacement has been read, so a failed reload keeps it.
    delete model;
    model = read;
    return true;
}

void cResourceModel::Unload()
{
    delete model;
    // Cleared so that a second Unload, or the destructor, deletes null.
    model = nullptr;
}

void cResourceModel::Register()
{
    Registry().Enter(this);
}

void cResourceModel::Unregister()
{
    Registry().Remove(this);
}

std::string cResourceModel::GetTypeName()
{
    return "model";
}

ResourceRegistry& cResourceModel::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

void cResourceModel::RegisterType()
{
    cResourceManager::Instance()->RegisterType("model", &NewResourceModel);
}

cResource* NewResourceModel(const std::string& name, const ResourceSource& source)
{
    // Gives null when the object's memory can't be allocated.
    return new (std::nothrow) cResourceModel(name, source);
}
