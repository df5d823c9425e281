/*
 * Runs the WAV layout parser, the WAV and Ogg decoders and the decoder registry on sound files
 * that the fixtures build in memory. Bytes go into a memory stream, the stream goes to the code
 * under test, and the PCM read back is compared with the input or with properties of the sine that
 * was encoded. A decoder stands for the sound and a SoundCursor for one place in it, so several
 * cursors can read from one decoder. A cursor has to pass through MakeCursor before its first
 * Read, with its loop flag already set.
 */
#include "engine/source/dsound/decoders/ogg_decoder.h"
#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/source/dsound/decoders/wav_decoder.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace
{

using soundtest::Chunk;
using soundtest::MakeOgg;
using soundtest::MakeWav;
using soundtest::SinePcm;
using soundtest::WavShape;

// Returns a raw stream that the receiver has to take over: the layout test puts it in a
// unique_ptr, the other tests hand it straight to a decoder factory or the registry.
cStream* StreamOf(const std::vector<uint8_t>& bytes)
{
    return new cMemoryStream(bytes.data(), uint32_t(bytes.size()));
}

// The request is in bytes, the result in 16-bit samples. The vector is cut to what Read delivered,
// so a short read shows up as a smaller size instead of trailing zeros.
std::vector<int16_t> ReadAll(cSoundDecoder& decoder, SoundCursor& cursor, uint32_t bytes)
{
    std::vector<int16_t> samples(bytes / 2);
    uint32_t got = decoder.Read(cursor, samples.data(), bytes);
    samples.resize(got / 2);
    return samples;
}

TEST(WavLayout, AcceptsPcmAndRefusesTheRest)
{
    const std::vector<uint8_t> data = SinePcm(100, 2, 16, 1000.0, 44100, 8000.0); // 400 bytes
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        bool accepted;
        uint64_t dataSize;
    };
    WavShape plain;
    WavShape longFmt;
    longFmt.fmtSize = 18;
    WavShape noAlign;
    // Any nonzero value replaces the alignment MakeWav would compute, here 2 * 16 / 8 = 4.
    noAlign.blockAlign = 0xFFFF;
    WavShape zeroAlign;
    // Zero asks MakeWav to compute the alignment, and with no channels that gives 0 * 16 / 8 = 0,
    // so both header fields end up zero.
    zeroAlign.blockAlign = 0;
    zeroAlign.channels = 0;
    WavShape compressed;
    compressed.tag = 2;
    WavShape surround;
    surround.channels = 6;
    WavShape deep;
    deep.bits = 24;
    WavShape zeroRate;
    zeroRate.rate = 0;
    WavShape shortFmt;
    shortFmt.fmtSize = 14;
    WavShape oversized;
    // The header claims 1000000 bytes while 400 follow; the parser has to limit the size to what
    // the stream holds.
    oversized.dataSizeField = 1000000;
    WavShape ragged;
    // The claim is 401 bytes. Limited to the file and to whole frames of 4 bytes, that leaves 400.
    ragged.dataSizeField = 398 + 3; // not whole frames, and past the file
    std::vector<uint8_t> notRiff = MakeWav(plain, data);
    notRiff[0] = 'X';
    std::vector<uint8_t> cut = MakeWav(plain, data);
    // The RIFF header takes 12 bytes and the "fmt " chunk header 8, so the file stops after 10 of
    // the 16 format bytes.
    cut.resize(30);
    // The three-byte LIST chunk carries a pad byte, so "fmt " is found only by stepping over 8 + 3
    // + 1 bytes. The six-channel and 24-bit cases get 1200 and 600 bytes, which are 100 whole
    // frames each, so the size gives no reason to refuse them.
    const Case cases[] = {
        {"plain", MakeWav(plain, data), true, 400},
        {"fmt of 18 bytes", MakeWav(longFmt, data), true, 400},
        {"odd chunk before fmt", MakeWav(plain, data, {Chunk{"LIST", {1, 2, 3}}}), true, 400},
        {"chunk after data", MakeWav(plain, data, {}, {Chunk{"cue ", std::vector<uint8_t>(24, 7)}}), true,
         400},
        {"data size past the file", MakeWav(oversized, data), true, 400},
        {"ragged data size", MakeWav(ragged, data), true, 400},
        {"wrong block alignment", MakeWav(noAlign, data), false, 0},
        {"no channels", MakeWav(zeroAlign, data), false, 0},
        {"not PCM", MakeWav(compressed, data), false, 0},
        {"six channels", MakeWav(surround, std::vector<uint8_t>(1200, 0)), false, 0},
        {"24 bits", MakeWav(deep, std::vector<uint8_t>(600, 0)), false, 0},
        {"rate 0", MakeWav(zeroRate, data), false, 0},
        {"fmt of 14 bytes", MakeWav(shortFmt, data), false, 0},
        {"no data", MakeWav(plain, {}), false, 0},
        {"not RIFF", notRiff, false, 0},
        {"cut short", cut, false, 0},
        {"empty", {}, false, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<cStream> stream(StreamOf(c.file));
        WavLayout layout;
        EXPECT_EQ(ReadWavLayout(stream.get(), layout), c.accepted) << c.name;
        // The layout is checked only after success; nothing is expected of its fields for a
        // refused file.
        if (c.accepted)
        {
            EXPECT_EQ(layout.dataSize, c.dataSize) << c.name;
            EXPECT_EQ(layout.format.channels, 2) << c.name;
            EXPECT_EQ(layout.format.samplesPerSec, 44100u) << c.name;
            EXPECT_EQ(layout.format.avgBytesPerSec, 176400u) << c.name;
        }
    }
}

// The chunks around the data hold other bytes than the ramp expects at those places, so a read
// that starts early or runs past the data fails the comparison.
TEST(WavDecoder, ReadsOnlyTheDataAndEndsOrLoops)
{
    std::vector<uint8_t> data(400);
    for (size_t i = 0; i < data.size(); ++i)
    {
        data[i] = uint8_t(i);
    }
    std::vector<uint8_t> file = MakeWav(WavShape{}, data, {Chunk{"LIST", {9, 9, 9}}},
                                        {Chunk{"junk", std::vector<uint8_t>(100, 0xEE)}});
    std::unique_ptr<cSoundDecoder> decoder(NewWavDecoder(StreamOf(file)));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetTotalBytes(), 400u);
    EXPECT_NEAR(decoder->GetDuration(), 100.0 / 44100.0, 1e-7);
    EXPECT_FALSE(decoder->IsBusy());

    SoundCursor cursor;
    decoder->MakeCursor(cursor);
    std::vector<uint8_t> out(1000, 0x55);
    EXPECT_EQ(decoder->Read(cursor, out.data(), 300), 300u);
    EXPECT_FALSE(cursor.ended);
    EXPECT_EQ(decoder->Read(cursor, out.data() + 300, 100), 100u); // stops exactly at the end
    // The end is flagged by the read that delivers the last byte, not by the empty read after it.
    EXPECT_TRUE(cursor.ended);
    EXPECT_EQ(0, std::memcmp(out.data(), data.data(), 400));
    EXPECT_EQ(decoder->Read(cursor, out.data(), 100), 0u);

    SoundCursor looping;
    // MakeCursor has to leave this flag as the caller set it.
    looping.loop = 1;
    decoder->MakeCursor(looping);
    EXPECT_TRUE(looping.loop);
    // One read may wrap more than once: 1000 bytes are 400 + 400 + 200, which leaves the position
    // at byte 200 of the third pass.
    EXPECT_EQ(decoder->Read(looping, out.data(), 1000), 1000u);
    EXPECT_FALSE(looping.ended);
    EXPECT_EQ(0, std::memcmp(out.data() + 400, data.data(), 400));
    EXPECT_EQ(0, std::memcmp(out.data() + 800, data.data(), 200));
    EXPECT_EQ(looping.position, 200u);
}

