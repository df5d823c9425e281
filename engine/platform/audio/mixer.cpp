#include "engine/platform/audio/mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace audio
{

bool IsPlayableFormat(const PcmFormat& format)
{
    if (format.tag != 1 || (format.bits != 8 && format.bits != 16))
    {
        return false;
    }
    if (format.channels < 1 || format.channels > 8)
    {
        return false;
    }
    if (format.blockAlign != format.channels * (format.bits / 8))
    {
        return false;
    }
    return format.rate >= 1 && format.rate <= 384000;
}

// SoundBuffer ---------------------------------------------------------------

SoundBuffer::SoundBuffer(Mixer* owner, const PcmFormat& pcm, uint32_t bytes)
    : mixer(owner), format(pcm), size(bytes - bytes % pcm.blockAlign), frames(size / pcm.blockAlign),
      data(static_cast<uint8_t*>(std::calloc(size, 1)))
{
    if (!data)
    {
        throw std::bad_alloc();
    }
    if (pcm.bits == 8)
    {
        std::memset(data.get(), 0x80, size);
    }
    const uint32_t deviceRate = owner->DeviceRate();
    const uint32_t times = pcm.rate < deviceRate && deviceRate % pcm.rate == 0 ? deviceRate / pcm.rate : 0;
    // Bounded, so an odd buffer of some minutes plays the slower way rather
    // than taking a large copy.
    constexpr uint64_t kMaxConverted = uint64_t(1) << 22;
    if (pcm.channels <= 2 && std::has_single_bit(times) && frames > 1 &&
        uint64_t(frames - 1) * times * pcm.channels <= kMaxConverted)
    {
        convertedShift = uint32_t(std::countr_zero(times));
        // Silence in sample units is 0 for both sample sizes.
        converted.assign(size_t(frames - 1) * times * pcm.channels, 0.0f);
    }
}

void SoundBuffer::FreeBytes::operator()(uint8_t* bytes) const
{
    std::free(bytes);
}

void SoundBuffer::Play(bool loop)
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    playing = true;
    looping = loop;
}

void SoundBuffer::Stop()
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    playing = false;
}

bool SoundBuffer::IsPlaying() const
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    return playing;
}

void SoundBuffer::SetPlayPosition(uint32_t byteOffset)
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    cursor = uint64_t((byteOffset % size) / format.blockAlign) << 32;
}

uint32_t SoundBuffer::GetPlayPosition() const
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    return uint32_t(cursor >> 32) * format.blockAlign;
}

void SoundBuffer::Write(uint32_t offset, const void* source, uint32_t n)
{
    // Nothing to copy: memcpy must not see a null source even for 0 bytes.
    if (source == nullptr || n == 0)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(mixer->lock);
    offset %= size;
    n = std::min(n, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint32_t first = std::min(n, size - offset);
    std::memcpy(data.get() + offset, bytes, first);
    std::memcpy(data.get(), bytes + first, n - first);
    ConvertBytes(offset, n);
}

void SoundBuffer::FillSilence(uint32_t offset, uint32_t n)
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    offset %= size;
    n = std::min(n, size);
    uint8_t silence = format.bits == 8 ? 0x80 : 0;
    uint32_t first = std::min(n, size - offset);
    std::memset(data.get() + offset, silence, first);
    std::memset(data.get(), silence, n - first);
    ConvertBytes(offset, n);
}

void SoundBuffer::SetVolume(int32_t hundredthsOfDecibel)
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    volume = std::clamp(hundredthsOfDecibel, kVolumeMin, kVolumeMax);
    gain = Mixer::GainFromVolume(volume);
}

int32_t SoundBuffer::GetVolume() const
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    return volume;
}

void SoundBuffer::ConvertBytes(uint32_t offset, uint32_t n)
{
    if (converted.empty() || n == 0)
    {
        return;
    }
    // A changed frame changes the interval it begins and the one it ends; the
    // interval from the last frame to the next one is left to play time,
    // which knows whether the buffer loops.
    const uint32_t firstFrame = offset / format.blockAlign;
    const uint64_t endFrame = (uint64_t(offset) + n - 1) / format.blockAlign + 1;
    const auto changed = [this](uint32_t first, uint64_t end)
    { ConvertIntervals(first == 0 ? 0 : first - 1, uint32_t(std::min<uint64_t>(end, frames - 1))); };
    if (endFrame - firstFrame >= frames)
    {
        changed(0, frames);
    }
    else if (endFrame <= frames)
    {
        changed(firstFrame, endFrame);
    }
    else
    {
        changed(firstFrame, frames);
        changed(0, endFrame - frames);
    }
}

