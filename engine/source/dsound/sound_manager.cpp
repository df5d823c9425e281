/*
 * Keeps the lists of music and sound channels and ties them to the volume settings, the
 * application's focus and the sound thread. Play creates a channel and lists it, and Start sets it
 * going; PlayMusic does both. The sound thread then calls StreamUpdate to refill the channels,
 * while Update on the main thread finds finished ones and deletes the music among them. Both lists
 * are guarded by the output lock, which is often taken again further down the call, for instance
 * when a channel's destructor calls RemoveChannel.
 */
#include "engine/source/dsound/sound_manager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/property_table.h"
#include "engine/source/dsound/application_link.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_source.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/settings/settings.h"

namespace
{

constexpr float kMusicFade = 1.1f;

// Whole percent from a volume, truncated. The float's representation error
// is absorbed first, so a volume written as "0.700000" is 70 and not 69:
// otherwise every write of the value it reads back lowers it by 1%.
int PercentOf(float value)
{
    // As a float, 0.7 is slightly less than 0.7 and gives 69.9999988, which would truncate to 69;
    // the slack lifts it over 70. NaN and huge values fail the range test below and give 0, as
    // converting them to int would be undefined.
    double percent = double(value) * 100.0;
    if (!(percent > -1e9 && percent < 1e9))
    {
        return 0;
    }
    constexpr double kRepresentationSlack = 1e-4;
    return int(percent + (percent < 0.0 ? -kRepresentationSlack : kRepresentationSlack));
}

} // namespace

SoundManagerOptions& cSoundManager::PendingOptions()
{
    static SoundManagerOptions* pending = new SoundManagerOptions;
    return *pending;
}

// Takes effect at the next construction, so it must be called before the manager is first created.
void cSoundManager::SetOptions(const SoundManagerOptions& next)
{
    PendingOptions() = next;
}

// The output's initializer reads options.device, so options must be declared before output in the
// class.
cSoundManager::cSoundManager() : options(PendingOptions()), output(options.device)
{
    // The options serve one construction; a later manager starts from the defaults unless they are
    // set again.
    PendingOptions() = SoundManagerOptions();
    cSettings* settings = cSettings::Instance();
    // The bound getters below answer from these two members, so they are filled before the
    // binding.
    musicVolumeSetting = StringToFloat(settings->Get("music_volume"));
    soundVolumeSetting = StringToFloat(settings->Get("sound_volume"));
    soundVolume = 1.0f;
    musicVolume = 1.0f;
    RegisterSoundTypes();
    // The listener must be in place before the thread is resumed, since Run reads it on its first
    // pass.
    output.SetListener(MakeDelegate(this, &cSoundManager::StreamUpdate));
    // A pass before the end of construction must not see a time of 0.
    lastStreamTime = Now();
    if (options.startThread)
    {
        output.Resume();
    }
    cPropertyTable& table = settings->GetProperties();
    table.BindFloatDelegates("music_volume", MakeDelegate(this, &cSoundManager::GetMusicVolume),
                             MakeDelegate(this, &cSoundManager::OnMusicVolumeChanged));
    table.BindFloatDelegates("sound_volume", MakeDelegate(this, &cSoundManager::GetSoundVolume),
                             MakeDelegate(this, &cSoundManager::OnSoundVolumeChanged));
    settingsBound = true;
    // Written back with the settings, after the video settings the renderer
    // declared before.
    settings->DeclareSaved("music_volume");
    settings->DeclareSaved("sound_volume");
    // Going through the setters rounds both settings to whole percent and brings the live volumes
    // into line with them.
    SetSoundVolume(PercentOf(soundVolumeSetting));
    SetMusicVolume(PercentOf(musicVolumeSetting));
    if (options.listenToFocusChanges)
    {
        focusListener = MakeDelegate(this, &cSoundManager::OnActivate);
        AddFocusListener(focusListener);
    }
    // The thread may already be running, so the time is reset under the lock. The first pass after
    // this does not count the time spent on construction.
    cScopedLock guard(output.GetLock());
    lastStreamTime = Now();
}