TEST(OggDecoder, DecodesTheWholeSignal)
{
    std::vector<uint8_t> file = MakeOgg(44100, 2, 1.0, 1000.0, 12000.0);
    ASSERT_FALSE(file.empty());
    std::unique_ptr<cSoundDecoder> decoder(NewOggDecoder(StreamOf(file)));
    ASSERT_NE(decoder, nullptr);
    const WaveFormat& format = decoder->GetFormat();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.avgBytesPerSec, 176400u);
    EXPECT_EQ(decoder->GetTotalBytes(), 44100u * 4);
    EXPECT_NEAR(decoder->GetDuration(), 1.0, 1e-3);

    SoundCursor cursor;
    decoder->MakeCursor(cursor);
    // Asks for 4000 bytes more than the sound has, so the size shows that the decoder stops at the
    // true end.
    std::vector<int16_t> samples = ReadAll(*decoder, cursor, 44100 * 4 + 4000);
    EXPECT_EQ(samples.size(), 44100u * 2);
    EXPECT_TRUE(cursor.ended);
    // A sine's RMS is its amplitude divided by the square root of 2, about 8485 here. Vorbis is
    // lossy, hence the margin of 600.
    EXPECT_NEAR(soundtest::RmsOf(samples, 2), 12000.0 / std::sqrt(2.0), 12000.0 * 0.05);
    // A 1000 Hz tone rises through zero about 1000 times in one second.
    EXPECT_NEAR(soundtest::RisingCrossings(samples, 2), 1000, 5);
}

