// Plays sound resources through the sound output. Every playing sound is a
// channel in one of two lists, sounds and music; starting new music fades
// the current one out. The master volumes are the settings "sound_volume"
// and "music_volume".
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/platform/audio/device.h"
#include "engine/source/core/singleton.h"
#include "engine/source/dsound/direct_sound.h"
#include "engine/source/dsound/resource_sound.h"

class cSoundChannel;
class cSoundSource;

// How the next sound manager is made. The program takes the defaults; tests
// give a manual device, their own clock and focus, and no sound thread.
struct SoundManagerOptions
{
    audio::AudioDevice* device = nullptr; // null: the sound card
    std::function<double()> clock;        // empty: the application's time
    std::function<bool()> focus;          // empty: the application's focus
    bool startThread = true;
    bool listenToFocusChanges = true; // join the application's focus listeners
};

class cSoundManager : public cSingletonOf<cSoundManager>
{
public:
    cSoundManager();
    ~cSoundManager() override;

    // Applies to the next construction only.
    static void SetOptions(const SoundManagerOptions& options);

    cSoundChannel* Play(cSoundSource* sound, bool music);
    cSoundChannel* Play(const SoundResourceHandle& sound, bool music);
    void PlayMusic(cSoundSource* sound);
    void PlayMusic(const SoundResourceHandle& sound);
    void StopChannel(cSoundChannel* channel);
    bool RemoveChannel(cSoundChannel* channel);
    void SetSoundVolume(int percent);
    void SetMusicVolume(int percent);

    // Setting accessors: the argument points at the float.
    int GetMusicVolume(intptr_t value);
    int OnMusicVolumeChanged(intptr_t value);
    int GetSoundVolume(intptr_t value);
    int OnSoundVolumeChanged(intptr_t value);

    // Main thread, once a frame.
    void Update(float dt);
    // Sound thread, output lock held.
    int StreamUpdate(intptr_t unused);
    // Focus listener: non-zero when the application becomes active.
    int OnActivate(intptr_t active);

    bool HasFocus() const;
    double Now() const;

    cDirectSound& GetOutput() { return output; }
    const std::vector<cSoundChannel*>& GetSoundChannels() const { return soundChannels; }
    const std::vector<cSoundChannel*>& GetMusicChannels() const { return musicChannels; }
    float GetSoundVolumeValue() const { return soundVolume; }
    float GetMusicVolumeValue() const { return musicVolume; }

private:
    static SoundManagerOptions& PendingOptions();

    SoundManagerOptions options;
    std::vector<cSoundChannel*> soundChannels;
    std::vector<cSoundChannel*> musicChannels;
    cDirectSound output;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    float musicVolumeSetting = 0.0f;
    float soundVolumeSetting = 0.0f;
    double lastStreamTime = 0.0;
    SharedPointer<cDelegate> focusListener;
    bool settingsBound = false;
};