cSoundManager::~cSoundManager()
{
    // No StreamUpdate may run once the teardown begins, so the thread stops first.
    output.Stop();
    if (focusListener)
    {
        RemoveFocusListener(focusListener);
        focusListener.Release();
    }
    // The settings outlive the manager: keep the last values as plain text.
    if (settingsBound && cSettings::IsAlive())
    {
        cPropertyTable& table = cSettings::Instance()->GetProperties();
        table.Unbind("music_volume");
        table.Unbind("sound_volume");
    }
    std::vector<cSoundChannel*> channels;
    {
        cScopedLock guard(output.GetLock());
        // The lists are emptied before the deletion, so RemoveChannel, called from the channels'
        // destructors, cannot alter the list being walked. The channels must go while output still
        // exists, because they give their buffers back to it.
        channels.swap(musicChannels);
        channels.insert(channels.end(), soundChannels.begin(), soundChannels.end());
        soundChannels.clear();
    }
    for (cSoundChannel* channel : channels)
    {
        output.DestroyChannel(channel);
    }
}

// A focus function given in the options takes precedence over the application's own state; Now
// does the same for the clock.
bool cSoundManager::HasFocus() const
{
    return options.focus ? options.focus() : ApplicationHasFocus();
}

double cSoundManager::Now() const
{
    return options.clock ? options.clock() : ApplicationTime();
}

// Returns a listed channel that is not yet started; the caller calls Start. The manager deletes a
// music channel once it has stopped, so that pointer must not be kept. A sound channel stays
// listed after it ends, until StopChannel or its deletion.
cSoundChannel* cSoundManager::Play(cSoundSource* sound, bool music)
{
    if (sound == nullptr)
    {
        return nullptr;
    }
    cSoundDecoder* decoder = sound->GetDecoder();
    if (decoder == nullptr || !output.IsInitialised())
    {
        return nullptr;
    }
    cScopedLock guard(output.GetLock());
    cSoundChannel* channel = output.CreateChannel(decoder, sound);
    if (channel == nullptr)
    {
        return nullptr;
    }
    // With no buffer free, the call gives up before the old music is faded, so what is playing
    // goes on undisturbed.
    if (channel->GetBuffer() == nullptr)
    {
        delete channel;
        return nullptr;
    }
    if (music)
    {
        // Old music fades before the new channel joins the list, so the new one is not faded with
        // it. The fade lasts as long as a channel's fade-in, which makes a cross-fade when the
        // music is started with one.
        for (cSoundChannel* old : musicChannels)
        {
            old->FadeOut(kMusicFade);
        }
        musicChannels.push_back(channel);
        channel->SetLoop(true);
        channel->SetVolume(musicVolume);
    }
    else
    {
        soundChannels.push_back(channel);
        channel->SetVolume(soundVolume);
    }
    return channel;
}

cSoundChannel* cSoundManager::Play(const SoundResourceHandle& sound, bool music)
{
    return Play(static_cast<cSoundSource*>(sound.Get()), music);
}

void cSoundManager::PlayMusic(const SoundResourceHandle& sound)
{
    PlayMusic(static_cast<cSoundSource*>(sound.Get()));
}

void cSoundManager::PlayMusic(cSoundSource* sound)
{
    if (sound == nullptr)
    {
        return;
    }
    cScopedLock guard(output.GetLock());
    cSoundDecoder* decoder = sound->GetDecoder();
    // Asking for music that is already running changes nothing. The same music fading out does not
    // count as running, so it gets a new channel beside the old one.
    for (cSoundChannel* channel : musicChannels)
    {
        if (decoder == nullptr || channel->GetDecoder() != decoder)
        {
            continue;
        }
        if (channel->IsRunning())
        {
            return;
        }
        ResumeChannel(channel);
    }
    cSoundChannel* channel = Play(sound, true);
    if (channel != nullptr)
    {
        channel->SetLoop(true);
        channel->Start(true);
    }
}

void cSoundManager::StopChannel(cSoundChannel* channel)
{
    if (channel == nullptr)
    {
        return;
    }
    cScopedLock guard(output.GetLock());
    // The pointer is looked up before it is used, so null, a music channel or a channel no longer
    // listed is ignored.
    if (std::find(soundChannels.begin(), soundChannels.end(), channel) != soundChannels.end())
    {
        output.DestroyChannel(channel);
    }
}

