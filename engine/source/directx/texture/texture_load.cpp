// Loading textures from image files: the D3DX stand-ins first, then the PVR
// and GIM decoders; and alpha textures from "aimg" files.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/gfx/image/image.h"
#include "engine/source/core/property_table.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/image/gim_image.h"
#include "engine/source/directx/image/pvr_image.h"
#include "engine/source/log/log.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// The bytes from the stream's position to its end.
std::vector<uint8_t> ReadRest(cStream& stream)
{
    // Works for a stream that is already part-way read, since the count starts at the current
    // position. At or past the end the result is an empty vector.
    std::vector<uint8_t> bytes;
    const uint32_t position = stream.Seek(0, 1);
    const uint32_t size = stream.GetSize();
    // The strict comparison keeps the unsigned subtraction below from wrapping when the position
    // lies beyond the size.
    if (size > position)
    {
        bytes.resize(size - position);
        // The second resize trims the buffer to what Read delivered, so a short read leaves no
        // zero bytes that a decoder could take for image data.
        bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    return bytes;
}

bool DefaultPow2()
{
    // The device's own limit comes first and cannot be switched off by the setting. The setting is
    // consulted only when the settings singleton exists; with neither, sizes are left alone.
    if (gDeviceBlock.Device != nullptr && gDeviceBlock.Device->GetDeviceCaps().pow2Only)
    {
        return true;
    }
    // The later D3DX rounded every default size up to a power of two.
    return cSettings::IsAlive() && IsTrueString(cSettings::Instance()->Get("d3dx.default_pow2"));
}

// The largest side of an image that becomes a texture, whatever the device
// allows: the PVR and GIM readers' limit too.
constexpr uint32_t kMaxImageSide = 8192;

// Texture loads and the CPU-side decodes of CreateAlphaTexture both build their requests here, so
// a colour image and its mask are decoded under the same size rules. Without a device the request
// keeps its default limits.
gfx::x::LoadRequest RequestFor(gfx::Format format)
{
    gfx::x::LoadRequest request;
    request.format = format;
    request.pow2 = DefaultPow2();
    if (gDeviceBlock.Device != nullptr)
    {
        const gfx::Caps caps = gDeviceBlock.Device->GetDeviceCaps();
        request.maxWidth = caps.maxTextureWidth;
        request.maxHeight = caps.maxTextureHeight;
    }
    return request;
}

// These formats store blocks of 4 x 4 pixels, so one stored row covers four pixel rows; FillLevel0
// needs this to count rows.
bool IsCompressed(gfx::Format format)
{
    return format == gfx::Format::DXT1 || format == gfx::Format::DXT3 || format == gfx::Format::DXT5;
}

// Rows of a CPU image copied into level 0 of a texture of its size and format.
bool FillLevel0(gfx::Texture& texture, const gfx::x::CpuImage& image)
{
    gfx::LockedRect locked;
    if (!gfx::Succeeded(texture.LockRect(0, locked, 0)))
    {
        return false;
    }
    // Counts stored rows, not pixel rows: a 64 x 64 DXT1 image has a pitch of 128 and 2048 bytes,
    // giving 16. A zero pitch gives no rows instead of a division by zero.
    const size_t rows = image.pitch == 0 ? 0 : image.bits.size() / image.pitch;
    // The locked surface may pad its rows, so the two pitches can differ. Copying the smaller one
    // keeps both the read and the write inside their own row.
    const size_t rowBytes = std::min<size_t>(image.pitch, static_cast<size_t>(locked.pitch));
    // Rounded up, because a partly filled block still takes a whole row: a height of 6 gives (6 +
    // 3) / 4 = 2 block rows.
    const size_t lockedRows = IsCompressed(image.format) ? (texture.GetLevelDesc(0).height + 3) / 4
                                                         : texture.GetLevelDesc(0).height;
    uint8_t* target = static_cast<uint8_t*>(locked.bits);
    for (size_t row = 0; row < std::min(rows, lockedRows); ++row)
    {
        std::memcpy(target + row * static_cast<size_t>(locked.pitch), image.bits.data() + row * image.pitch,
                    rowBytes);
    }
    texture.UnlockRect(0);
    return true;
}

// Scales texture coordinates so that 0..1 spans the image and not the padding around it: an image
// 100 wide in a texture 128 wide gives _11 = 0.78125. The texture's description must be filled in
// before the call.
void SetImageMatrix(cDirectXTexture& texture, uint32_t imageWidth, uint32_t imageHeight)
{
    texture.imageRect =
        TextureRect{0, 0, static_cast<int32_t>(imageWidth), static_cast<int32_t>(imageHeight)};
    texture.textureMatrix.SetIdentity();
    // An empty description leaves the identity matrix and avoids dividing by zero.
    if (texture.description.width > 0 && texture.description.height > 0)
    {
        texture.textureMatrix._11 =
            static_cast<float>(imageWidth) / static_cast<float>(texture.description.width);
        texture.textureMatrix._22 =
            static_cast<float>(imageHeight) / static_cast<float>(texture.description.height);
    }
}

} // namespace

