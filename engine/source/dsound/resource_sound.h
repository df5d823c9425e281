// Sound resources (type "sound", files with the extensions "wav" and "ogg"):
// loading gives the resource a decoder. Archived bytes are unpacked into
// memory; stored bytes are streamed from the file or the pack on demand, so
// long music is never decoded whole.
#pragma once

#include <string>

#include "engine/source/dsound/sound_source.h"
#include "engine/source/resource/resource.h"

class cSoundDecoder;

class cResourceSound : public cResource, public cSoundSource
{
public:
    cResourceSound(const std::string& resourceName, const ResourceSource& resourceSource);
    // Deletes the decoder.
    ~cResourceSound() override;

    // True when a decoder accepted the bytes.
    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    // Only sounds under 500000 bytes: large ones stay stored in a pack, so
    // they can be streamed from it.
    bool CanCompress() override;
    std::string GetTypeName() override;

    // Null while unloaded, or when no decoder accepted the bytes.
    cSoundDecoder* GetDecoder() override { return decoder; }

    // The channels' and the sound player's references are the resource's own.
    void AddRefResource() override;
    void ReleaseResource() override;

    static ResourceRegistry& Registry();

private:
    cSoundDecoder* decoder = nullptr;
};

using SoundResourceHandle = ResourceHandle<cResourceSound>;

cResource* NewResourceSound(const std::string& name, const ResourceSource& source);

// Registers the type "sound" and maps the extensions "wav" and "ogg" to it.
void RegisterSoundResourceType();
