// Writes the menu music "track01menu" as a 16-bit mono PCM WAV into the
// folder given on the command line: four seconds that loop without a seam,
// an arpeggio over four chords with a bass note each, every note shaped to
// start and end at silence. Drawn from formulas, so every build writes the
// same bytes. (The level music and the sound effects come from the sound
// writer's list.)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/asset_list/asset_list.h"
#include "tools/sound_encoding/sound_encoding.h"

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
        samples[i] = ToPcm16(value);
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: music_writer OUTPUT_FOLDER\n");
        return 2;
    }
    return WriteAssetFile("music_writer", std::string(argv[1]) + "/track01menu.wav",
                          EncodeWav(MenuMusic(), kRate))
               ? 0
               : 1;
}
