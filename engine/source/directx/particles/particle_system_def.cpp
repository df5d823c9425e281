/*
 * Parses a particle definition from a stream or a block of memory through one shared routine, then
 * refuses values the runtime could not work with. Everything goes into a local record first, and
 * the target is assigned only after the last check. Single field reads are not tested; the
 * reader's failure state is asked after a run of them.
 */
#include "engine/source/directx/particles/particle_system_def.h"

#include <cstring>
#include <utility>

#include "engine/source/core/binary_reader.h"
#include "engine/source/log/log.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Five 32-bit floats, time and four colour channels: 5 x 4 = 20 bytes.
constexpr size_t kColorKeySize = 20;
// The smallest sequence has an empty name: 4 bytes for the name, 4 for the duration and 1 for the
// loop flag, 9 in all.
constexpr size_t kSequenceMin = 4 + 4 + 1;

ParticleRange ReadRange(cBinaryReader& reader, const char* what)
{
    ParticleRange range;
    range.value = reader.ReadF32(what);
    range.variation = reader.ReadF32(what);
    return range;
}

ParticleAngleRange ReadAngles(cBinaryReader& reader, const char* what)
{
    ParticleAngleRange range;
    range.centre = reader.ReadF32(what);
    range.halfWidth = reader.ReadF32(what);
    return range;
}

void ReadPair(cBinaryReader& reader, uint32_t (&pair)[2], const char* what)
{
    pair[0] = reader.ReadU32(what);
    pair[1] = reader.ReadU32(what);
}

bool ReadFrom(ParticleSystemDef& target, cBinaryReader& reader, const char* sourceName)
{
    const char* name = sourceName != nullptr ? sourceName : "particle";
    // Asked before the first field, so that a source that cannot be read gets its own message and
    // is not reported as damaged at some byte.
    if (reader.Failed())
    {
        LOGF(2, "Particle file %s could not be read (%s)", name, reader.GetFailure());
        return false;
    }
    // The reads follow the file layout, so their order must not change. Up to the emission window
    // they take 24 bytes, the five ranges 40, the mode 4, the pairs 24, the two angles 16, the two
    // vectors 24 and the last three floats 12, which makes the 144 of kParticleFixedSize.
    ParticleSystemDef def;
    def.burstCount = reader.ReadI32("burst count");
    def.valueA = reader.ReadU32("value A");
    def.emissionPeriod = reader.ReadF32("emission period");
    def.spinFactor = reader.ReadF32("spin factor");
    def.emissionWindowStart = reader.ReadF32("emission window");
    def.emissionWindowLength = reader.ReadF32("emission window");
    def.life = ReadRange(reader, "life");
    def.speed = ReadRange(reader, "speed");
    def.size = ReadRange(reader, "size");
    def.rotation = ReadRange(reader, "rotation");
    def.startAngle = ReadRange(reader, "start angle");
    def.emissionMode = reader.ReadI32("emission mode");
    ReadPair(reader, def.pairB, "pair B");
    ReadPair(reader, def.pairC, "pair C");
    ReadPair(reader, def.pairD, "pair D");
    def.polarAngle = ReadAngles(reader, "polar angle");
    def.azimuth = ReadAngles(reader, "azimuth");
    def.direction = reader.ReadVector3("direction");
    def.acceleration = reader.ReadVector3("acceleration");
    def.coneAngle = reader.ReadF32("cone angle");
    def.fadeInTime = reader.ReadF32("fade-in time");
    def.fadeOutTime = reader.ReadF32("fade-out time");
    def.textureName = reader.ReadString("texture name");
    // The order of the tests matters: the colour keys come before the sequences in the file, and a
    // failure stops the reading of whatever follows.
    if (reader.Failed() || !def.ReadColorKeys(reader) || !def.ReadSequences(reader))
    {
        LOGF(2, "Particle file %s is damaged: %s does not fit at byte %zu", name, reader.GetFailure(),
             reader.GetFailureOffset());
        return false;
    }
    // The runtime divides by the period and wraps its clock by the sequence
    // durations.
    if (!(def.emissionPeriod > 0.0f))
    {
        LOGF(2, "Particle file %s is refused: its emission period %g is not positive", name,
             static_cast<double>(def.emissionPeriod));
        return false;
    }
    for (const ParticleSequence& sequence : def.sequences)
    {
        // The negated comparison also refuses NaN, which a test for <= 0 would let through.
        // Sequences that do not loop are held to the same rule, while an empty list passes.
        if (!(sequence.duration > 0.0f))
        {
            LOGF(2, "Particle file %s is refused: sequence '%s' lasts %g s", name, sequence.name.c_str(),
                 static_cast<double>(sequence.duration));
            return false;
        }
    }
    // The whole record is replaced at once, so no list entry of an earlier reading survives.
    target = std::move(def);
    return true;
}

} // namespace

