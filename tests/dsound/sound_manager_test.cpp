/*
 * Drives the sound manager and its channels over a simulated device and a hand-moved clock, so
 * results come out the same on each run. A test builds a sound from generated WAV or Ogg bytes,
 * starts a channel on it and steps time with Pass, which also refills the buffers. Update then
 * drops finished music, while effects stay listed until StopChannel. Checks read channel state and
 * byte counts, or the mixed output through Left. The settings and the manager are singletons
 * shared through the fixture, so options and device failures have to be set before the manager is
 * made.
 */
#include "tests/dsound/sound_manager_fixture.h"

#include <algorithm>
#include <cmath>

#include "engine/source/dsound/decoders/ogg_decoder.h"
#include "engine/source/dsound/decoders/sound_decoder.h"
#include "engine/sources/win32/application/win32_application.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/support/temp_folder.h"

namespace soundtest
{
namespace
{

using State = cSoundChannel::State;

TEST(SoundChannelVolume, AttenuationInHundredthsOfADecibel)
{
    struct Case
    {
        float volume;
        int32_t attenuation;
    };
    // Above the cut-off the expected values follow a line of 3000 units over the volume range: 0.5
    // gives -1500. At 0.05 the line would give -2850 and -2849 is expected, so the exact
    // comparison pins the rounding too. From 0.04 down, and for NaN, the result is the floor of
    // -10000; volumes above 1 are held at 0.
    const Case cases[] = {{0.0f, -10000}, {0.04f, -10000}, {0.05f, -2849},  {0.5f, -1500},
                          {1.0f, 0},      {2.0f, 0},       {-1.0f, -10000}, {NAN, -10000}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(cSoundChannel::Attenuation(c.volume), c.attenuation) << c.volume;
    }
}

TEST_F(SoundManagerTest, VolumeSettingsMoveInWholePercents)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.5));
    cSoundChannel* channel = manager->Play(sound, false);
    ASSERT_NE(channel, nullptr);
    struct Case
    {
        const char* text;
        float volume;
        int32_t attenuation;
    };
    // Fractions of a percent are cut off, not rounded: 0.555 becomes 0.55. 0.29 is the delicate
    // case, because 0.29 * 100 in doubles falls just under 29 and plain truncation would give 28.
    const Case cases[] = {{"0.555", 0.55f, -1349}, {"0.29", 0.29f, -2130}, {"0.700000", 0.7f, -900},
                          {"0.04", 0.04f, -10000}, {"0.5", 0.5f, -1500},   {"1", 1.0f, 0}};
    for (const Case& c : cases)
    {
        cSettings::Instance()->Set("sound_volume", c.text);
        cSettings::Instance()->Set("music_volume", c.text);
        EXPECT_FLOAT_EQ(manager->GetSoundVolumeValue(), c.volume) << c.text;
        EXPECT_FLOAT_EQ(manager->GetMusicVolumeValue(), c.volume) << c.text;
        // The channel was made before the settings changed and was not started, so this shows that
        // a new setting reaches the buffers of existing channels at once.
        EXPECT_EQ(channel->GetBuffer()->GetVolume(), c.attenuation) << c.text;
    }
    manager->StopChannel(channel);
}

TEST_F(SoundManagerTest, VolumesAreSavedWithTheSettings)
{
    const std::vector<std::string>& saved = cSettings::Instance()->GetSavedKeys();
    const auto music = std::find(saved.begin(), saved.end(), "music_volume");
    ASSERT_NE(music, saved.end());
    // Has to come before the dereference below, since music_volume could be the last key.
    ASSERT_NE(music + 1, saved.end());
    EXPECT_EQ(*(music + 1), "sound_volume");
    // A key registered a second time would show up here as 2.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "sound_volume"), 1);
}