void SoundBuffer::ConvertIntervals(uint32_t first, uint32_t last)
{
    const uint32_t channels = format.channels;
    const uint32_t times = uint32_t(1) << convertedShift;
    const uint32_t sampleBytes = format.bits / 8;
    // Sample units, as play reads them.
    const auto value = [sampleBytes](const uint8_t* p)
    {
        if (sampleBytes == 1)
        {
            return float(int(p[0]) - 128);
        }
        int16_t s;
        std::memcpy(&s, p, sizeof(s));
        return float(s);
    };
    for (uint32_t frame = first; frame < last; ++frame)
    {
        const uint8_t* p = data.get() + size_t(frame) * format.blockAlign;
        float* out = converted.data() + size_t(frame) * times * channels;
        for (uint32_t c = 0; c < channels; ++c)
        {
            const float from = value(p + c * sampleBytes);
            const float to = value(p + format.blockAlign + c * sampleBytes);
            for (uint32_t r = 0; r < times; ++r)
            {
                // The fraction of the play cursor r device frames past the
                // source frame, computed as play computes it.
                const float t =
                    float(uint32_t(uint64_t(r) << (32 - convertedShift))) * (1.0f / 4294967296.0f);
                out[r * channels + c] = from + (to - from) * t;
            }
        }
    }
}

void SoundBuffer::ReadFrame(uint32_t frame, float& left, float& right) const
{
    const uint8_t* p = data.get() + size_t(frame) * format.blockAlign;
    int channels = format.channels;
    float values[8];
    if (format.bits == 16)
    {
        for (int c = 0; c < channels; ++c)
        {
            int16_t s = int16_t(uint16_t(p[2 * c] | (p[2 * c + 1] << 8)));
            values[c] = float(s) * (1.0f / 32768.0f);
        }
    }
    else
    {
        for (int c = 0; c < channels; ++c)
        {
            values[c] = float(int(p[c]) - 128) * (1.0f / 128.0f);
        }
    }
    if (channels == 1)
    {
        left = right = values[0];
    }
    else if (channels == 2)
    {
        left = values[0];
        right = values[1];
    }
    else
    {
        // More than two channels: every speaker's share goes to both sides.
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            sum += values[c];
        }
        left = right = sum / float(channels);
    }
}

// Mixer ---------------------------------------------------------------------

Mixer::Mixer(uint32_t rate) : deviceRate(rate == 0 ? 44100 : rate) {}

Mixer::~Mixer() = default;

SoundBuffer* Mixer::CreateBuffer(const PcmFormat& format, uint32_t bytes)
{
    if (!IsPlayableFormat(format) || bytes < format.blockAlign)
    {
        return nullptr;
    }
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(this, format, bytes));
    SoundBuffer* result = buffer.get();
    std::lock_guard<std::mutex> guard(lock);
    buffers.push_back(std::move(buffer));
    return result;
}

void Mixer::DestroyBuffer(SoundBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = std::find_if(buffers.begin(), buffers.end(),
                           [buffer](const std::unique_ptr<SoundBuffer>& b) { return b.get() == buffer; });
    if (it != buffers.end())
    {
        buffers.erase(it);
    }
}

size_t Mixer::BufferCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return buffers.size();
}

float Mixer::GainFromVolume(int32_t hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= kVolumeMin)
    {
        return 0.0f;
    }
    if (hundredthsOfDecibel >= 0)
    {
        return 1.0f;
    }
    return float(std::pow(10.0, double(hundredthsOfDecibel) / 2000.0));
}

