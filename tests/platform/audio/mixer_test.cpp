/*
 * Drives a mixer through a device that produces sound only when a test calls Render, so an
 * expectation can name an exact device frame. A typical test creates a buffer from a PcmFormat,
 * writes PCM bytes into its ring, starts it, renders, and then checks either the cursor, which
 * counts bytes, or the output, which is interleaved stereo at two samples a frame. Output piles up
 * over successive Render calls until ClearOutput, so later checks index past the frames rendered
 * before.
 */
#include "engine/platform/audio/device.h"
#include "engine/platform/audio/mixer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using audio::ManualAudioDevice;
using audio::Mixer;
using audio::PcmFormat;
using audio::SoundBuffer;

// Derives the two dependent fields so that a test can't get them out of step: 2 channels at 16
// bits and 44100 Hz give a blockAlign of 4 and 176400 bytes per second. The tag keeps its default.
PcmFormat Format(uint16_t channels, uint32_t rate, uint16_t bits)
{
    PcmFormat f;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.bytesPerSec = f.blockAlign * rate;
    return f;
}

// Puts the same value in every channel of a frame, so a stereo tone is as loud on both sides. The
// amplitude must fit in 16 bits, as the cast does not clamp.
std::vector<int16_t> Sine(uint32_t frames, uint16_t channels, double hz, uint32_t rate, double amplitude)
{
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The product starts with doubles, so i is converted before it is multiplied and long
        // tones don't overflow an integer.
        double v = amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / rate);
        for (uint16_t c = 0; c < channels; ++c)
        {
            samples[size_t(i) * channels + c] = int16_t(std::lrint(v));
        }
    }
    return samples;
}

// from and count are in samples, not frames, so a stereo range needs twice its frame count. count
// must not be zero, since the sum is divided by it.
double Rms(const std::vector<int16_t>& stereo, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i)
    {
        sum += double(stereo[i]) * stereo[i];
    }
    return std::sqrt(sum / double(count));
}

// Reads the left channel only, and starts at the second frame because each test needs a
// predecessor. Requiring a negative sample and then one at or above zero counts a cycle once even
// if a sample is exactly zero. A tone that starts at zero loses its first rise: 1000 Hz over one
// second gives about 999.
int CountRisingZeroCrossings(const std::vector<int16_t>& stereo, size_t fromFrame, size_t frames)
{
    int crossings = 0;
    for (size_t i = fromFrame + 1; i < fromFrame + frames; ++i)
    {
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0)
        {
            ++crossings;
        }
    }
    return crossings;
}

struct MixerFixture : ::testing::Test
{
    // ASSERT_TRUE can't be used in a constructor because it returns from the function. The mixer
    // is declared before the device, so it is built first and destroyed last, after the device
    // that was opened on it.
    MixerFixture() { EXPECT_TRUE(device.Open(&mixer)); }
    Mixer mixer;
    ManualAudioDevice device;
};

TEST_F(MixerFixture, PlayCursorAdvancesWrapsAndOnlyWhilePlaying)
{
    // A frame is 4 bytes here, so the ring holds 1000 frames and 100 rendered frames move the
    // cursor by 400.
    SoundBuffer* b = mixer.CreateBuffer(Format(2, 44100, 16), 4000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Size(), 4000u);
    EXPECT_FALSE(b->IsPlaying());
    device.Render(100);
    EXPECT_EQ(b->GetPlayPosition(), 0u);

    b->Play(true);
    device.Render(100);
    EXPECT_EQ(b->GetPlayPosition(), 400u);
    device.Render(950); // 1050 frames, ring of 1000
    EXPECT_EQ(b->GetPlayPosition(), 200u);
    EXPECT_TRUE(b->IsPlaying());

    b->Stop();
    device.Render(100);
    EXPECT_EQ(b->GetPlayPosition(), 200u);
    b->SetPlayPosition(4000 + 802); // wraps, rounds down to a frame
    // 4802 modulo 4000 is 802, which lies 2 bytes into a frame, so the cursor lands on 800.
    EXPECT_EQ(b->GetPlayPosition(), 800u);
}

TEST_F(MixerFixture, OneShotStopsAtItsEnd)
{
    SoundBuffer* b = mixer.CreateBuffer(Format(2, 44100, 16), 400);
    // 200 samples are 100 stereo frames. Rendering 150 runs 50 frames past the end, so frame 99 is
    // the last with sound and frame 100 must be silent, not the start again.
    std::vector<int16_t> ones(200, 1000);
    b->Write(0, ones.data(), 400);
    b->Play(false);
    device.Render(150);
    EXPECT_FALSE(b->IsPlaying());
    const std::vector<int16_t>& out = device.Output();
    EXPECT_EQ(out[2 * 99], 1000);
    EXPECT_EQ(out[2 * 100], 0);
}