TEST_F(SoundManagerTest, TheSameMusicAskedForWhileItFadesInIsNotRestarted)
{
    cStreamSound* music = Sound(SineWav(44100, 2, 2.0, 500.0));
    manager->PlayMusic(music);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    cSoundChannel* channel = manager->GetMusicChannels()[0];
    Pass();
    ASSERT_EQ(channel->GetState(), State::kFadingIn);
    // These two values are what a restart would reset; the channel pointer and the state alone
    // could look the same after one.
    const uint32_t played = channel->GetPlayed();
    const float elapsed = channel->GetElapsed();
    manager->PlayMusic(music);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_EQ(manager->GetMusicChannels()[0], channel);
    EXPECT_EQ(channel->GetState(), State::kFadingIn);
    EXPECT_EQ(channel->GetPlayed(), played);
    EXPECT_EQ(channel->GetElapsed(), elapsed);
    // With the pass above this makes 1.4 s, beyond the fade of a little over one second.
    for (int i = 0; i < 6; ++i)
    {
        Pass();
    }
    EXPECT_EQ(channel->GetState(), State::kPlaying);
}

TEST_F(SoundManagerTest, MusicFadesOverAndTheSameMusicKeepsPlaying)
{
    cStreamSound* first = Sound(SineWav(44100, 2, 2.0, 500.0));
    cStreamSound* second = Sound(SineWav(44100, 2, 2.0, 700.0));
    manager->PlayMusic(first);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    cSoundChannel* old = manager->GetMusicChannels()[0];
    EXPECT_EQ(old->GetState(), State::kFadingIn);
    // A fade starts at the floor, so the first samples are inaudible until a pass raises the
    // volume.
    EXPECT_EQ(old->GetBuffer()->GetVolume(), -10000);
    for (int i = 0; i < 6; ++i)
    {
        Pass();
    }
    EXPECT_EQ(old->GetState(), State::kPlaying);
    EXPECT_EQ(old->GetBuffer()->GetVolume(), 0);

    // The same request once the fade is over: still no second channel.
    manager->PlayMusic(first);
    EXPECT_EQ(manager->GetMusicChannels().size(), 1u);

    manager->PlayMusic(second);
    // Both channels live side by side during the cross-fade, the newer one at the end of the list.
    ASSERT_EQ(manager->GetMusicChannels().size(), 2u);
    cSoundChannel* next = manager->GetMusicChannels()[1];
    EXPECT_EQ(old->GetState(), State::kFadingOut);
    EXPECT_EQ(next->GetState(), State::kFadingIn);
    for (int i = 0; i < 5; ++i) // 1.0 s
    {
        Pass();
        manager->Update(0.2f);
    }
    EXPECT_EQ(old->GetState(), State::kFadingOut);
    EXPECT_EQ(next->GetState(), State::kFadingIn);
    // At 1.0 s both fades are still open but have crossed: the old music is already the quieter
    // one.
    EXPECT_LT(old->GetBuffer()->GetVolume(), next->GetBuffer()->GetVolume());
    Pass(); // 1.2 s
    // Read the old channel before the next Update, which deletes stopped music channels and leaves
    // this pointer dangling.
    EXPECT_EQ(old->GetState(), State::kStopped);
    EXPECT_FALSE(old->IsPlaying());
    EXPECT_EQ(next->GetState(), State::kPlaying);
    manager->Update(0.2f);
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    EXPECT_EQ(manager->GetMusicChannels()[0], next);
    EXPECT_EQ(first->GetReferenceCount(), 1); // the deleted channel let go
}

TEST_F(SoundManagerTest, OneShotEndsWithinOnePassAfterItsLastByte)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.1));
    cSoundChannel* channel = manager->Play(sound, false);
    ASSERT_NE(channel, nullptr);
    channel->Start(false);
    EXPECT_EQ(channel->GetState(), State::kPlaying);
    // Half of the 0.1 s sound has been heard. The next pass brings the clock to 0.2 s, past its
    // end.
    Pass(0.05);
    EXPECT_EQ(channel->GetState(), State::kPlaying);
    Pass(0.15);
    EXPECT_EQ(channel->GetState(), State::kStopped);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(manager->GetSoundChannels().size(), 1u); // sounds are deleted by their owners
    // The sound, then silence that the refill wrote after it.
    EXPECT_EQ(CountNonZero(Left(0.1005, 0.2)), 0u);
    // 0.1 s holds 4410 left samples. The bound is lower because a sine passes through zero.
    EXPECT_GT(CountNonZero(Left(0.0, 0.1)), 4000u);
    manager->StopChannel(channel);
    EXPECT_TRUE(manager->GetSoundChannels().empty());
}

