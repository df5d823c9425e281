#include "engine/platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
      data(size, pcm.bits == 8 ? 0x80 : 0)
{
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
    std::lock_guard<std::mutex> guard(mixer->lock);
    offset %= size;
    n = std::min(n, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint32_t first = std::min(n, size - offset);
    std::memcpy(data.data() + offset, bytes, first);
    std::memcpy(data.data(), bytes + first, n - first);
}

void SoundBuffer::FillSilence(uint32_t offset, uint32_t n)
{
    std::lock_guard<std::mutex> guard(mixer->lock);
    offset %= size;
    n = std::min(n, size);
    uint8_t silence = format.bits == 8 ? 0x80 : 0;
    uint32_t first = std::min(n, size - offset);
    std::memset(data.data() + offset, silence, first);
    std::memset(data.data(), silence, n - first);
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

void SoundBuffer::ReadFrame(uint32_t frame, float& left, float& right) const
{
    const uint8_t* p = data.data() + size_t(frame) * format.blockAlign;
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

// Frame readers: one frame of a buffer's bytes as stereo floats in -1..1.
struct Stereo16
{
    static void Read(const uint8_t* p, float& left, float& right)
    {
        left = float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
        right = float(int16_t(uint16_t(p[2] | p[3] << 8))) * (1.0f / 32768.0f);
    }
};

struct Mono16
{
    static void Read(const uint8_t* p, float& left, float& right)
    {
        left = right = float(int16_t(uint16_t(p[0] | p[1] << 8))) * (1.0f / 32768.0f);
    }
};

struct Stereo8
{
    static void Read(const uint8_t* p, float& left, float& right)
    {
        left = float(int(p[0]) - 128) * (1.0f / 128.0f);
        right = float(int(p[1]) - 128) * (1.0f / 128.0f);
    }
};

struct Mono8
{
    static void Read(const uint8_t* p, float& left, float& right)
    {
        left = right = float(int(p[0]) - 128) * (1.0f / 128.0f);
    }
};

} // namespace

template <class Reader>
void Mixer::MixBuffer(SoundBuffer& b, float* into, uint32_t count)
{
    const uint64_t one = uint64_t(1) << 32;
    const uint64_t step = (uint64_t(b.format.rate) << 32) / deviceRate;
    const uint64_t end = uint64_t(b.frames) << 32;
    const uint32_t align = b.format.blockAlign;
    const uint8_t* data = b.data.data();
    const float gain = b.gain;
    uint32_t i = 0;
    while (i < count)
    {
        if (step == one)
        {
            // Same rate: a straight run up to the end of the ring.
            uint32_t frame = uint32_t(b.cursor >> 32);
            uint32_t run = std::min(count - i, b.frames - frame);
            const uint8_t* p = data + size_t(frame) * align;
            float* o = into + 2 * size_t(i);
            for (uint32_t k = 0; k < run; ++k)
            {
                float left;
                float right;
                Reader::Read(p + size_t(k) * align, left, right);
                o[2 * k] += left * gain;
                o[2 * k + 1] += right * gain;
            }
            i += run;
            b.cursor += uint64_t(run) << 32;
        }
        else
        {
            // Another rate: linear interpolation toward the next frame; at the
            // end of a one-shot the last frame is held.
            uint32_t frame = uint32_t(b.cursor >> 32);
            uint32_t fraction = uint32_t(b.cursor);
            float left;
            float right;
            Reader::Read(data + size_t(frame) * align, left, right);
            if (fraction != 0)
            {
                uint32_t next = frame + 1;
                if (next >= b.frames)
                {
                    next = b.looping ? 0 : frame;
                }
                float nextLeft;
                float nextRight;
                Reader::Read(data + size_t(next) * align, nextLeft, nextRight);
                float t = float(fraction) * (1.0f / 4294967296.0f);
                left += (nextLeft - left) * t;
                right += (nextRight - right) * t;
            }
            into[2 * i] += left * gain;
            into[2 * i + 1] += right * gain;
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
    for (size_t i = 0; i < scratch.size(); ++i)
    {
        float v = scratch[i] * 32768.0f;
        v = std::clamp(v, -32768.0f, 32767.0f);
        out[i] = int16_t(std::lrint(v));
    }
}

} // namespace audio
