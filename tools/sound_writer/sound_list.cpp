/*
 * Synthesises a sound from one parsed list line. BuildListedSound checks the head, lets ReadPart
 * turn the parts into Voice records, then sizes the sample buffer and has Mix add the voices into
 * it one by one. Reading finishes before mixing starts, because the buffer length may depend on
 * where the last voice ends. CheckVoice guards what Mix relies on, such as a length above 0 for
 * its division. Errors come back as false with a message in `problem`.
 */
#include "tools/sound_writer/sound_list.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kTau = 6.2831853f;
// A sound effect or a music loop is a few seconds at most: the build stays
// quick and the files small.
constexpr float kLongestSeconds = 12.0f;

enum class Wave
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise
};

// One sounding piece: a tone (or noise) from `start` for `length` seconds.
struct Voice
{
    Wave wave = Wave::Sine;
    float start = 0.0f;
    float length = 0.0f;
    // Frequencies in hertz at the start and the end of the voice; equal values hold a steady
    // pitch.
    float from = 0.0f;
    float to = 0.0f;
    float amp = 0.5f;
    float attack = 0.005f;
    float release = 0.02f;
    // Rate of exponential fall per second: 3 leaves about 5% after one second, 0 means no fall.
    float decay = 0.0f;
    float tremolo = 0.0f;
    float smooth = 0.0f;
    uint32_t seed = 1;
};

float Fraction(float value)
{
    return value - std::floor(value);
}

float WaveAt(Wave wave, float cycles)
{
    switch (wave)
    {
    case Wave::Square:
        return Fraction(cycles) < 0.5f ? 1.0f : -1.0f;
    case Wave::Triangle:
        // From 1 at the start of a cycle to -1 at its middle and back; a fraction of 0.25 gives 0.
        return 4.0f * std::abs(Fraction(cycles) - 0.5f) - 1.0f;
    case Wave::Saw:
        return 2.0f * Fraction(cycles) - 1.0f;
    case Wave::Sine:
    // Mix makes its noise before it would call this, so the line below serves the sine.
    case Wave::Noise:
        break;
    }
    return std::sin(kTau * cycles);
}

void Mix(const Voice& voice, uint32_t rate, std::vector<float>& out)
{
    // The cast to an unsigned type needs the non-negative start that CheckVoice ensures.
    const size_t first = static_cast<size_t>(std::lround(voice.start * static_cast<float>(rate)));
    const size_t count = static_cast<size_t>(std::lround(voice.length * static_cast<float>(rate)));
    // The state depends on the seed alone, so a part's noise is the same on each run.
    uint32_t hash = voice.seed * 2654435761u + 12345u;
    float low = 0.0f;
    // The second test cuts a voice that outlasts the buffer, as when seconds= is shorter than the
    // parts.
    for (size_t i = 0; i < count && first + i < out.size(); ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        float envelope = std::exp(-voice.decay * t);
        if (voice.attack > 0.0f)
        {
            envelope *= std::min(1.0f, t / voice.attack);
        }
        if (voice.release > 0.0f)
        {
            // With length 1 and release 0.2 the factor is 1 until 0.8 s and 0.5 at 0.9 s.
            envelope *= std::clamp((voice.length - t) / voice.release, 0.0f, 1.0f);
        }
        if (voice.tremolo > 0.0f)
        {
            // Swings between 1 and 0, starting at 1.
            envelope *= 0.5f + 0.5f * std::cos(kTau * voice.tremolo * t);
        }
        float value = 0.0f;
        if (voice.wave == Wave::Noise)
        {
            hash = hash * 1664525u + 1013904223u;
            // The top 16 bits, 0..65535, map to -1 up to just below 1.
            const float white = static_cast<float>(hash >> 16) / 32768.0f - 1.0f;
            // A one-pole low pass: the higher `smooth`, the duller the noise.
            low += (1.0f - voice.smooth) * (white - low);
            value = low;
        }
        else
        {
            // The phase of a linear slide from `from` to `to` over the length.
            const float cycles = voice.from * t + (voice.to - voice.from) * t * t / (2.0f * voice.length);
            // Sliding from 400 to 800 Hz over 2 s ends at 800 + 400 * 4 / 4 = 1200 cycles, the
            // same as 2 s at the mean of 600 Hz.
            value = WaveAt(voice.wave, cycles);
        }
        // Added, not assigned, so overlapping voices sum; the sum may pass 1 until
        // BuildListedSound clamps it.
        out[first + i] += voice.amp * envelope * value;
    }
}