TEST_F(SoundManagerTest, LoopingSoundNeverEnds)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.3));
    cSoundChannel* channel = manager->Play(sound, false);
    channel->SetLoop(true);
    channel->Start(false);
    for (int i = 0; i < 25; ++i) // 5 s, more than a buffer's length
    {
        Pass();
        manager->Update(0.2f);
    }
    EXPECT_EQ(channel->GetState(), State::kPlaying);
    EXPECT_TRUE(channel->IsPlaying());
    // The count runs on across loops: 5 s of 16-bit stereo at 4 bytes a frame is 882000 bytes,
    // while the sound itself is only 52920 bytes long.
    EXPECT_EQ(channel->GetPlayed(), 4u * 44100 * 5);
    EXPECT_GT(CountNonZero(Left(4.0, 5.0)), 40000u);
    manager->StopChannel(channel);
}

TEST_F(SoundManagerTest, FortyStereoSoundsTakeThePool)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.5));
    std::vector<cSoundChannel*> channels;
    for (int i = 0; i < 40; ++i)
    {
        channels.push_back(manager->Play(sound, false));
        ASSERT_NE(channels.back(), nullptr) << i;
    }
    // The pool holds 40 buffers, so the 41st request is turned down and no channel is added to the
    // list.
    EXPECT_EQ(manager->Play(sound, false), nullptr);
    EXPECT_EQ(manager->GetSoundChannels().size(), 40u);
    // Taken before StopChannel, because the channel cannot be asked afterwards. The pool has one
    // free buffer then, so the next Play must get this very one.
    audio::SoundBuffer* freed = channels[17]->GetBuffer();
    manager->StopChannel(channels[17]);
    cSoundChannel* again = manager->Play(sound, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetBuffer(), freed);

    // Other formats have buffers of their own and do not count against the pool.
    cSoundChannel* mono = manager->Play(Sound(SineWav(44100, 1, 0.5)), false);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->GetBuffer()->Format().channels, 1);
    // Three seconds of 16-bit mono: 44100 * 2 = 88200 bytes a second, 264600 in all.
    EXPECT_EQ(mono->GetBuffer()->Size(), 3u * 88200);
    EXPECT_EQ(manager->GetOutput().ExtraBufferCount(), 1u);
    manager->StopChannel(mono);
    EXPECT_EQ(manager->GetOutput().ExtraBufferCount(), 0u);
}

TEST_F(SoundManagerTest, StereoAtAnotherRatePlaysAtItsOwnPitchAndLength)
{
    cStreamSound* sound = Sound(SineWav(22050, 2, 1.0, 1000.0, 12000.0));
    cSoundChannel* channel = manager->Play(sound, false);
    ASSERT_NE(channel, nullptr);
    // The buffer takes the rate of the sound, and the conversion to the output rate happens in the
    // mix.
    EXPECT_EQ(channel->GetBuffer()->Format().rate, 22050u);
    channel->Start(false);
    // Four passes reach 0.8 s of the 1.0 s sound; the two after the check reach 1.2 s.
    for (int i = 0; i < 4; ++i)
    {
        Pass();
    }
    EXPECT_EQ(channel->GetState(), State::kPlaying);
    Pass();
    Pass();
    EXPECT_EQ(channel->GetState(), State::kStopped);
    EXPECT_EQ(channel->GetPlayed(), 22050u * 4); // its whole length, at its own rate
    std::vector<int16_t> first = Left(0.0, 1.0);
    // One rising crossing per cycle, so 1000 Hz gives about 1000 in a second. Played at 44100
    // without conversion, the sound would be an octave higher and last half as long.
    EXPECT_NEAR(RisingCrossings(first, 1), 1000, 3);
    // The RMS of a sine is its amplitude divided by the square root of two, here about 8485, with
    // 120 allowed either way.
    EXPECT_NEAR(Rms(first), 12000.0 / std::sqrt(2.0), 12000.0 * 0.01);
    EXPECT_EQ(CountNonZero(Left(1.001, 1.2)), 0u);
}

