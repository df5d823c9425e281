#pragma once

#include "engine/source/dsound/decoders/sound_decoder.h"

// Where a RIFF WAVE file's format and samples lie.
struct WavLayout
{
    WaveFormat format;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
};

// Walks the chunks of a RIFF WAVE file from the stream's current position.
// Accepts only 8- or 16-bit PCM with one or two channels and a non-empty
// "data" chunk; a "fmt " chunk longer than 16 bytes is read (the first 16
// bytes are the format), odd chunks are followed by their pad byte, and the
// data is cut to the file and to whole frames. Offsets are absolute.
bool ReadWavLayout(cStream* stream, WavLayout& layout);

class cWavDecoder : public cSoundDecoder
{
public:
    cWavDecoder(cStream* stream, const WavLayout& layout);
    ~cWavDecoder() override;

    bool IsBusy() const override { return false; }
    float GetDuration() const override;
    uint64_t GetTotalBytes() const override { return dataSize; }
    const WaveFormat& GetFormat() const override { return format; }
    void MakeCursor(SoundCursor& cursor) const override;
    void Seek(uint64_t offset) override;
    uint32_t Read(SoundCursor& cursor, void* destination, uint32_t length) override;

private:
    cStream* stream;
    WaveFormat format;
    uint64_t dataOffset;
    uint64_t dataSize;
};
