// Feeds bytes to the sound decoders (Ogg first, then WAV, as the registry
// tries them) and reads what they accept, once to the end and once looping,
// within a bounded number of bytes. The first byte picks the file: 0 the
// input itself; 1 and 2 a valid Ogg or WAV file with the rest of the input
// patched in as (offset, offset, value) triples.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"

namespace
{

const std::vector<uint8_t>& ValidFile(int kind)
{
    static const std::vector<uint8_t> ogg = soundtest::MakeOgg(22050, 2, 0.25, 440.0, 9000.0);
    static const std::vector<uint8_t> wav =
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(64, 2, 16, 440.0, 44100, 9000.0),
                           {soundtest::Chunk{"LIST", {1, 2, 3}}});
    return kind == 1 ? ogg : wav;
}

std::vector<uint8_t> Patched(int kind, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = ValidFile(kind);
    for (size_t i = 0; i + 3 <= size && !file.empty(); i += 3)
    {
        size_t offset = (size_t(data[i]) << 8 | data[i + 1]) % file.size();
        file[offset] = data[i + 2];
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    RegisterSoundDecoders();
    std::vector<uint8_t> file;
    int kind = size > 0 ? data[0] % 3 : 0;
    if (kind == 0)
    {
        file.assign(data, data + size);
    }
    else
    {
        file = Patched(kind, data + 1, size - 1);
    }
    cStream* stream = new cMemoryStream(file.data(), uint32_t(file.size()));
    cSoundDecoder* decoder = cSoundDecoderRegistry::Instance()->CreateDecoder(stream);
    if (decoder == nullptr)
    {
        return 0;
    }
    decoder->GetDuration();
    decoder->GetTotalBytes();
    const WaveFormat& format = decoder->GetFormat();
    std::vector<uint8_t> out(4096 + format.blockAlign);
    SoundCursor cursor;
    decoder->MakeCursor(cursor);
    uint64_t total = 0;
    while (!cursor.ended && total < (4u << 20))
    {
        uint32_t got = decoder->Read(cursor, out.data(), uint32_t(out.size()));
        if (got > out.size())
        {
            __builtin_trap();
        }
        if (got == 0)
        {
            break;
        }
        total += got;
    }
    SoundCursor looping;
    looping.loop = 1;
    decoder->MakeCursor(looping);
    for (int i = 0; i < 8; ++i)
    {
        decoder->Read(looping, out.data(), uint32_t(out.size()));
    }
    delete decoder;
    return 0;
}