namespace
{

static_assert(std::endian::native == std::endian::little, "sample bytes are read in place as little-endian");

// Frames added by one loop of a fixed count.
constexpr uint32_t kBlock = 256;

// A sample layout: interleaved channels of one sample type. Values stay in
// sample units (8-bit data centred on 0); the factor that brings them to
// -1..1 is a power of two, so folding it into the gain rounds exactly as
// scaling each sample first would.
template <class Sample, uint32_t Channels>
struct Layout
{
    using Type = Sample;
    static constexpr uint32_t kChannels = Channels;
    static constexpr uint32_t kFrameBytes = Channels * sizeof(Sample);
    static constexpr float kScale = sizeof(Sample) == 1 ? 1.0f / 128.0f : 1.0f / 32768.0f;
    static float Value(Sample s)
    {
        if constexpr (sizeof(Sample) == 1)
        {
            return float(int(s) - 128);
        }
        else
        {
            return float(s);
        }
    }
};

using Stereo16 = Layout<int16_t, 2>;
using Mono16 = Layout<int16_t, 1>;
using Stereo8 = Layout<uint8_t, 2>;
using Mono8 = Layout<uint8_t, 1>;

// Adds n frames at bytes, times factor, to the stereo mix. The samples are
// read where they lie; __restrict tells the compiler the mix is elsewhere.
template <class L>
void AddSamples(const uint8_t* __restrict bytes, uint32_t n, float factor, float* __restrict o)
{
    if constexpr (L::kChannels == 2)
    {
        for (uint32_t k = 0; k < 2 * n; ++k)
        {
            typename L::Type s;
            std::memcpy(&s, bytes + k * sizeof(s), sizeof(s));
            o[k] += L::Value(s) * factor;
        }
    }
    else
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            typename L::Type s;
            std::memcpy(&s, bytes + k * sizeof(s), sizeof(s));
            const float v = L::Value(s) * factor;
            o[2 * k] += v;
            o[2 * k + 1] += v;
        }
    }
}

// Adds frames whole frames at bytes, times factor, to the stereo mix. Whole
// blocks go through a loop of a fixed count, which the compiler vectorises
// even at a cost model that refuses a scalar remainder.
template <class L>
void AddFrames(const uint8_t* bytes, uint32_t frames, float factor, float* into)
{
    uint32_t done = 0;
    for (; done + kBlock <= frames; done += kBlock)
    {
        AddSamples<L>(bytes + size_t(done) * L::kFrameBytes, kBlock, factor, into + 2 * size_t(done));
    }
    AddSamples<L>(bytes + size_t(done) * L::kFrameBytes, frames - done, factor, into + 2 * size_t(done));
}

// Adds the point at fraction t from frame p toward frame next, times factor,
// to one stereo frame of the mix. With t 0 the sum is frame p itself.
template <class L>
void AddBetween(const uint8_t* p, const uint8_t* next, float t, float factor, float* out)
{
    typename L::Type a[L::kChannels];
    typename L::Type b[L::kChannels];
    std::memcpy(a, p, L::kFrameBytes);
    std::memcpy(b, next, L::kFrameBytes);
    const float left = L::Value(a[0]);
    const float right = L::Value(a[L::kChannels - 1]);
    out[0] += (left + (L::Value(b[0]) - left) * t) * factor;
    out[1] += (right + (L::Value(b[L::kChannels - 1]) - right) * t) * factor;
}

float Fraction(uint64_t cursor)
{
    return float(uint32_t(cursor)) * (1.0f / 4294967296.0f);
}

// Adds count frames interpolated between each frame and the next, starting
// at cursor (32.32 frames) and advancing by step; every frame read lies
// inside the ring.
template <class L>
void AddInterpolated(const uint8_t* data, uint64_t cursor, uint64_t step, uint32_t count, float factor,
                     float* into)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + size_t(cursor >> 32) * L::kFrameBytes;
        AddBetween<L>(p, p + L::kFrameBytes, Fraction(cursor), factor, into + 2 * size_t(i));
        cursor += step;
    }
}

} // namespace

template <class L>
void Mixer::MixBuffer(SoundBuffer& b, float* into, uint32_t count)
{
    const uint64_t one = uint64_t(1) << 32;
    const uint64_t step = (uint64_t(b.format.rate) << 32) / deviceRate;
    const uint64_t end = uint64_t(b.frames) << 32;
    // The last position whose next frame needs no wrap.
    const uint64_t lastInside = uint64_t(b.frames - 1) << 32;
    const uint8_t* data = b.data.get();
    const float factor = b.gain * L::kScale;
    uint32_t i = 0;
    while (i < count)
    {
        const uint32_t frame = uint32_t(b.cursor >> 32);
        if (step == one)
        {
            // Same rate: a straight run up to the end of the ring.
            const uint32_t run = std::min(count - i, b.frames - frame);
            AddFrames<L>(data + size_t(frame) * L::kFrameBytes, run, factor, into + 2 * size_t(i));
            i += run;
            b.cursor += uint64_t(run) << 32;
        }
        else if (!b.converted.empty() && b.cursor < lastInside && (b.cursor & (step - 1)) == 0)
        {
            // Converted when written: a straight run through the copy, up to
            // the last frame of the ring.
            const uint64_t reach = (lastInside - b.cursor + step - 1) / step;
            const uint32_t run = uint32_t(std::min<uint64_t>(count - i, reach));
            const float* from =
                b.converted.data() + size_t(b.cursor >> (32 - b.convertedShift)) * L::kChannels;
            AddFrames<Layout<float, L::kChannels>>(reinterpret_cast<const uint8_t*>(from), run, factor,
                                                   into + 2 * size_t(i));
            i += run;
            b.cursor += uint64_t(run) * step;
        }
        else if (b.cursor < lastInside)
        {
            // Another rate: linear interpolation toward the next frame, in a
            // run that stops before the last frame of the ring.
            const uint64_t reach = (lastInside - b.cursor + step - 1) / step;
            const uint32_t run = uint32_t(std::min<uint64_t>(count - i, reach));
            AddInterpolated<L>(data, b.cursor, step, run, factor, into + 2 * size_t(i));
            i += run;
            b.cursor += uint64_t(run) * step;
        }
        else
        {
            // The last frame leans toward the first when looping; at the end
            // of a one-shot it is held.
            const uint32_t next = b.looping ? 0 : frame;
            AddBetween<L>(data + size_t(frame) * L::kFrameBytes, data + size_t(next) * L::kFrameBytes,
                          Fraction(b.cursor), factor, into + 2 * size_t(i));
            ++i;
            b.cursor += step;
        }
        if (b.cursor >= end)
        {
            if (b.looping)
            {
                b.cursor %= end;
            }
            else
            {
                b.cursor = 0;
                b.playing = false;
                return;
            }
        }
    }
}

