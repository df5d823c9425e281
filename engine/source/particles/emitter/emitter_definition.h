#pragma once

// One emitter of an effect: its emitter and particle modifier lists as read
// from the emitter file, and what the reader derives from them for the
// runtime: the duration, the random slots, the mask of written channels and
// the alternatives of each channel.

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/source/particles/emitter/emitter_particle.h"
#include "engine/source/particles/modifiers/particle_modifier.h"

class cStream;

struct EmitterDefinition
{
    EmitterDefinition();
    EmitterDefinition(const EmitterDefinition&) = delete;
    EmitterDefinition& operator=(const EmitterDefinition&) = delete;
    ~EmitterDefinition();

    // Largest key time of the emitter list, never below 0.
    float duration = 0.0f;
    std::vector<std::unique_ptr<cParticleModifier>> emitterModifiers;
    std::vector<std::unique_ptr<cParticleModifier>> particleModifiers;
    // Bit p: some modifier of either list has property p.
    std::bitset<kParticleChannelCount> channelMask;
    // Per channel, the flagged modifiers of the particle list in list order
    // (not owned): the alternatives a particle chooses among.
    std::vector<const cParticleModifier*> channelLists[kParticleChannelCount];

    // Both lists, then Finalize. False, with a log record, when the bytes do
    // not hold a definition that can run: cut short, a code without a
    // modifier class, a key list the modifier refuses, or more random slots
    // than a particle keeps. The definition must then not be used.
    bool Read(cStream& stream);
    bool ReadModifiers(cStream& stream, std::vector<std::unique_ptr<cParticleModifier>>& list);
    // Duration, random slots and alternatives; false when the slots run out.
    bool Finalize();

    // The constant value of every channel no modifier writes.
    void InitChannelDefaults(EmitterParticle& values) const;
    // Before the modifiers of a frame: written channels start from 0, the
    // default emission when none is written, the colour from the system.
    void ResetChannels(EmitterParticle& values, float& accumulator, float step,
                       const ParticleColor& color) const;

    bool Writes(ParticleChannel channel) const { return channelMask.test(static_cast<size_t>(channel)); }
};
