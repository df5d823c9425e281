/*
 * Wraps device vertex and index buffers that grow on demand, and skips a bind when the wrapper is
 * already the one bound. Append and SetCount enlarge through Reserve, which replaces the device
 * buffer; writes then go through Lock and UnlockBuffer. The bound wrappers are noted in
 * gDeviceBlock, and any replaced or destroyed buffer must clear its note, or the next Bind would
 * be skipped. Dynamic vertex buffers also share the device resource list and its lock with the
 * reset, while index buffers are always managed and stay out of it.
 */
#include "engine/source/directx/device/vertex_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/device_block.h"

namespace
{

// Clears the bound-buffer note when it names this buffer (a buffer on
// another thread than the drawing one never changes the note otherwise).
template <class Buffer>
void ForgetBinding(std::atomic<const Buffer*>& bound, const Buffer* buffer)
{
    // The compare and the clear are one atomic step, so a binding made meanwhile by another thread
    // is not wiped out. A local copy is needed because a failed exchange writes the current value
    // into it.
    const Buffer* expected = buffer;
    bound.compare_exchange_strong(expected, nullptr);
}

uint32_t Grown(uint32_t wanted)
{
    // The slack saves a new buffer on each small append: 100 wanted gives 112, and 1 gives 3.
    return wanted + wanted / 10 + 2;
}

// Sizes of declaration element types as the element-offset lookup counts them.
uint32_t OffsetTypeSize(uint8_t type)
{
    switch (type)
    {
    case gfx::kDeclFloat2:
        return 8;
    case gfx::kDeclFloat3:
        return 12;
    case gfx::kDeclFloat4:
        return 16;
    case gfx::kDeclUByte4:
        return 4;
    default:
        return 0;
    }
}

// Locks `lockCount` elements from `first` of a buffer holding `inUse`.
template <class Buffer>
void* LockRange(Buffer* buffer, uint32_t first, uint32_t lockCount, uint32_t inUse, uint32_t elementSize)
{
    if (buffer == nullptr || first >= inUse)
    {
        return nullptr;
    }
    const uint32_t remaining = inUse - first;
    // The length is cut to the elements in use: with 10 in use, a lock of 5 from 8 covers only 2.
    // The result can thus be shorter than asked for, and the caller is not told.
    const uint32_t length = lockCount == 0 ? remaining : std::min(lockCount, remaining);
    if (length == 0)
    {
        return nullptr;
    }
    void* data = nullptr;
    if (!gfx::Succeeded(buffer->Lock(first * elementSize, length * elementSize, &data, 0)))
    {
        return nullptr;
    }
    return data;
}

} // namespace

cVertexBuffer::cVertexBuffer(int32_t vertexFormat, const gfx::VertexElement* elements, uint32_t elementCount)
{
    SetFormat(vertexFormat, elements, elementCount);
}

cVertexBuffer::~cVertexBuffer()
{
    // Under the list's lock and first: a reset on another thread must neither
    // notify a half-destroyed buffer nor find its buffer alive outside the list.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    // Runs for buffers that are not dynamic too, so Remove has to accept one that is not on the
    // list.
    gDeviceBlock.DeviceResourceList.Remove(this);
    ForgetBinding(gDeviceBlock.BoundVertexBuffer, this);
    buffer.Reset();
    declaration.Reset();
}

void cVertexBuffer::SetFormat(int32_t vertexFormat, const gfx::VertexElement* elements, uint32_t elementCount)
{
    if (vertexFormat == format)
    {
        return;
    }
    declaration.Reset();
    format = vertexFormat;
    stride = 0;
    if (vertexFormat == -1)
    {
        // The layer wants the list closed by its terminator, within the count.
        std::vector<gfx::VertexElement> list;
        // Copying stops at the terminator or at the count, whichever comes first, and a null array
        // gives a list of the terminator alone.
        for (uint32_t i = 0; elements != nullptr && i < elementCount; ++i)
        {
            if (elements[i].stream == 0xFF)
            {
                break;
            }
            list.push_back(elements[i]);
        }
        list.push_back(gfx::kDeclEnd);
        // The rule the model reader sizes its vertices by.
        stride = gfx::DeclarationStride(list.data(), list.size());
        // Without a device the stride is still set, but the declaration stays empty.
        if (gDeviceBlock.Device != nullptr)
        {
            gDeviceBlock.Device->CreateVertexDeclaration(list.data(), declaration);
        }
    }
    else
    {
        stride = gfx::GetFvfVertexSize(static_cast<uint32_t>(vertexFormat));
    }
    // The old buffer was sized for the old stride, so it is dropped and count and capacity fall to
    // 0. The next growth makes a new one.
    Reserve(0);
}

