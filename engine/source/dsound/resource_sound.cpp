/*
 * Turns a resource's bytes into a sound decoder and owns that decoder until unload, reload or
 * destruction. Load picks between unpacking into memory and streaming from the kept stream, and
 * the sound manager then takes the result through GetDecoder. Channels hold a reference to the
 * resource and a plain pointer to its decoder, so the decoder must not be replaced or unloaded
 * while a channel still uses it.
 */
#include "engine/source/dsound/resource_sound.h"

#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

cResourceSound::cResourceSound(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceSound::~cResourceSound()
{
    delete decoder;
    decoder = nullptr;
}

ResourceRegistry& cResourceSound::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

bool cResourceSound::Load()
{
    cSoundDecoder* made = nullptr;
    if (!source.GetMethod().empty())
    {
        // These bytes die at the end of the block, so the decoder must not read from them
        // afterwards.
        cMemoryStream bytes;
        if (source.ReadAll(bytes))
        {
            made = LoadSoundDecoder(bytes, true);
        }
    }
    else if (cStream* stream = source.GetStream())
    {
        // The window reads the kept stream, which lives as long as the
        // resource and so outlives the decoder.
        made = LoadSoundDecoder(*stream, false);
    }
    // A failed load also drops the previous decoder, leaving the resource without one.
    if (made != decoder)
    {
        delete decoder;
    }
    decoder = made;
    return decoder != nullptr;
}

void cResourceSound::Unload()
{
    delete decoder;
    decoder = nullptr;
}

void cResourceSound::Register()
{
    Registry().Enter(this);
}

void cResourceSound::Unregister()
{
    Registry().Remove(this);
}

bool cResourceSound::CanCompress()
{
    return SoundCanCompress(source.GetSize());
}

std::string cResourceSound::GetTypeName()
{
    return "sound";
}

// The cast selects the resource base, so references taken through the sound source interface land
// in the resource's own count. The leading scope operator is needed because this method hides the
// free function of the same name.
void cResourceSound::AddRefResource()
{
    ::AddRefResource(static_cast<cResource*>(this));
}

void cResourceSound::ReleaseResource()
{
    ::ReleaseResource(static_cast<cResource*>(this));
}

// The new resource has no decoder until Load succeeds.
cResource* NewResourceSound(const std::string& name, const ResourceSource& source)
{
    return new cResourceSound(name, source);
}

void RegisterSoundResourceType()
{
    cResourceManager* manager = cResourceManager::Instance();
    // This name must stay equal to the one GetTypeName returns.
    manager->RegisterType("sound", &NewResourceSound);
    manager->RegisterExtension("wav", "sound");
    manager->RegisterExtension("ogg", "sound");
}
