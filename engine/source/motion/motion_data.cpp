/*
 * Turns motion data into bytes and back. Writing collects the tracks in one buffer, each led by
 * its count, and passes it to the stream in a single call. Reading goes through the tracks in the
 * same order, and nothing in the bytes names a track, so the writer and the reader must change
 * together.
 */
#include "engine/source/motion/motion_data.h"

#include <cstring>

#include "engine/source/core/binary_reader.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Four floats of 4 bytes, the size of one record in the tracks other than the key times.
constexpr size_t kRecordBytes = 16;

void PutF32(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern, where a cast would convert the value. The shifts then put the low
    // byte first on any machine: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

void PutCount(std::vector<uint8_t>& bytes, size_t count)
{
    const uint32_t value = static_cast<uint32_t>(count);
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutTrack(std::vector<uint8_t>& bytes, const std::vector<MotionVector>& track)
{
    PutCount(bytes, track.size());
    for (const MotionVector& record : track)
    {
        for (float value : record)
        {
            PutF32(bytes, value);
        }
    }
}

bool ReadTrack(cBinaryReader& reader, std::vector<MotionVector>& track)
{
    // Passing the record size lets the count be checked before resize allocates memory for it.
    const uint32_t count = reader.ReadCount(kRecordBytes, "track count");
    if (reader.Failed())
    {
        return false;
    }
    track.resize(count);
    for (MotionVector& record : track)
    {
        for (float& value : record)
        {
            value = reader.ReadF32("track record");
        }
    }
    return !reader.Failed();
}

} // namespace

void WriteMotionData(cStream& stream, const MotionData& data)
{
    std::vector<uint8_t> bytes;
    PutTrack(bytes, data.translations);
    PutCount(bytes, data.rotations.size());
    for (const Quaternion& q : data.rotations)
    {
        for (float value : {q.x, q.y, q.z, q.w})
        {
            PutF32(bytes, value);
        }
    }
    PutTrack(bytes, data.scales);
    PutTrack(bytes, data.colors);
    PutCount(bytes, data.times.size());
    for (float time : data.times)
    {
        PutF32(bytes, time);
    }
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool ReadMotionData(const uint8_t* bytes, size_t size, MotionData& data)
{
    // Clears earlier contents, so a failed read cannot leave tracks of another motion behind.
    data = MotionData();
    cBinaryReader reader(bytes, size);
    if (!ReadTrack(reader, data.translations))
    {
        return false;
    }
    // ReadTrack fills plain records, so rotations are read into a temporary and converted; a
    // failure leaves data.rotations empty.
    std::vector<MotionVector> rotations;
    if (!ReadTrack(reader, rotations))
    {
        return false;
    }
    data.rotations.reserve(rotations.size());
    for (const MotionVector& r : rotations)
    {
        data.rotations.emplace_back(r[0], r[1], r[2], r[3]);
    }
    if (!ReadTrack(reader, data.scales) || !ReadTrack(reader, data.colors))
    {
        return false;
    }
    const uint32_t count = reader.ReadCount(4, "key count");
    if (reader.Failed())
    {
        return false;
    }
    data.times.resize(count);
    for (float& time : data.times)
    {
        time = reader.ReadF32("key time");
    }
    return !reader.Failed();
}

bool MotionTimesAscend(const MotionData& data)
{
    for (size_t index = 1; index < data.times.size(); ++index)
    {
        // Equal times fail, and the negation makes a NaN fail too. An empty or single-key timeline
        // passes.
        if (!(data.times[index] > data.times[index - 1]))
        {
            return false;
        }
    }
    return true;
}
