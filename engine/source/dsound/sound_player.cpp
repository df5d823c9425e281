/*
 * Starts sounds on channels of the sound manager and tracks them until they fall silent. Each
 * start makes a new instance, which takes a reference to the sound, asks the manager for a channel
 * and sets loop and fade on it. The same sound can therefore overlap itself. Stopping only lets go
 * of the channel; the instance stays in the list and the map until RemoveFinished deletes it.
 */
#include "engine/source/dsound/sound_player.h"

#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_source.h"

SoundInstance::SoundInstance(cSoundSource* soundSource) : sound(soundSource)
{
    if (sound != nullptr)
    {
        sound->AddRefResource();
    }
}

SoundInstance::~SoundInstance()
{
    // Stopped while the reference is still held, so the sound's decoder is not released under a
    // playing channel.
    Stop();
    if (sound != nullptr)
    {
        sound->ReleaseResource();
    }
}

void SoundInstance::Start(bool fadeIn)
{
    if (sound == nullptr)
    {
        return;
    }
    // A restart gives up the old channel first; otherwise its pointer would be overwritten and it
    // could no longer be stopped from here.
    Stop();
    channel = cSoundManager::Instance()->Play(sound, false);
    if (channel != nullptr)
    {
        channel->SetLoop(loop);
        channel->Rewind();
        channel->Start(fadeIn);
    }
}

void SoundInstance::SetLoop(bool value)
{
    loop = value;
    if (channel != nullptr)
    {
        channel->SetLoop(value);
    }
}

void SoundInstance::Stop()
{
    if (channel != nullptr)
    {
        // At shutdown the manager may be gone before the player; then the pointer is just
        // forgotten.
        if (cSoundManager::IsAlive())
        {
            cSoundManager::Instance()->StopChannel(channel);
        }
        channel = nullptr;
    }
}

bool SoundInstance::IsPlaying() const
{
    return channel != nullptr && channel->IsPlaying();
}

cSoundPlayer::~cSoundPlayer()
{
    for (SoundInstance* item : instances)
    {
        delete item;
    }
    instances.clear();
    sounds.clear();
}

void cSoundPlayer::Play(const SoundResourceHandle& sound, bool loop, bool fadeIn)
{
    Play(static_cast<cSoundSource*>(sound.Get()), loop, fadeIn);
}

void cSoundPlayer::Stop(const SoundResourceHandle& sound)
{
    Stop(static_cast<cSoundSource*>(sound.Get()));
}

bool cSoundPlayer::IsPlaying(const SoundResourceHandle& sound) const
{
    return IsPlaying(static_cast<cSoundSource*>(sound.Get()));
}

void cSoundPlayer::Play(cSoundSource* sound, bool loop, bool fadeIn)
{
    if (sound == nullptr)
    {
        return;
    }
    if (playObserver)
    {
        playObserver(sound, loop);
    }
    SoundInstance* item = new SoundInstance(sound);
    instances.push_back(item);
    // Set before Start, which copies the stored flag to the channel it obtains.
    item->SetLoop(loop);
    item->Start(fadeIn);
    sounds[item] = sound;
}

// Stops every instance of the sound, since several may overlap. IsPlaying for it stays true until
// RemoveFinished runs.
void cSoundPlayer::Stop(cSoundSource* sound)
{
    for (SoundInstance* item : instances)
    {
        if (sounds[item] == sound)
        {
            item->Stop();
        }
    }
}

bool cSoundPlayer::IsPlaying(cSoundSource* sound) const
{
    if (sound == nullptr)
    {
        return false;
    }
    for (const auto& entry : sounds)
    {
        if (entry.second == sound)
        {
            return true;
        }
    }
    return false;
}

void cSoundPlayer::RemoveFinished()
{
    std::vector<SoundInstance*> kept;
    kept.reserve(instances.size());
    for (SoundInstance* item : instances)
    {
        cSoundChannel* channel = item->GetChannel();
        // A null channel means that Play gave none or that the instance was stopped.
        bool finished = channel == nullptr || (!channel->IsPlaying() && !channel->IsPaused());
        if (finished)
        {
            sounds.erase(item);
            delete item;
        }
        else
        {
            // Survivors are collected in a second vector, so the list being walked is not changed.
            kept.push_back(item);
        }
    }
    instances.swap(kept);
}

void PlayOnce(const SoundResourceHandle& sound)
{
    if (sound)
    {
        cSoundPlayer::Instance()->Play(sound, false, false);
    }
}