void cVertexBuffer::CopyFormat(const cVertexBuffer& other)
{
    format = other.format;
    // Both wrappers share one declaration by reference. This wrapper's own vertices are dropped
    // below, since the stride may differ.
    declaration = other.declaration;
    stride = other.stride;
    Reserve(0);
}

void cVertexBuffer::SetDynamic(bool isDynamic)
{
    if (dynamic == isDynamic)
    {
        return;
    }
    // The flag, the list membership and the drop of the buffer happen under one lock, so a reset
    // sees either the old state or the new one. Reserve takes the same lock again, so it must be
    // re-entrant.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    dynamic = isDynamic;
    if (dynamic)
    {
        gDeviceBlock.DeviceResourceList.Add(this);
    }
    else
    {
        gDeviceBlock.DeviceResourceList.Remove(this);
    }
    // Dynamic and static buffers live in different pools, so the present one cannot be kept; the
    // next growth makes one of the right kind.
    Reserve(0);
}

void cVertexBuffer::CreateBuffer()
{
    buffer.Reset();
    // Returning here leaves `buffer` empty, which Lock answers with null.
    if (capacity == 0 || stride == 0 || gDeviceBlock.Device == nullptr)
    {
        return;
    }
    // A buffer described by a declaration has no FVF code, so the device is given 0.
    const uint32_t fvf = format == -1 ? 0u : static_cast<uint32_t>(format);
    if (dynamic)
    {
        // Under the list's lock: a default-pool buffer made while the device
        // resources are lost would block the reset; it is made by the reset
        // notification instead.
        cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
        if (gDeviceBlock.DeviceResourceList.AreResourcesLost())
        {
            // The capacity stays recorded, so the reset notification can make the buffer at the
            // size asked for here.
            return;
        }
        gDeviceBlock.Device->CreateVertexBuffer(capacity * stride, gfx::kUsageDynamic, fvf,
                                                gfx::Pool::Default, buffer);
    }
    else
    {
        gDeviceBlock.Device->CreateVertexBuffer(capacity * stride, gfx::kUsageWriteOnly, fvf,
                                                gfx::Pool::Managed, buffer);
    }
}

void cVertexBuffer::Reserve(uint32_t newCapacity)
{
    if (newCapacity == capacity)
    {
        return;
    }
    // A dynamic buffer changes only while no reset is under way.
    std::unique_ptr<cScopedLock> guard;
    // The guard sits in a pointer so that it can be taken conditionally and still last to the end
    // of the method.
    if (dynamic)
    {
        guard = std::make_unique<cScopedLock>(gDeviceBlock.DeviceResourceList.Lock());
    }
    buffer.Reset();
    // A rebind must reach the device after the buffer changed.
    ForgetBinding(gDeviceBlock.BoundVertexBuffer, this);
    // Shrinking cuts the count to fit. Both fields are set before CreateBuffer, which sizes the
    // buffer from capacity.
    count = std::min(count, newCapacity);
    capacity = newCapacity;
    CreateBuffer();
}

void cVertexBuffer::SetCount(uint32_t newCount)
{
    if (newCount == count)
    {
        return;
    }
    if (newCount > capacity)
    {
        // Growing replaces the buffer, so the vertices written earlier must be written again.
        // Lowering the count leaves buffer and capacity alone.
        Reserve(Grown(newCount));
    }
    count = newCount;
}

void* cVertexBuffer::Lock(uint32_t first, uint32_t lockCount)
{
    return LockRange(buffer.Get(), first, lockCount, count, stride);
}

