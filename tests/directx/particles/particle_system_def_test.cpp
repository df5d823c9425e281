/*
 * Checks how ParticleSystemDef::Read turns a stream into a particle definition: 36 four-byte
 * words, a texture name with its length in front, then a counted list of colour keys and a counted
 * list of sequences. The bytes are written by hand, made by WritePsysFile or loaded from data
 * files, and reach the reader through a memory stream. A successful read replaces the whole record
 * and leaves the stream just behind it. A failed read returns false, logs the reason and leaves
 * the record as it was.
 */
#include "engine/source/directx/particles/particle_system_def.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"
#include "tools/model_writer/byte_writer.h"
#include "tools/psys_writer/psys_file_writer.h"

namespace
{

// Reads from the start of the bytes under the name "test", which is the name the damage message in
// the log is expected to carry.
bool Read(ParticleSystemDef& def, const std::vector<uint8_t>& bytes)
{
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return def.Read(stream, "test");
}

// Gives the integer with the same four bytes as the float, for example 0x3F800000 for 1.0f.
// Copying the memory avoids the undefined behaviour of reading a float through an integer pointer.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

TEST(ParticleSystemDef, FixedFieldsSitAtTheirOffsetsAndTheMinimalRecordLoads)
{
    // Word i of the fixed part holds the float i, so every field shows the
    // offset it was read from.
    cByteWriter out;
    for (int word = 0; word < 36; ++word)
    {
        out.F32(static_cast<float>(word));
    }
    out.String("smoke");
    out.U32(0);
    out.U32(0);
    // 36 x 4 = 144 fixed bytes, 4 for the name length, 5 for "smoke" and two zero counts of 4: 161
    // bytes.
    ASSERT_EQ(out.bytes.size(), kParticleFixedSize + 4 + 5 + 4 + 4);

    ParticleSystemDef def;
    // Filled beforehand, so that empty lists after the read show they were replaced and not
    // appended to.
    def.colorKeys.resize(3);
    def.sequences.resize(2);
    cMemoryStream stream(out.bytes.data(), static_cast<uint32_t>(out.bytes.size()));
    ASSERT_TRUE(def.Read(stream));
    // Integer fields take the raw word, so they are compared with the float's bit pattern: word 16
    // arrives as 0x41800000, not as 16.
    EXPECT_EQ(def.burstCount, static_cast<int32_t>(Bits(0.0f)));
    EXPECT_EQ(def.valueA, Bits(1.0f));
    EXPECT_EQ(def.emissionPeriod, 2.0f);
    EXPECT_EQ(def.spinFactor, 3.0f);
    EXPECT_EQ(def.emissionWindowStart, 4.0f);
    EXPECT_EQ(def.emissionWindowLength, 5.0f);
    EXPECT_EQ(def.life, (ParticleRange{6.0f, 7.0f}));
    EXPECT_EQ(def.speed, (ParticleRange{8.0f, 9.0f}));
    EXPECT_EQ(def.size, (ParticleRange{10.0f, 11.0f}));
    EXPECT_EQ(def.rotation, (ParticleRange{12.0f, 13.0f}));
    EXPECT_EQ(def.startAngle, (ParticleRange{14.0f, 15.0f}));
    EXPECT_EQ(def.emissionMode, static_cast<int32_t>(Bits(16.0f)));
    EXPECT_EQ(def.pairB[0], Bits(17.0f));
    EXPECT_EQ(def.pairC[1], Bits(20.0f));
    EXPECT_EQ(def.pairD[1], Bits(22.0f));
    // The angles come through as stored, 23 and 24, with no conversion while reading.
    EXPECT_EQ(def.polarAngle, (ParticleAngleRange{23.0f, 24.0f}));
    EXPECT_EQ(def.azimuth, (ParticleAngleRange{25.0f, 26.0f}));
    EXPECT_EQ(def.direction, Vector3(27.0f, 28.0f, 29.0f));
    EXPECT_EQ(def.acceleration, Vector3(30.0f, 31.0f, 32.0f));
    EXPECT_EQ(def.coneAngle, 33.0f);
    EXPECT_EQ(def.fadeInTime, 34.0f);
    EXPECT_EQ(def.fadeOutTime, 35.0f);
    EXPECT_EQ(def.textureName, "smoke");
    // A second reading replaces the lists.
    EXPECT_TRUE(def.colorKeys.empty());
    EXPECT_TRUE(def.sequences.empty());
}

TEST(ParticleSystemDef, WrittenDefinitionsReadBackAndAnyLoopByteLoops)
{
    for (const ParticleSystemDef& written : {MakeSmokeDef(), MakeSparksDef()})
    {
        ParticleSystemDef read;
        ASSERT_TRUE(Read(read, WritePsysFile(written)));
        EXPECT_EQ(read, written) << written.textureName;
    }
    ParticleSystemDef def = MakeSparksDef();
    std::vector<uint8_t> bytes = WritePsysFile(def);
    // The file ends with the loop byte of the last sequence, so changing that byte alters nothing
    // else. The value 2 shows that the reader accepts more than 1 as true.
    ASSERT_EQ(bytes.back(), 0); // "burst" does not loop
    bytes.back() = 2;
    ASSERT_TRUE(Read(def, bytes));
    EXPECT_TRUE(def.sequences.at(0).loop);

    // An empty texture name is kept empty.
    def = MakeSmokeDef();
    def.textureName.clear();
    ParticleSystemDef read;
    ASSERT_TRUE(Read(read, WritePsysFile(def)));
    EXPECT_EQ(read.textureName, "");
}

TEST(ParticleSystemDef, AStreamIsReadFromItsPositionAndLeftRightAfterTheRecord)
{
    // A record inside other data, as a container format would hold it.
    const std::vector<uint8_t> record = WritePsysFile(MakeSparksDef());
    std::vector<uint8_t> bytes = {1, 2, 3};
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.insert(bytes.end(), {7, 8});
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(3, 0);
    ParticleSystemDef def;
    ASSERT_TRUE(def.Read(stream, "inner"));
    EXPECT_EQ(def, MakeSparksDef());
    // Moving by 0 from the current position returns that position: the 3 bytes skipped plus the
    // record's own length.
    EXPECT_EQ(stream.Seek(0, 1), 3 + record.size());
    uint8_t after[2] = {};
    EXPECT_EQ(stream.Read(after, 2), 2u);
    EXPECT_EQ(after[0], 7);
}

TEST(ParticleSystemDef, TruncatedAndDamagedFilesAreRefusedWithoutChangingTheRecord)
{
    SingletonResettingLogCapture log;
    const ParticleSystemDef sentinel = MakeSmokeDef();
    const std::vector<uint8_t> bytes = WritePsysFile(MakeSparksDef());
    // Covers every cut from the empty file to one that lacks just the final loop byte. The target
    // starts as smoke while the bytes describe sparks, so a partly written record would show.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        ParticleSystemDef def = sentinel;
        ASSERT_FALSE(Read(
            def, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
        ASSERT_EQ(def, sentinel);
    }
    EXPECT_NE(log.text.find("Particle file test is damaged"), std::string::npos);

    // Each offset builds on the one before: a name of 5 characters and 2 colour keys of 20 bytes
    // would give 144, 144 + 4 + 5 = 153 and 153 + 4 + 40 = 197.
    const size_t nameLength = kParticleFixedSize;
    const size_t keyCount = nameLength + 4 + MakeSparksDef().textureName.size();
    const size_t sequenceCount = keyCount + 4 + 20 * MakeSparksDef().colorKeys.size();
    const struct
    {
        size_t offset;
        const char* logged;
    } cases[] = {
        {nameLength, "texture name"},
        {keyCount, "colour keys"},
        {sequenceCount, "sequences"},
    };
    for (const auto& test : cases)
    {
        std::vector<uint8_t> damaged = bytes;
        // Offset + 3 is the top byte of a little-endian word, so 0x40 there adds 0x40000000, far
        // more entries than the file has bytes for.
        damaged[test.offset + 3] = 0x40; // a count or length near 2^30
        ParticleSystemDef def = sentinel;
        EXPECT_FALSE(Read(def, damaged));
        EXPECT_EQ(def, sentinel);
        EXPECT_NE(log.text.find(test.logged), std::string::npos) << test.logged;
    }
}

TEST(ParticleSystemDef, TheDataSetDefinitionsRead)
{
    for (const char* name : {"smoke", "sparks"})
    {
        const std::string path = std::string(PSYS_DATA_DIR) + "/" + name + ".psys";
        // Binary mode keeps line-end bytes in the data from being translated on Windows.
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ParticleSystemDef def;
        ASSERT_TRUE(Read(def, bytes)) << path;
        // Checked separately because the reader also accepts a record with no sequences, as the
        // first test shows.
        EXPECT_FALSE(def.sequences.empty());
    }
}
