/*
 * Keeps the CPU copies of buffers and textures, queues changed ones for the back-end, and decodes
 * texture bits to 0xAARRGGBB; matrix helpers follow at the end. A lock hands out a pointer
 * straight into the copy, and the matching unlock marks the change and puts the resource on the
 * pending list of the shared DeviceCore. The core's recursive mutex guards its lists as well as
 * the lock and dirty state. A texture's level surface has no life of its own: its references count
 * on the texture.
 */
#include "engine/platform/gfx/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace gfx
{

namespace
{
LogSink gLogSink = nullptr;
}

void SetLogSink(LogSink sink)
{
    gLogSink = sink;
}

// Messages longer than 1023 characters are cut. The level reaches only a sink; without one the
// text goes to stderr with a newline added.
void Log(int level, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (gLogSink)
    {
        gLogSink(level, text);
    }
    else
    {
        std::fprintf(stderr, "%s\n", text);
    }
}

const char* FormatName(Format format)
{
    // Indexed by the enum's value, so the order must follow Format; a value past the end gives
    // "?".
    static const char* names[] = {"Unknown",  "R8G8B8",   "A8R8G8B8", "X8R8G8B8", "R5G6B5",
                                  "X1R5G5B5", "A1R5G5B5", "A4R4G4B4", "V8U8",     "DXT1",
                                  "DXT3",     "DXT5",     "D24S8",    "Index16"};
    auto i = static_cast<size_t>(format);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

const char* PoolName(Pool pool)
{
    static const char* names[] = {"DEFAULT", "MANAGED", "SYSTEMMEM", "SCRATCH"};
    // The mask keeps the index within the four names, so an out-of-range value wraps to one of
    // them.
    return names[static_cast<size_t>(pool) & 3];
}

// Gives 0 for DXT formats, which have no whole number of bytes per pixel; LevelPitch therefore
// handles them before it calls this.
uint32_t FormatBytesPerPixel(Format format)
{
    switch (format)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::D24S8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::V8U8:
    case Format::Index16:
        return 2;
    default:
        return 0;
    }
}

bool FormatIsBlockCompressed(Format format)
{
    return format == Format::DXT1 || format == Format::DXT3 || format == Format::DXT5;
}

uint32_t LevelPitch(Format format, uint32_t width)
{
    if (FormatIsBlockCompressed(format))
    {
        // Partial blocks count as whole ones: a width of 5 needs 2 blocks, so 16 bytes for DXT1
        // and 32 for DXT3 or DXT5.
        return ((width + 3) / 4) * (format == Format::DXT1 ? 8 : 16);
    }
    return width * FormatBytesPerPixel(format);
}

uint32_t LevelBytes(Format format, uint32_t width, uint32_t height)
{
    // For DXT the pitch covers a row of blocks, so the height is counted in blocks too: 5 x 5 DXT1
    // is 2 rows of 16 bytes, 32 in all.
    uint32_t rows = FormatIsBlockCompressed(format) ? (height + 3) / 4 : height;
    return LevelPitch(format, width) * rows;
}

// Takes no lock itself; Buffer::Unlock and Texture::UnlockRect call it with the core's mutex held.
// The `queued` flag keeps a resource from entering the list twice, however often it is unlocked
// before the list is worked off.
void DeviceCore::Queue(Resource* resource)
{
    // Once the device is gone nobody would ever take the work.
    if (!backend)
    {
        return;
    }
    if (!resource->queued)
    {
        resource->queued = true;
        pending.push_back(resource);
    }
}

// Tracked resources get a serial number and a place in the live list. Untracked ones, such as a
// texture's level surface, appear in none of the core's lists. The body must use `core`, since `c`
// is empty after the move.
Resource::Resource(std::shared_ptr<DeviceCore> c, ResourceKind k, Pool p, bool t)
    : core(std::move(c)), kind(k), pool(p), tracked(t)
{
    if (!tracked)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    serial = ++core->createdSerial;
    core->live.push_back(this);
}

// The core's lists hold plain pointers, so the resource has to leave both before its memory goes.
Resource::~Resource()
{
    if (!tracked)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    auto it = std::find(core->live.begin(), core->live.end(), this);
    if (it != core->live.end())
    {
        core->live.erase(it);
    }
    if (queued)
    {
        auto p = std::find(core->pending.begin(), core->pending.end(), this);
        if (p != core->pending.end())
        {
            core->pending.erase(p);
        }
    }
    // The back-end object outlives the resource: its names are put in the graveyard instead of
    // being deleted on whatever thread drops the last reference.
    if (realized && (object.name || object.extra))
    {
        core->graveyard.push_back(object);
    }
}

void Resource::SetDebugName(std::string name)
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    debugName = std::move(name);
}