void cVertexBuffer::Append(const void* vertices, uint32_t vertexCount)
{
    // Cleared even when there is nothing to append, so an owner with no vertices does not stay
    // marked as lost.
    contentsLost = false;
    if (vertexCount == 0)
    {
        return;
    }
    const uint32_t first = count;
    const uint32_t total = count + vertexCount;
    if (total > capacity)
    {
        // With 10 vertices in a buffer of 10, appending 5 reserves 15 + 1 + 2 = 18 and writes at
        // 10 to 14. The first 10 are not carried over, so an owner building up in steps should
        // reserve enough beforehand.
        Reserve(Grown(total));
    }
    // The count has to rise before the lock, because Lock refuses a start that is not below the
    // count. It stays raised even when the lock fails and nothing is written.
    count = total;
    void* data = Lock(first, vertexCount);
    // Null vertices make room without writing, leaving the new elements for the caller to fill
    // through Lock.
    if (data != nullptr && vertices != nullptr)
    {
        std::memcpy(data, vertices, static_cast<size_t>(vertexCount) * stride);
    }
    if (data != nullptr)
    {
        UnlockBuffer(*this);
    }
}

void cVertexBuffer::Assign(const void* vertices, uint32_t vertexCount)
{
    // Appending from 0 overwrites the old vertices and reuses the buffer whenever the new ones fit
    // its capacity.
    count = 0;
    Append(vertices, vertexCount);
}

void cVertexBuffer::Bind()
{
    // The note names the wrapper and not the device buffer, which is why Reserve and OnLostDevice
    // clear it when the buffer changes.
    if (gDeviceBlock.BoundVertexBuffer == this || gDeviceBlock.Device == nullptr)
    {
        return;
    }
    gDeviceBlock.BoundVertexBuffer = this;
    gDeviceBlock.Device->SetStreamSource(0, buffer.Get(), 0, stride);
    if (format == -1)
    {
        gDeviceBlock.Device->SetVertexDeclaration(declaration.Get());
    }
    else
    {
        gDeviceBlock.Device->SetFVF(static_cast<uint32_t>(format));
    }
}

uint32_t cVertexBuffer::GetElementOffset(uint32_t component) const
{
    // Texture sets count from 1 here, so 0 means that another component is wanted. 0x200 gives set
    // 2, which a declaration stores as usage index 1.
    const uint32_t textureSet = (component & gfx::kFvfTexCountMask) >> gfx::kFvfTexCountShift;
    if (format == -1)
    {
        uint32_t offset = 0;
        if (declaration)
        {
            for (const gfx::VertexElement& element : declaration->Elements())
            {
                if (element.stream == 0xFF)
                {
                    break;
                }
                const bool match =
                    textureSet != 0
                        ? element.usage == gfx::kUsageTexCoord && element.usageIndex + 1u == textureSet
                        : (component == gfx::kFvfXyz && element.usage == gfx::kUsagePosition) ||
                              (component == gfx::kFvfNormal && element.usage == gfx::kUsageNormal);
                if (match)
                {
                    return offset;
                }
                // The offset is the sum of the sizes of the elements passed so far, not the offset
                // stored in the element. If nothing matches, the full sum is returned.
                offset += OffsetTypeSize(element.type);
            }
        }
        return offset;
    }
    const uint32_t fvf = static_cast<uint32_t>(format);
    const uint32_t positionSize = (fvf & gfx::kFvfPositionMask) != 0 ? 12 : 0;
    const uint32_t normalSize = (fvf & gfx::kFvfNormal) != 0 ? 12 : 0;
    const uint32_t diffuseSize = (fvf & gfx::kFvfDiffuse) != 0 ? 4 : 0;
    const uint32_t sets = (fvf & gfx::kFvfTexCountMask) >> gfx::kFvfTexCountShift;
    const uint32_t textureBase = positionSize + normalSize + diffuseSize;
    if (textureSet != 0)
    {
        // A set beyond the last one falls back to the last. With position, normal, diffuse and two
        // sets the base is 12 + 12 + 4 = 28, so set 2 starts at 36 and set 3 gives 36 as well.
        const uint32_t last = sets > 0 ? sets - 1 : 0;
        return textureBase + 8 * std::min(textureSet - 1, last);
    }
    switch (component)
    {
    case gfx::kFvfXyz:
        return 0;
    case gfx::kFvfNormal:
        return positionSize;
    case gfx::kFvfDiffuse:
        return positionSize + normalSize;
    default:
        // Any other component gives the end of the last texture set, 44 in the same layout.
        return textureBase + 8 * sets;
    }
}