void Mixer::MixGeneric(SoundBuffer& b, float* into, uint32_t count)
{
    const uint64_t step = (uint64_t(b.format.rate) << 32) / deviceRate;
    const uint64_t end = uint64_t(b.frames) << 32;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t frame = uint32_t(b.cursor >> 32);
        uint32_t fraction = uint32_t(b.cursor);
        float left;
        float right;
        b.ReadFrame(frame, left, right);
        if (fraction != 0)
        {
            uint32_t next = frame + 1;
            if (next >= b.frames)
            {
                next = b.looping ? 0 : frame;
            }
            float nextLeft;
            float nextRight;
            b.ReadFrame(next, nextLeft, nextRight);
            float t = float(fraction) * (1.0f / 4294967296.0f);
            left += (nextLeft - left) * t;
            right += (nextRight - right) * t;
        }
        into[2 * i] += left * b.gain;
        into[2 * i + 1] += right * b.gain;
        b.cursor += step;
        if (b.cursor >= end)
        {
            if (b.looping)
            {
                b.cursor %= end;
            }
            else
            {
                b.cursor = 0;
                b.playing = false;
                return;
            }
        }
    }
}

namespace
{

// Adding and taking away 1.5 x 2^23 rounds a float below 2^22 to the nearest
// integer, ties to even, as lrint does, without a library call; a larger one
// stays beyond the limits, so rounding before the clamp gives what rounding
// after it would. The clamp is written in the form of the processor's
// minimum and maximum, so the loop vectorises.
void ToDeviceSamples(const float* mixed, size_t n, int16_t* out)
{
    for (size_t i = 0; i < n; ++i)
    {
        float v = (mixed[i] * 32768.0f + 12582912.0f) - 12582912.0f;
        v = v > -32768.0f ? v : -32768.0f;
        v = v < 32767.0f ? v : 32767.0f;
        out[i] = int16_t(int32_t(v));
    }
}

} // namespace

void Mixer::Render(int16_t* out, uint32_t count)
{
    std::lock_guard<std::mutex> guard(lock);
    scratch.assign(size_t(count) * 2, 0.0f);
    for (const std::unique_ptr<SoundBuffer>& owned : buffers)
    {
        SoundBuffer& b = *owned;
        if (!b.playing)
        {
            continue;
        }
        const int kind = b.format.channels * 100 + b.format.bits;
        switch (kind)
        {
        case 216:
            MixBuffer<Stereo16>(b, scratch.data(), count);
            break;
        case 116:
            MixBuffer<Mono16>(b, scratch.data(), count);
            break;
        case 208:
            MixBuffer<Stereo8>(b, scratch.data(), count);
            break;
        case 108:
            MixBuffer<Mono8>(b, scratch.data(), count);
            break;
        default:
            MixGeneric(b, scratch.data(), count);
            break;
        }
    }
    const float* mixed = scratch.data();
    const size_t samples = scratch.size();
    size_t done = 0;
    for (; done + 2 * kBlock <= samples; done += 2 * kBlock)
    {
        ToDeviceSamples(mixed + done, 2 * kBlock, out + done);
    }
    ToDeviceSamples(mixed + done, samples - done, out + done);
}

} // namespace audio