// Unlinks without deleting, and gives false when the channel is in neither list, as for one that
// Play dropped for want of a buffer.
bool cSoundManager::RemoveChannel(cSoundChannel* channel)
{
    cScopedLock guard(output.GetLock());
    return ErasePointer(musicChannels, channel) || ErasePointer(soundChannels, channel);
}

void cSoundManager::SetSoundVolume(int percent)
{
    cScopedLock guard(output.GetLock());
    // The percentage is not clamped here: 150 gives 1.5, which Attenuation treats as full volume.
    // The setting is stored too, so the property reads back the value in use.
    soundVolume = float(percent) / 100.0f;
    soundVolumeSetting = soundVolume;
    for (cSoundChannel* channel : soundChannels)
    {
        channel->SetVolume(soundVolume);
    }
}

void cSoundManager::SetMusicVolume(int percent)
{
    cScopedLock guard(output.GetLock());
    musicVolume = float(percent) / 100.0f;
    musicVolumeSetting = musicVolume;
    for (cSoundChannel* channel : musicChannels)
    {
        channel->SetVolume(musicVolume);
    }
}

// The delegate's argument is the address of a float, which receives the setting.
int cSoundManager::GetMusicVolume(intptr_t value)
{
    *reinterpret_cast<float*>(value) = musicVolumeSetting;
    return 0;
}

int cSoundManager::OnMusicVolumeChanged(intptr_t value)
{
    float next = *reinterpret_cast<const float*>(value);
    // Writing back the value just read does nothing. A new value is cut to whole percent, so 0.705
    // ends up stored as 0.70.
    if (next != musicVolumeSetting)
    {
        musicVolumeSetting = next;
        SetMusicVolume(PercentOf(next));
    }
    return 0;
}

int cSoundManager::GetSoundVolume(intptr_t value)
{
    *reinterpret_cast<float*>(value) = soundVolumeSetting;
    return 0;
}

int cSoundManager::OnSoundVolumeChanged(intptr_t value)
{
    float next = *reinterpret_cast<const float*>(value);
    if (next != soundVolumeSetting)
    {
        soundVolumeSetting = next;
        SetSoundVolume(PercentOf(next));
    }
    return 0;
}

void cSoundManager::Update(float dt)
{
    cScopedLock guard(output.GetLock());
    for (cSoundChannel* channel : musicChannels)
    {
        channel->CheckFinished(dt);
    }
    // Unlink first, then delete: a channel's destructor unlinks itself from
    // the list being walked.
    std::vector<cSoundChannel*> finished;
    // Music that stopped on the sound thread, by fading out or reaching its end, is collected here
    // too, not just what CheckFinished has marked.
    for (cSoundChannel* channel : musicChannels)
    {
        if (channel->IsStopped())
        {
            finished.push_back(channel);
        }
    }
    for (cSoundChannel* channel : finished)
    {
        ErasePointer(musicChannels, channel);
        delete channel;
    }
    // Sound channels are marked as stopped but not deleted, so code holding one can still ask
    // IsStopped.
    for (cSoundChannel* channel : soundChannels)
    {
        channel->CheckFinished(dt);
    }
}

// Takes no lock because Run holds it during the call. At 0.2 s a pass, a fade of 1.1 s ends on the
// sixth.
int cSoundManager::StreamUpdate(intptr_t)
{
    double now = Now();
    // A clock that steps back gives 0, so fades never run in reverse.
    float dt = float(std::max(0.0, now - lastStreamTime));
    lastStreamTime = now;
    for (cSoundChannel* channel : musicChannels)
    {
        channel->Update(dt);
    }
    for (cSoundChannel* channel : soundChannels)
    {
        channel->Update(dt);
    }
    return 0;
}

// Zero pauses both lists and any other value resumes them. Channels that stopped in the meantime
// stay silent, since ResumeChannel checks the state.
int cSoundManager::OnActivate(intptr_t active)
{
    cScopedLock guard(output.GetLock());
    for (std::vector<cSoundChannel*>* list : {&musicChannels, &soundChannels})
    {
        for (cSoundChannel* channel : *list)
        {
            if (active != 0)
            {
                ResumeChannel(channel);
            }
            else
            {
                PauseChannel(channel);
            }
        }
    }
    return 0;
}