bool ParticleSystemDef::Read(cStream& stream, const char* sourceName)
{
    cBinaryReader reader(stream);
    return ReadFrom(*this, reader, sourceName);
}

bool ParticleSystemDef::Read(const uint8_t* data, size_t count, const char* sourceName)
{
    cBinaryReader reader(data, count);
    return ReadFrom(*this, reader, sourceName);
}

bool ParticleSystemDef::ReadColorKeys(cBinaryReader& reader)
{
    // The item size goes along with the count so that it can be held against the file before the
    // vector is sized: 4 keys need 80 bytes.
    std::vector<ParticleColorKey> keys(reader.ReadCount(kColorKeySize, "colour keys"));
    for (ParticleColorKey& key : keys)
    {
        key.time = reader.ReadF32("colour key");
        key.red = reader.ReadF32("colour key");
        key.green = reader.ReadF32("colour key");
        key.blue = reader.ReadF32("colour key");
        key.alpha = reader.ReadF32("colour key");
    }
    if (reader.Failed())
    {
        return false;
    }
    colorKeys = std::move(keys);
    return true;
}

bool ParticleSystemDef::ReadSequences(cBinaryReader& reader)
{
    std::vector<ParticleSequence> list(reader.ReadCount(kSequenceMin, "sequences"));
    for (ParticleSequence& sequence : list)
    {
        sequence.name = reader.ReadString("sequence name");
        sequence.duration = reader.ReadF32("sequence duration");
        // Any byte other than zero means that the sequence loops.
        sequence.loop = reader.ReadU8("sequence loop") != 0;
        if (reader.Failed())
        {
            return false;
        }
    }
    // With an empty list the loop body never runs, so a failure while reading the count is caught
    // here.
    if (reader.Failed())
    {
        return false;
    }
    sequences = std::move(list);
    return true;
}

// The pairs are plain arrays, for which == would compare addresses, so their bytes are compared
// instead. The comparison is written out by hand: a new field has to be added here or differences
// in it go unnoticed.
bool ParticleSystemDef::operator==(const ParticleSystemDef& other) const
{
    return burstCount == other.burstCount && valueA == other.valueA &&
           emissionPeriod == other.emissionPeriod && spinFactor == other.spinFactor &&
           emissionWindowStart == other.emissionWindowStart &&
           emissionWindowLength == other.emissionWindowLength && life == other.life && speed == other.speed &&
           size == other.size && rotation == other.rotation && startAngle == other.startAngle &&
           emissionMode == other.emissionMode && std::memcmp(pairB, other.pairB, sizeof(pairB)) == 0 &&
           std::memcmp(pairC, other.pairC, sizeof(pairC)) == 0 &&
           std::memcmp(pairD, other.pairD, sizeof(pairD)) == 0 && polarAngle == other.polarAngle &&
           azimuth == other.azimuth && direction == other.direction && acceleration == other.acceleration &&
           coneAngle == other.coneAngle && fadeInTime == other.fadeInTime &&
           fadeOutTime == other.fadeOutTime && textureName == other.textureName &&
           colorKeys == other.colorKeys && sequences == other.sequences;
}