bool ReadWave(const cAssetFields& fields, Wave fallback, Wave& wave, std::string& problem)
{
    const struct
    {
        const char* name;
        Wave wave;
    } waves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}};
    if (!fields.Has("wave"))
    {
        wave = fallback;
        return true;
    }
    const std::string name = fields.Text("wave");
    for (const auto& known : waves)
    {
        if (name == known.name)
        {
            wave = known.wave;
            return true;
        }
    }
    problem = "wave=" + name + " is not sine, square, triangle or saw";
    return false;
}

// The envelope and level keys every part takes.
bool ReadShape(const cAssetFields& fields, Voice& voice, std::string& problem)
{
    return fields.Number("at", 0.0f, voice.start, problem) &&
           fields.Number("amp", 0.5f, voice.amp, problem) &&
           fields.Number("attack", 0.005f, voice.attack, problem) &&
           fields.Number("release", 0.02f, voice.release, problem) &&
           fields.Number("decay", 0.0f, voice.decay, problem) &&
           fields.Number("tremolo", 0.0f, voice.tremolo, problem);
}

bool CheckVoice(const Voice& voice, std::string& problem)
{
    // The negated comparisons also reject NaN, which would pass a plain "< 0" test. A part that
    // starts at 10 s and lasts 2 s just fits.
    if (!(voice.start >= 0.0f) || !(voice.length > 0.0f) || voice.start + voice.length > kLongestSeconds)
    {
        problem = "a part must start at 0 or later, last above 0 s and end by " +
                  std::to_string(static_cast<int>(kLongestSeconds)) + " s";
        return false;
    }
    // smooth stops short of 1, because at 1 the low pass would not move from 0 and the noise would
    // be silent.
    if (voice.attack < 0.0f || voice.release < 0.0f || voice.decay < 0.0f || voice.tremolo < 0.0f ||
        !(voice.smooth >= 0.0f && voice.smooth < 1.0f) || voice.from < 0.0f || voice.to < 0.0f)
    {
        problem = "attack, release, decay, tremolo and frequencies are not negative, smooth is in 0..1";
        return false;
    }
    return true;
}

bool ReadPart(const cAssetFields& part, uint32_t index, std::vector<Voice>& voices, std::string& problem)
{
    Voice voice;
    // Differs from part to part, so two noise parts of one sound do not repeat each other.
    voice.seed = index + 1;
    if (!ReadShape(part, voice, problem))
    {
        return false;
    }
    if (part.kind == "tone" || part.kind == "noise")
    {
        if (!part.words.empty())
        {
            problem = "unexpected \"" + part.words.front() + "\"";
            return false;
        }
        // The default of 0 makes len= necessary here, since CheckVoice rejects a length of 0.
        if (!part.Number("len", 0.0f, voice.length, problem))
        {
            return false;
        }
        if (part.kind == "tone")
        {
            // freq= is read before to=, because the end of the slide defaults to the frequency
            // just read.
            if (!ReadWave(part, Wave::Sine, voice.wave, problem) ||
                !part.Number("freq", 440.0f, voice.from, problem) ||
                !part.Number("to", voice.from, voice.to, problem))
            {
                return false;
            }
        }
        else
        {
            voice.wave = Wave::Noise;
            if (!part.Number("smooth", 0.0f, voice.smooth, problem))
            {
                return false;
            }
        }
        // Runs after the reads above, so a key of the other kind, such as smooth= on a tone, is
        // still unread and gets refused.
        if (!NoUnreadKeys(part, problem) || !CheckVoice(voice, problem))
        {
            return false;
        }
        voices.push_back(voice);
        return true;
    }
    if (part.kind == "notes")
    {
        // notes step=S [len=L] NOTE ...: one note every S seconds ("-" rests).
        float step = 0.0f;
        // len= defaults to the step just read, so notes follow one another without a gap; a longer
        // one makes them overlap.
        if (!part.Number("step", 0.25f, step, problem) || !part.Number("len", step, voice.length, problem) ||
            !ReadWave(part, Wave::Sine, voice.wave, problem) || !NoUnreadKeys(part, problem))
        {
            return false;
        }
        if (part.words.empty() || !(step > 0.0f))
        {
            problem = "notes need step above 0 and at least one note";
            return false;
        }
        // Kept apart, as voice.start is overwritten for each note.
        const float start = voice.start;
        for (size_t n = 0; n < part.words.size(); ++n)
        {
            voice.start = start + step * static_cast<float>(n);
            // A rest uses up its step: with at=1 and step=0.25, "C4 - E4" starts notes at 1 and
            // 1.5. Rests at the end add no voice, so they do not lengthen the sound.
            if (part.words[n] == "-")
            {
                continue;
            }
            if (!NoteFrequency(part.words[n], voice.from))
            {
                problem = "\"" + part.words[n] + "\" is not a note (C4, F#3, Bb5 or - for a rest)";
                return false;
            }
            voice.to = voice.from;
            // Checked per note, since a later note may pass the time limit where the first did
            // not.
            if (!CheckVoice(voice, problem))
            {
                return false;
            }
            voices.push_back(voice);
        }
        return true;
    }
    problem = "\"" + part.kind + "\" is not tone, noise or notes";
    return false;
}

} // namespace

