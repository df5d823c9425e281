#include "engine/source/dsound/decoders/ogg_decoder.h"

#include <cstdio>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "engine/sources/win32/streams/stream.h"

namespace
{

size_t ReadCallback(void* destination, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
    {
        return 0;
    }
    uint64_t bytes = uint64_t(size) * count;
    if (bytes > 0x7FFFFFFF)
    {
        bytes = 0x7FFFFFFF;
    }
    uint32_t got = static_cast<cStream*>(source)->Read(destination, uint32_t(bytes));
    return got / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    cStream* stream = static_cast<cStream*>(source);
    int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = stream->Seek(0, 1);
        break;
    case SEEK_END:
        base = stream->GetSize();
        break;
    default:
        return -1;
    }
    // Offsets outside the stream are refused rather than clamped, so the
    // library never mistakes a short stream for a longer one.
    int64_t target = base + offset;
    if (offset > INT64_C(0x7FFFFFFF) || offset < -INT64_C(0x7FFFFFFF) || target < 0 ||
        target > int64_t(stream->GetSize()))
    {
        return -1;
    }
    return int(stream->Seek(int32_t(target), 0));
}

long TellCallback(void* source)
{
    return long(static_cast<cStream*>(source)->Seek(0, 1));
}

int CloseCallback(void*)
{
    // The decoder deletes the stream itself.
    return 0;
}

// vorbisfile's callbacks over one of our streams (the stream stays ours).
ov_callbacks StreamCallbacks()
{
    ov_callbacks callbacks;
    callbacks.read_func = &ReadCallback;
    callbacks.seek_func = &SeekCallback;
    callbacks.tell_func = &TellCallback;
    callbacks.close_func = &CloseCallback;
    return callbacks;
}

} // namespace

cSoundDecoder* NewOggDecoder(cStream* stream)
{
    const uint32_t start = stream->Seek(0, 1);
    OggVorbis_File probe;
    if (ov_open_callbacks(stream, &probe, nullptr, 0, StreamCallbacks()) != 0)
    {
        return nullptr;
    }
    ov_clear(&probe);
    stream->Seek(int32_t(start), 0);
    cOggDecoder* decoder = new cOggDecoder(stream);
    if (!decoder->IsOpen())
    {
        // Refused: the stream goes back to the caller (a decoder that did
        // not open leaves it alone).
        delete decoder;
        stream->Seek(int32_t(start), 0);
        return nullptr;
    }
    return decoder;
}

cOggDecoder::cOggDecoder(cStream* source) : stream(source), file(new OggVorbis_File)
{
    if (ov_open_callbacks(stream, file.get(), nullptr, 0, StreamCallbacks()) != 0)
    {
        return;
    }
    vorbis_info* info = ov_info(file.get(), -1);
    ogg_int64_t samples = ov_pcm_total(file.get(), -1);
    if (info == nullptr || info->channels < 1 || info->channels > 255 || info->rate < 1 || samples < 0)
    {
        ov_clear(file.get());
        return;
    }
    open = true;
    format.formatTag = 1;
    format.channels = uint16_t(info->channels);
    format.samplesPerSec = uint32_t(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = uint16_t(format.channels * 2);
    format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
    format.extraSize = 0;
    totalBytes = uint64_t(samples) * format.blockAlign;
    double seconds = ov_time_total(file.get(), -1);
    duration = seconds > 0.0 ? float(seconds) : 0.0f;
}

cOggDecoder::~cOggDecoder()
{
    if (open)
    {
        ov_clear(file.get());
        delete stream;
    }
}

void cOggDecoder::MakeCursor(SoundCursor& cursor) const
{
    cursor.ended = 0;
    cursor.position = 0;
    cursor.consumed = 0;
}

void cOggDecoder::Seek(uint64_t offset)
{
    stream->Seek(int32_t(offset > 0x7FFFFFFF ? 0x7FFFFFFF : offset), 0);
}

uint32_t cOggDecoder::Read(SoundCursor& cursor, void* destination, uint32_t length)
{
    if (!open)
    {
        cursor.ended = 1;
        return 0;
    }
    busy = true;
    char* out = static_cast<char*>(destination);
    uint32_t written = 0;
    // Seeking is costly; a cursor read right after its previous read is
    // already in place.
    if (ov_pcm_tell(file.get()) != ogg_int64_t(cursor.position))
    {
        ov_pcm_seek(file.get(), ogg_int64_t(cursor.position));
    }
    bool progressSinceWrap = true;
    while (written < length && !cursor.ended)
    {
        int bitstream = 0;
        // The library decodes whole frames only; room for less than one
        // frame would read as the end of the stream.
        uint32_t wanted = length - written;
        wanted -= wanted % format.blockAlign;
        if (wanted == 0)
        {
            break;
        }
        if (wanted > 0x10000)
        {
            wanted = 0x10000 - 0x10000 % format.blockAlign;
        }
        long got = ov_read(file.get(), out + written, int(wanted), 0, 2, 1, &bitstream);
        if (got > 0)
        {
            written += uint32_t(got);
            progressSinceWrap = true;
            continue;
        }
        // The end of the stream or a decoding error both end the data.
        if (cursor.loop && progressSinceWrap)
        {
            uint8_t loop = cursor.loop;
            MakeCursor(cursor);
            cursor.loop = loop;
            ov_pcm_seek(file.get(), 0);
            progressSinceWrap = false;
        }
        else
        {
            // A looping sound that yields nothing at all ends too, instead
            // of spinning forever.
            cursor.ended = 1;
        }
    }
    ogg_int64_t position = ov_pcm_tell(file.get());
    cursor.position = position > 0 ? uint64_t(position) : 0;
    busy = false;
    return written;
}