TEST_F(SoundManagerTest, OneKilohertzWavKeepsItsLevel)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 1.0, 1000.0, 16000.0));
    cSoundChannel* channel = manager->Play(sound, false);
    channel->Start(false);
    for (int i = 0; i < 5; ++i)
    {
        Pass();
    }
    double expected = 16000.0 / std::sqrt(2.0);
    EXPECT_NEAR(Rms(Left(0.0, 1.0)), expected, expected * 0.01);
    manager->StopChannel(channel);
}

TEST_F(SoundManagerTest, FocusLossPausesAndFocusGainResumes)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 1.0));
    cSoundChannel* effect = manager->Play(sound, false);
    effect->SetLoop(true);
    effect->Start(false);
    manager->PlayMusic(Sound(SineWav(44100, 2, 1.0, 300.0)));
    cSoundChannel* music = manager->GetMusicChannels()[0];
    Pass();

    manager->OnActivate(0);
    EXPECT_TRUE(effect->IsPaused());
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(music->IsPlaying());
    uint32_t position = effect->GetBuffer()->GetPlayPosition();
    Pass();
    manager->Update(0.0f); // paused channels are not finished
    // A paused channel reports that it is not playing but keeps its state. Update has to go by the
    // state, or it would delete the paused music.
    EXPECT_EQ(effect->GetState(), State::kPlaying);
    EXPECT_EQ(effect->GetBuffer()->GetPlayPosition(), position);

    // Started while inactive: it waits for the activation.
    focus = false;
    cSoundChannel* late = manager->Play(sound, false);
    late->Start(false);
    EXPECT_TRUE(late->IsPaused());
    EXPECT_FALSE(late->IsPlaying());

    // The focus callback reads this flag, so it is set before the activation is announced.
    focus = true;
    manager->OnActivate(1);
    for (cSoundChannel* channel : {effect, music, late})
    {
        EXPECT_FALSE(channel->IsPaused());
        EXPECT_TRUE(channel->IsPlaying());
    }
    Pass();
    EXPECT_GT(effect->GetBuffer()->GetPlayPosition(), position);
    manager->StopChannel(effect);
    manager->StopChannel(late);
}

TEST_F(SoundManagerTest, OggNamedWavPlaysAsOggFromItsFile)
{
    TempFolder dir;
    std::string path = dir.Write("music.wav", MakeOgg(44100, 2, 0.5, 1000.0, 12000.0));
    cStreamSound* sound = Sound({});
    // The sound is kept in the fixture's list, and AddRefResource loads it; without that call
    // there would be no decoder to look at.
    sources.push_back(std::make_unique<cStreamSound>(new cFileStream(path, 3, 2, 2), false));
    sound = sources.back().get();
    sound->AddRefResource();
    // The decoder is picked from the bytes: the name ends in .wav but the content is Ogg.
    ASSERT_NE(dynamic_cast<cOggDecoder*>(sound->GetDecoder()), nullptr);
    cSoundChannel* channel = manager->Play(sound, false);
    ASSERT_NE(channel, nullptr);
    channel->Start(false);
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(channel->GetState(), State::kStopped);
    std::vector<int16_t> played = Left(0.0, 0.5);
    EXPECT_NEAR(RisingCrossings(played, 1), 500, 5);
    // The tolerance is 5 percent, against 1 percent for WAV, because the Ogg coding is lossy.
    EXPECT_NEAR(Rms(played), 12000.0 / std::sqrt(2.0), 12000.0 * 0.05);
    manager->StopChannel(channel);
}

