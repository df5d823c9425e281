#pragma once

// The sound manager for a test that drives it itself: the manual device,
// the test's clock and focus, no sound thread (starting a sound stays on
// the test's thread) and no place among the application's focus listeners.

#include <functional>
#include <utility>

#include "engine/platform/audio/device.h"
#include "engine/source/dsound/sound_manager.h"

inline SoundManagerOptions ManualSoundOptions(audio::ManualAudioDevice& device, std::function<double()> clock,
                                              std::function<bool()> focus)
{
    SoundManagerOptions options;
    options.device = &device;
    options.clock = std::move(clock);
    options.focus = std::move(focus);
    options.startThread = false;
    options.listenToFocusChanges = false;
    return options;
}
