/*
 * Declares the decoder that reads Ogg Vorbis data through vorbisfile and serves it as 16-bit PCM
 * through cursors.
 */
#pragma once

#include <memory>

#include "engine/source/dsound/decoders/sound_decoder.h"

struct OggVorbis_File;

class cOggDecoder : public cSoundDecoder
{
public:
    // Opens the stream with vorbisfile; IsOpen tells whether that worked.
    explicit cOggDecoder(cStream* stream);
    // Defined where OggVorbis_File is complete, because the unique_ptr needs the full type to
    // delete it.
    ~cOggDecoder() override;

    bool IsOpen() const { return open; }

    bool IsBusy() const override { return busy; }
    float GetDuration() const override { return duration; }
    uint64_t GetTotalBytes() const override { return totalBytes; }
    const WaveFormat& GetFormat() const override { return format; }
    void MakeCursor(SoundCursor& cursor) const override;
    void Seek(uint64_t offset) override;
    uint32_t Read(SoundCursor& cursor, void* destination, uint32_t length) override;

private:
    // Deleted by the destructor if opening succeeded; otherwise it stays the caller's.
    cStream* stream;
    std::unique_ptr<OggVorbis_File> file;
    bool open = false;
    bool busy = false;
    WaveFormat format;
    uint64_t totalBytes = 0;
    float duration = 0.0f;
};
