#pragma once

// The sounds of the sound writer's line list (see sounds.txt): tones, noise
// and a few notes, each shaped by an envelope, mixed into one mono track.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_list/asset_list.h"

struct ListedSound
{
    uint32_t rate = 22050;
    // The Ogg encoder's quality (-0.1 is the smallest file).
    float quality = 0.0f;
    // Mono, -1..1.
    std::vector<float> samples;
};

// Mixes the sound of one "sound" line; false with `problem` set on a bad
// value, an unknown key or a sound longer than the writer allows.
bool BuildListedSound(const AssetEntry& entry, ListedSound& sound, std::string& problem);

// A note name as its frequency: C4 is middle C, A4 440 Hz; "#" sharpens,
// "b" flattens (C#4, Bb3). False for anything else.
bool NoteFrequency(const std::string& note, float& hertz);
