// Music started between showing the window and entering the loop (where the
// loader starts the menu music) is heard once the loop runs: the sound
// manager asks the application itself for the focus.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "engine/platform/audio/device.h"
#include "engine/platform/window/sdl_test_events.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/application/win32_application.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"

namespace
{

// Each frame renders a fifth of a second of sound and runs the sound
// thread's pass, as the sound thread would meanwhile.
class cSoundFrames : public cApplicationHandler
{
public:
    cSoundFrames(audio::ManualAudioDevice& audioDevice, double& clockTime, int frameCount)
        : device(audioDevice), now(clockTime), frames(frameCount)
    {
    }
    bool IsDeviceReady() override { return true; }
    bool Update(float) override
    {
        device.Render(8820);
        now += 0.2;
        cSoundManager* manager = cSoundManager::Instance();
        cScopedLock guard(manager->GetOutput().GetLock());
        manager->StreamUpdate(1);
        return ++updates < frames;
    }
    void Render() override {}

    audio::ManualAudioDevice& device;
    double& now;
    int frames;
    int updates = 0;
};

TEST(MusicBeforeTheLoop, IsHeardAfterAFewFrames)
{
    audio::ManualAudioDevice device;
    double now = 100.0;
    SoundManagerOptions options;
    options.device = &device;
    options.clock = [&now] { return now; };
    options.startThread = false;
    // No focus function: the application's own focus decides.
    cSoundManager::SetOptions(options);
    cSettings::Instance()->Set("music_volume", "1.0");

    AppStartInfo info;
    info.singleInstance = true;
    cWin32Application* app = cWin32Application::Instance();
    ASSERT_TRUE(app->CreateAppWindow(info, "pl_music_test_" + std::to_string(getpid()), "Loading..."));
    plat::FlushSdlEvents();

    cSoundManager* manager = cSoundManager::Instance();
    const std::vector<uint8_t> wav = []
    {
        soundtest::WavShape shape;
        return soundtest::MakeWav(shape, soundtest::SinePcm(44100 * 4, 2, 16, 440.0, 44100, 16000.0));
    }();
    auto music = std::make_unique<cStreamSound>(new cMemoryStream(wav.data(), uint32_t(wav.size())), true);
    music->AddRefResource();
    manager->PlayMusic(music.get());
    ASSERT_EQ(manager->GetMusicChannels().size(), 1u);
    cSoundChannel* channel = manager->GetMusicChannels()[0];

    cSoundFrames frames(device, now, 8);
    app->Run(&frames);
    ASSERT_EQ(frames.updates, 8);
    EXPECT_FALSE(channel->IsPaused());
    EXPECT_TRUE(channel->IsPlaying());
    // The last frame's fifth of a second, after the fade-in: not silence.
    const std::vector<int16_t>& out = device.Output();
    ASSERT_GE(out.size(), size_t(2 * 8820));
    double sum = 0.0;
    for (size_t i = out.size() - 2 * 8820; i < out.size(); ++i)
        sum += double(out[i]) * double(out[i]);
    EXPECT_GT(sum / (2 * 8820), 1000.0 * 1000.0);

    delete manager;
    music.reset();
    cSingleton::DestroyAll();
}

} // namespace
