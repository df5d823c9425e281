/*
 * Turns an FVF code or an element declaration into a list of attributes, each with a fixed shader
 * location, a type and a byte offset, plus the vertex stride. FromFvf works the offsets out by
 * packing fields one after another, while FromElements takes them from the caller. The lookups
 * then search that list by location, and the texture coordinate queries build on Find. Both
 * factories fill the layout completely before handing it out.
 */
#include "engine/platform/gfx/vertex_layout.h"

#include <algorithm>
#include <cstdio>

namespace gfx
{

uint32_t DeclTypeComponents(uint8_t type)
{
    // Indexed by DeclType, so the order must follow that enum; the last entry and values past the
    // table give 0, which callers read as absent.
    static const uint8_t counts[] = {1, 2, 3, 4, 4, 4, 2, 4, 4, 2, 4, 2, 4, 3, 3, 2, 4, 0};
    return type < sizeof(counts) ? counts[type] : 0;
}

// The result points into the attribute vector, so it is valid only while the layout lives.
const VertexAttribute* VertexLayout::Find(uint8_t location) const
{
    for (const VertexAttribute& a : attributes)
    {
        if (a.location == location)
        {
            return &a;
        }
    }
    return nullptr;
}

uint32_t VertexLayout::TexCoordDimension(uint32_t set) const
{
    // The range check comes before the narrowing cast, since set 256 would otherwise wrap round to
    // location 8 and answer for set 0.
    const VertexAttribute* a = set < 8 ? Find(static_cast<uint8_t>(kLocTexCoord0 + set)) : nullptr;
    return a ? DeclTypeComponents(a->type) : 0;
}

uint32_t VertexLayout::TexCoordSets() const
{
    uint32_t n = 0;
    for (uint32_t s = 0; s < 8; ++s)
    {
        if (TexCoordDimension(s))
        {
            // Keeps the highest set present plus one, so gaps count: sets 0 and 2 alone give 3.
            n = s + 1;
        }
    }
    return n;
}

std::string VertexLayout::Describe() const
{
    std::string out = "stride " + std::to_string(stride);
    for (const VertexAttribute& a : attributes)
    {
        out += " [" + std::to_string(a.location) + ":" + std::to_string(a.type) + "@" +
               std::to_string(a.offset) + "]";
    }
    return out;
}

Ref<VertexLayout> VertexLayout::FromFvf(uint32_t fvf)
{
    Ref<VertexLayout> layout(new VertexLayout);
    layout->fvf = fvf;
    uint32_t offset = 0;
    // Appends at the running offset, so the order of the calls below is the memory order of the
    // vertex.
    auto add = [&](uint8_t location, uint8_t type)
    {
        layout->attributes.push_back({location, type, static_cast<uint16_t>(offset)});
        offset += DeclTypeSize(type);
    };
    uint32_t position = fvf & kFvfPositionMask;
    uint32_t betas = 0;
    switch (position)
    {
    case kFvfXyz:
        add(kLocPosition, kDeclFloat3);
        break;
    case kFvfXyzRhw:
    case kFvfXyzW:
        add(kLocPosition, kDeclFloat4);
        break;
    case kFvfXyzB1:
    case kFvfXyzB2:
    case kFvfXyzB3:
    case kFvfXyzB4:
    case kFvfXyzB5:
        add(kLocPosition, kDeclFloat3);
        // The codes with betas step by 2 after kFvfXyzRhw, so kFvfXyzB3 gives 3.
        betas = (position - kFvfXyzRhw) / 2;
        break;
    default:
        break;
    }
    if (betas)
    {
        bool lastIndices = (fvf & (kFvfLastBetaUByte4 | kFvfLastBetaD3dColor)) != 0;
        // The last beta may hold packed indices instead of a weight: kFvfXyzB4 with
        // kFvfLastBetaUByte4 gives three float weights at offset 12 and indices at 24.
        uint32_t weights = lastIndices ? betas - 1 : betas;
        if (weights)
        {
            add(kLocBlendWeight, static_cast<uint8_t>(kDeclFloat1 + std::min(weights, 4u) - 1));
            // An attribute holds at most four floats; a fifth weight gets no attribute, but its 4
            // bytes are skipped so later offsets stay right.
            offset += (weights > 4 ? (weights - 4) * 4 : 0);
        }
        if (lastIndices)
        {
            add(kLocBlendIndices, (fvf & kFvfLastBetaUByte4) ? kDeclUByte4 : kDeclD3dColor);
        }
    }
    if (fvf & kFvfNormal)
    {
        add(kLocNormal, kDeclFloat3);
    }
    if (fvf & kFvfPSize)
    {
        add(kLocPSize, kDeclFloat1);
    }
    if (fvf & kFvfDiffuse)
    {
        add(kLocColor0, kDeclD3dColor);
    }
    if (fvf & kFvfSpecular)
    {
        add(kLocColor1, kDeclD3dColor);
    }
    // Capped at 8 to stay within locations 8 to 15.
    uint32_t sets = std::min<uint32_t>((fvf & kFvfTexCountMask) >> kFvfTexCountShift, 8);
    for (uint32_t s = 0; s < sets; ++s)
    {
        static const uint8_t types[] = {kDeclFloat2, kDeclFloat3, kDeclFloat4, kDeclFloat1};
        // Each set has a 2-bit size code from bit 16 up; code 0 means two floats and code 3 means
        // one.
        add(static_cast<uint8_t>(kLocTexCoord0 + s), types[(fvf >> (16 + 2 * s)) & 3]);
    }
    layout->stride = offset;
    return layout;
}

Ref<VertexLayout> VertexLayout::FromElements(const VertexElement* elements)
{
    if (!elements)
    {
        return {};
    }
    Ref<VertexLayout> layout(new VertexLayout);
    layout->fvf = 0;
    // The bound of 64 ends the walk if the end entry is missing.
    for (int i = 0; i < 64 && elements[i].stream != 0xFF; ++i)
    {
        const VertexElement& e = elements[i];
        // Kept even when no attribute results, so Elements() still reflects the declaration.
        layout->elements.push_back(e);
        if (e.type >= kDeclUnused || e.stream != 0)
        {
            Log(1, "gfx: vertex element %d (stream %u, type %u) is not supported and is ignored", i, e.stream,
                e.type);
            continue;
        }
        int location = -1;
        switch (e.usage)
        {
        case kUsagePosition:
        case kUsagePositionT:
            location = e.usageIndex == 0 ? kLocPosition : -1;
            break;
        case kUsageBlendWeight:
            location = kLocBlendWeight;
            break;
        case kUsageBlendIndices:
            location = kLocBlendIndices;
            break;
        case kUsageNormal:
            location = e.usageIndex == 0 ? kLocNormal : -1;
            break;
        case kUsageColor:
            location = e.usageIndex == 0 ? kLocColor0 : (e.usageIndex == 1 ? kLocColor1 : -1);
            break;
        case kUsagePSize:
            location = kLocPSize;
            break;
        case kUsageTangent:
            location = kLocTangent;
            break;
        case kUsageTexCoord:
            location = e.usageIndex < 8 ? kLocTexCoord0 + e.usageIndex : -1;
            break;
        default:
            break;
        }
        // The first element to claim a location wins; later duplicates and unmapped usages are
        // dropped.
        if (location < 0 || layout->Find(static_cast<uint8_t>(location)))
        {
            continue;
        }
        layout->attributes.push_back({static_cast<uint8_t>(location), e.type, e.offset});
    }
    // The loop stops before copying the end entry, so it is added back before the stride is
    // computed.
    layout->elements.push_back(kDeclEnd);
    layout->stride = DeclarationStride(layout->elements.data(), layout->elements.size());
    return layout;
}

uint32_t GetFvfVertexSize(uint32_t fvf)
{
    return VertexLayout::FromFvf(fvf)->Stride();
}

} // namespace gfx
