/*
 * Sets the loading rules for sounds: which sizes may be compressed, and whether a decoder reads
 * from a memory copy or from the source itself. cStreamSound applies them by reference count.
 */
#include "engine/source/dsound/sound_types.h"

#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

constexpr uint32_t kCompressLimit = 500000;

} // namespace

void RegisterSoundTypes()
{
    RegisterSoundResourceType();
    RegisterSoundDecoders();
}

bool SoundCanCompress(uint32_t sourceSize)
{
    // 499999 bytes may be compressed, 500000 may not.
    return sourceSize < kCompressLimit;
}

cSoundDecoder* LoadSoundDecoder(cStream& source, bool archived)
{
    cStream* stream;
    if (archived)
    {
        stream = new cMemoryStream(source);
    }
    else
    {
        stream = new cSubStream(source, 0, source.GetSize());
    }
    stream->Seek(0, 0);
    return cSoundDecoderRegistry::Instance()->CreateDecoder(stream);
}

cStreamSound::cStreamSound(cStream* sourceStream, bool isArchived)
    : source(sourceStream), archived(isArchived)
{
}

cStreamSound::~cStreamSound()
{
    // Runs before the member source is destroyed, because a decoder of stored data still reads
    // through it.
    Unload();
}

bool cStreamSound::Load()
{
    cSoundDecoder* made = source ? LoadSoundDecoder(*source, archived) : nullptr;
    if (made != decoder)
    {
        delete decoder;
    }
    // A failed reload leaves null, not the earlier decoder.
    decoder = made;
    return decoder != nullptr;
}

void cStreamSound::Unload()
{
    delete decoder;
    decoder = nullptr;
}

void cStreamSound::AddRefResource()
{
    if (references++ == 0)
    {
        Load();
    }
}

void cStreamSound::ReleaseResource()
{
    // Surplus releases are ignored, so the count stays at zero or above.
    if (references > 0 && --references == 0)
    {
        Unload();
    }
}