std::string Resource::DebugName() const
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    return debugName;
}

Buffer::Buffer(std::shared_ptr<DeviceCore> c, ResourceKind k, const BufferDesc& d)
    : Resource(std::move(c), k, d.pool), desc(d), shadow(d.size, 0)
{
    // The whole buffer starts out dirty, so the first upload covers the zeroed contents as well.
    // Nothing is queued until an unlock.
    dirtyBegin = 0;
    dirtyEnd = d.size;
}

// A `bytes` of 0 means everything from `offset` to the end. Locks may nest, and each needs its own
// Unlock.
Result Buffer::Lock(uint32_t offset, uint32_t bytes, void** data, uint32_t /*flags*/)
{
    if (!data)
    {
        return Result::InvalidCall;
    }
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    *data = nullptr;
    // Compares with the space left, because `offset + bytes` could wrap around in 32 bits. With a
    // size of 100, offset 90 and 20 bytes fail since 20 > 10.
    if (offset > desc.size || (bytes != 0 && bytes > desc.size - offset))
    {
        Log(2, "gfx: buffer lock out of range (offset %u, %u bytes, size %u)", offset, bytes, desc.size);
        return Result::InvalidCall;
    }
    uint32_t end = bytes == 0 ? desc.size : offset + bytes;
    if (lockCount == 0)
    {
        lockBegin = offset;
        lockEnd = end;
    }
    else
    {
        // Nested locks are merged into one range that spans them all: 0..16 and 64..80 become
        // 0..80, gap included.
        lockBegin = std::min(lockBegin, offset);
        lockEnd = std::max(lockEnd, end);
    }
    ++lockCount;
    ++contentVersion;
    *data = shadow.data() + offset;
    return Result::Ok;
}

Result Buffer::Unlock()
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    if (lockCount == 0)
    {
        return Result::InvalidCall;
    }
    // Only the outermost unlock publishes the range. An empty one, from locking at the very end of
    // the buffer, queues nothing.
    if (--lockCount == 0 && lockEnd > lockBegin)
    {
        // An empty range has to be replaced, not merged: after a sync it is 0..0, and merging
        // 64..80 into it would give 0..80.
        if (dirtyEnd <= dirtyBegin)
        {
            dirtyBegin = lockBegin;
            dirtyEnd = lockEnd;
        }
        else
        {
            dirtyBegin = std::min(dirtyBegin, lockBegin);
            dirtyEnd = std::max(dirtyEnd, lockEnd);
        }
        core->Queue(this);
    }
    return Result::Ok;
}

Surface::Surface(std::shared_ptr<DeviceCore> c, ResourceKind k, const SurfaceDesc& d)
    : Resource(std::move(c), k, d.pool), desc(d)
{
}

// The view of a texture level. It is untracked, and `container` is a plain pointer because the
// texture owns the surface; a counted reference back would keep both alive for good.
Surface::Surface(Texture* owner, const SurfaceDesc& d)
    : Resource(owner->Core(), ResourceKind::Texture, d.pool, false), desc(d), container(owner)
{
}

Resource* Surface::Owner()
{
    return container ? static_cast<Resource*>(container) : this;
}

