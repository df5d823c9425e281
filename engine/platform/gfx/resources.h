// Resources of the graphics layer. Every buffer and every non-render-target
// texture keeps a CPU copy: managed resources are read through locks (hit
// tests, CPU skinning) and other threads only ever touch these copies.
#pragma once

#include "engine/platform/gfx/gfx_types.h"
#include "engine/platform/gfx/ref.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gfx
{

class Backend;
class Resource;

enum class ResourceKind : uint8_t
{
    VertexBuffer,
    IndexBuffer,
    Texture,
    BackBuffer,
    DepthStencil,
};

// GL names (or nothing, for the recording back-end) owned by one resource.
struct BackendObject
{
    uint32_t name = 0;  // buffer, texture or renderbuffer
    uint32_t extra = 0; // second object when one is needed
    ResourceKind kind = ResourceKind::VertexBuffer;
};

// What a device shares with its resources: the lock, the registry, and the
// work queued for the thread that owns the GL context.
struct DeviceCore
{
    std::recursive_mutex mutex;
    std::thread::id owner;
    Backend* backend = nullptr; // null once the device is gone
    std::vector<Resource*> live;
    std::vector<Resource*> pending; // need creating or uploading on the owner thread
    std::vector<BackendObject> graveyard;
    uint64_t createdSerial = 0;
    bool poison = false;
    uint32_t resetCount = 0;

    bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }
    void Queue(Resource* resource);
};

class Resource : public RefCounted
{
public:
    ~Resource() override;

    Pool GetPool() const { return pool; }
    ResourceKind Kind() const { return kind; }
    void SetDebugName(std::string name);
    std::string DebugName() const;

    // References held by device bindings (not counted as the caller's).
    int32_t bindCount = 0;
    // Back-end state, touched only on the owner thread under the device lock.
    BackendObject object;
    bool realized = false;
    bool queued = false;
    // Bumped whenever the caller may write the contents, so a kept picture
    // drawn from them can tell they changed.
    uint64_t contentVersion = 0;
    uint64_t Serial() const { return serial; }

    const std::shared_ptr<DeviceCore>& Core() const { return core; }
    // Still being written through a lock: its copy must not be uploaded yet.
    virtual bool Busy() const { return false; }

protected:
    // Untracked resources (texture levels) live inside their container.
    Resource(std::shared_ptr<DeviceCore> deviceCore, ResourceKind resourceKind, Pool resourcePool,
             bool isTracked = true);

    std::shared_ptr<DeviceCore> core;
    ResourceKind kind;
    Pool pool;
    std::string debugName;
    uint64_t serial = 0;
    bool tracked = true;

    friend class Device;
};

// Vertex and index buffers share everything but their use.
class Buffer : public Resource
{
public:
    // offset and bytes 0 lock the whole buffer; flags are accepted and ignored.
    Result Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t flags);
    Result Unlock();
    BufferDesc GetDesc() const { return desc; }

    // For the back-ends, under the device lock.
    const uint8_t* Data() const { return shadow.data(); }
    uint32_t dirtyBegin = 0, dirtyEnd = 0; // range to upload
    bool locked() const { return lockCount > 0; }
    bool Busy() const override { return lockCount > 0; }

protected:
    Buffer(std::shared_ptr<DeviceCore> deviceCore, ResourceKind bufferKind, const BufferDesc& bufferDesc);

    BufferDesc desc;
    std::vector<uint8_t> shadow;
    uint32_t lockCount = 0;
    uint32_t lockBegin = 0, lockEnd = 0;

    friend class Device;
};

class VertexBuffer : public Buffer
{
public:
    VertexBuffer(std::shared_ptr<DeviceCore> deviceCore, const BufferDesc& bufferDesc)
        : Buffer(std::move(deviceCore), ResourceKind::VertexBuffer, bufferDesc)
    {
    }
};

class IndexBuffer : public Buffer
{
public:
    IndexBuffer(std::shared_ptr<DeviceCore> deviceCore, const BufferDesc& bufferDesc)
        : Buffer(std::move(deviceCore), ResourceKind::IndexBuffer, bufferDesc)
    {
    }
};

class Texture;

// A 2D image the device can draw into or read: the back buffer, a depth
// surface, or level 0 of a texture (whose count it shares, as in COM).
class Surface : public Resource
{
public:
    Surface(std::shared_ptr<DeviceCore> deviceCore, ResourceKind surfaceKind, const SurfaceDesc& surfaceDesc);
    Surface(Texture* owner, const SurfaceDesc& surfaceDesc);

    SurfaceDesc GetDesc() const { return desc; }
    Texture* Container() const { return container; }
    // The resource that owns the storage: the texture for a level, else itself.
    Resource* Owner();

    void AddRef() override;
    void Release() override;
    int32_t RefCount() const override;

private:
    SurfaceDesc desc;
    Texture* container = nullptr;
};

class Texture : public Resource
{
public:
    Texture(std::shared_ptr<DeviceCore> deviceCore, const SurfaceDesc& surfaceDesc);
    ~Texture() override;

    SurfaceDesc GetLevelDesc(uint32_t level) const;
    Ref<Surface> GetSurfaceLevel(uint32_t level);
    uint32_t GetLevelCount() const { return 1; }
    Result LockRect(uint32_t level, LockedRect& out, uint32_t flags);
    Result UnlockRect(uint32_t level);

    bool IsRenderTarget() const { return (desc.usage & kUsageRenderTarget) != 0; }
    // Level 0 of any format decoded to 0xAARRGGBB, top row first; false for
    // render targets (read those through Device::ReadSurface).
    bool ReadLevel0Argb(std::vector<uint32_t>& out) const;

    // For the back-ends, under the device lock.
    const std::vector<uint8_t>& Shadow() const { return shadow; }
    uint32_t Pitch() const;
    bool dirty = false;
    // The device's note of the level's alpha (an AlphaClass), made when a
    // draw first asks and forgotten when the level is written again.
    bool alphaKnown = false;
    uint8_t alphaClass = 0;
    bool Busy() const override { return locked; }

private:
    SurfaceDesc desc;
    std::vector<uint8_t> shadow;
    std::unique_ptr<Surface> level0;
    bool locked = false;

    friend class Device;
};

// Decodes one texel row of a format into ARGB (block formats excluded).
uint32_t DecodeTexel(Format format, const uint8_t* p);
// Decodes a whole level of any format (block formats included).
void DecodeToArgb(Format format, uint32_t width, uint32_t height, const uint8_t* data,
                  std::vector<uint32_t>& out);
// Bytes of one level of a format (blocks of 4 x 4 for DXT).
uint32_t LevelBytes(Format format, uint32_t width, uint32_t height);
uint32_t LevelPitch(Format format, uint32_t width);

} // namespace gfx
