// Writes the menu music "track01menu" as a 16-bit mono PCM WAV into the
// folder given on the command line: four seconds that loop without a seam,
// an arpeggio over four chords with a bass note each, every note shaped to
// start and end at silence. Drawn from formulas, so every build writes the
// same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kRate = 22050;
constexpr float kChordSeconds = 1.0f;
constexpr int kChords = 4;
constexpr int kNotesPerChord = 8;
constexpr float kTau = 6.2831853f;

// Rises from 0 and falls back to 0 at `length`.
float NoteShape(float t, float length)
{
    if (t <= 0.0f || t >= length)
    {
        return 0.0f;
    }
    const float phase = t / length;
    return std::sin(3.14159265f * phase) * std::exp(-3.0f * phase);
}

std::vector<int16_t> MenuMusic()
{
    // C major, A minor, F major, G major: root, third, fifth, octave (Hz).
    const float chords[kChords][4] = {{261.63f, 329.63f, 392.00f, 523.25f},
                                      {220.00f, 261.63f, 329.63f, 440.00f},
                                      {174.61f, 220.00f, 261.63f, 349.23f},
                                      {196.00f, 246.94f, 293.66f, 392.00f}};
    const int pattern[kNotesPerChord] = {0, 1, 2, 3, 2, 1, 2, 1};
    const float noteSeconds = kChordSeconds / static_cast<float>(kNotesPerChord);
    const size_t count = static_cast<size_t>(static_cast<float>(kRate) * kChordSeconds * kChords);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(kRate);
        const int chord = std::min(static_cast<int>(t / kChordSeconds), kChords - 1);
        const float inChord = t - static_cast<float>(chord) * kChordSeconds;
        const int note = std::min(static_cast<int>(inChord / noteSeconds), kNotesPerChord - 1);
        const float inNote = inChord - static_cast<float>(note) * noteSeconds;
        const float melody = chords[chord][pattern[note]];
        const float bass = chords[chord][0] * 0.5f;
        float value = 0.30f * NoteShape(inNote, noteSeconds) *
                      (std::sin(kTau * melody * inNote) + 0.25f * std::sin(kTau * 2.0f * melody * inNote));
        value += 0.25f * NoteShape(inChord, kChordSeconds) * std::sin(kTau * bass * inChord);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    return samples;
}

// The 44-byte header of a PCM file, little-endian field by field.
std::array<uint8_t, 44> WaveHeader(uint32_t sampleCount)
{
    const uint32_t dataBytes = sampleCount * 2;
    const struct
    {
        uint32_t offset;
        uint32_t value;
        uint32_t bytes;
    } fields[] = {
        {4, 36 + dataBytes, 4}, {16, 16, 4},       {20, 1, 2},  {22, 1, 2},
        {24, kRate, 4},         {28, kRate * 2, 4}, {32, 2, 2}, {34, 16, 2},
        {40, dataBytes, 4},
    };
    std::array<uint8_t, 44> header{};
    const struct
    {
        uint32_t offset;
        const char* text;
    } tags[] = {{0, "RIFF"}, {8, "WAVE"}, {12, "fmt "}, {36, "data"}};
    for (const auto& tag : tags)
    {
        std::copy(tag.text, tag.text + 4, header.begin() + tag.offset);
    }
    for (const auto& field : fields)
    {
        for (uint32_t byte = 0; byte < field.bytes; ++byte)
        {
            header[field.offset + byte] = static_cast<uint8_t>((field.value >> (8 * byte)) & 0xFFu);
        }
    }
    return header;
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "music_writer: cannot write %s\n", path.c_str());
        return false;
    }
    const std::array<uint8_t, 44> header = WaveHeader(static_cast<uint32_t>(samples.size()));
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<uint8_t> body(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto value = static_cast<uint16_t>(samples[i]);
        body[2 * i] = static_cast<uint8_t>(value & 0xFFu);
        body[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    ok = std::fwrite(body.data(), 1, body.size(), file) == body.size() && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
    {
        std::fprintf(stderr, "music_writer: writing %s failed\n", path.c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: music_writer OUTPUT_FOLDER\n");
        return 2;
    }
    return WriteWave(std::string(argv[1]) + "/track01menu.wav", MenuMusic()) ? 0 : 1;
}