void Surface::AddRef()
{
    if (container)
    {
        container->AddRef();
    }
    else
    {
        Resource::AddRef();
    }
}

// The last reference to a level surface may delete the texture and, with it, this surface, so
// nothing may touch members after the call.
void Surface::Release()
{
    if (container)
    {
        container->Release();
    }
    else
    {
        Resource::Release();
    }
}

int32_t Surface::RefCount() const
{
    return container ? container->RefCount() : Resource::RefCount();
}

Texture::Texture(std::shared_ptr<DeviceCore> c, const SurfaceDesc& d)
    : Resource(std::move(c), ResourceKind::Texture, d.pool), desc(d)
{
    // Render targets get no CPU copy, which is why LockRect and ReadLevel0Argb refuse them.
    if (!IsRenderTarget())
    {
        shadow.assign(LevelBytes(d.format, d.width, d.height), 0);
        dirty = true;
    }
}

Texture::~Texture() = default;

uint32_t Texture::Pitch() const
{
    return LevelPitch(desc.format, desc.width);
}

SurfaceDesc Texture::GetLevelDesc(uint32_t level) const
{
    // Only level 0 exists; other levels give a default description, not an error.
    return level == 0 ? desc : SurfaceDesc{};
}

Ref<Surface> Texture::GetSurfaceLevel(uint32_t level)
{
    if (level != 0)
    {
        return {};
    }
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    // Made on first request and then reused, so repeated calls return the same surface. The
    // returned Ref adds its reference to the texture.
    if (!level0)
    {
        level0.reset(new Surface(this, desc));
    }
    return Ref<Surface>(level0.get());
}

Result Texture::LockRect(uint32_t level, LockedRect& out, uint32_t /*flags*/)
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    out = LockedRect{};
    // Unlike buffers, a texture cannot be locked again before it is unlocked. A failed call leaves
    // `out` cleared.
    if (level != 0 || IsRenderTarget() || locked)
    {
        return Result::InvalidCall;
    }
    locked = true;
    ++contentVersion;
    out.bits = shadow.data();
    out.pitch = static_cast<int32_t>(Pitch());
    return Result::Ok;
}

Result Texture::UnlockRect(uint32_t level)
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    if (level != 0 || !locked)
    {
        return Result::InvalidCall;
    }
    locked = false;
    dirty = true;
    // The pixels may have changed, so what was known about their alpha no longer holds. The
    // version goes up here as well as in LockRect, so a reader that took the contents during the
    // lock sees a newer one.
    alphaKnown = false;
    ++contentVersion;
    core->Queue(this);
    return Result::Ok;
}

namespace
{

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Repeats the top bits at the bottom so that the full range is reached: 31 gives 255, where a bare
// shift would give 248, and 16 gives 132.
uint32_t Expand5(uint32_t v)
{
    return (v << 3) | (v >> 2);
}

uint32_t Expand6(uint32_t v)
{
    return (v << 2) | (v >> 4);
}

void Rgb565(uint16_t c, uint32_t& r, uint32_t& g, uint32_t& b)
{
    r = Expand5((c >> 11) & 31);
    g = Expand6((c >> 5) & 63);
    b = Expand5(c & 31);
}

// Builds a palette of four colours from two RGB565 endpoints, then picks one per texel by a 2-bit
// index, lowest bits first, row by row.
void DecodeColorBlock(const uint8_t* p, bool dxt1, uint32_t out[16])
{
    uint16_t c0 = static_cast<uint16_t>(p[0] | (p[1] << 8));
    uint16_t c1 = static_cast<uint16_t>(p[2] | (p[3] << 8));
    uint32_t r[4], g[4], b[4], a[4] = {255, 255, 255, 255};
    Rgb565(c0, r[0], g[0], b[0]);
    Rgb565(c1, r[1], g[1], b[1]);
    // The order of the endpoints selects the mode in DXT1, while DXT3 and DXT5 always use four
    // colours. With c0 = 0xF800 (red) and c1 = 0x001F (blue), entry 2 is 0xFFAA0055 and entry 3 is
    // 0xFF5500AA.
    if (c0 > c1 || !dxt1)
    {
        r[2] = (2 * r[0] + r[1]) / 3;
        g[2] = (2 * g[0] + g[1]) / 3;
        b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3;
        g[3] = (g[0] + 2 * g[1]) / 3;
        b[3] = (b[0] + 2 * b[1]) / 3;
    }
    else
    {
        r[2] = (r[0] + r[1]) / 2;
        g[2] = (g[0] + g[1]) / 2;
        b[2] = (b[0] + b[1]) / 2;
        // In three-colour mode index 3 means transparent black.
        r[3] = g[3] = b[3] = 0;
        a[3] = 0;
    }
    uint32_t bits =
        static_cast<uint32_t>(p[4]) | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        uint32_t s = (bits >> (2 * i)) & 3;
        out[i] = Pack(a[s], r[s], g[s], b[s]);
    }
}

} // namespace

