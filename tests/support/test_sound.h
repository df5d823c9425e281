#pragma once

// A sound for tests of objects that play one by name: a short WAV made in
// memory and entered in the sound registry under the given name, and a
// sound manager on a manual device without a sound thread, so starting it
// stays on the test's thread. Each start leaves one instance in the sound
// player until its RemoveFinished, which the game harness never calls, so
// Plays() counts the starts. Declare it before the harness: the harness's
// teardown drops the player's and the objects' references first.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/audio/device.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/manual_sound_options.h"

class TestSound
{
public:
    explicit TestSound(const std::string& name)
    {
        cSoundManager::SetOptions(ManualSoundOptions(
            device, [] { return 0.0; }, [] { return true; }));
        const std::vector<uint8_t> bytes = MonoWav(220);
        resource = new cResourceSound(
            name, ResourceSource(new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())), ""));
        resource->Register();
    }

    ~TestSound()
    {
        resource->Unregister();
        delete resource;
        cSoundManager::SetOptions(SoundManagerOptions{});
    }

    TestSound(const TestSound&) = delete;
    TestSound& operator=(const TestSound&) = delete;

    // Starts since the player was made.
    size_t Plays() const { return cSoundPlayer::IsAlive() ? cSoundPlayer::Instance()->InstanceCount() : 0; }

    // 16-bit PCM, mono, 22050 Hz, with the canonical 44-byte header.
    static std::vector<uint8_t> MonoWav(uint32_t frames)
    {
        const uint32_t dataSize = frames * 2;
        std::vector<uint8_t> bytes(44 + dataSize);
        size_t at = 0;
        auto put = [&](uint32_t value, int size)
        {
            for (int shift = 0; shift < 8 * size; shift += 8)
            {
                bytes[at++] = static_cast<uint8_t>(value >> shift);
            }
        };
        auto tag = [&](const char(&four)[5])
        {
            for (int index = 0; index < 4; ++index)
            {
                bytes[at++] = static_cast<uint8_t>(four[index]);
            }
        };
        tag("RIFF");
        put(36 + dataSize, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(22050, 4);
        put(44100, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(dataSize, 4);
        for (uint32_t frame = 0; frame < frames; ++frame)
        {
            put(frame % 2 == 0 ? 4000u : 0xF060u, 2);
        }
        return bytes;
    }

    audio::ManualAudioDevice device;
    cResourceSound* resource = nullptr;
};
