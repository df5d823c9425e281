/*
 * Implements the texture resources, which load image bytes into a texture object that holders can
 * keep pointing at while its contents are replaced. Load reads the source, builds a new texture
 * and passes it to Adopt, which stores the first one and copies later ones into the object already
 * held. Constructors and destructors keep a list of living resources under the resource lock, and
 * ReloadAll walks that list to load the referenced ones again. Both concrete types share one
 * registry and differ in how they turn bytes into a texture.
 */
#include "engine/source/directx/texture/texture_resources.h"

#include <new>
#include <string>
#include <vector>

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// The registry cannot be walked, so the living texture resources are kept
// here for ReloadAll; guarded by the resource lock.
std::vector<cResourceITexture*>& LiveTextureResources()
{
    // Allocated once and never freed, so a resource destroyed during program exit can still take
    // itself off the list.
    static std::vector<cResourceITexture*>* live = new std::vector<cResourceITexture*>;
    return *live;
}

} // namespace

cResourceITexture::cResourceITexture(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
    cScopedLock guard(ResourceLock());
    LiveTextureResources().push_back(this);
}

cResourceITexture::~cResourceITexture()
{
    {
        // The inner block releases the lock before the texture is deleted; the lock covers just
        // the list.
        cScopedLock guard(ResourceLock());
        std::vector<cResourceITexture*>& live = LiveTextureResources();
        std::erase(live, this);
    }
    // Unload sets the pointer to null after deleting, so this does nothing for a resource already
    // unloaded.
    delete texture;
}

void cResourceITexture::Register()
{
    Registry().Enter(this);
}

void cResourceITexture::Unregister()
{
    if (Registry().GetCount() == 0 || cResourceManager::IsShuttingDown())
    {
        return;
    }
    Registry().Remove(this);
}

std::string cResourceITexture::GetTypeName()
{
    return "itexture";
}

cDirectXTexture* cResourceITexture::GetTexture()
{
    return texture;
}

ResourceRegistry& cResourceITexture::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

void cResourceITexture::ReloadAll()
{
    cScopedLock guard(ResourceLock());
    // The loop runs over a copy, so a change to the live list during a Load cannot invalidate its
    // iterators.
    const std::vector<cResourceITexture*> live = LiveTextureResources();
    // A resource that the registry does not hold under its own name, such as one displaced by a
    // namesake, is skipped. Load's result is ignored: if the source cannot be read, the resource
    // keeps its previous texture.
    for (cResourceITexture* resource : live)
    {
        // Unreferenced textures are not loaded; they load under the new
        // format at their next reference.
        if (Registry().Find(resource->GetName()) == resource && resource->GetReferenceCount() > 0)
        {
            resource->Load();
        }
    }
}

void cResourceITexture::Adopt(cDirectXTexture* made)
{
    if (texture == nullptr)
    {
        texture = made;
        return;
    }
    if (made == nullptr)
    {
        // Copying a default-constructed texture over the old object, instead of deleting it, keeps
        // pointers handed out by GetTexture valid.
        const cDirectXTexture none;
        texture->CopyFrom(none);
        return;
    }
    texture->CopyFrom(*made);
    // The resource keeps its older object, so the new one, owned here since the call, is no longer
    // needed.
    delete made;
}

bool cResourceTexture::Load()
{
    cMemoryStream bytes;
    // Returning before Adopt leaves an already loaded texture untouched.
    if (!source.ReadAll(bytes))
    {
        return false;
    }
    cDirectXTexture* made = new cDirectXTexture;
    std::string problem;
    made->Load(bytes, 0, true, &problem);
    Adopt(made);
    // Adopt was given a non-null object, so texture is set here; a failed decode shows as a
    // missing inner texture.
    if (!texture->texture)
    {
        const std::string& path = source.GetPath();
        LOGF(2, "texture \"%s\"%s does not load: %s; it stays empty", name.c_str(),
             path.empty() ? "" : (" (" + path + ")").c_str(), problem.c_str());
    }
    // An undecodable image still counts as loaded, so the failure shows in the log and not in the
    // result.
    return true;
}

void cResourceTexture::Unload()
{
    // Unlike a reload, this ends the object itself, so pointers from GetTexture become invalid.
    // The null lets the next Load adopt a fresh one.
    delete texture;
    texture = nullptr;
}

std::string cResourceTexture::GetTypeName()
{
    return "texture";
}

void cResourceTexture::RegisterType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterType("texture", &NewResourceTexture);
    for (const char* extension : {"gim", "bmp", "jpg", "png", "dds", "tga", "pvr"})
    {
        manager->RegisterExtension(extension, "texture");
    }
    SetFontTextureAccess(FontTextureAccess{&cResourceITexture::Registry, &GetTextureImageSize});
}

bool cResourceAlphaTexture::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        return false;
    }
    if (bytes.GetSize() == 0)
    {
        LOGF(2, "Texture ['%s' ] empty.\n", name.c_str());
    }
    Adopt(CreateAlphaTexture(bytes));
    // CreateAlphaTexture's result may be null, and on a first load Adopt then leaves texture null,
    // so both levels are checked.
    if (texture == nullptr || !texture->texture)
    {
        LOGF(3, "Texture ['%s' ] empty.\n", name.c_str());
    }
    return true;
}

void cResourceAlphaTexture::Unload()
{
    delete texture;
    texture = nullptr;
}

std::string cResourceAlphaTexture::GetTypeName()
{
    return "alpha_texture";
}

void cResourceAlphaTexture::RegisterType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterType("alpha_texture", &NewResourceAlphaTexture);
    manager->RegisterExtension("aimg", "alpha_texture");
}

cResource* NewResourceTexture(const std::string& name, const ResourceSource& source)
{
    // Answers null when memory for the object cannot be allocated.
    return new (std::nothrow) cResourceTexture(name, source);
}

cResource* NewResourceAlphaTexture(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceAlphaTexture(name, source);
}

bool GetTextureImageSize(cResource* resource, int& width, int& height)
{
    width = 0;
    height = 0;
    // A null resource or one of another type gives null here, so the caller gets false and a size
    // of 0 by 0.
    cResourceITexture* itexture = dynamic_cast<cResourceITexture*>(resource);
    cDirectXTexture* texture = itexture != nullptr ? itexture->GetTexture() : nullptr;
    if (texture == nullptr || !texture->texture)
    {
        return false;
    }
    // The right and bottom edges are exclusive: left 16 and right 80 give a width of 64.
    width = texture->imageRect.right - texture->imageRect.left;
    height = texture->imageRect.bottom - texture->imageRect.top;
    return true;
}
