/*
 * Builds the sound files and raw samples the tests decode, and measures decoded samples. MakeWav
 * assembles a RIFF file in which single header fields can be overridden without changing the rest,
 * which is how malformed files are made. SinePcm supplies its samples, while MakeOgg generates its
 * own sine as floats for the encoder. RmsOf and RisingCrossings check loudness and pitch where
 * lossy decoding rules out an exact comparison.
 */
#include "tests/dsound/sound_fixtures.h"

#include <cmath>
#include <cstdlib>

#include "tools/sound_encoding/sound_encoding.h"

namespace soundtest
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Shifts out the low byte first, so the result is little-endian on any host: 16 becomes 10 00 00
// 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The pad byte keeps the next chunk on an even offset and is not counted in the size field. The id
// must have four characters.
void PutChunk(std::vector<uint8_t>& out, const Chunk& chunk)
{
    out.insert(out.end(), chunk.id.begin(), chunk.id.end());
    Put32(out, uint32_t(chunk.bytes.size()));
    out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
    if (chunk.bytes.size() % 2 == 1)
    {
        out.push_back(0);
    }
}

} // namespace

std::vector<uint8_t> MakeWav(const WavShape& shape, const std::vector<uint8_t>& data,
                             const std::vector<Chunk>& before, const std::vector<Chunk>& after)
{
    std::vector<uint8_t> body;
    body.insert(body.end(), {'W', 'A', 'V', 'E'});
    for (const Chunk& c : before)
    {
        PutChunk(body, c);
    }
    uint16_t blockAlign =
        shape.blockAlign != 0 ? shape.blockAlign : uint16_t(shape.channels * shape.bits / 8);
    body.insert(body.end(), {'f', 'm', 't', ' '});
    Put32(body, shape.fmtSize);
    std::vector<uint8_t> fmt;
    Put16(fmt, shape.tag);
    Put16(fmt, shape.channels);
    Put32(fmt, shape.rate);
    // Follows an overridden block alignment too, so the two fields agree with each other.
    Put32(fmt, shape.rate * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, shape.bits);
    // Cuts or extends the 16 bytes written above: 14 loses the bits field, 18 adds two zero bytes.
    fmt.resize(shape.fmtSize, 0);
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (shape.fmtSize % 2 == 1)
    {
        body.push_back(0);
    }
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    // An overridden size changes only this field; the bytes that follow stay the same.
    Put32(body, shape.dataSizeField >= 0 ? uint32_t(shape.dataSizeField) : uint32_t(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    if (data.size() % 2 == 1)
    {
        body.push_back(0);
    }
    for (const Chunk& c : after)
    {
        PutChunk(body, c);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // Counts from "WAVE" on: 400 data bytes and no extra chunks give 436 in a file of 444 bytes.
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> SinePcm(uint32_t frames, uint16_t channels, uint16_t bits, double hz, uint32_t rate,
                             double amplitude)
{
    std::vector<uint8_t> out;
    out.reserve(size_t(frames) * channels * bits / 8);
    for (uint32_t i = 0; i < frames; ++i)
    {
        double v = amplitude * std::sin(2.0 * kPi * hz * i / rate);
        for (uint16_t c = 0; c < channels; ++c)
        {
            if (bits == 8)
            {
                // The amplitude is on the 16-bit scale in both formats; 12800 peaks at 128 + 50 =
                // 178 here.
                out.push_back(uint8_t(128 + std::lrint(v / 256.0)));
            }
            else
            {
                Put16(out, uint16_t(int16_t(std::lrint(v))));
            }
        }
    }
    return out;
}

std::vector<uint8_t> MakeOgg(uint32_t rate, uint16_t channels, double seconds, double hz, double amplitude)
{
    const long frames = long(std::lround(seconds * rate));
    std::vector<float> samples;
    samples.reserve(size_t(frames) * channels);
    for (long i = 0; i < frames; ++i)
    {
        // Scales to the range of -1 to 1, so 12000 becomes about 0.366.
        const float v = float(amplitude * std::sin(2.0 * kPi * hz * double(i) / rate) / 32768.0);
        samples.insert(samples.end(), channels, v);
    }
    std::vector<uint8_t> out;
    if (!EncodeOgg(samples, rate, 0.1f, out, channels))
    {
        // A failed encoding gives an empty file, never a partial one.
        out.clear();
    }
    return out;
}

double RmsOf(const std::vector<int16_t>& samples, uint16_t channels)
{
    double sum = 0.0;
    size_t n = 0;
    // Steps by whole frames to stay on channel 0, so channels must not be zero.
    for (size_t i = 0; i < samples.size(); i += channels, ++n)
    {
        sum += double(samples[i]) * samples[i];
    }
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

int RisingCrossings(const std::vector<int16_t>& samples, uint16_t channels)
{
    int crossings = 0;
    // Starts at the second frame because each step looks back one; a sine's first zero is
    // therefore not counted.
    for (size_t i = channels; i < samples.size(); i += channels)
    {
        if (samples[i - channels] < 0 && samples[i] >= 0)
        {
            ++crossings;
        }
    }
    return crossings;
}

} // namespace soundtest
