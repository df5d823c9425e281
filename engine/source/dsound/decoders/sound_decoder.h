// Sound decoders turn a sound file's bytes into PCM on demand through read
// cursors, so several channels can play one sound at different positions and
// long music streams from its file instead of being decoded into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/source/core/singleton.h"

class cStream;

// The PCM layout of a decoder's output, in the order of the sound card's
// wave format record.
struct WaveFormat
{
    uint16_t formatTag = 1; // 1: PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// One channel's place in a sound.
struct SoundCursor
{
    uint8_t ended = 0;     // a non-looping read reached the end of the data
    uint8_t loop = 0;      // the data wraps to its start instead of ending
    uint64_t position = 0; // a byte offset for WAV, a sample frame for Ogg
    uint32_t consumed = 0; // bytes counted by the channel's refill
};

class cSoundDecoder
{
public:
    virtual bool IsBusy() const = 0;
    virtual float GetDuration() const = 0;
    virtual uint64_t GetTotalBytes() const = 0;
    virtual const WaveFormat& GetFormat() const = 0;
    // The decoder owns its stream.
    virtual ~cSoundDecoder() = default;
    // Positions a cursor at the start of the data; its loop flag is kept.
    virtual void MakeCursor(SoundCursor& cursor) const = 0;
    virtual void Seek(uint64_t offset) = 0;
    // Decodes up to length bytes at the cursor into destination and moves
    // the cursor on; answers the bytes written.
    virtual uint32_t Read(SoundCursor& cursor, void* destination, uint32_t length) = 0;
};

// Makes a decoder over a stream (taking it) or answers null, leaving the
// stream to the caller.
typedef cSoundDecoder* (*SoundDecoderFactory)(cStream* stream);

class cSoundDecoderRegistry : public cSingletonOf<cSoundDecoderRegistry>
{
public:
    void RegisterFactory(SoundDecoderFactory factory);
    // Tries every factory in registration order, putting the stream back
    // where it was after each refusal. Takes the stream: when no factory
    // accepts it, it is deleted and the result is null.
    cSoundDecoder* CreateDecoder(cStream* stream);

private:
    std::vector<SoundDecoderFactory> factories;
};

// The two decoders: Ogg Vorbis, then RIFF WAVE PCM.
cSoundDecoder* NewOggDecoder(cStream* stream);
cSoundDecoder* NewWavDecoder(cStream* stream);

// Registers both decoder factories once, Ogg first.
void RegisterSoundDecoders();
