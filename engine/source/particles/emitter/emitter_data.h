#pragma once

// The content of one loaded "emitter" resource: the definitions of the
// effect's emitters in file order, the texture every particle shows, the
// name the effect is played by and whether it loops.
//
// The file, little-endian: u32 definition count, the definitions (each an
// emitter modifier list and a particle modifier list: u32 count, then per
// modifier i32 property, i32 kind, u8 alternative flag and its key list),
// the texture name and the playing name (u32 length and bytes), u8 loop.

#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/particles/emitter/emitter_definition.h"

class cStream;

struct EmitterData
{
    EmitterData() = default;
    EmitterData(const EmitterData&) = delete;
    EmitterData& operator=(const EmitterData&) = delete;
    ~EmitterData();

    std::vector<std::unique_ptr<EmitterDefinition>> definitions;
    TextureHandle texture;
    std::string textureName;
    std::string name;
    bool loop = false;

    // The whole file. Every count and length is checked against the bytes
    // left. False, with a log record naming sourceName, when the file is
    // damaged; what was read is then dropped and the data is empty.
    bool Read(cStream& stream, const char* sourceName = "emitter");

    // A new handle on the texture (one more reference, released with the
    // handle); empty without one.
    TextureHandle GetTexture() const;

    // The effect's duration: the largest definition duration.
    float GetDuration() const;
};
