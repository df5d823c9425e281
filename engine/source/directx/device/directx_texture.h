#pragma once

// The texture wrapper: one device texture with its engine format code, the
// rectangle the image occupies inside a possibly padded texture, the texture
// matrix mapping 0..1 onto that rectangle, the has-alpha flag and the pool.
// Empty and render-target textures, filling, binding and device loss live
// with the device; loading from image files (Load, CreateAlphaTexture) is in
// engine_directx_texture and SetToEffect in engine_directx_shader, so only
// their users link the decoders and the effect runtime.

#include <cstdint>
#include <string>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_resource.h"
#include "engine/source/math/matrix4.h"

class cStream;
class cDirectXShaderEffect;

struct TextureRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Engine texture format codes: 0 automatic, 1 R8G8B8, 2 A8R8G8B8, 3 X8R8G8B8,
// 4 R5G6B5, 5 A1R5G5B5, 6 A4R4G4B4, 7 V8U8, 8 DXT3, 9 DXT1.
gfx::Format TextureFormatToD3D(int32_t code);
int32_t TextureFormatFromD3D(gfx::Format format);

class cDirectXTexture : public cDeviceResource
{
public:
    cDirectXTexture();
    ~cDirectXTexture() override;
    cDirectXTexture(const cDirectXTexture&) = delete;
    cDirectXTexture& operator=(const cDirectXTexture&) = delete;

    // Builds the texture from the stream's bytes from its position to its
    // end: D3DX images first, then PVR, then GIM. Code 0 is automatic (JPEG
    // gives DXT1, anything else the default texture format). Managed: the
    // managed pool, else system memory. Failure leaves no device texture
    // and is logged, or with `problem` told there instead.
    void Load(cStream& stream, int32_t code, bool managed, std::string* problem = nullptr);
    // Takes over the other's device texture (a new reference), description,
    // flags, rectangle, code, matrix and pool.
    void CopyFrom(const cDirectXTexture& other);
    // The effect's texture parameter := this texture; false when refused.
    bool SetToEffect(cDirectXShaderEffect* effect, int parameter) const;

    // An empty texture of one level; a render target joins the device
    // resource list. Failure is logged and leaves no texture.
    void Create(uint32_t width, uint32_t height, int32_t code, gfx::Pool texturePool, bool isRenderTarget);
    // Level 0 becomes render target 0.
    void SetAsRenderTarget();
    // Fills level 0 with a packed ARGB colour; nothing without a texture.
    void Fill(uint32_t argb);
    // Stages 1..7 become alpha masks; stages above 7 are ignored.
    void BindToStage(uint32_t stage);

    void OnLostDevice() override;
    void OnResetDevice() override;

    gfx::Ref<gfx::Texture> texture;
    gfx::SurfaceDesc description;
    bool hasAlpha = false;
    TextureRect imageRect;
    int32_t formatCode = 0;
    bool renderTarget = false;
    Matrix4 textureMatrix;
    gfx::Pool pool = gfx::Pool::Managed;

private:
    void CreateDeviceTexture();
};

// A render-target texture of the size of the current render target 0.
cDirectXTexture* CreateRenderTargetTexture();
// A texture from an "aimg" stream (colour image, then a grey mask that becomes
// the alpha), or null. Engine_directx_texture.
cDirectXTexture* CreateAlphaTexture(cStream& stream);
// Disables a stage above 0 that a texture was bound to, and unbinds it.
void UnbindTextureStage(uint32_t stage);
