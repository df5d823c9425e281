// The sound manager's output: opens the sound device, owns the pool of
// streaming buffers that channels play through, the output lock, and the
// sound thread that refills the buffers every 200 ms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/audio/device.h"
#include "engine/platform/audio/mixer.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/event.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/thread.h"

class cSoundChannel;
class cSoundDecoder;
class cSoundSource;
struct WaveFormat;

class cDirectSound : public cThread
{
public:
    static constexpr int kPoolSize = 40;
    static constexpr uint32_t kBufferSeconds = 3;
    static constexpr uint32_t kPoolBufferBytes = 529200; // 3 s of 44100 Hz, 16-bit stereo
    static constexpr int kPassMilliseconds = 200;

    // The device to play through; null opens the sound card. The thread is
    // created suspended.
    explicit cDirectSound(audio::AudioDevice* device = nullptr);
    ~cDirectSound() override;

    bool IsInitialised() const { return initialised; }

    // A new channel playing the decoder's sound, or null without an output.
    cSoundChannel* CreateChannel(cSoundDecoder* decoder, cSoundSource* resource);
    // A stereo 44100 Hz 16-bit format takes a pooled buffer (null when all
    // are taken); any other format gets a buffer of its own of 3 seconds.
    audio::SoundBuffer* AcquireBuffer(const WaveFormat& format);
    void ReleaseBuffer(audio::SoundBuffer* buffer);
    void DestroyChannel(cSoundChannel* channel);

    void Lock() { outputLock.Enter(); }
    void Unlock() { outputLock.Leave(); }
    cCriticalSection& GetLock() { return outputLock; }

    // Set before the thread is resumed; invoked with 1 on every pass.
    void SetListener(const SharedPointer<cDelegate>& delegate) { listener = delegate; }

    audio::Mixer& GetMixer() { return mixer; }
    size_t ExtraBufferCount() const { return extraBuffers.size(); }

protected:
    bool Run() override;
    // Wakes the sleeping thread, so a stop takes effect at once.
    void OnStop() override;

private:
    audio::Mixer mixer;
    std::unique_ptr<audio::AudioDevice> ownedDevice;
    audio::AudioDevice* device = nullptr;
    bool deviceOpen = false;
    std::vector<audio::SoundBuffer*> pool;
    std::vector<audio::SoundBuffer*> poolSlots;
    int nextSlot = kPoolSize - 1;
    std::vector<audio::SoundBuffer*> extraBuffers;
    bool initialised = false;
    SharedPointer<cDelegate> listener;
    cCriticalSection outputLock;
    cEvent wake;
};
