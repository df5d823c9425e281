/*
 * Lends streaming buffers to channels and runs the thread that keeps them filled. The constructor
 * opens the device on the mixer and builds the pool; if opening fails, later requests for channels
 * or buffers give null. A channel takes its buffer when constructed and gives it back when
 * destroyed, both under the output lock, which the sound thread also holds while it calls the
 * listener. The sound manager may already hold that lock when it calls in, so the lock must be
 * re-entrant.
 */
#include "engine/source/dsound/direct_sound.h"

#include <algorithm>

#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/log/log.h"

namespace
{

// The pool's buffer size follows from this format: 44100 frames of 4 bytes are 176400 bytes a
// second, and 3 seconds are 529200. A change here must be matched in kPoolBufferBytes and in the
// format test of AcquireBuffer.
audio::PcmFormat PoolFormat()
{
    audio::PcmFormat format;
    format.tag = 1;
    format.channels = 2;
    format.rate = 44100;
    format.bytesPerSec = 176400;
    format.blockAlign = 4;
    format.bits = 16;
    return format;
}

} // namespace

cDirectSound::cDirectSound(audio::AudioDevice* outputDevice) : wake(false, false)
{
    if (outputDevice == nullptr)
    {
        ownedDevice = audio::MakeSdlAudioDevice();
        outputDevice = ownedDevice.get();
    }
    device = outputDevice;
    // Opening the device stands for creating the sound object and taking
    // the priority level on the window.
    if (!device->Open(&mixer))
    {
        LOGF(2, "Sound manager initialize failed...");
        return;
    }
    deviceOpen = true;
    const audio::PcmFormat format = PoolFormat();
    for (int i = 0; i < kPoolSize; ++i)
    {
        audio::SoundBuffer* buffer = mixer.CreateBuffer(format, kPoolBufferBytes);
        pool.push_back(buffer);
        // A slot is null while its buffer is lent out; pool keeps the full list for ownership.
        poolSlots.push_back(buffer);
    }
    initialised = true;
}

cDirectSound::~cDirectSound()
{
    // The thread ends first, while the members Run uses still exist; then the device closes before
    // the mixer's buffers go.
    Stop();
    if (deviceOpen)
    {
        device->Close();
    }
    for (audio::SoundBuffer* buffer : extraBuffers)
    {
        mixer.DestroyBuffer(buffer);
    }
    for (audio::SoundBuffer* buffer : pool)
    {
        mixer.DestroyBuffer(buffer);
    }
    listener.Release();
}

cSoundChannel* cDirectSound::CreateChannel(cSoundDecoder* decoder, cSoundSource* resource)
{
    if (!initialised || decoder == nullptr)
    {
        return nullptr;
    }
    return new cSoundChannel(this, decoder, resource);
}

audio::SoundBuffer* cDirectSound::AcquireBuffer(const WaveFormat& format)
{
    cScopedLock guard(outputLock);
    if (!initialised)
    {
        return nullptr;
    }
    const bool poolFormat = format.formatTag == 1 && format.channels == 2 && format.samplesPerSec == 44100 &&
                            format.bitsPerSample == 16 && format.blockAlign == 4;
    if (poolFormat)
    {
        // The search starts after the slot taken last and wraps round. nextSlot begins at 39, so
        // the first request gets slot 0.
        for (int step = 1; step <= kPoolSize; ++step)
        {
            int slot = (nextSlot + step) % kPoolSize;
            if (poolSlots[slot] != nullptr)
            {
                audio::SoundBuffer* buffer = poolSlots[slot];
                poolSlots[slot] = nullptr;
                nextSlot = slot;
                buffer->SetPlayPosition(0);
                return buffer;
            }
        }
        return nullptr;
    }
    // Every other format plays in its own format, at its own rate: the mixer
    // converts and resamples.
    audio::PcmFormat own;
    own.tag = format.formatTag;
    own.channels = format.channels;
    own.rate = format.samplesPerSec;
    own.blockAlign = format.blockAlign;
    own.bits = format.bitsPerSample;
    own.bytesPerSec = uint32_t(format.blockAlign) * format.samplesPerSec;
    // Mono 16-bit sound at 22050 Hz needs 2 * 22050 * 3 = 132300 bytes. A rate or alignment of
    // zero gives 0 and is refused.
    uint64_t bytes = uint64_t(own.bytesPerSec) * kBufferSeconds;
    if (bytes == 0 || bytes > 0x7FFFFFFF)
    {
        return nullptr;
    }
    audio::SoundBuffer* buffer = mixer.CreateBuffer(own, uint32_t(bytes));
    if (buffer != nullptr)
    {
        extraBuffers.push_back(buffer);
    }
    return buffer;
}

void cDirectSound::ReleaseBuffer(audio::SoundBuffer* buffer)
{
    if (buffer == nullptr)
    {
        return;
    }
    cScopedLock guard(outputLock);
    buffer->Stop();
    auto extra = std::find(extraBuffers.begin(), extraBuffers.end(), buffer);
    if (extra != extraBuffers.end())
    {
        extraBuffers.erase(extra);
        mixer.DestroyBuffer(buffer);
        return;
    }
    // A buffer that is not ours, or one given back twice, changes nothing.
    if (std::find(pool.begin(), pool.end(), buffer) == pool.end() ||
        std::find(poolSlots.begin(), poolSlots.end(), buffer) != poolSlots.end())
    {
        return;
    }
    // The first empty slot will do, even if the buffer came from another one, since pooled buffers
    // share one format and size.
    auto empty = std::find(poolSlots.begin(), poolSlots.end(), nullptr);
    if (empty != poolSlots.end())
    {
        *empty = buffer;
    }
}

void cDirectSound::DestroyChannel(cSoundChannel* channel)
{
    // The lock keeps the sound thread from updating the channel while it is being deleted.
    cScopedLock guard(outputLock);
    delete channel;
}

bool cDirectSound::Run()
{
    {
        // The lock covers the listener call but not the wait, so other threads can get in between
        // passes.
        cScopedLock guard(outputLock);
        if (listener)
        {
            listener->Invoke(1);
        }
    }
    wake.Wait(kPassMilliseconds);
    return true;
}

void cDirectSound::OnStop()
{
    wake.Set();
}
