/*
 * Streams a decoder into a ring buffer while applying volume and fades. Start fills the whole ring
 * and sets it playing; after that the sound thread calls Update, which moves the fade along and
 * lets Refill overwrite the part just played. The main thread calls CheckFinished and changes
 * volume or state under the output lock, because both threads share the cursor, the state and the
 * ring offsets. A channel ends in kStopped, through a finished fade, through the end of its data,
 * or when its buffer is found halted without a pause.
 */
#include "engine/source/dsound/sound_channel.h"

#include <algorithm>

#include "engine/source/core/critical_section.h"
#include "engine/source/dsound/direct_sound.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_source.h"

cSoundChannel::cSoundChannel(cDirectSound* soundOutput, cSoundDecoder* soundDecoder,
                             cSoundSource* soundResource)
    : decoder(soundDecoder), resource(soundResource), output(soundOutput)
{
    if (resource != nullptr)
    {
        // The decoder belongs to the resource, so this reference keeps the resource from being
        // destroyed while the channel reads from it.
        resource->AddRefResource();
    }
    buffer = output->AcquireBuffer(decoder->GetFormat());
    bufferSize = buffer != nullptr ? buffer->Size() : 0;
}

cSoundChannel::~cSoundChannel()
{
    if (cSoundManager::IsAlive())
    {
        // Unlinking comes first, so the manager's lists no longer hold the channel when its buffer
        // is given back.
        cSoundManager::Instance()->RemoveChannel(this);
    }
    output->ReleaseBuffer(buffer);
    buffer = nullptr;
    if (resource != nullptr)
    {
        resource->ReleaseResource();
    }
}

int32_t cSoundChannel::Attenuation(float value)
{
    // At the threshold the scale gives -2849, and from there it rises in a straight line to 0 at
    // full volume: 0.5 gives 0.5 * 3000 - 3000 = -1500. Anything quieter drops straight to -10000.
    if (!(value >= kSilenceThreshold)) // also NaN
    {
        return kFullAttenuation;
    }
    // In double from the float, as the original's wider arithmetic did, so
    // 0.05 gives -2849 and not -2850.
    double hundredths = double(value) * kAttenuationScale - kAttenuationScale;
    if (hundredths >= 0.0)
    {
        return 0;
    }
    return std::max(int32_t(hundredths), kFullAttenuation);
}

void cSoundChannel::ApplyVolume(float value)
{
    if (buffer != nullptr)
    {
        buffer->SetVolume(Attenuation(value));
    }
}

void cSoundChannel::Start(bool fadeIn)
{
    if (buffer == nullptr)
    {
        return;
    }
    cScopedLock guard(output->GetLock());
    decoder->MakeCursor(cursor);
    buffer->Stop();
    buffer->SetPlayPosition(0);
    pending = 0;
    writeOffset = 0;
    played = 0;
    // A restart from any state fills the buffer again from the start (a
    // stopped or fading channel would otherwise skip the fill).
    state = kCreated;
    // With pending at 0 and the state kCreated, this fills the entire ring before it starts to
    // play.
    Update(0.0f);
    if (cursor.loop && fadeIn)
    {
        ApplyVolume(0.0f);
        fadeTimer = kFadeSeconds;
        state = kFadingIn;
    }
    else
    {
        ApplyVolume(volume);
        state = kPlaying;
    }
    buffer->Play(true);
    paused = 0;
    elapsed = 0.0f;
    bool focus = cSoundManager::IsAlive() ? cSoundManager::Instance()->HasFocus() : true;
    if (!focus)
    {
        buffer->Stop();
        // Without focus the channel is ready but halted; the flag lets ResumeChannel start it on
        // activation and keeps CheckFinished from taking it for finished.
        paused = 1;
    }
}

void cSoundChannel::SetLoop(bool loop)
{
    cScopedLock guard(output->GetLock());
    cursor.loop = loop ? 1 : 0;
}

void cSoundChannel::SetVolume(float value)
{
    cScopedLock guard(output->GetLock());
    volume = value;
    ApplyVolume(value);
}

void cSoundChannel::FadeOut(float seconds)
{
    cScopedLock guard(output->GetLock());
    state = kFadingOut;
    fadeTimer = seconds;
    fadeOutLength = seconds;
}

bool cSoundChannel::IsPlaying() const
{
    return buffer != nullptr && buffer->IsPlaying();
}

bool cSoundChannel::IsRunning() const
{
    // Fading in counts: the same music asked for again must not restart.
    return (state == kPlaying || state == kFadingIn) && IsPlaying();
}

