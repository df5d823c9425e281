/*
 * Turns key lists into bytes and back, and converts the authoring forms into the stored one. A
 * read goes through ParseFromStream: TakeKeyLists copies the counts and keys out of the stream
 * into one buffer, then a parse function walks that buffer with a cBinaryReader. New keys are
 * built in a local list and moved into the caller's list only once they pass Accept, so a refused
 * read leaves the old keys in place. Vector source keys take a longer path, where three scalar
 * curves are resampled at their combined times. Writes build the whole list in memory first.
 */
#include "engine/source/particles/modifiers/modifier_key_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/source/core/binary_reader.h"
#include "engine/source/log/log.h"
#include "engine/source/particles/modifiers/modifier_curves.h"
#include "engine/sources/win32/streams/stream.h"

// Key bytes are taken from the stream list by list, each count checked
// against what the stream has left, and then parsed by the engine's bounded
// reader. Only this file knows the reader.

namespace
{

// Bytes one key takes in the stream, its 4-byte time included: 4 + 4, 4 + 12, 4 + 16, and 4 + 4
// for a packed colour. They bound the counts, so they must change together with the fields the
// parsers read and the writers put.
constexpr size_t kScalarKeySize = 8;
constexpr size_t kVectorKeySize = 16;
constexpr size_t kColorKeySize = 20;
constexpr size_t kColorSourceKeySize = 8;
constexpr size_t kCountSize = 4;

// Appends `lists` lists (count and keys) from the stream to bytes; false when
// a count or its keys are not there.
bool TakeKeyLists(cStream& stream, int lists, size_t keySize, std::vector<uint8_t>& bytes)
{
    for (int list = 0; list < lists; ++list)
    {
        uint8_t countBytes[kCountSize];
        if (stream.Read(countBytes, kCountSize) != kCountSize)
        {
            return false;
        }
        const uint32_t count = cBinaryReader(countBytes, kCountSize).ReadU32("key count");
        const uint32_t size = stream.GetSize();
        // A move of 0 from the current position, made only to learn where the stream stands.
        const uint32_t position = stream.Seek(0, 1);
        // Both values are unsigned, so a position beyond the size would wrap to a huge remainder
        // without this test.
        const size_t left = size > position ? size - position : 0;
        // Dividing avoids the overflow that count * keySize could have with a huge count. With 20
        // bytes left and 8-byte keys, 20 / 8 = 2, so a count of 3 is refused before anything is
        // allocated.
        if (count > left / keySize)
        {
            return false;
        }
        const size_t keyBytes = count * keySize;
        const size_t start = bytes.size();
        // The count stays in front of its keys, so the buffer has the same layout as the stream
        // and the parsers read it again from there.
        bytes.insert(bytes.end(), countBytes, countBytes + kCountSize);
        bytes.resize(start + kCountSize + keyBytes);
        // A list of no keys passes here with its count alone; Accept refuses it later, with its
        // own log record.
        if (keyBytes != 0 &&
            stream.Read(bytes.data() + start + kCountSize, static_cast<uint32_t>(keyBytes)) != keyBytes)
        {
            return false;
        }
    }
    return true;
}

// Reads the lists from the stream and hands them to parse as one reader.
template <class Parse>
bool ParseFromStream(cStream& stream, int lists, size_t keySize, const KeyListFormat& format, Parse parse)
{
    std::vector<uint8_t> bytes;
    if (!TakeKeyLists(stream, lists, keySize, bytes))
    {
        LOGF(2, "Particle modifier %s%s: its keys go past the end of the data", format.channelName,
             format.kindName);
        return false;
    }
    cBinaryReader reader(bytes.data(), bytes.size());
    return parse(reader);
}

// The checks every list passes before it replaces the old one.
bool Accept(const cBinaryReader& reader, const KeyListFormat& format, size_t count)
{
    // Reader failures come first, because after one the keys, and so the checks on their number,
    // mean nothing.
    if (reader.Failed())
    {
        LOGF(2, "Particle modifier %s%s: %s do not fit at byte %zu", format.channelName, format.kindName,
             reader.GetFailure(), reader.GetFailureOffset());
        return false;
    }
    if (count == 0)
    {
        LOGF(2, "Particle modifier %s%s: the key list is empty", format.channelName, format.kindName);
        return false;
    }
    if (format.pairs && count % 2 != 0)
    {
        LOGF(2, "Particle modifier %s%s: %zu keys do not make minimum and maximum pairs", format.channelName,
             format.kindName, count);
        return false;
    }
    return true;
}

// Reads a count and that many keys, each through readKey, and replaces the
// list when they pass.
template <class Key, class ReadKey>
bool ParseList(cBinaryReader& reader, const KeyListFormat& format, size_t keySize, const char* what,
               ReadKey readKey, std::vector<Key>& keys)
{
    // The keys go into a local list, so the caller's keys survive if Accept refuses these.
    std::vector<Key> read(reader.ReadCount(keySize, what));
    for (Key& key : read)
    {
        // Time precedes value in the bytes, although the key structs declare value first.
        key.time = reader.ReadF32(what);
        readKey(key.value);
    }
    // Reads inside the loop are not checked one by one; a failure in any of them is looked for
    // here, before the list is used.
    if (!Accept(reader, format, read.size()))
    {
        return false;
    }
    keys = std::move(read);
    return true;
}

bool ParseScalarKeys(cBinaryReader& reader, const KeyListFormat& format, std::vector<ScalarKey>& keys)
{
    return ParseList(
        reader, format, kScalarKeySize, "scalar keys",
        [&](float& value) { value = reader.ReadF32("scalar keys"); }, keys);
}

bool ParseVectorKeys(cBinaryReader& reader, const KeyListFormat& format, std::vector<VectorKey>& keys)
{
    return ParseList(
        reader, format, kVectorKeySize, "vector keys",
        [&](Vector3& value) { value = reader.ReadVector3("vector keys"); }, keys);
}

bool ParseColorKeys(cBinaryReader& reader, const KeyListFormat& format, std::vector<ColorKey>& keys)
{
    return ParseList(
        reader, format, kColorKeySize, "colour keys",
        [&](ParticleColor& value)
        {
            // The order alpha, red, green, blue must stay the same as in WriteColorKeys.
            value.alpha = reader.ReadF32("colour keys");
            value.red = reader.ReadF32("colour keys");
            value.green = reader.ReadF32("colour keys");
            value.blue = reader.ReadF32("colour keys");
        },
        keys);
}

bool ParseColorSourceKeys(cBinaryReader& reader, const KeyListFormat& format, std::vector<ColorKey>& keys)
{
    return ParseList(
        reader, format, kColorSourceKeySize, "colour keys",
        [&](ParticleColor& value) { value = UnpackArgb(reader.ReadU32("colour keys")); }, keys);
}

// The minimum (even positions) or maximum (odd positions) keys of a list of
// pairs.
std::vector<ScalarKey> SplitPairs(const std::vector<ScalarKey>& keys, size_t first)
{
    std::vector<ScalarKey> half;
    half.reserve(keys.size() / 2);
    // With first = 1 and six keys this takes positions 1, 3 and 5. Accept has already made the
    // count even, so both halves have equal length.
    for (size_t i = first; i < keys.size(); i += 2)
    {
        half.push_back(keys[i]);
    }
    return half;
}

// Samples three separate curves at one time, so the axes need not share key times or key counts.
Vector3 EvalAxes(const std::vector<ScalarKey> (&axes)[3], float t)
{
    return Vector3(EvalScalarCurve(axes[0], t), EvalScalarCurve(axes[1], t), EvalScalarCurve(axes[2], t));
}

bool ParseVectorSourceKeys(cBinaryReader& reader, const KeyListFormat& format, std::vector<VectorKey>& keys)
{
    std::vector<ScalarKey> axes[3];
    std::vector<float> times;
    for (std::vector<ScalarKey>& axis : axes)
    {
        if (!ParseScalarKeys(reader, format, axis))
        {
            return false;
        }
        for (const ScalarKey& key : axis)
        {
            // UniqueKeyTimes would quietly drop such a time, but the key itself would remain in
            // the axis curve that is evaluated below, so the whole list is refused.
            if (std::isnan(key.time))
            {
                LOGF(2, "Particle modifier %s%s: a key time is not a number", format.channelName,
                     format.kindName);
                return false;
            }
            times.push_back(key.time);
        }
    }
    times = UniqueKeyTimes(std::move(times));

    std::vector<VectorKey> merged;
    if (!format.pairs)
    {
        merged.reserve(times.size());
        for (const float t : times)
        {
            merged.push_back(VectorKey{EvalAxes(axes, t), t});
        }
    }
    else
    {
        // Minimum and maximum keys become separate curves, so evaluating between two times never
        // blends a minimum with a maximum.
        const std::vector<ScalarKey> minimum[3] = {SplitPairs(axes[0], 0), SplitPairs(axes[1], 0),
                                                   SplitPairs(axes[2], 0)};
        const std::vector<ScalarKey> maximum[3] = {SplitPairs(axes[0], 1), SplitPairs(axes[1], 1),
                                                   SplitPairs(axes[2], 1)};
        merged.reserve(times.size() * 2);
        for (const float t : times)
        {
            // Minimum then maximum at the same time, which keeps the even and odd positions that
            // SplitPairs and the range kinds rely on.
            merged.push_back(VectorKey{EvalAxes(minimum, t), t});
            merged.push_back(VectorKey{EvalAxes(maximum, t), t});
        }
    }
    keys = std::move(merged);
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Lowest byte first whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    // Copies the bit pattern unchanged; a cast would convert the number instead.
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

// The count, then each key's time and value, in one write.
template <class Key, class PutValue>
void WriteList(cStream& stream, const std::vector<Key>& keys, size_t keySize, PutValue putValue)
{
    std::vector<uint8_t> out;
    // keySize only sets the reservation here; the bytes written per key are decided by putValue.
    out.reserve(kCountSize + keys.size() * keySize);
    PutU32(out, static_cast<uint32_t>(keys.size()));
    for (const Key& key : keys)
    {
        PutF32(out, key.time);
        putValue(out, key.value);
    }
    stream.Write(out.data(), static_cast<uint32_t>(out.size()));
}

} // namespace

bool ReadScalarKeys(cStream& stream, const KeyListFormat& format, std::vector<ScalarKey>& keys)
{
    return ParseFromStream(stream, 1, kScalarKeySize, format,
                           [&](cBinaryReader& reader) { return ParseScalarKeys(reader, format, keys); });
}

bool ReadVectorKeys(cStream& stream, const KeyListFormat& format, std::vector<VectorKey>& keys)
{
    return ParseFromStream(stream, 1, kVectorKeySize, format,
                           [&](cBinaryReader& reader) { return ParseVectorKeys(reader, format, keys); });
}

bool ReadColorKeys(cStream& stream, const KeyListFormat& format, std::vector<ColorKey>& keys)
{
    return ParseFromStream(stream, 1, kColorKeySize, format,
                           [&](cBinaryReader& reader) { return ParseColorKeys(reader, format, keys); });
}

void WriteScalarKeys(cStream& stream, const std::vector<ScalarKey>& keys)
{
    WriteList(stream, keys, kScalarKeySize,
              [](std::vector<uint8_t>& out, float value) { PutF32(out, value); });
}

void WriteVectorKeys(cStream& stream, const std::vector<VectorKey>& keys)
{
    WriteList(stream, keys, kVectorKeySize,
              [](std::vector<uint8_t>& out, const Vector3& value)
              {
                  PutF32(out, value.x);
                  PutF32(out, value.y);
                  PutF32(out, value.z);
              });
}

void WriteColorKeys(cStream& stream, const std::vector<ColorKey>& keys)
{
    WriteList(stream, keys, kColorKeySize,
              [](std::vector<uint8_t>& out, const ParticleColor& value)
              {
                  PutF32(out, value.alpha);
                  PutF32(out, value.red);
                  PutF32(out, value.green);
                  PutF32(out, value.blue);
              });
}

bool ReadAngleSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<ScalarKey>& keys)
{
    // Converted in a local list, so the caller never holds degrees: a stored 180 becomes about
    // 3.14159.
    std::vector<ScalarKey> read;
    if (!ReadScalarKeys(stream, format, read))
    {
        return false;
    }
    for (ScalarKey& key : read)
    {
        key.value *= kDegreesToRadians;
    }
    keys = std::move(read);
    return true;
}