// The stand-in for D3DXCreateTextureFromFileInMemoryEx with default sizes,
// one level and no filtering. Also used by the alpha textures.
gfx::Result CreateTextureFromImageBytes(const uint8_t* data, size_t size, gfx::Format format, gfx::Pool pool,
                                        gfx::Ref<gfx::Texture>& out, gfx::x::ImageInfo& info,
                                        std::string* error = nullptr)
{
    // Emptied up front, so the early failure returns leave the caller with no texture; the later
    // ones reset it again.
    out.Reset();
    gfx::Device* device = gDeviceBlock.Device;
    if (device == nullptr)
    {
        return gfx::Result::InvalidCall;
    }
    // Sizes are read from the header first: the pixels of an image the
    // renderer cannot use are never allocated.
    const gfx::x::LoadRequest request = RequestFor(format);
    // The tighter of the two limits wins: a device allowing 16384 is held to 8192, while one
    // allowing 4096 stays at 4096.
    const uint32_t mostWidth = std::min(request.maxWidth, kMaxImageSide);
    const uint32_t mostHeight = std::min(request.maxHeight, kMaxImageSide);
    // An unreadable header is not refused here. It falls through to the full load below, which
    // returns its own result and error text.
    if (gfx::Succeeded(gfx::x::GetImageInfoFromMemory(data, size, info)) &&
        (info.width > mostWidth || info.height > mostHeight))
    {
        // The message goes either to the caller or to the log, not to both. Load depends on this,
        // because it may still try other decoders before reporting.
        if (error != nullptr)
        {
            *error = "an image of " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                     " pixels is larger than the renderer can use (" + std::to_string(mostWidth) + " x " +
                     std::to_string(mostHeight) + ")";
        }
        else
        {
            LOGF(2,
                 "An image of %u x %u pixels is larger than the renderer can use (%u x %u); it is not loaded",
                 info.width, info.height, mostWidth, mostHeight);
        }
        return gfx::Result::InvalidData;
    }
    gfx::x::CpuImage image;
    gfx::Result result = gfx::x::LoadImageFromMemory(data, size, request, image, &info, error);
    if (!gfx::Succeeded(result))
    {
        return result;
    }
    // After this step the image may be in another format than the one requested, which is why
    // callers take the format code from the finished texture.
    if (IsCompressed(image.format) && !device->GetDeviceCaps().dxt)
    {
        // No compressed textures on this device: the decoded pixels instead.
        gfx::x::CpuImage decoded;
        result = gfx::x::ConvertImage(image, gfx::Format::A8R8G8B8, decoded);
        if (!gfx::Succeeded(result))
        {
            return result;
        }
        image = std::move(decoded);
    }
    // Uses the decoded image's size, which can differ from the file's size in info; SetImageMatrix
    // later makes up for the difference.
    result = device->CreateTexture(image.width, image.height, 1, 0, image.format, pool, out);
    if (!gfx::Succeeded(result))
    {
        out.Reset();
        return result;
    }
    // A texture whose pixels could not be written is dropped rather than handed out blank.
    if (!FillLevel0(*out, image))
    {
        out.Reset();
        return gfx::Result::InvalidCall;
    }
    return gfx::Result::Ok;
}