TEST_F(MixerFixture, WritesWrapAtTheRingEnd)
{
    SoundBuffer* b = mixer.CreateBuffer(Format(1, 44100, 16), 20); // 10 frames
    int16_t values[6] = {1, 2, 3, 4, 5, 6};
    b->Write(14, values, 12); // frames 7, 8, 9, then 0, 1, 2
    b->FillSilence(18, 4);    // frames 9 and 0
    // Empty writes change nothing, with or without a source.
    b->Write(4, nullptr, 0);
    // These two use offset 4, which is frame 2 and holds 6 by now, so a write that wrongly took
    // effect would show in the result.
    b->Write(4, values, 0);
    b->Write(4, nullptr, 4);
    b->Play(true);
    device.Render(10);
    std::vector<int16_t> left;
    for (size_t i = 0; i < 10; ++i)
    {
        left.push_back(device.Output()[2 * i]);
    }
    // The write left 4, 5, 6 in frames 0 to 2 and 1, 2, 3 in frames 7 to 9; the silence then
    // cleared the 3 and the 4. Frames 3 to 6 were never written and are expected to be silent.
    EXPECT_EQ(left, (std::vector<int16_t>{0, 5, 6, 0, 0, 0, 0, 1, 2, 0}));
}

TEST_F(MixerFixture, ConvertsSampleSizesAndChannelCounts)
{
    struct Case
    {
        uint16_t channels;
        uint16_t bits;
        std::vector<uint8_t> frame;
        int16_t left;
        int16_t right;
    };
    // 16-bit samples are little-endian, so 0x00 0x10 is 0x1000, or 4096. 8-bit samples are
    // unsigned around 0x80: 0xC0 gives (192 - 128) * 256 = 16384. The four-channel case shows that
    // equal channels are not summed into a louder side.
    const Case cases[] = {
        {1, 16, {0x00, 0x10}, 4096, 4096},
        {2, 16, {0x00, 0x10, 0x00, 0xF0}, 4096, -4096},
        {1, 8, {0xC0}, 16384, 16384},
        {2, 8, {0x00, 0x80}, -32768, 0},
        {4, 16, {0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10}, 4096, 4096},
    };
    for (const Case& c : cases)
    {
        Mixer m;
        ManualAudioDevice d;
        ASSERT_TRUE(d.Open(&m));
        PcmFormat f = Format(c.channels, 44100, c.bits);
        SoundBuffer* b = m.CreateBuffer(f, f.blockAlign * 8);
        ASSERT_NE(b, nullptr) << c.channels << " channels, " << c.bits << " bits";
        for (uint32_t i = 0; i < 8; ++i)
        {
            b->Write(i * f.blockAlign, c.frame.data(), f.blockAlign);
        }
        b->Play(true);
        d.Render(4);
        // Samples 6 and 7 are the left and right of frame 3; all 8 frames of the ring are alike.
        EXPECT_EQ(d.Output()[6], c.left) << c.channels << " channels, " << c.bits << " bits";
        EXPECT_EQ(d.Output()[7], c.right) << c.channels << " channels, " << c.bits << " bits";
    }
}

TEST_F(MixerFixture, RefusesFormatsItCannotPlay)
{
    PcmFormat bad = Format(2, 44100, 16);
    // The rest of the format is the valid one, so only the tag can cause the refusal.
    bad.tag = 3;
    EXPECT_EQ(mixer.CreateBuffer(bad, 4000), nullptr);
    // 6000 bytes are 1000 whole frames of 6 bytes, which leaves the sample size as the reason.
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 44100, 24), 6000), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(Format(0, 44100, 16), 4000), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 0, 16), 4000), nullptr);
    PcmFormat misaligned = Format(2, 44100, 16);
    misaligned.blockAlign = 3;
    EXPECT_EQ(mixer.CreateBuffer(misaligned, 4000), nullptr);
    // 3 bytes are less than a single 4-byte frame.
    EXPECT_EQ(mixer.CreateBuffer(Format(2, 44100, 16), 3), nullptr);
    EXPECT_EQ(mixer.BufferCount(), 0u);
}

