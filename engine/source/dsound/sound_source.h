// What the sound output, its channels and the sound player need of a sound
// resource: its decoder and its reference count. The resource manager's
// sound type (cResourceSound) stands behind it.
#pragma once

class cSoundDecoder;

class cSoundSource
{
public:
    virtual ~cSoundSource() = default;

    // The decoder of the loaded sound; null while unloaded or not decodable.
    virtual cSoundDecoder* GetDecoder() = 0;

    // Every channel playing the sound holds a reference, so the decoder
    // outlives its channels.
    virtual void AddRefResource() = 0;
    virtual void ReleaseResource() = 0;
};
