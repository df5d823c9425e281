/*
 * Serialises a particle definition into a flat byte vector and builds two ready-made definitions.
 * WritePsysFile appends the fields one after another through a single cByteWriter, adding no tags
 * or offsets of its own, so the order and width of its calls are the file layout. A reader has to
 * take the values in the same order. The Make functions fill plain structs and leave the fields
 * they do not mention at their defaults.
 */
#include "tools/psys_writer/psys_file_writer.h"

#include "tools/model_writer/byte_writer.h"

namespace
{

// Value first, then variation; five fields of the definition share this layout.
void Range(cByteWriter& out, const ParticleRange& range)
{
    out.F32(range.value);
    out.F32(range.variation);
}

void Angles(cByteWriter& out, const ParticleAngleRange& range)
{
    out.F32(range.centre);
    out.F32(range.halfWidth);
}

} // namespace

std::vector<uint8_t> WritePsysFile(const ParticleSystemDef& def)
{
    cByteWriter out;
    out.I32(def.burstCount);
    out.U32(def.valueA);
    out.F32(def.emissionPeriod);
    out.F32(def.spinFactor);
    out.F32(def.emissionWindowStart);
    out.F32(def.emissionWindowLength);
    Range(out, def.life);
    Range(out, def.speed);
    Range(out, def.size);
    Range(out, def.rotation);
    Range(out, def.startAngle);
    out.I32(def.emissionMode);
    // The arrays decay to pointers here, so the loop relies on each one holding at least two
    // elements.
    for (const uint32_t* pair : {def.pairB, def.pairC, def.pairD})
    {
        out.U32(pair[0]);
        out.U32(pair[1]);
    }
    Angles(out, def.polarAngle);
    Angles(out, def.azimuth);
    out.Vec3(def.direction);
    out.Vec3(def.acceleration);
    out.F32(def.coneAngle);
    out.F32(def.fadeInTime);
    out.F32(def.fadeOutTime);
    out.String(def.textureName);
    // The count goes ahead of the entries, as nothing marks the end of the list; an empty list
    // writes just 0.
    out.U32(static_cast<uint32_t>(def.colorKeys.size()));
    for (const ParticleColorKey& key : def.colorKeys)
    {
        out.F32(key.time);
        out.F32(key.red);
        out.F32(key.green);
        out.F32(key.blue);
        out.F32(key.alpha);
    }
    out.U32(static_cast<uint32_t>(def.sequences.size()));
    for (const ParticleSequence& sequence : def.sequences)
    {
        out.String(sequence.name);
        out.F32(sequence.duration);
        // Stored as one byte of 1 or 0, whatever the size of bool.
        out.U8(sequence.loop ? 1 : 0);
    }
    return out.bytes;
}

ParticleSystemDef MakeSmokeDef()
{
    ParticleSystemDef def;
    def.burstCount = 2;
    def.emissionPeriod = 0.1f;
    def.spinFactor = 1.0f;
    def.emissionWindowStart = 0.0f;
    // The same 4 as the duration of the looping sequence below.
    def.emissionWindowLength = 4.0f;
    def.life = ParticleRange{2.0f, 0.25f};
    def.speed = ParticleRange{0.1f, 0.2f};
    def.size = ParticleRange{12.0f, 0.3f};
    def.rotation = ParticleRange{3.0f, 0.5f};
    def.startAngle = ParticleRange{0.0f, 1.0f};
    def.emissionMode = 0;
    def.polarAngle = ParticleAngleRange{0.0f, 0.3f};
    // Half a turn to either side of 0, which covers the full circle.
    def.azimuth = ParticleAngleRange{0.0f, 3.14159265f};
    def.direction = Vector3(0.0f, 1.0f, 0.0f);
    def.acceleration = Vector3(0.0f, 0.05f, 0.0f);
    def.coneAngle = 0.0f;
    def.fadeInTime = 0.3f;
    def.fadeOutTime = 0.8f;
    def.textureName = "particle_smoke";
    // Alpha goes 0, 0.8, 0, so the colour is fully transparent at both ends of the key range.
    def.colorKeys = {
        ParticleColorKey{0.0f, 0.6f, 0.6f, 0.6f, 0.0f},
        ParticleColorKey{0.2f, 0.7f, 0.7f, 0.7f, 0.8f},
        ParticleColorKey{1.0f, 0.9f, 0.9f, 0.9f, 0.0f},
    };
    def.sequences = {ParticleSequence{"smoke", 4.0f, true}};
    return def;
}

ParticleSystemDef MakeSparksDef()
{
    ParticleSystemDef def;
    def.burstCount = 24;
    def.emissionPeriod = 0.5f;
    def.spinFactor = 0.0f;
    def.emissionWindowStart = 0.0f;
    def.emissionWindowLength = 0.1f;
    def.life = ParticleRange{0.6f, 0.3f};
    def.speed = ParticleRange{1.5f, 0.4f};
    def.size = ParticleRange{4.0f, 0.5f};
    def.rotation = ParticleRange{0.0f, 0.0f};
    def.startAngle = ParticleRange{0.0f, 0.0f};
    // This definition sets a direction and a cone angle and leaves polarAngle and azimuth at their
    // defaults.
    def.emissionMode = kParticleDirectedMode;
    def.direction = Vector3(0.0f, 1.0f, 0.0f);
    // Works against the upward direction, where the smoke's acceleration adds to it.
    def.acceleration = Vector3(0.0f, -0.3f, 0.0f);
    def.coneAngle = 0.6f;
    def.fadeInTime = 0.0f;
    def.fadeOutTime = 0.2f;
    def.textureName = "particle_spark";
    def.colorKeys = {
        ParticleColorKey{0.0f, 1.0f, 1.0f, 0.8f, 1.0f},
        ParticleColorKey{1.0f, 1.0f, 0.4f, 0.1f, 0.0f},
    };
    def.sequences = {ParticleSequence{"burst", 0.6f, false}};
    return def;
}
