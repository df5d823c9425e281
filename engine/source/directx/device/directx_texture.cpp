/*
 * Creates empty and render-target textures, binds them to stages and carries them through a device
 * loss. Create records the request in `description`, and CreateDeviceTexture builds from that
 * record, both at first and again after a reset. Render targets join the shared device resource
 * list, whose lock orders their creation and destruction against a reset. Binding marks stages
 * above 0 in gDeviceBlock.StageInUse, which UnbindTextureStage consults before it disables one.
 */
#include "engine/source/directx/device/directx_texture.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/log/log.h"

namespace
{

// Unbinds every stage rather than searching for one texture, so other textures lose their binding
// too and must be bound again before use.
void ClearAllStages()
{
    for (int stage = 0; stage < kTextureStages; ++stage)
    {
        gDeviceBlock.StageInUse[stage] = false;
        if (gDeviceBlock.Device != nullptr)
        {
            gDeviceBlock.Device->SetTexture(static_cast<uint32_t>(stage), nullptr);
        }
    }
}

} // namespace

gfx::Format TextureFormatToD3D(int32_t code)
{
    switch (code)
    {
    case 1:
        return gfx::Format::R8G8B8;
    case 2:
        return gfx::Format::A8R8G8B8;
    case 3:
        return gfx::Format::X8R8G8B8;
    case 4:
        return gfx::Format::R5G6B5;
    case 5:
        return gfx::Format::A1R5G5B5;
    case 6:
        return gfx::Format::A4R4G4B4;
    case 7:
        return gfx::Format::V8U8;
    case 8:
        return gfx::Format::DXT3;
    case 9:
        return gfx::Format::DXT1;
    default:
        return gfx::Format::Unknown;
    }
}

int32_t TextureFormatFromD3D(gfx::Format format)
{
    // Searches the forward mapping, so the two directions cannot disagree. A format outside codes
    // 1 to 9, Unknown included, gives 0.
    for (int32_t code = 1; code <= 9; ++code)
    {
        if (TextureFormatToD3D(code) == format)
        {
            return code;
        }
    }
    return 0;
}

cDirectXTexture::cDirectXTexture()
{
    textureMatrix.SetIdentity();
}

void cDirectXTexture::CopyFrom(const cDirectXTexture& other)
{
    // Copying from itself would gain nothing, so it leaves at once.
    if (&other == this)
    {
        return;
    }
    texture = other.texture;
    description = other.description;
    hasAlpha = other.hasAlpha;
    imageRect = other.imageRect;
    formatCode = other.formatCode;
    textureMatrix = other.textureMatrix;
    pool = other.pool;
}

cDirectXTexture::~cDirectXTexture()
{
    // Under the list's lock and first: a reset on another thread must neither
    // notify a half-destroyed texture nor find its texture alive outside the list.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    if (renderTarget)
    {
        gDeviceBlock.DeviceResourceList.Remove(this);
    }
    if (texture)
    {
        // The stages are cleared before the reference is dropped, so that the device is not left
        // with this texture bound.
        ClearAllStages();
    }
    texture.Reset();
}

void cDirectXTexture::CreateDeviceTexture()
{
    // The old texture goes first, so every early return below leaves the wrapper empty rather than
    // holding a stale texture.
    texture.Reset();
    if (gDeviceBlock.Device == nullptr)
    {
        return;
    }
    const gfx::Result result = gDeviceBlock.Device->CreateTexture(description.width, description.height, 1,
                                                                  renderTarget ? gfx::kUsageRenderTarget : 0u,
                                                                  description.format, pool, texture);
    if (!gfx::Succeeded(result))
    {
        LOGF(2, "Create texture failed ( %x ) w: %i, h: %i\n", static_cast<unsigned>(result),
             static_cast<int>(description.width), static_cast<int>(description.height));
        texture.Reset();
        return;
    }
    // The device may settle on values other than those asked for, so the record is replaced with
    // what level 0 really has. A later rebuild starts from these values.
    description = texture->GetLevelDesc(0);
}