TEST_F(MixerFixture, VolumeIsHundredthsOfADecibel)
{
    struct Case
    {
        int32_t volume;
        int16_t expected;
    };
    // The gain is 10^(volume / 2000): -600 gives 0.5012 * 20000, or 10024 rounded, and -2000 gives
    // a tenth. At -10000 the result is 0.2, which rounds to silence. A positive volume gives no
    // boost.
    const Case cases[] = {{0, 20000}, {-600, 10024}, {-2000, 2000}, {-10000, 0}, {-20000, 0}, {500, 20000}};
    for (const Case& c : cases)
    {
        Mixer m;
        ManualAudioDevice d;
        ASSERT_TRUE(d.Open(&m));
        SoundBuffer* b = m.CreateBuffer(Format(1, 44100, 16), 200);
        std::vector<int16_t> level(100, 20000);
        b->Write(0, level.data(), 200);
        b->SetVolume(c.volume);
        b->Play(true);
        d.Render(10);
        EXPECT_EQ(d.Output()[10], c.expected) << c.volume;
    }
}

TEST_F(MixerFixture, BuffersAddUpAndClip)
{
    SoundBuffer* a = mixer.CreateBuffer(Format(1, 44100, 16), 200);
    SoundBuffer* b = mixer.CreateBuffer(Format(1, 44100, 16), 200);
    std::vector<int16_t> loud(100, 20000);
    std::vector<int16_t> quiet(100, -5000);
    a->Write(0, loud.data(), 200);
    b->Write(0, quiet.data(), 200);
    a->Play(true);
    b->Play(true);
    device.Render(1);
    EXPECT_EQ(device.Output()[0], 15000);
    // Rewrites the whole ring while it plays, so the next frame is loud wherever the cursor
    // stands. 20000 + 20000 must then saturate at 32767 and not wrap to a negative sample.
    b->Write(0, loud.data(), 200);
    device.Render(1);
    EXPECT_EQ(device.Output()[2], 32767);
    mixer.DestroyBuffer(b);
    device.Render(1);
    EXPECT_EQ(device.Output()[4], 20000);
}

TEST_F(MixerFixture, SineKeepsItsLevel)
{
    // A full-scale-ish 1 kHz tone passes through at the same RMS.
    const uint32_t frames = 44100;
    std::vector<int16_t> tone = Sine(frames, 2, 1000.0, 44100, 16000.0);
    SoundBuffer* b = mixer.CreateBuffer(Format(2, 44100, 16), frames * 4);
    b->Write(0, tone.data(), frames * 4);
    b->Play(true);
    device.Render(frames);
    // The RMS of a sine is its peak over the square root of two, about 11314 here. It holds
    // because the range covers whole cycles.
    double expected = 16000.0 / std::sqrt(2.0);
    EXPECT_NEAR(Rms(device.Output(), 0, size_t(frames) * 2), expected, expected * 0.01);
}

TEST_F(MixerFixture, OtherRatesPlayAtTheirOwnPitchAndLength)
{
    // One second of 1 kHz at 22050 Hz stereo lasts one second at 44100 Hz.
    const uint32_t frames = 22050;
    std::vector<int16_t> tone = Sine(frames, 2, 1000.0, 22050, 12000.0);
    SoundBuffer* b = mixer.CreateBuffer(Format(2, 22050, 16), frames * 4);
    b->Write(0, tone.data(), frames * 4);
    b->Play(false);
    // 22050 source frames fill 44100 device frames. The two calls stop 2 frames before and 2
    // frames after that point, so the end may be off by a frame or so through rounding.
    device.Render(44100 - 2);
    EXPECT_TRUE(b->IsPlaying());
    device.Render(4);
    EXPECT_FALSE(b->IsPlaying());
    int crossings = CountRisingZeroCrossings(device.Output(), 0, 44100);
    EXPECT_NEAR(crossings, 1000, 2);
    double expected = 12000.0 / std::sqrt(2.0);
    EXPECT_NEAR(Rms(device.Output(), 0, 44100 * 2), expected, expected * 0.01);
}

TEST_F(MixerFixture, ResamplesTowardTheDeviceRate)
{
    Mixer fast(48000);
    ManualAudioDevice d;
    ASSERT_TRUE(d.Open(&fast));
    SoundBuffer* b = fast.CreateBuffer(Format(1, 44100, 16), 44100 * 2);
    std::vector<int16_t> tone = Sine(44100, 1, 440.0, 44100, 10000.0);
    b->Write(0, tone.data(), 44100 * 2);
    b->Play(true);
    d.Render(48000);
    // 44100 source frames last exactly 48000 device frames, so the cursor is back near the start.
    // It is a byte offset in a ring, so just short of the end counts as close to zero too.
    uint32_t position = b->GetPlayPosition(); // one turn of the ring, give or take a frame
    EXPECT_TRUE(position <= 4 || position >= 44100 * 2 - 4) << position;
    EXPECT_NEAR(CountRisingZeroCrossings(d.Output(), 0, 48000), 440, 2);
}