TEST_F(SoundManagerTest, WavPlaysOnlyItsDataChunk)
{
    // The extra chunk is 44100 bytes of a non-zero value. Taken for samples it would add 0.25 s,
    // so the channel would still be playing after one pass and the silence check would fail.
    std::vector<uint8_t> file = MakeWav(WavShape{}, SinePcm(4410, 2, 16, 1000.0, 44100, 10000.0), {},
                                        {Chunk{"LIST", std::vector<uint8_t>(44100, 0x7F)}});
    cStreamSound* sound = Sound(file, false);
    EXPECT_EQ(sound->GetDecoder()->GetTotalBytes(), 4410u * 4);
    cSoundChannel* channel = manager->Play(sound, false);
    channel->Start(false);
    Pass();
    EXPECT_EQ(channel->GetState(), State::kStopped);
    EXPECT_GT(CountNonZero(Left(0.0, 0.1)), 4000u);
    EXPECT_EQ(CountNonZero(Left(0.1, 0.2)), 0u);
    manager->StopChannel(channel);
}

TEST_F(SoundManagerTest, NothingPlaysWithoutADecoderOrAnOutput)
{
    EXPECT_EQ(manager->Play(nullptr, false), nullptr);
    EXPECT_EQ(manager->Play(Sound(std::vector<uint8_t>(1000, 1)), false), nullptr);
    // AddRefResource is not called on this one, so it has no decoder yet.
    cStreamSound unloaded(new cMemoryStream(), true);
    EXPECT_EQ(manager->Play(&unloaded, false), nullptr);
    manager->PlayMusic(nullptr);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
}

class SilentOutputTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which creates the manager and with it opens the device.
        device.SetFailOpen(true);
        SoundManagerTest::SetUp();
    }
};

TEST_F(SilentOutputTest, AMissingDeviceLeavesTheGameSilent)
{
    EXPECT_FALSE(manager->GetOutput().IsInitialised());
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.2));
    EXPECT_EQ(manager->Play(sound, false), nullptr);
    manager->PlayMusic(sound);
    EXPECT_TRUE(manager->GetMusicChannels().empty());
    // The pass and the update must also cope with an output that did not open.
    Pass();
    manager->Update(0.2f);
}

class FocusListenerTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        // The application exists before the manager and is deleted after it, so the manager can
        // leave the listener list while that list still exists.
        application = cWin32Application::Instance();
        application->looping = true;
        application->active = true;
        SoundManagerTest::SetUp();
    }

    void TearDown() override
    {
        SoundManagerTest::TearDown();
        delete application;
    }

    // The manager joins the application's focus listeners only when asked.
    void ListenToFocus()
    {
        // Options are read when the singleton is created, so the fixture's manager has to go
        // before new ones can take effect.
        delete manager;
        SoundManagerOptions options = ManualSoundOptions(
            device, [this] { return now; }, [this] { return focus; });
        options.listenToFocusChanges = true;
        cSoundManager::SetOptions(options);
        manager = cSoundManager::Instance();
    }

    void Send(plat::EventKind kind)
    {
        plat::Event event;
        event.kind = kind;
        application->WindowProc(event);
    }

    cWin32Application* application = nullptr;
};

TEST_F(FocusListenerTest, FollowsTheApplicationUntilDestroyed)
{
    ListenToFocus();
    cSoundChannel* channel = manager->Play(Sound(SineWav(44100, 2, 1.0)), false);
    channel->SetLoop(true);
    channel->Start(false);
    Send(plat::EventKind::FocusLost);
    EXPECT_TRUE(channel->IsPaused());
    Send(plat::EventKind::FocusGained);
    EXPECT_FALSE(channel->IsPaused());
    EXPECT_TRUE(channel->IsPlaying());
    manager->StopChannel(channel);

    // A destroyed manager is no longer called, and its settings keep their text.
    cSettings::Instance()->Set("music_volume", "0.25");
    delete manager;
    // Cleared so that the fixture's TearDown does not delete the manager a second time.
    manager = nullptr;
    Send(plat::EventKind::FocusLost);
    Send(plat::EventKind::FocusGained);
    // The living manager had written its own six-decimal form back over 0.25. Below, 0.75 stays as
    // typed because nothing rewrites it any more.
    EXPECT_EQ(cSettings::Instance()->Get("music_volume"), "0.250000");
    cSettings::Instance()->Set("music_volume", "0.75");
    EXPECT_EQ(cSettings::Instance()->Get("music_volume"), "0.75");
}

} // namespace
} // namespace soundtest
