// Smoke test of the real output under SDL's dummy driver (which pulls sound
// at the real-time rate): the device opens and a playing buffer's cursor moves.
#include "engine/platform/audio/device.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

TEST(SdlAudioDevice, DummyDriverPullsFromTheMixer)
{
    // Never a real sound card in tests, whatever the environment holds.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::Mixer mixer;
    std::unique_ptr<audio::AudioDevice> device = audio::MakeSdlAudioDevice();
    ASSERT_TRUE(device->Open(&mixer));
    audio::PcmFormat format;
    audio::SoundBuffer* buffer = mixer.CreateBuffer(format, 529200);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(true);
    bool moved = false;
    for (int i = 0; i < 500 && !moved; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        moved = buffer->GetPlayPosition() != 0;
    }
    EXPECT_TRUE(moved);
    device->Close();
    mixer.DestroyBuffer(buffer);
}