void cSoundChannel::Rewind()
{
    cScopedLock guard(output->GetLock());
    decoder->MakeCursor(cursor);
    if (buffer != nullptr)
    {
        buffer->Stop();
    }
    // With pending at 0, the next Refill treats the whole ring as free. The state is left alone,
    // so a playing channel that is not paused gets marked stopped by the next CheckFinished.
    pending = 0;
    writeOffset = 0;
}

void cSoundChannel::Update(float dt)
{
    // Refilling depends on the state at entry, so a pass that ends a fade still refills once,
    // while a channel already stopped is left alone.
    const int32_t entered = state;
    fadeTimer -= dt;
    if (state == kFadingIn)
    {
        // Halfway through, with 0.55 s left and a volume of 0.8, the level is 0.4.
        ApplyVolume(std::clamp((kFadeSeconds - fadeTimer) * volume / kFadeSeconds, 0.0f, 1.0f));
        if (fadeTimer <= 0.0f)
        {
            state = kPlaying;
        }
    }
    else if (state == kFadingOut)
    {
        // A fade of no length is silent at once (and divides by nothing).
        float level = fadeOutLength > 0.0f ? fadeTimer * volume / fadeOutLength : 0.0f;
        ApplyVolume(std::clamp(level, 0.0f, 1.0f));
        if (fadeTimer <= 0.0f)
        {
            state = kStopped;
            if (buffer != nullptr)
            {
                buffer->Stop();
            }
        }
    }
    if (entered == kCreated || entered == kFadingIn || entered == kPlaying || entered == kFadingOut)
    {
        Refill();
    }
}

void cSoundChannel::Refill()
{
    if (buffer == nullptr || bufferSize == 0)
    {
        return;
    }
    const uint32_t playCursor = buffer->GetPlayPosition();
    uint32_t region;
    if (pending != 0)
    {
        // The region is what has played since the last pass, including a wrap: in a ring of 529200
        // bytes, going from 500000 to 6000 gives 29200 + 6000 = 35200.
        region = playCursor >= writeOffset ? playCursor - writeOffset : bufferSize - writeOffset + playCursor;
        played += region;
    }
    else
    {
        region = bufferSize;
        played = 0;
    }
    pending = pending > region ? pending - region : 0;

    uint32_t filled = 0;
    const uint32_t start = writeOffset;
    if (!cursor.ended && region > 0)
    {
        scratch.resize(region);
        filled = decoder->Read(cursor, scratch.data(), region);
        filled = std::min(filled, region);
        buffer->Write(start, scratch.data(), filled);
        pending += filled;
        writeOffset = uint32_t((uint64_t(writeOffset) + filled) % bufferSize);
    }
    if (filled < region)
    {
        // The rest of the region still holds old sound, which the ring would play again if it were
        // not silenced.
        buffer->FillSilence(uint32_t((uint64_t(start) + filled) % bufferSize), region - filled);
    }
    // The end of the data is read long before it is heard, so the bytes played decide. A pooled
    // sound of 176400 bytes fits in the first fill, yet stops only after about five passes of
    // 35280 bytes.
    if (cursor.ended && uint64_t(played) >= decoder->GetTotalBytes())
    {
        state = kStopped;
        buffer->Stop();
    }
    // After a short read, the advance above stops at the end of the data. Taking the play cursor
    // instead counts the silence too, so the next region starts where this one ended.
    writeOffset = playCursor;
}

void cSoundChannel::CheckFinished(float dt)
{
    elapsed += dt;
    cScopedLock guard(output->GetLock());
    // A paused channel's buffer is halted as well, so the flag is needed to tell a pause from an
    // end.
    if (state == kPlaying && !IsPlaying() && !paused)
    {
        state = kStopped;
        if (buffer != nullptr)
        {
            buffer->Stop();
        }
    }
}

// Takes no lock, so the caller must hold the output lock. Fades go on during a pause, because
// Update does not look at the flag.
void PauseChannel(cSoundChannel* channel)
{
    if (channel == nullptr || channel->paused)
    {
        return;
    }
    if (channel->buffer != nullptr)
    {
        channel->buffer->Stop();
    }
    channel->paused = 1;
}

void ResumeChannel(cSoundChannel* channel)
{
    if (channel == nullptr || !channel->paused)
    {
        return;
    }
    // A channel that ended while paused stays silent: a stopped ring would
    // otherwise loop its silence for ever and never count as finished.
    if (channel->buffer != nullptr && channel->state != cSoundChannel::kStopped)
    {
        channel->buffer->Play(true);
    }
    channel->paused = 0;
}