// Texels are little-endian, so A8R8G8B8 lies in memory as B, G, R, A. Block, depth and index
// formats give 0 without reading `p`.
uint32_t DecodeTexel(Format format, const uint8_t* p)
{
    switch (format)
    {
    case Format::A8R8G8B8:
        return Pack(p[3], p[2], p[1], p[0]);
    case Format::X8R8G8B8:
        return Pack(255, p[2], p[1], p[0]);
    case Format::R8G8B8:
        return Pack(255, p[2], p[1], p[0]);
    case Format::R5G6B5:
    {
        uint32_t r, g, b;
        Rgb565(static_cast<uint16_t>(p[0] | (p[1] << 8)), r, g, b);
        return Pack(255, r, g, b);
    }
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    {
        uint32_t c = p[0] | (p[1] << 8);
        uint32_t a = format == Format::X1R5G5B5 || (c & 0x8000) ? 255 : 0;
        return Pack(a, Expand5((c >> 10) & 31), Expand5((c >> 5) & 31), Expand5(c & 31));
    }
    case Format::A4R4G4B4:
    {
        uint32_t c = p[0] | (p[1] << 8);
        // Multiplying by 17 repeats the four bits: 15 becomes 255 and 8 becomes 136.
        return Pack(((c >> 12) & 15) * 17, ((c >> 8) & 15) * 17, ((c >> 4) & 15) * 17, (c & 15) * 17);
    }
    case Format::V8U8:
        // Signed U, V shown biased by 128 in red and green.
        return Pack(255, static_cast<uint8_t>(p[0] + 128), static_cast<uint8_t>(p[1] + 128), 0);
    default:
        return 0;
    }
}

