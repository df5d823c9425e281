// The cost of sound: each iteration produces one second of output, so the
// time per iteration (and the counter "fraction_of_real_time") is the share
// of a processor that sound takes. Target: under 1%.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "bench/support/thread_clock.h"
#include "engine/platform/audio/device.h"
#include "engine/platform/audio/mixer.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/dsound/sound_channel.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_types.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_fixtures.h"

namespace
{

constexpr uint32_t kChunk = 1024; // frames per device callback

// Processor time of the process per second of sound produced.
void Report(benchmark::State& state, std::clock_t started)
{
    double cpuSeconds = double(std::clock() - started) / CLOCKS_PER_SEC;
    state.counters["fraction_of_real_time"] = cpuSeconds / double(std::max<int64_t>(state.iterations(), 1));
}

// 40 looping stereo buffers of one rate, a second of sound each.
void FillFortyBuffers(audio::Mixer& mixer, uint32_t rate)
{
    audio::PcmFormat format;
    format.rate = rate;
    format.bytesPerSec = rate * 4;
    std::vector<uint8_t> tone = soundtest::SinePcm(rate, 2, 16, 440.0, rate, 3000.0);
    for (int i = 0; i < 40; ++i)
    {
        audio::SoundBuffer* buffer = mixer.CreateBuffer(format, rate * 4);
        buffer->Write(0, tone.data(), uint32_t(tone.size()));
        buffer->SetVolume(-600);
        buffer->SetPlayPosition(uint32_t(i) * 400);
        buffer->Play(true);
    }
}

// One second of output, as the device callback renders it.
void RenderOneSecond(audio::Mixer& mixer, std::vector<int16_t>& out)
{
    for (uint32_t done = 0; done < 44100; done += kChunk)
    {
        mixer.Render(out.data(), kChunk);
    }
    benchmark::DoNotOptimize(out.data());
}

// The mixer alone: 40 looping buffers of the given rate, rendered as the
// device callback would.
void MixFortyBuffers(benchmark::State& state)
{
    audio::Mixer mixer;
    FillFortyBuffers(mixer, uint32_t(state.range(0)));
    std::vector<int16_t> out(kChunk * 2);
    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        RenderOneSecond(mixer, out);
    }
    Report(state, started);
}
BENCHMARK(MixFortyBuffers)->Arg(44100)->Arg(22050)->Unit(benchmark::kMillisecond);

// Both in one run, each second of sound timed on the thread's processor
// clock: "resampled_share" and "native_share" are the share of a core that
// 40 buffers at 22050 Hz and at the device rate take, "ratio" the first over
// the second. Other load on the machine stretches both sides alike.
void MixFortyResampledAgainstNative(benchmark::State& state)
{
    audio::Mixer native;
    audio::Mixer resampled;
    FillFortyBuffers(native, 44100);
    FillFortyBuffers(resampled, 22050);
    std::vector<int16_t> out(kChunk * 2);
    double nativeSeconds = 0.0;
    double resampledSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        RenderOneSecond(native, out);
        const double middle = bench::ThreadSeconds();
        RenderOneSecond(resampled, out);
        const double end = bench::ThreadSeconds();
        nativeSeconds += middle - start;
        resampledSeconds += end - middle;
    }
    const double seconds = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["native_share"] = nativeSeconds / seconds;
    state.counters["resampled_share"] = resampledSeconds / seconds;
    state.counters["ratio"] = nativeSeconds > 0.0 ? resampledSeconds / nativeSeconds : 0.0;
}
BENCHMARK(MixFortyResampledAgainstNative)->Unit(benchmark::kMillisecond);

// The whole chain: 40 channels of a WAV sound on the manual device, with the
// sound thread's pass every 200 ms (refills and fades) and the mixing.
void FortyChannelsWithRefills(benchmark::State& state)
{
    audio::ManualAudioDevice device;
    double now = 0.0;
    cSettings::Instance()->Set("sound_volume", "1.0");
    SoundManagerOptions options;
    options.device = &device;
    options.clock = [&now] { return now; };
    options.focus = [] { return true; };
    options.startThread = false;
    options.listenToFocusChanges = false;
    cSoundManager::SetOptions(options);
    cSoundManager* manager = cSoundManager::Instance();
    std::vector<uint8_t> wav =
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(44100 * 5, 2, 16, 440.0, 44100, 3000.0));
    cStreamSound sound(new cMemoryStream(wav.data(), uint32_t(wav.size())), true);
    sound.AddRefResource();
    for (int i = 0; i < 40; ++i)
    {
        cSoundChannel* channel = manager->Play(&sound, false);
        channel->SetLoop(true);
        channel->Start(false);
    }
    const std::clock_t started = std::clock();
    for (auto _ : state)
    {
        for (int pass = 0; pass < 5; ++pass)
        {
            for (uint32_t done = 0; done < 8820; done += kChunk)
            {
                device.Render(std::min(kChunk, 8820 - done));
            }
            device.ClearOutput();
            now += 0.2;
            cScopedLock guard(manager->GetOutput().GetLock());
            manager->StreamUpdate(1);
        }
    }
    Report(state, started);
    for (cSoundChannel* channel : std::vector<cSoundChannel*>(manager->GetSoundChannels()))
    {
        manager->StopChannel(channel);
    }
    delete manager;
}
BENCHMARK(FortyChannelsWithRefills)->Unit(benchmark::kMillisecond);

} // namespace