bool NoteFrequency(const std::string& note, float& hertz)
{
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G')
    {
        return false;
    }
    int semitone = kSemitones[note[0] - 'A'];
    size_t position = 1;
    if (note[position] == '#' || note[position] == 'b')
    {
        // May leave 0..11: Cb4 becomes -1, which the sum below turns into B3 without a special
        // case.
        semitone += note[position] == '#' ? 1 : -1;
        ++position;
    }
    // The octave digit must be the last character. The length test comes first, so "C#" fails
    // before its absent digit is looked at.
    if (position + 1 != note.size() || note[position] < '0' || note[position] > '8')
    {
        return false;
    }
    const int octave = note[position] - '0';
    // Semitones from A4.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    // A4 is 0 and gives 440. Bb5 is 12 + 10 - 9 = 13, about 932.3 Hz, and C4 is -9, about 261.6
    // Hz.
    hertz = 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
    return true;
}

bool BuildListedSound(const AssetEntry& entry, ListedSound& sound, std::string& problem)
{
    const cAssetFields& head = entry.head;
    if (head.kind != "sound" || !head.words.empty())
    {
        problem = "expected \"sound NAME [rate=] [quality=] [gain=] [seconds=] | PART ...\"";
        return false;
    }
    int rate = 0;
    float gain = 1.0f;
    float seconds = 0.0f;
    if (!head.Integer("rate", 22050, rate, problem) ||
        !head.Number("quality", 0.0f, sound.quality, problem) || !head.Number("gain", 1.0f, gain, problem) ||
        !head.Number("seconds", 0.0f, seconds, problem) || !NoUnreadKeys(head, problem))
    {
        return false;
    }
    // The negated tests on quality and gain reject NaN too.
    if (rate < 8000 || rate > 48000 || !(sound.quality >= -0.1f && sound.quality <= 1.0f) || !(gain > 0.0f) ||
        seconds < 0.0f || seconds > kLongestSeconds)
    {
        problem = "rate is 8000..48000, quality -0.1..1, gain above 0, seconds at most " +
                  std::to_string(static_cast<int>(kLongestSeconds));
        return false;
    }
    if (entry.parts.empty())
    {
        problem = "a sound needs at least one part (| tone ..., | noise ..., | notes ...)";
        return false;
    }
    sound.rate = static_cast<uint32_t>(rate);
    std::vector<Voice> voices;
    for (size_t index = 0; index < entry.parts.size(); ++index)
    {
        if (!ReadPart(entry.parts[index], static_cast<uint32_t>(index), voices, problem))
        {
            problem = "part " + std::to_string(index + 1) + ": " + problem;
            return false;
        }
    }
    // Without `seconds`, the sound ends with its last part.
    float end = seconds;
    // 0 is also the default, so seconds=0 means the same as leaving the key out. A value past the
    // last part pads with silence.
    if (end == 0.0f)
    {
        for (const Voice& voice : voices)
        {
            end = std::max(end, voice.start + voice.length);
        }
    }
    // A last part that starts at 1 s and lasts 0.5 s gives 33075 samples at 22050 Hz, zeroed
    // because Mix adds to them.
    sound.samples.assign(static_cast<size_t>(std::lround(end * static_cast<float>(rate))), 0.0f);
    for (const Voice& voice : voices)
    {
        Mix(voice, sound.rate, sound.samples);
    }
    for (float& sample : sound.samples)
    {
        // The gain applies to the finished sum and may clip it: 0.8 * 1.5 = 1.2 becomes 1.
        sample = std::clamp(sample * gain, -1.0f, 1.0f);
    }
    return true;
}
