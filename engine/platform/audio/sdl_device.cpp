/*
 * Feeds an SDL playback device from a Mixer. Opening it starts a callback on SDL's audio thread
 * that asks the mixer for 16-bit stereo frames until Close.
 */
#include <SDL.h>

#include "engine/platform/audio/device.h"

namespace audio
{

namespace
{

class SdlAudioDevice : public AudioDevice
{
public:
    ~SdlAudioDevice() override { Close(); }

    bool Open(Mixer* target) override
    {
        if (device != 0 || target == nullptr)
        {
            return device != 0;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return false;
        }
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = int(target->DeviceRate());
        want.format = AUDIO_S16LSB;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        // A bare pointer: the mixer must outlive the open device, since SDL uses it on each
        // callback until Close returns.
        want.userdata = target;
        SDL_AudioSpec have;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Close() override
    {
        if (device != 0)
        {
            SDL_CloseAudioDevice(device);
            device = 0;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length)
    {
        // SDL gives the length in bytes, and a stereo frame of two 16-bit samples takes 4, so 4096
        // bytes ask for 1024 frames.
        static_cast<Mixer*>(userdata)->Render(reinterpret_cast<int16_t*>(stream), uint32_t(length) / 4);
    }

    SDL_AudioDeviceID device = 0;
};

} // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice()
{
    return std::make_unique<SdlAudioDevice>();
}

} // namespace audio
