// Sound files made in code for the tests: WAV headers written byte by byte,
// Ogg Vorbis through the data writers' encoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundtest
{

struct WavShape
{
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    uint16_t blockAlign = 0;    // 0: channels x bytes per sample
    uint32_t fmtSize = 16;      // bytes of the "fmt " chunk (extra bytes are zero)
    int64_t dataSizeField = -1; // -1: the real size
};

struct Chunk
{
    std::string id;
    std::vector<uint8_t> bytes;
};

// A RIFF WAVE file: the chunks before, "fmt ", more chunks, "data", more chunks.
std::vector<uint8_t> MakeWav(const WavShape& shape, const std::vector<uint8_t>& data,
                             const std::vector<Chunk>& before = {}, const std::vector<Chunk>& after = {});

// PCM samples of a sine (16-bit signed or 8-bit unsigned), the same in every channel.
std::vector<uint8_t> SinePcm(uint32_t frames, uint16_t channels, uint16_t bits, double hz, uint32_t rate,
                             double amplitude);

// Ogg Vorbis of a sine, deterministic for fixed arguments.
std::vector<uint8_t> MakeOgg(uint32_t rate, uint16_t channels, double seconds, double hz, double amplitude);

// Decoded 16-bit PCM: root mean square and rising zero crossings of channel 0.
double RmsOf(const std::vector<int16_t>& samples, uint16_t channels);
int RisingCrossings(const std::vector<int16_t>& samples, uint16_t channels);

} // namespace soundtest
