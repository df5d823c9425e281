// The sound resource type's loading rules, and a sound source over a stream
// that follows them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/source/dsound/sound_source.h"

class cStream;
class cSoundDecoder;

// Registers the resource type "sound" (extensions "wav" and "ogg") and the
// decoders (Ogg, then WAV); called by the sound manager.
void RegisterSoundTypes();

// Sounds of 500000 bytes or more are stored uncompressed in packs, so they
// can be streamed from the pack.
bool SoundCanCompress(uint32_t sourceSize);

// A decoder for a sound's source: archived (unpacked) data is copied into
// memory; stored data is read on demand through a window over the source,
// which must outlive the decoder. Null when no decoder accepts the data.
cSoundDecoder* LoadSoundDecoder(cStream& source, bool archived);

// A reference-counted sound over a source stream it owns, outside the
// resource manager (tests and benchmarks): the first reference loads the
// decoder, the last release deletes it.
class cStreamSound : public cSoundSource
{
public:
    cStreamSound(cStream* source, bool archived);
    ~cStreamSound() override;

    cSoundDecoder* GetDecoder() override { return decoder; }
    void AddRefResource() override;
    void ReleaseResource() override;
    int GetReferenceCount() const { return references; }

    bool Load();
    void Unload();

private:
    std::unique_ptr<cStream> source;
    bool archived;
    cSoundDecoder* decoder = nullptr;
    int references = 0;
};
