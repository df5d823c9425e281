// One playing sound: a read cursor streaming the sound's decoder into one
// output buffer, which plays as a ring and is refilled behind its play
// cursor, with a state, a volume and a fade.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/audio/mixer.h"
#include "engine/source/dsound/decoders/sound_decoder.h"

class cDirectSound;
class cSoundSource;

class cSoundChannel
{
public:
    enum State : int32_t
    {
        kCreated = 0,
        kFadingIn = 1,
        kPlaying = 2,
        kFadingOut = 4,
        kStopped = 5,
    };

    static constexpr float kFadeSeconds = 1.1f;
    static constexpr float kSilenceThreshold = 0.05f;
    static constexpr int32_t kAttenuationScale = 3000;
    static constexpr int32_t kFullAttenuation = -10000;

    // Takes a buffer for the decoder's format from the output (none when
    // none is free) and a reference to the resource.
    cSoundChannel(cDirectSound* output, cSoundDecoder* decoder, cSoundSource* resource);
    ~cSoundChannel();
    cSoundChannel(const cSoundChannel&) = delete;
    cSoundChannel& operator=(const cSoundChannel&) = delete;

    void Start(bool fadeIn);
    void SetLoop(bool loop);
    void SetVolume(float value);
    void FadeOut(float seconds);
    bool IsStopped() const { return state == kStopped; }
    bool IsPlaying() const;
    // Playing or fading in, and its buffer plays.
    bool IsRunning() const;
    void Rewind();

    // Sound thread, output lock held: fades, then refills the buffer.
    void Update(float dt);
    // Main thread, once a frame.
    void CheckFinished(float dt);

    // Hundredths of a decibel for a volume of 0..1 (more is full volume).
    static int32_t Attenuation(float value);
    void ApplyVolume(float value);

    int32_t GetState() const { return state; }
    cSoundDecoder* GetDecoder() const { return decoder; }
    cSoundSource* GetResource() const { return resource; }
    audio::SoundBuffer* GetBuffer() const { return buffer; }
    bool IsPaused() const { return paused != 0; }
    float GetVolume() const { return volume; }
    float GetElapsed() const { return elapsed; }
    uint32_t GetPlayed() const { return played; }
    uint32_t GetPending() const { return pending; }

private:
    friend void PauseChannel(cSoundChannel* channel);
    friend void ResumeChannel(cSoundChannel* channel);

    void Refill();

    cSoundDecoder* decoder;
    cSoundSource* resource;
    SoundCursor cursor;
    int32_t state = kCreated;
    audio::SoundBuffer* buffer = nullptr;
    uint8_t paused = 0;
    float volume = 1.0f;
    float fadeTimer = 0.0f;
    float fadeOutLength = 0.0f;
    float elapsed = 0.0f;
    uint32_t bufferSize = 0;
    uint32_t pending = 0;
    uint32_t writeOffset = 0;
    uint32_t played = 0;

    cDirectSound* output;
    std::vector<uint8_t> scratch;
};

// Stops a channel's buffer while the application is inactive, and plays it
// again on activation.
void PauseChannel(cSoundChannel* channel);
void ResumeChannel(cSoundChannel* channel);