// Expects tight rows and at least LevelBytes(format, width, height) bytes at `data`; there is no
// size to check against.
void DecodeToArgb(Format format, uint32_t width, uint32_t height, const uint8_t* data,
                  std::vector<uint32_t>& out)
{
    out.assign(static_cast<size_t>(width) * height, 0);
    if (!FormatIsBlockCompressed(format))
    {
        uint32_t bpp = FormatBytesPerPixel(format);
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                out[static_cast<size_t>(y) * width + x] =
                    DecodeTexel(format, data + (static_cast<size_t>(y) * width + x) * bpp);
            }
        }
        return;
    }
    uint32_t blockBytes = format == Format::DXT1 ? 8 : 16;
    uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    for (uint32_t by = 0; by < bh; ++by)
    {
        for (uint32_t bx = 0; bx < bw; ++bx)
        {
            const uint8_t* block = data + (static_cast<size_t>(by) * bw + bx) * blockBytes;
            uint32_t texels[16];
            // DXT3 and DXT5 store 8 bytes of alpha ahead of the colour block. The opaque alpha set
            // here is replaced below for those two.
            DecodeColorBlock(format == Format::DXT1 ? block : block + 8, format == Format::DXT1, texels);
            if (format == Format::DXT3)
            {
                for (int i = 0; i < 16; ++i)
                {
                    // Four bits per texel, the low half of each byte first.
                    uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
                    texels[i] = (texels[i] & 0x00FFFFFF) | ((a * 17) << 24);
                }
            }
            else if (format == Format::DXT5)
            {
                uint32_t a[8];
                a[0] = block[0];
                a[1] = block[1];
                // With 255 and 0 the six steps between run from 218 down to 36. In the other order
                // there are four steps, 51 to 204 for 0 and 255, and the last two entries are
                // fixed at 0 and 255.
                if (a[0] > a[1])
                {
                    for (int i = 1; i < 7; ++i)
                    {
                        a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
                    }
                }
                else
                {
                    for (int i = 1; i < 5; ++i)
                    {
                        a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
                    }
                    a[6] = 0;
                    a[7] = 255;
                }
                // The sixteen 3-bit indices fill 48 bits and cross byte borders, so the six bytes
                // are joined before any index is taken.
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                {
                    bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
                }
                for (int i = 0; i < 16; ++i)
                {
                    texels[i] = (texels[i] & 0x00FFFFFF) | (a[(bits >> (3 * i)) & 7] << 24);
                }
            }
            for (uint32_t i = 0; i < 16; ++i)
            {
                uint32_t x = bx * 4 + (i & 3), y = by * 4 + i / 4;
                // Blocks at the right and bottom edges may reach past the image: at width 5 the
                // second block covers x = 4 to 7 and only x = 4 is kept.
                if (x < width && y < height)
                {
                    out[static_cast<size_t>(y) * width + x] = texels[i];
                }
            }
        }
    }
}

// Decodes the CPU copy, never what the GPU holds. When it returns false, `out` is unchanged.
bool Texture::ReadLevel0Argb(std::vector<uint32_t>& out) const
{
    std::lock_guard<std::recursive_mutex> lock(core->mutex);
    if (IsRenderTarget())
    {
        return false;
    }
    DecodeToArgb(desc.format, desc.width, desc.height, shadow.data(), out);
    return true;
}

// Rows of `a` times columns of `b`; for row vectors this applies `a` first, then `b`.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k)
            {
                s += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = s;
        }
    }
    return r;
}

Matrix Transpose(const Matrix& in)
{
    Matrix r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r.m[i][j] = in.m[j][i];
        }
    }
    return r;
}

// Reduces `in` to the identity while the same row steps turn the right half into the inverse.
// `out` is written only at the end, so it keeps its value when the matrix is singular and may be
// the same object as `in`.
bool Invert(const Matrix& in, Matrix& out)
{
    // Gauss-Jordan with partial pivoting.
    float a[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = in.m[i][j];
            a[i][j + 4] = i == j ? 1.0f : 0.0f;
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // The largest entry in the column becomes the pivot. A zero on the diagonal alone does not
        // make a matrix singular, and dividing by a tiny value would magnify rounding errors.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
        {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
            {
                pivot = r;
            }
        }
        if (std::abs(a[pivot][c]) < 1e-20f)
        {
            return false;
        }
        if (pivot != c)
        {
            for (int j = 0; j < 8; ++j)
            {
                std::swap(a[c][j], a[pivot][j]);
            }
        }
        // Taken before the loop, which overwrites a[c][c] with 1; `f` below is copied for the same
        // reason.
        float inv = 1.0f / a[c][c];
        for (int j = 0; j < 8; ++j)
        {
            a[c][j] *= inv;
        }
        for (int r = 0; r < 4; ++r)
        {
            if (r != c && a[r][c] != 0.0f)
            {
                float f = a[r][c];
                for (int j = 0; j < 8; ++j)
                {
                    a[r][j] -= f * a[c][j];
                }
            }
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            out.m[i][j] = a[i][j + 4];
        }
    }
    return true;
}

} // namespace gfx
