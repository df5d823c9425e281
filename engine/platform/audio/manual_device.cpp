/*
 * Borrows a mixer between Open and Close and pulls sound from it on the caller's thread.
 */
#include "engine/platform/audio/device.h"

namespace audio
{

bool ManualAudioDevice::Open(Mixer* target)
{
    if (failOpen || target == nullptr)
    {
        return false;
    }
    mixer = target;
    return true;
}

void ManualAudioDevice::Close()
{
    mixer = nullptr;
}

void ManualAudioDevice::Render(uint32_t frames)
{
    if (mixer == nullptr || frames == 0)
    {
        return;
    }
    size_t start = output.size();
    output.resize(start + size_t(frames) * 2);
    // The resize may move the samples, so the address is computed after it.
    mixer->Render(output.data() + start, frames);
}

} // namespace audio