bool ReadColorSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<ColorKey>& keys)
{
    return ParseFromStream(stream, 1, kColorSourceKeySize, format,
                           [&](cBinaryReader& reader) { return ParseColorSourceKeys(reader, format, keys); });
}

bool ReadVectorSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<VectorKey>& keys)
{
    // Three lists of scalar keys are taken, not one of vector keys, so all three axes must be
    // present in the stream before any is parsed.
    return ParseFromStream(stream, 3, kScalarKeySize, format,
                           [&](cBinaryReader& reader)
                           { return ParseVectorSourceKeys(reader, format, keys); });
}

std::vector<float> UniqueKeyTimes(std::vector<float> times)
{
    // A NaN would break the sort's ordering.
    std::erase_if(times, [](float t) { return std::isnan(t); });
    std::sort(times.begin(), times.end());
    std::vector<float> kept;
    kept.reserve(times.size());
    for (const float t : times)
    {
        // Compared with the last time kept, not the previous one, so a run of close times cannot
        // collapse into one. Of 0, 0.000006 and 0.000012 the second is dropped, while the third is
        // 0.000012 from 0 and stays.
        if (kept.empty() || !(t - kept.back() < kKeyTimeTolerance))
        {
            kept.push_back(t);
        }
    }
    return kept;
}