namespace
{

// Makes a one-level texture from a PVR image that LoadPvrImage has already parsed. The pool must
// be set on the texture beforehand, and a false return leaves it without a device texture.
bool LoadPvr(cDirectXTexture& texture, const std::vector<uint8_t>& bytes, const DecodedImage& image)
{
    gfx::Device* device = gDeviceBlock.Device;
    texture.formatCode = image.formatCode;
    const gfx::Format format = TextureFormatToD3D(image.formatCode);
    if (device == nullptr || !gfx::Succeeded(device->CreateTexture(image.width, image.height, 1, 0, format,
                                                                   texture.pool, texture.texture)))
    {
        LOGF(2, "Create texture failed\n");
        texture.texture.Reset();
        return false;
    }
    // Compressed images are accepted only when square; the texture created just above is released
    // again.
    if (image.compressed && image.width != image.height)
    {
        LOGF(3, "Load image failed\n");
        texture.texture.Reset();
        return false;
    }
    (void)bytes;
    std::vector<uint8_t> pixels;
    gfx::x::CpuImage level;
    level.width = image.width;
    level.height = image.height;
    level.format = format;
    level.pitch = gfx::x::ImagePitch(format, image.width);
    // A zero pitch counts as failure because FillLevel0 derives its row count from the pitch.
    if (!PvrToTextureBytes(image, pixels) || level.pitch == 0)
    {
        LOGF(2, "Create texture failed\n");
        texture.texture.Reset();
        return false;
    }
    level.bits = std::move(pixels);
    FillLevel0(*texture.texture, level);
    texture.imageRect =
        TextureRect{0, 0, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)};
    texture.description = texture.texture->GetLevelDesc(0);
    return true;
}

// BuildGimTexels chooses the texture's width and height, which need not match the picture's. The
// image rectangle keeps the picture's own size, so the matrix set at the end of Load covers just
// that part.
bool LoadGim(cDirectXTexture& texture, const GimPicture& picture)
{
    gfx::Device* device = gDeviceBlock.Device;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> texels;
    if (device == nullptr || !BuildGimTexels(picture, width, height, texels) ||
        !gfx::Succeeded(
            device->CreateTexture(width, height, 1, 0, gfx::Format::A8R8G8B8, texture.pool, texture.texture)))
    {
        texture.texture.Reset();
        return false;
    }
    gfx::x::CpuImage level;
    level.width = width;
    level.height = height;
    level.format = gfx::Format::A8R8G8B8;
    // The texels are packed without padding, four bytes each.
    level.pitch = width * 4;
    level.bits.resize(texels.size() * 4);
    for (size_t i = 0; i < texels.size(); ++i)
    {
        const uint32_t argb = texels[i];
        // Written low byte first, so 0x80112233 becomes 33 22 11 80: blue, green, red, alpha, the
        // byte order that ApplyMask also relies on when it writes offset 3.
        level.bits[i * 4 + 0] = static_cast<uint8_t>(argb);
        level.bits[i * 4 + 1] = static_cast<uint8_t>(argb >> 8);
        level.bits[i * 4 + 2] = static_cast<uint8_t>(argb >> 16);
        level.bits[i * 4 + 3] = static_cast<uint8_t>(argb >> 24);
    }
    FillLevel0(*texture.texture, level);
    texture.formatCode = 2;
    texture.description = texture.texture->GetLevelDesc(0);
    texture.imageRect =
        TextureRect{0, 0, static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height)};
    return true;
}

} // namespace

