// Output devices that pull mixed sound out of a Mixer: the SDL audio device
// (the sound card) and a manual device that renders only when asked, for
// deterministic tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/audio/mixer.h"

namespace audio
{

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    // Starts pulling sound from the mixer; false when no output could be had.
    virtual bool Open(Mixer* mixer) = 0;
    virtual void Close() = 0;
};

// 44100 Hz, 16-bit stereo through SDL (the driver converts when the hardware
// differs). Opening initialises SDL's audio subsystem; closing shuts it down.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

class ManualAudioDevice : public AudioDevice
{
public:
    bool Open(Mixer* mixer) override;
    void Close() override;

    // Makes the next Open fail, to stand for a missing sound card.
    void SetFailOpen(bool fail) { failOpen = fail; }
    bool IsOpen() const { return mixer != nullptr; }

    // Renders frames stereo frames and appends them to Output().
    void Render(uint32_t frames);
    const std::vector<int16_t>& Output() const { return output; }
    void ClearOutput() { output.clear(); }

private:
    Mixer* mixer = nullptr;
    bool failOpen = false;
    std::vector<int16_t> output;
};

} // namespace audio
