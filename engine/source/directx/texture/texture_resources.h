#pragma once

// The texture resource types: "texture" (image files) and "alpha_texture"
// ("aimg" files) over the abstract "itexture" base, sharing one registry so
// a texture name finds either kind.

#include <string>

#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/resource/resource.h"

class cResourceITexture : public cResource
{
public:
    cResourceITexture(const std::string& name, const ResourceSource& source);
    ~cResourceITexture() override;

    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;
    // The owned texture; null before loading or after a failed load.
    virtual cDirectXTexture* GetTexture();

    static ResourceRegistry& Registry();
    // Loads every referenced texture again under the current default
    // texture format. The texture objects stay (their device textures are
    // replaced), so whoever holds one keeps a valid pointer; reference
    // counts do not change.
    static void ReloadAll();

protected:
    // The texture read from the source becomes the resource's: the first
    // one is kept as it is, a later one moves its device texture into the
    // object already there. Null: no texture (none is dropped that a holder
    // may point at).
    void Adopt(cDirectXTexture* made);

    cDirectXTexture* texture = nullptr;
};

class cResourceTexture : public cResourceITexture
{
public:
    using cResourceITexture::cResourceITexture;

    bool Load() override;
    void Unload() override;
    std::string GetTypeName() override;

    // Type "texture" with the extensions gim, bmp, jpg, png, dds, tga, pvr;
    // also gives the fonts their texture access.
    static void RegisterType();
};

class cResourceAlphaTexture : public cResourceITexture
{
public:
    using cResourceITexture::cResourceITexture;

    bool Load() override;
    void Unload() override;
    std::string GetTypeName() override;

    // Type "alpha_texture" with the extension aimg.
    static void RegisterType();
};

cResource* NewResourceTexture(const std::string& name, const ResourceSource& source);
cResource* NewResourceAlphaTexture(const std::string& name, const ResourceSource& source);

using TextureHandle = ResourceHandle<cResourceITexture>;

// The size of a loaded texture resource's image (for the fonts).
bool GetTextureImageSize(cResource* texture, int& width, int& height);