// Tries the general image loader, then PVR, then GIM, on the bytes from the stream's position to
// its end. Nothing is returned: a caller learns of failure by finding the texture empty.
void cDirectXTexture::Load(cStream& stream, int32_t code, bool managed, std::string* problem)
{
    // Stored before any decoding, because LoadPvr and LoadGim take the pool from the object.
    pool = managed ? gfx::Pool::Managed : gfx::Pool::SystemMem;
    texture.Reset();
    const std::vector<uint8_t> bytes = ReadRest(stream);
    // Code 0 leaves the choice to this method: 9 for a JPEG, otherwise the device block's default.
    if (code == 0)
    {
        gfx::x::ImageInfo info;
        const bool jpeg = gfx::Succeeded(gfx::x::GetImageInfoFromMemory(bytes.data(), bytes.size(), info)) &&
                          info.fileFormat == gfx::x::FileFormat::Jpg;
        code = jpeg ? 9 : gDeviceBlock.DefaultTextureFormat;
    }
    gfx::x::ImageInfo info;
    std::string reason;
    // The reason is collected instead of logged at once, since a PVR or GIM file may fail here and
    // still load below.
    const gfx::Result result = CreateTextureFromImageBytes(
        bytes.data(), bytes.size(), TextureFormatToD3D(code), pool, texture, info, &reason);
    if (gfx::Succeeded(result))
    {
        description = texture->GetLevelDesc(0);
        // Read back from the real texture, as a device without DXT support receives A8R8G8B8
        // whatever code was asked for.
        formatCode = TextureFormatFromD3D(description.format);
        imageRect = TextureRect{0, 0, static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
    }
    else
    {
        DecodedImage pvr;
        GimPicture gim;
        if (LoadPvrImage(bytes.data(), bytes.size(), pvr))
        {
            LoadPvr(*this, bytes, pvr);
        }
        else if (LoadGimImage(bytes.data(), bytes.size(), gim))
        {
            LoadGim(*this, gim);
        }
        else
        {
            // Some failures, such as a missing device, come back without any text.
            if (reason.empty())
            {
                reason = "the renderer made no texture of it";
            }
            if (problem != nullptr)
            {
                *problem = reason;
            }
            else
            {
                LOGF(2, "Loading image failed: %s", reason.c_str());
            }
        }
    }
    hasAlpha = formatCode == 2 || formatCode == 5 || formatCode == 6;
    if (texture)
    {
        // The rectangle starts at 0, 0 in each loading path, so right and bottom are the image's
        // width and height.
        SetImageMatrix(*this, static_cast<uint32_t>(imageRect.right),
                       static_cast<uint32_t>(imageRect.bottom));
    }
    else
    {
        textureMatrix.SetIdentity();
    }
}

namespace
{

// The mask's grey level becomes the colour texture's alpha.
bool ApplyMask(gfx::Texture& colour, const gfx::x::CpuImage& mask)
{
    const gfx::SurfaceDesc desc = colour.GetLevelDesc(0);
    // The colour pointer advances four bytes a pixel: only A8R8G8B8 fits.
    if (desc.format != gfx::Format::A8R8G8B8 || mask.format != gfx::Format::A8R8G8B8)
    {
        return false;
    }
    gfx::LockedRect locked;
    if (!gfx::Succeeded(colour.LockRect(0, locked, 0)))
    {
        return false;
    }
    // Only the overlap is changed; pixels beyond the mask keep the alpha they had.
    const uint32_t rows = std::min(desc.height, mask.height);
    const uint32_t columns = std::min(static_cast<uint32_t>(locked.pitch) / 4, mask.pitch / 4);
    for (uint32_t row = 0; row < rows; ++row)
    {
        uint8_t* target = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch;
        const uint8_t* grey = mask.bits.data() + static_cast<size_t>(row) * mask.pitch;
        for (uint32_t column = 0; column < columns; ++column)
        {
            // A plain average of the three colour bytes, so 30, 60 and 90 give an alpha of 60. The
            // sum is computed as int and cannot overflow a byte, and the mask's own alpha is
            // ignored.
            target[column * 4 + 3] =
                static_cast<uint8_t>((grey[column * 4] + grey[column * 4 + 1] + grey[column * 4 + 2]) / 3);
        }
    }
    colour.UnlockRect(0);
    return true;
}

// The same operation on an image in memory, for the path that compresses afterwards: DXT blocks
// have no separate four-byte pixels whose alpha could be patched.
bool ApplyMask(gfx::x::CpuImage& colour, const gfx::x::CpuImage& mask)
{
    if (colour.format != gfx::Format::A8R8G8B8 || mask.format != gfx::Format::A8R8G8B8)
    {
        return false;
    }
    const uint32_t rows = std::min(colour.height, mask.height);
    const uint32_t columns = std::min(colour.pitch / 4, mask.pitch / 4);
    for (uint32_t row = 0; row < rows; ++row)
    {
        uint8_t* target = colour.bits.data() + static_cast<size_t>(row) * colour.pitch;
        const uint8_t* grey = mask.bits.data() + static_cast<size_t>(row) * mask.pitch;
        for (uint32_t column = 0; column < columns; ++column)
        {
            target[column * 4 + 3] =
                static_cast<uint8_t>((grey[column * 4] + grey[column * 4 + 1] + grey[column * 4 + 2]) / 3);
        }
    }
    return true;
}

} // namespace

// Reads a four-byte colour size, the colour image, four bytes that are skipped, then the mask up
// to the end. With a size of 1000 and a start of 0, the colour begins at 4 and the mask at 1008.
// The caller owns the returned texture; null means failure.
cDirectXTexture* CreateAlphaTexture(cStream& stream)
{
    const uint32_t start = stream.Seek(0, 1);
    uint32_t colourSize = 0;
    if (stream.Read(&colourSize, 4) != 4)
    {
        return nullptr;
    }
    const uint32_t colourStart = start + 4;
    const std::vector<uint8_t> all = [&]
    {
        stream.Seek(colourStart, 0);
        return ReadRest(stream);
    }();
    // A missing or unreadable mask is simply absent.
    gfx::x::CpuImage mask;
    bool hasMask = false;
    // Widened to 64 bits because a size such as 0xFFFFFFFE plus 4 would wrap to 2 and pass the
    // test.
    if (static_cast<uint64_t>(colourSize) + 4 <= all.size())
    {
        const uint8_t* maskBytes = all.data() + colourSize + 4;
        const size_t maskSize = all.size() - colourSize - 4;
        hasMask = gfx::Succeeded(
            gfx::x::LoadImageFromMemory(maskBytes, maskSize, RequestFor(gfx::Format::A8R8G8B8), mask));
    }
    // ReadRest moved the stream to the end, and Load below starts at the current position.
    stream.Seek(colourStart, 0);

    if (gDeviceBlock.DefaultTextureFormat == 8)
    {
        // Low quality: compressed to DXT3 once, through a DDS file in memory.
        gfx::x::CpuImage colour;
        // The whole remainder is passed, mask included, so the decoder has to find the end of the
        // colour image by itself.
        if (!gfx::Succeeded(gfx::x::LoadImageFromMemory(all.data(), all.size(),
                                                        RequestFor(gfx::Format::A8R8G8B8), colour)))
        {
            return nullptr;
        }
        // An absent mask leaves the colour's alpha alone, but a mask that decoded and cannot be
        // applied fails the whole load.
        if (hasMask && !ApplyMask(colour, mask))
        {
            return nullptr;
        }
        std::vector<uint8_t> dds;
        // Going through DDS bytes lets CreateTextureFromImageBytes do the conversion, with its
        // size limits and its fallback for devices without DXT.
        if (!gfx::Succeeded(gfx::x::SaveDdsToMemory(colour, dds)))
        {
            return nullptr;
        }
        cDirectXTexture* texture = new cDirectXTexture;
        texture->pool = gfx::Pool::Managed;
        gfx::x::ImageInfo info;
        if (!gfx::Succeeded(CreateTextureFromImageBytes(dds.data(), dds.size(), gfx::Format::DXT3,
                                                        gfx::Pool::Managed, texture->texture, info)))
        {
            delete texture;
            return nullptr;
        }
        // Load does not run on this path, so its closing steps are repeated here. The description
        // has to come before SetImageMatrix, which divides by its size.
        texture->description = texture->texture->GetLevelDesc(0);
        texture->formatCode = TextureFormatFromD3D(texture->description.format);
        texture->hasAlpha = texture->formatCode == 2 || texture->formatCode == 5 || texture->formatCode == 6;
        SetImageMatrix(*texture, info.width, info.height);
        return texture;
    }

    cDirectXTexture* texture = new cDirectXTexture;
    texture->Load(stream, 2, true);
    // Load reports its own failure to the log here, as no problem string was passed.
    if (!texture->texture)
    {
        delete texture;
        return nullptr;
    }
    if (hasMask && !ApplyMask(*texture->texture, mask))
    {
        delete texture;
        return nullptr;
    }
    return texture;
}
