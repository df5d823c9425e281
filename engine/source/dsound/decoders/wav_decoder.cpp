/*
 * Plays PCM data straight out of a RIFF WAVE stream. ReadWavLayout walks the chunks once to find
 * the format and the extent of the samples, and rejects what the decoder cannot serve.
 * NewWavDecoder builds a decoder from that layout, and Read then copies bytes at a cursor's
 * position. The position lives in the cursor, so several cursors can share one decoder and its
 * stream.
 */
#include "engine/source/dsound/decoders/wav_decoder.h"

#include <algorithm>
#include <cstring>

#include "engine/sources/win32/streams/stream.h"

namespace
{

uint32_t Le32(const uint8_t* p)
{
    // Built byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00 in hex
    // gives 44100.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool ReadAt(cStream* stream, uint64_t offset, void* destination, uint32_t length)
{
    if (offset > 0x7FFFFFFF)
    {
        return false;
    }
    // A seek that lands elsewhere counts as failure, as does a short read below.
    if (stream->Seek(int32_t(offset), 0) != offset)
    {
        return false;
    }
    return stream->Read(destination, length) == length;
}

} // namespace

bool ReadWavLayout(cStream* stream, WavLayout& layout)
{
    const uint64_t start = stream->Seek(0, 1);
    // Offsets past 2 GiB cannot be sought to.
    const uint64_t end = std::min<uint64_t>(stream->GetSize(), 0x7FFFFFFF);
    uint8_t header[12];
    // The RIFF header is 12 bytes: the tag, a size that is not checked here, and the form type.
    if (end < start + 12 || !ReadAt(stream, start, header, 12))
    {
        return false;
    }
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    {
        return false;
    }
    bool haveFormat = false;
    bool haveData = false;
    uint64_t position = start + 12;
    // The two chunks may come in either order with others between them; the first of each kind
    // counts.
    while (position + 8 <= end && !(haveFormat && haveData))
    {
        uint8_t chunk[8];
        if (!ReadAt(stream, position, chunk, 8))
        {
            return false;
        }
        const uint64_t size = Le32(chunk + 4);
        const uint64_t contents = position + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat)
        {
            uint8_t fmt[16];
            // A longer format chunk is accepted; its extra bytes are passed over when position
            // advances.
            if (size < 16 || contents + 16 > end || !ReadAt(stream, contents, fmt, 16))
            {
                return false;
            }
            WaveFormat& f = layout.format;
            f.formatTag = Le16(fmt);
            f.channels = Le16(fmt + 2);
            f.samplesPerSec = Le32(fmt + 4);
            f.avgBytesPerSec = Le32(fmt + 8);
            f.blockAlign = Le16(fmt + 12);
            f.bitsPerSample = Le16(fmt + 14);
            f.extraSize = 0;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0 && !haveData)
        {
            layout.dataOffset = contents;
            // A chunk that claims more than the stream holds is cut: 1000 claimed with 600 left
            // gives 600.
            layout.dataSize = std::min(size, end - contents);
            haveData = true;
        }
        // RIFF pads chunks to an even length: contents at 44 with size 5 put the next chunk at 50.
        position = contents + size + (size & 1);
    }
    if (!haveFormat || !haveData)
    {
        return false;
    }
    WaveFormat& f = layout.format;
    if (f.formatTag != 1 || f.channels < 1 || f.channels > 2 ||
        (f.bitsPerSample != 8 && f.bitsPerSample != 16))
    {
        return false;
    }
    // 16-bit stereo must have a block of 2 * 16 / 8 = 4 bytes. Passing this check also means the
    // divisions by blockAlign and samplesPerSec elsewhere never divide by zero.
    if (f.samplesPerSec == 0 || f.blockAlign != f.channels * f.bitsPerSample / 8)
    {
        return false;
    }
    // The rate of bytes is derived, whatever the file claims.
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    // Drops a trailing partial frame: 1003 bytes with 4-byte frames become 1000.
    layout.dataSize -= layout.dataSize % f.blockAlign;
    return layout.dataSize > 0;
}

cSoundDecoder* NewWavDecoder(cStream* stream)
{
    const uint32_t start = stream->Seek(0, 1);
    WavLayout layout;
    bool accepted = ReadWavLayout(stream, layout);
    stream->Seek(int32_t(start), 0);
    if (!accepted)
    {
        return nullptr;
    }
    return new cWavDecoder(stream, layout);
}

cWavDecoder::cWavDecoder(cStream* source, const WavLayout& layout)
    : stream(source), format(layout.format), dataOffset(layout.dataOffset), dataSize(layout.dataSize)
{
}

cWavDecoder::~cWavDecoder()
{
    delete stream;
}

float cWavDecoder::GetDuration() const
{
    // For example, 176400 bytes at 4 bytes a frame and 44100 frames a second last 1 second.
    return float(double(dataSize) / (double(format.blockAlign) * format.samplesPerSec));
}

void cWavDecoder::MakeCursor(SoundCursor& cursor) const
{
    cursor.ended = 0;
    cursor.position = 0;
    cursor.consumed = 0;
}

void cWavDecoder::Seek(uint64_t offset)
{
    // The offset counts from the start of the stream, not of the samples, so Read adds dataOffset
    // itself.
    stream->Seek(int32_t(std::min<uint64_t>(offset, 0x7FFFFFFF)), 0);
}

uint32_t cWavDecoder::Read(SoundCursor& cursor, void* destination, uint32_t length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t written = 0;
    while (written < length && !cursor.ended)
    {
        if (cursor.position >= dataSize)
        {
            if (cursor.loop)
            {
                // ReadWavLayout refuses empty data, so there are bytes to read after each wrap.
                cursor.position = 0;
            }
            else
            {
                cursor.ended = 1;
                break;
            }
        }
        // With 1000 bytes of data, a looping cursor at 900 and a length of 300, the first pass
        // takes 100 bytes and the second 200, leaving the cursor at 200.
        uint32_t wanted = uint32_t(std::min<uint64_t>(length - written, dataSize - cursor.position));
        // Another cursor may have moved the shared stream, so each pass seeks first.
        Seek(dataOffset + cursor.position);
        uint32_t got = stream->Read(out + written, wanted);
        written += got;
        cursor.position += got;
        if (got < wanted)
        {
            // The file shrank or failed under us: the data ends here.
            cursor.ended = 1;
            break;
        }
        if (cursor.position >= dataSize && !cursor.loop)
        {
            // Set in the same call that delivers the last byte, so the caller need not make
            // another read to learn of the end.
            cursor.ended = 1;
        }
    }
    return written;
}