void cDirectXTexture::Create(uint32_t width, uint32_t height, int32_t code, gfx::Pool texturePool,
                             bool isRenderTarget)
{
    pool = texturePool;
    renderTarget = isRenderTarget;
    formatCode = code;
    // Codes 2, 5 and 6 are the A8R8G8B8, A1R5G5B5 and A4R4G4B4 formats.
    hasAlpha = code == 2 || code == 5 || code == 6;
    imageRect = TextureRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    textureMatrix.SetIdentity();
    // The description must be complete before CreateDeviceTexture runs, because that method takes
    // size and format from it and not from arguments.
    description = gfx::SurfaceDesc{};
    description.format = TextureFormatToD3D(code);
    description.pool = texturePool;
    description.usage = isRenderTarget ? gfx::kUsageRenderTarget : 0u;
    description.width = width;
    description.height = height;
    if (!renderTarget)
    {
        CreateDeviceTexture();
        return;
    }
    // Under the list's lock: a render target made while the device resources
    // are lost is made by the reset notification, so it cannot block the reset.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    // While resources are lost the texture stays empty but still joins the list below, and
    // OnResetDevice then builds it from the description.
    if (!gDeviceBlock.DeviceResourceList.AreResourcesLost())
    {
        CreateDeviceTexture();
        if (!texture)
        {
            // A target that could not be made stays off the list, so no reset will try it again.
            return;
        }
    }
    gDeviceBlock.DeviceResourceList.Add(this);
}

void cDirectXTexture::SetAsRenderTarget()
{
    if (texture && gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->SetRenderTarget(0, texture->GetSurfaceLevel(0).Get());
    }
}

void cDirectXTexture::Fill(uint32_t argb)
{
    if (texture && gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->ColorFill(texture->GetSurfaceLevel(0).Get(), argb);
    }
}

void cDirectXTexture::BindToStage(uint32_t stage)
{
    gfx::Device* device = gDeviceBlock.Device;
    if (stage >= static_cast<uint32_t>(kTextureStages) || device == nullptr)
    {
        return;
    }
    // Stage 0 keeps its operations as they are. Higher stages pass the first colour argument
    // through and multiply alpha, so the texture there affects only transparency.
    if (stage > 0)
    {
        gDeviceBlock.StageInUse[stage] = true;
        device->SetTextureStageState(stage, gfx::TSS::ColorOp, gfx::kTopSelectArg1);
        device->SetTextureStageState(stage, gfx::TSS::AlphaOp, gfx::kTopModulate);
    }
    // The transform states for the texture stages are consecutive, so stage 3 uses Texture0 + 3.
    device->SetTransform(static_cast<gfx::TS>(static_cast<uint32_t>(gfx::TS::Texture0) + stage),
                         ToDeviceMatrix(textureMatrix));
    // An empty wrapper hands over null, which leaves the stage without a texture.
    device->SetTexture(stage, texture.Get());
}

void cDirectXTexture::OnLostDevice()
{
    ClearAllStages();
    // Only the device texture is dropped; description, pool and renderTarget stay, since
    // OnResetDevice needs them to build the same texture again.
    texture.Reset();
}

void cDirectXTexture::OnResetDevice()
{
    CreateDeviceTexture();
}

cDirectXTexture* CreateRenderTargetTexture()
{
    // Without a device or a current target the size falls back to 1 by 1.
    uint32_t width = 1;
    uint32_t height = 1;
    if (gDeviceBlock.Device != nullptr)
    {
        const gfx::Ref<gfx::Surface> target = gDeviceBlock.Device->GetRenderTarget(0);
        if (target)
        {
            width = target->GetDesc().width;
            height = target->GetDesc().height;
        }
    }
    cDirectXTexture* created = new cDirectXTexture;
    created->Create(width, height, 2, gfx::Pool::Default, true);
    // The caller owns the object and must delete it. It is returned even when Create failed, so
    // its `texture` can be empty.
    return created;
}

void UnbindTextureStage(uint32_t stage)
{
    // Stage 0 is refused, and so is a stage that BindToStage has not marked, which avoids needless
    // device calls.
    if (stage == 0 || stage >= static_cast<uint32_t>(kTextureStages) || !gDeviceBlock.StageInUse[stage] ||
        gDeviceBlock.Device == nullptr)
    {
        return;
    }
    gDeviceBlock.Device->SetTextureStageState(stage, gfx::TSS::ColorOp, gfx::kTopDisable);
    gDeviceBlock.Device->SetTextureStageState(stage, gfx::TSS::AlphaOp, gfx::kTopDisable);
    gDeviceBlock.Device->SetTexture(stage, nullptr);
}