TEST(OggDecoder, CursorsKeepTheirOwnPlaceAndLoop)
{
    std::vector<uint8_t> file = MakeOgg(22050, 1, 1.0, 500.0, 10000.0);
    std::unique_ptr<cSoundDecoder> decoder(NewOggDecoder(StreamOf(file)));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 1);
    EXPECT_EQ(decoder->GetTotalBytes(), 22050u * 2);

    SoundCursor first;
    SoundCursor second;
    decoder->MakeCursor(first);
    decoder->MakeCursor(second);
    // The two cursors take turns on one decoder. The second must start at sample 0 although the
    // first has moved on, and the first must then resume at 11025, ending at 13025. Positions
    // count samples here, not bytes as in the WAV test.
    std::vector<int16_t> a = ReadAll(*decoder, first, 11025 * 2); // half a second
    EXPECT_EQ(first.position, 11025u);
    std::vector<int16_t> b = ReadAll(*decoder, second, 4000);
    EXPECT_EQ(second.position, 2000u);
    std::vector<int16_t> aNext = ReadAll(*decoder, first, 4000);
    EXPECT_EQ(std::vector<int16_t>(a.begin(), a.begin() + 2000), b);
    EXPECT_EQ(first.position, 13025u);

    SoundCursor looping;
    looping.loop = 1;
    decoder->MakeCursor(looping);
    // 88600 bytes are 44300 samples: two full passes of 22050 and 200 more.
    std::vector<int16_t> twice = ReadAll(*decoder, looping, 22050 * 2 * 2 + 400);
    EXPECT_EQ(twice.size(), 22050u * 2 + 200);
    EXPECT_FALSE(looping.ended);
    EXPECT_EQ(looping.position, 200u);
    // The start of the second pass must equal the start of the first sample for sample, so looping
    // may neither drop nor repeat anything at the seam.
    EXPECT_EQ(std::vector<int16_t>(twice.begin() + 22050, twice.begin() + 22250),
              std::vector<int16_t>(twice.begin(), twice.begin() + 200));
}

TEST(SoundDecoderRegistry, TriesOggFirstThenWav)
{
    RegisterSoundDecoders();
    RegisterSoundDecoders(); // once only, however often asked
    cSoundDecoderRegistry* registry = cSoundDecoderRegistry::Instance();

    std::unique_ptr<cSoundDecoder> ogg(
        registry->CreateDecoder(StreamOf(MakeOgg(44100, 2, 0.2, 440.0, 8000.0))));
    ASSERT_NE(ogg, nullptr);
    // The concrete type shows which decoder accepted the stream.
    EXPECT_NE(dynamic_cast<cOggDecoder*>(ogg.get()), nullptr);

    std::unique_ptr<cSoundDecoder> wav(
        registry->CreateDecoder(StreamOf(MakeWav(WavShape{}, SinePcm(100, 2, 16, 440.0, 44100, 8000.0)))));
    ASSERT_NE(wav, nullptr);
    EXPECT_NE(dynamic_cast<cWavDecoder*>(wav.get()), nullptr);
    EXPECT_EQ(wav->GetTotalBytes(), 400u);

    std::vector<uint8_t> garbage(5000, 0x42);
    // Bytes that neither decoder accepts, and a missing stream, both give null rather than a
    // decoder that is silent.
    EXPECT_EQ(registry->CreateDecoder(StreamOf(garbage)), nullptr);
    EXPECT_EQ(registry->CreateDecoder(nullptr), nullptr);
}

} // namespace
