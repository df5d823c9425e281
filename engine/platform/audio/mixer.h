// A small software mixer shaped like a sound card's secondary buffers: each
// buffer is a ring of PCM bytes with a play cursor, looping play, stop and a
// volume in hundredths of a decibel. Render() mixes every playing buffer into
// 16-bit stereo at the device rate; it is the body of the device callback.
//
// The mixer has its own small lock, held only for one Render() and for each
// buffer call (a copy at most), so the device never waits for a sound thread
// that holds its own locks for a whole refill pass.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace audio
{

struct PcmFormat
{
    uint16_t tag = 1; // PCM
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint32_t bytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bits = 16;
};

// Whether the mixer can play a format: PCM, 8- or 16-bit, 1 to 8 channels,
// a block alignment of channels x bytes per sample and a rate of 1 Hz to 384 kHz.
bool IsPlayableFormat(const PcmFormat& format);

// Full attenuation, and the loudest setting.
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kVolumeMax = 0;

class Mixer;

class SoundBuffer
{
public:
    uint32_t Size() const { return size; }
    const PcmFormat& Format() const { return format; }

    // Starts playing at the current play cursor; a buffer that does not loop
    // stops by itself at its end.
    void Play(bool looping);
    void Stop();
    bool IsPlaying() const;
    void SetPlayPosition(uint32_t byteOffset);
    uint32_t GetPlayPosition() const;

    // Copies n bytes to the ring at offset, wrapping at the end. Bytes that
    // do not fit in one turn of the ring are dropped.
    void Write(uint32_t offset, const void* data, uint32_t n);
    // Fills n bytes at offset with silence (0x80 for 8-bit data, else 0).
    void FillSilence(uint32_t offset, uint32_t n);

    void SetVolume(int32_t hundredthsOfDecibel);
    int32_t GetVolume() const;

private:
    friend class Mixer;
    SoundBuffer(Mixer* owner, const PcmFormat& pcm, uint32_t bytes);

    // Reads one frame as stereo floats in -1..1 (caller holds the lock).
    void ReadFrame(uint32_t frame, float& left, float& right) const;
    // Recomputes the device-rate copy after n bytes at offset changed (the
    // bytes may wrap at the ring's end).
    void ConvertBytes(uint32_t offset, uint32_t n);
    // The copy between the source frames first .. last - 1 and their next
    // ones; last is at most frames - 1.
    void ConvertIntervals(uint32_t first, uint32_t last);

    Mixer* mixer;
    PcmFormat format;
    uint32_t size;   // bytes, a whole number of frames
    uint32_t frames; // size / blockAlign
    // Zeroed by calloc: a large block comes as fresh pages, so the pool of
    // silent buffers costs no memory until a sound is written into one.
    struct FreeBytes
    {
        void operator()(uint8_t* bytes) const;
    };
    std::unique_ptr<uint8_t[], FreeBytes> data;
    bool playing = false;
    bool looping = false;
    uint64_t cursor = 0; // play position in frames, 32.32 fixed point
    int32_t volume = 0;
    float gain = 1.0f;
    // A buffer of 1 or 2 channels whose rate goes into the device rate a
    // power of two times keeps its sound converted to the device rate as it
    // is written: for each device frame up to the last source frame, the
    // point between two source frames that play would interpolate, in sample
    // units, one value per channel. The play cursor then always falls on a
    // converted frame (a source frame is 2^shift device frames), and playing
    // is a straight run like a buffer at the device rate.
    std::vector<float> converted;
    uint32_t convertedShift = 0;
};

class Mixer
{
public:
    explicit Mixer(uint32_t deviceRate = 44100);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    uint32_t DeviceRate() const { return deviceRate; }

    // A new stopped buffer of silence, or null when the format cannot be
    // played or the size holds no whole frame. bytes is rounded down to
    // whole frames.
    SoundBuffer* CreateBuffer(const PcmFormat& format, uint32_t bytes);
    void DestroyBuffer(SoundBuffer* buffer);
    size_t BufferCount() const;

    // Mixes frames stereo frames (interleaved left, right) into out.
    void Render(int16_t* out, uint32_t frames);

    // The amplitude factor for a volume in hundredths of a decibel.
    static float GainFromVolume(int32_t hundredthsOfDecibel);

private:
    friend class SoundBuffer;
    template <class Reader>
    void MixBuffer(SoundBuffer& buffer, float* into, uint32_t count);
    void MixGeneric(SoundBuffer& buffer, float* into, uint32_t count);

    mutable std::mutex lock;
    uint32_t deviceRate;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    std::vector<float> scratch;
};

} // namespace audio
