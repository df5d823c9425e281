// A sound manager on the manual device with a fake clock and focus and no
// sound thread: each Pass renders some sound and runs one stream update.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/audio/device.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"
#include "tests/support/manual_sound_options.h"

namespace soundtest
{

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cSettings::Instance()->Set("music_volume", "1.0");
        cSettings::Instance()->Set("sound_volume", "1.0");
        cSoundManager::SetOptions(ManualSoundOptions(
            device, [this] { return now; }, [this] { return focus; }));
        manager = cSoundManager::Instance();
    }

    void TearDown() override
    {
        delete manager;
        sources.clear();
    }

    // A loaded sound over a copy of the bytes; the test holds one reference.
    cStreamSound* Sound(const std::vector<uint8_t>& bytes, bool archived = true)
    {
        auto sound =
            std::make_unique<cStreamSound>(new cMemoryStream(bytes.data(), uint32_t(bytes.size())), archived);
        sound->AddRefResource();
        sources.push_back(std::move(sound));
        return sources.back().get();
    }

    // Renders `seconds` of sound, then the clock moves on and the sound
    // thread's pass runs.
    void Pass(double seconds = 0.2)
    {
        device.Render(uint32_t(seconds * 44100.0 + 0.5));
        now += seconds;
        cScopedLock guard(manager->GetOutput().GetLock());
        manager->StreamUpdate(1);
    }

    // Left-channel samples of the rendered output from one time to another.
    std::vector<int16_t> Left(double from, double to) const
    {
        std::vector<int16_t> left;
        const std::vector<int16_t>& out = device.Output();
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100) && 2 * i < out.size(); ++i)
        {
            left.push_back(out[2 * i]);
        }
        return left;
    }

    audio::ManualAudioDevice device;
    double now = 100.0;
    bool focus = true;
    cSoundManager* manager = nullptr;
    std::vector<std::unique_ptr<cStreamSound>> sources;
};

inline std::vector<uint8_t> SineWav(uint32_t rate, uint16_t channels, double seconds, double hz = 1000.0,
                                    double amplitude = 16000.0)
{
    WavShape shape;
    shape.rate = rate;
    shape.channels = channels;
    return MakeWav(shape, SinePcm(uint32_t(seconds * rate + 0.5), channels, 16, hz, rate, amplitude));
}

inline double Rms(const std::vector<int16_t>& samples)
{
    return RmsOf(samples, 1);
}

inline size_t CountNonZero(const std::vector<int16_t>& samples)
{
    size_t n = 0;
    for (int16_t s : samples)
    {
        n += s != 0;
    }
    return n;
}

} // namespace soundtest