// Buffers at a half or a quarter of the device rate keep their sound at the
// device rate as it is written; what plays is still the line between each
// source frame and the next, after refills ahead of the cursor, writes that
// wrap at the ring's end, partial frames and silence, looping over the ring's
// end onto its start.
TEST_F(MixerFixture, WrittenSoundPlaysInterpolatedAtOtherRates)
{
    struct Case
    {
        uint16_t channels;
        uint32_t rate;
    };
    for (const Case& c : {Case{2, 22050}, Case{1, 22050}, Case{2, 11025}, Case{1, 11025}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " x " << c.rate);
        Mixer m;
        ManualAudioDevice d;
        ASSERT_TRUE(d.Open(&m));
        const uint32_t frames = 500;
        const uint32_t blockAlign = 2 * c.channels;
        SoundBuffer* b = m.CreateBuffer(Format(c.channels, c.rate, 16), frames * blockAlign);
        // The ring as the test sees it, written alongside the buffer.
        std::vector<int16_t> ring(size_t(frames) * c.channels, 0);
        // A fixed seed, restarted for each case, makes every run write the same bytes.
        uint32_t seed = 7;
        const auto write = [&](uint32_t offset, uint32_t bytes, bool silence)
        {
            std::vector<uint8_t> data(bytes, 0);
            for (uint8_t& byte : data)
            {
                seed = seed * 1103515245u + 12345u;
                byte = silence ? 0 : uint8_t(seed >> 16);
            }
            if (silence)
            {
                b->FillSilence(offset, bytes);
            }
            else
            {
                b->Write(offset, data.data(), bytes);
            }
            for (uint32_t k = 0; k < bytes; ++k)
            {
                // The copy goes byte by byte because writes may begin or end inside a sample.
                uint8_t* raw = reinterpret_cast<uint8_t*>(ring.data());
                raw[(offset + k) % (frames * blockAlign)] = data[k];
            }
        };
        const uint32_t times = 44100 / c.rate;
        // Runs on across calls of playAndCompare, in step with the buffer's own cursor, and must
        // not be reset between them.
        uint64_t position = 0; // in device frames
        const auto playAndCompare = [&](uint32_t deviceFrames)
        {
            d.ClearOutput();
            d.Render(deviceFrames);
            for (uint32_t i = 0; i < deviceFrames; ++i, ++position)
            {
                // With times = 4, position 1999 is frame 499 at t = 0.75, so the expected value
                // lies three quarters of the way from frame 499 to frame 0.
                const uint32_t frame = uint32_t(position / times % frames);
                const double t = double(position % times) / times;
                for (uint32_t side = 0; side < 2; ++side)
                {
                    const uint32_t channel = c.channels == 1 ? 0 : side;
                    const double from = ring[size_t(frame) * c.channels + channel];
                    const double to = ring[size_t((frame + 1) % frames) * c.channels + channel];
                    // A failure returns from the lambda only, so the later steps of the case still
                    // run. The tolerance of 1 leaves room for rounding.
                    ASSERT_NEAR(d.Output()[2 * i + side], from + (to - from) * t, 1.0)
                        << "device frame " << position;
                }
            }
        };
        write(0, frames * blockAlign, false);
        b->Play(true);
        playAndCompare(300 * times);
        // The cursor is at frame 300. This fills frames 350 to 499, wraps over 0 to 149 and
        // changes one byte of frame 150.
        write(350 * blockAlign, 300 * blockAlign + 1,
              false); // ahead of the cursor, over the end, a partial frame
        write(10 * blockAlign + 1, 7, true);
        playAndCompare(400 * times);
        write(0, frames * blockAlign, false);
        // Two full turns play the loop point twice after the ring was replaced during playback.
        playAndCompare(2 * frames * times);
    }
}

TEST(ManualAudioDevice, FailsOnRequestAndRendersNothingClosed)
{
    Mixer mixer;
    ManualAudioDevice device;
    device.SetFailOpen(true);
    EXPECT_FALSE(device.Open(&mixer));
    EXPECT_FALSE(device.IsOpen());
    // A device that failed to open appends nothing, and the same object can be opened afterwards.
    // The 20 samples are 10 stereo frames, and they stay readable after Close.
    device.Render(10);
    EXPECT_TRUE(device.Output().empty());
    device.SetFailOpen(false);
    EXPECT_TRUE(device.Open(&mixer));
    device.Render(10);
    EXPECT_EQ(device.Output().size(), 20u);
    device.Close();
    device.Render(10);
    EXPECT_EQ(device.Output().size(), 20u);
}

} // namespace
