// Game code plays sounds by resource through the sound player, which keeps
// one instance per sound started and drops instances once they are silent.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/dsound/resource_sound.h"

class cSoundChannel;
class cSoundSource;

class SoundInstance
{
public:
    // Holds one reference to the sound for the instance's life.
    explicit SoundInstance(cSoundSource* sound);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    void Start(bool fadeIn);
    void SetLoop(bool loop);
    void Stop();
    bool IsPlaying() const;

    cSoundSource* GetSound() const { return sound; }
    cSoundChannel* GetChannel() const { return channel; }

private:
    cSoundSource* sound;
    cSoundChannel* channel = nullptr;
    bool loop = false;
};

class cSoundPlayer : public cSingletonOf<cSoundPlayer>
{
public:
    ~cSoundPlayer() override;

    // Game code passes the handle of the sound's name; nothing for an empty
    // handle.
    void Play(const SoundResourceHandle& sound, bool loop, bool fadeIn);
    void Stop(const SoundResourceHandle& sound);
    // True while any instance of the sound is held, audible or not.
    bool IsPlaying(const SoundResourceHandle& sound) const;

    void Play(cSoundSource* sound, bool loop, bool fadeIn);
    void Stop(cSoundSource* sound);
    bool IsPlaying(cSoundSource* sound) const;
    // Once a frame: drops every instance that has no channel or whose
    // buffer has stopped. A channel paused while the application is
    // inactive is not finished.
    void RemoveFinished();

    size_t InstanceCount() const { return instances.size(); }

    // Told of every sound Play starts, before it starts: finished instances
    // go each frame, so a test that wants to know what played listens here.
    // One observer; an empty one for none.
    using PlayObserver = std::function<void(cSoundSource* sound, bool loop)>;
    void SetPlayObserver(PlayObserver observer) { playObserver = std::move(observer); }

private:
    PlayObserver playObserver;
    std::vector<SoundInstance*> instances;
    // The sound each instance plays, by the resource (stable while the
    // resource exists, unlike its decoder, which a reload replaces).
    std::map<SoundInstance*, cSoundSource*> sounds;
};

// The sound once: no loop, no fade-in; an empty handle plays nothing.
void PlayOnce(const SoundResourceHandle& sound);
