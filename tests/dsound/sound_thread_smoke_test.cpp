// The real output under SDL's dummy driver, which pulls sound at the real-time
// rate, with the sound thread running: a looping channel's played bytes grow
// by about one second's worth in one second.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/source/core/critical_section.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"

namespace
{

uint32_t PlayedBytes(cSoundManager* manager, cSoundChannel* channel)
{
    cScopedLock guard(manager->GetOutput().GetLock());
    return channel->GetPlayed();
}

TEST(SoundThreadSmoke, RefillsKeepUpWithTheDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cSettings::Instance()->Set("sound_volume", "1.0");
    SoundManagerOptions options;
    const auto start = std::chrono::steady_clock::now();
    options.clock = [start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    options.focus = [] { return true; };
    options.listenToFocusChanges = false;
    cSoundManager::SetOptions(options);
    cSoundManager* manager = cSoundManager::Instance();
    ASSERT_TRUE(manager->GetOutput().IsInitialised());

    std::vector<uint8_t> wav =
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(44100, 2, 16, 440.0, 44100, 8000.0));
    cStreamSound sound(new cMemoryStream(wav.data(), uint32_t(wav.size())), true);
    sound.AddRefResource();
    cSoundChannel* channel = manager->Play(&sound, false);
    ASSERT_NE(channel, nullptr);
    channel->SetLoop(true);
    channel->Start(false);

    // Wait for the first refill after the start, then measure one second.
    uint32_t before = 0;
    for (int i = 0; i < 100 && before == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        before = PlayedBytes(manager, channel);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    uint32_t after = PlayedBytes(manager, channel);
    // One second is 176400 bytes; the refills come every 200 ms, and a busy
    // machine may be late by a pass either way.
    EXPECT_GT(after - before, 176400u * 6 / 10);
    EXPECT_LT(after - before, 176400u * 14 / 10);
    EXPECT_EQ(channel->GetState(), cSoundChannel::kPlaying);

    manager->StopChannel(channel);
    delete manager;
}

// The main thread's calls while the sound thread refills and the device
// pulls the mix: each takes the locks it needs (the ThreadSanitizer run
// checks the interleavings), and the lists stay consistent.
TEST(SoundThreadSmoke, MainThreadCallsMeetTheRunningThread)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    cSettings::Instance()->Set("sound_volume", "1.0");
    cSettings::Instance()->Set("music_volume", "1.0");
    SoundManagerOptions options;
    const auto start = std::chrono::steady_clock::now();
    options.clock = [start]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    options.focus = [] { return true; };
    options.listenToFocusChanges = false;
    cSoundManager::SetOptions(options);
    cSoundManager* manager = cSoundManager::Instance();
    ASSERT_TRUE(manager->GetOutput().IsInitialised());

    std::vector<uint8_t> shortWav =
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(4410, 2, 16, 880.0, 44100, 6000.0));
    std::vector<uint8_t> musicWav =
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(44100, 2, 16, 220.0, 44100, 6000.0));
    cStreamSound effect(new cMemoryStream(shortWav.data(), uint32_t(shortWav.size())), true);
    cStreamSound musicA(new cMemoryStream(musicWav.data(), uint32_t(musicWav.size())), true);
    cStreamSound musicB(new cMemoryStream(musicWav.data(), uint32_t(musicWav.size())), true);
    for (cStreamSound* sound : {&effect, &musicA, &musicB})
    {
        sound->AddRefResource();
    }

    // Over a second: several sound-thread passes and device callbacks.
    cStreamSound* music = &musicA;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round)
    {
        cSoundChannel* channel = manager->Play(&effect, false);
        ASSERT_NE(channel, nullptr);
        channel->Start(round % 2 == 0);
        if (round % 20 == 0)
        {
            music = music == &musicA ? &musicB : &musicA;
            manager->PlayMusic(music);
        }
        manager->SetSoundVolume(50 + round % 50);
        manager->SetMusicVolume(100 - round % 50);
        manager->OnActivate(round % 3 != 0);
        manager->Update(0.01f);
        {
            cScopedLock guard(manager->GetOutput().GetLock());
            EXPECT_GE(channel->GetState(), cSoundChannel::kFadingIn);
        }
        manager->StopChannel(channel);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    manager->OnActivate(1);

    {
        cScopedLock guard(manager->GetOutput().GetLock());
        EXPECT_TRUE(manager->GetSoundChannels().empty());
        ASSERT_FALSE(manager->GetMusicChannels().empty());
        EXPECT_EQ(manager->GetMusicChannels().back()->GetDecoder(), music->GetDecoder());
    }
    delete manager;
}

} // namespace
