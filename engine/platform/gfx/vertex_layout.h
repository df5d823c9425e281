// Vertex layouts from FVF codes or from declarations, resolved to fixed
// attribute locations shared by every generated shader.
#pragma once

#include "engine/platform/gfx/gfx_types.h"
#include "engine/platform/gfx/ref.h"

#include <string>
#include <vector>

namespace gfx
{

// Attribute locations by semantic.
enum AttributeLocation : uint8_t
{
    kLocPosition = 0,
    kLocBlendWeight = 1,
    kLocBlendIndices = 2,
    kLocNormal = 3,
    kLocColor0 = 4,
    kLocColor1 = 5,
    kLocPSize = 6,
    kLocTangent = 7,
    kLocTexCoord0 = 8, // .. 15
    kLocationCount = 16,
};

struct VertexAttribute
{
    uint8_t location = 0;
    uint8_t type = kDeclUnused; // DeclType
    uint16_t offset = 0;
};

uint32_t DeclTypeComponents(uint8_t type);

class VertexLayout : public RefCounted
{
public:
    static Ref<VertexLayout> FromFvf(uint32_t fvf);
    // Elements end with the stream-0xFF entry; returns null (and logs) when
    // the declaration cannot be used.
    static Ref<VertexLayout> FromElements(const VertexElement* elements);

    uint32_t Stride() const { return stride; }
    uint32_t Fvf() const { return fvf; }
    const std::vector<VertexAttribute>& Attributes() const { return attributes; }
    const std::vector<VertexElement>& Elements() const { return elements; }
    const VertexAttribute* Find(uint8_t location) const;
    bool Has(uint8_t location) const { return Find(location) != nullptr; }
    // Number of components of texture coordinate set n, 0 when absent.
    uint32_t TexCoordDimension(uint32_t set) const;
    uint32_t TexCoordSets() const;
    std::string Describe() const;

private:
    uint32_t fvf = 0;
    uint32_t stride = 0;
    std::vector<VertexAttribute> attributes;
    std::vector<VertexElement> elements;
};

// Size in bytes of one vertex of an FVF code.
uint32_t GetFvfVertexSize(uint32_t fvf);

} // namespace gfx