void cVertexBuffer::OnLostDevice()
{
    ForgetBinding(gDeviceBlock.BoundVertexBuffer, this);
    // Count and capacity are kept, so the reset can make a buffer of the same size.
    buffer.Reset();
}

void cVertexBuffer::OnResetDevice()
{
    count = std::min(count, capacity);
    CreateBuffer();
    // The new buffer has the old count but none of the old vertices, so the owner must write them
    // again before drawing.
    contentsLost = true;
}

cIndexBuffer::~cIndexBuffer()
{
    // No list lock is taken, because an index buffer does not join the device resource list.
    ForgetBinding(gDeviceBlock.BoundIndexBuffer, this);
    buffer.Reset();
}

void cIndexBuffer::Reserve(uint32_t newCapacity)
{
    if (newCapacity == capacity)
    {
        return;
    }
    buffer.Reset();
    ForgetBinding(gDeviceBlock.BoundIndexBuffer, this);
    capacity = newCapacity;
    if (capacity != 0 && gDeviceBlock.Device != nullptr)
    {
        // Each index takes two bytes, matching the 16-bit format and the element size that Lock
        // uses.
        gDeviceBlock.Device->CreateIndexBuffer(capacity * 2, gfx::kUsageWriteOnly, gfx::Format::Index16,
                                               gfx::Pool::Managed, buffer);
    }
}

void cIndexBuffer::SetCount(uint32_t newCount)
{
    if (newCount == count)
    {
        return;
    }
    if (newCount > capacity)
    {
        Reserve(Grown(newCount));
    }
    count = newCount;
}

void* cIndexBuffer::Lock(uint32_t first, uint32_t lockCount)
{
    // The count is not clamped by Reserve, so the lock stays inside the buffer.
    return LockRange(buffer.Get(), first, lockCount, std::min(count, capacity), 2);
}

void cIndexBuffer::Append(const uint16_t* indices, uint32_t indexCount)
{
    if (indexCount == 0)
    {
        return;
    }
    const uint32_t first = count;
    const uint32_t total = count + indexCount;
    if (total > capacity)
    {
        Reserve(Grown(total));
    }
    // As with vertices, the count rises first so that Lock accepts the start position.
    count = total;
    void* data = Lock(first, indexCount);
    if (data != nullptr)
    {
        if (indices != nullptr)
        {
            std::memcpy(data, indices, static_cast<size_t>(indexCount) * 2);
        }
        UnlockBuffer(*this);
    }
}

void cIndexBuffer::Assign(const uint16_t* indices, uint32_t indexCount)
{
    count = 0;
    if (indexCount != capacity)
    {
        // An exact fit means Append below finds total equal to capacity and does not grow again.
        // Assigning 0 indices drops the buffer and makes none.
        Reserve(indexCount);
    }
    Append(indices, indexCount);
}

void cIndexBuffer::Bind()
{
    if (gDeviceBlock.BoundIndexBuffer == this || gDeviceBlock.Device == nullptr)
    {
        return;
    }
    gDeviceBlock.BoundIndexBuffer = this;
    gDeviceBlock.Device->SetIndices(buffer.Get());
}

void UnlockBuffer(cVertexBuffer& wrapper)
{
    // Call this once after each Lock that returned data; after a null result nothing is locked.
    if (wrapper.buffer)
    {
        wrapper.buffer->Unlock();
    }
}

void UnlockBuffer(cIndexBuffer& wrapper)
{
    if (wrapper.buffer)
    {
        wrapper.buffer->Unlock();
    }
}
