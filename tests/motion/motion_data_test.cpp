// The motion file form, the motion resource, and the text source of the
// motion writer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/motion/motion_resource.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/resource/resource_test_support.h"
#include "tools/motion_writer/motion_source.h"

namespace
{

using resource_test::LogCapture;

// The tracks differ in length on purpose: two translations, one rotation, no scales and three
// colours over three times. A reader that swapped two counts, or took the number of times for a
// track's length, could not give this back.
MotionData Sample()
{
    MotionData data;
    data.translations = {MotionVector{1, 2, 3, 0}, MotionVector{4, 5, 6, 0}};
    data.rotations = {Quaternion(0, 0, 0, 1)};
    data.scales = {};
    data.colors = {MotionVector{1, 1, 1, 0}, MotionVector{1, 1, 1, 1}, MotionVector{0, 0, 0, 1}};
    data.times = {0.0f, 0.5f, 2.0f};
    return data;
}

// Returns a copy of the written bytes, so the result outlives the local stream and can be cut or
// damaged by a test.
std::vector<uint8_t> Bytes(const MotionData& data)
{
    cMemoryStream stream;
    WriteMotionData(stream, data);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST(MotionDataTest, FileFormReadsBackAndCutsKeepTheTracksRead)
{
    const MotionData sample = Sample();
    const std::vector<uint8_t> bytes = Bytes(sample);
    // Five counts, six records of 16 bytes, three times.
    ASSERT_EQ(bytes.size(), 5u * 4 + 6 * 16 + 3 * 4);
    // The same object takes the result of every read below, so the later checks also show what a
    // failed read does with old contents.
    MotionData read;
    EXPECT_TRUE(ReadMotionData(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read, sample);

    // Cut inside the colours: translations, rotations and scales stay.
    const size_t insideColors = 4 + 2 * 16 + 4 + 16 + 4 + 4 + 16;
    // The cut is at byte 80: the translations end at 36, the rotation at 56, the scale count at
    // 60, the colour count at 64 and the first colour at 80. The count promises three colours and
    // one is there, so the whole colour track is dropped, not shortened.
    EXPECT_FALSE(ReadMotionData(bytes.data(), insideColors, read));
    EXPECT_EQ(read.translations, sample.translations);
    EXPECT_EQ(read.rotations, sample.rotations);
    EXPECT_TRUE(read.colors.empty());
    EXPECT_TRUE(read.times.empty());
    // Every shorter prefix, from 0 to 127 bytes, has to be refused, including those that end
    // exactly between two tracks.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        EXPECT_FALSE(ReadMotionData(bytes.data(), size, read)) << size;
    }

    // A count far beyond the bytes left allocates nothing.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    // Read low byte first, the count is 2147483647 translations with four bytes left. The last
    // round of the loop above was cut only in the times, so the empty track below also shows that
    // a failed read clears what an earlier one left.
    EXPECT_FALSE(ReadMotionData(huge, sizeof(huge), read));
    EXPECT_TRUE(read.translations.empty());
}

TEST(MotionDataTest, ResourceLogsDamagedAndDescendingFiles)
{
    // An empty logged text means that the load must write nothing at all; otherwise the text has
    // to occur somewhere in the log. The field keys is the number of key times left after the
    // load.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
        size_t keys;
    };
    MotionData descending = Sample();
    // Only the order of the times changes, so the file stays whole: it is kept with its three keys
    // and merely warned about.
    descending.times = {0.0f, 2.0f, 1.0f};
    std::vector<uint8_t> cut = Bytes(Sample());
    // Takes the 128 bytes down to 126, which ends the file inside its last key time.
    cut.resize(cut.size() - 2);
    const Case cases[] = {
        {"good", Bytes(Sample()), "", 3},
        {"descending", Bytes(descending), "Warning: Motion [descending]: key times do not ascend", 3},
        {"cut", cut, "Motion [cut] is damaged", 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        cMotionResource motion(
            entry.name,
            ResourceSource(new cMemoryStream(entry.bytes.data(), static_cast<uint32_t>(entry.bytes.size())),
                           std::string()));
        // Has to exist before Load runs so that the messages of the load land in it.
        LogCapture log;
        // Even the cut file loads: the caller gets a non-null motion without key times, and the
        // log is the only sign of damage.
        EXPECT_TRUE(motion.Load());
        ASSERT_NE(motion.GetData(), nullptr);
        EXPECT_EQ(motion.GetData()->times.size(), entry.keys);
        if (entry.logged[0] == '\0')
        {
            EXPECT_EQ(log.text, "");
        }
        else
        {
            EXPECT_TRUE(log.Contains(entry.logged)) << log.text;
        }
        motion.Unload();
        EXPECT_EQ(motion.GetData(), nullptr);
    }
    EXPECT_EQ(cMotionResource("m", ResourceSource()).GetTypeName(), "motion_resource");
}

TEST(MotionSourceTest, KeysBecomeTracksAndMistakesNameTheirLine)
{
    std::vector<NamedMotion> motions;
    std::string error;
    // The second key of the first motion has no position, so that track ends after one key while
    // colours and times have two. A position has three numbers in the text and its fourth
    // component becomes 0. Comment lines and blank lines are skipped.
    ASSERT_TRUE(ParseMotionSource("# comment\n"
                                  "motion fade\n"
                                  "key t=0 color=1,1,1,0 pos=1,2,3\n"
                                  "key t=0.5 color=1,1,1,1\n"
                                  "\n"
                                  "motion turn\n"
                                  "key t=0 rot=0,0,0,1 scale=0,0,0\n",
                                  motions, error))
        << error;
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_EQ(motions[0].name, "fade");
    EXPECT_EQ(motions[0].data.times, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(motions[0].data.colors.size(), 2u);
    EXPECT_EQ(motions[0].data.translations, (std::vector<MotionVector>{MotionVector{1, 2, 3, 0}}));
    EXPECT_TRUE(motions[0].data.rotations.empty());
    EXPECT_EQ(motions[1].data.rotations, (std::vector<Quaternion>{Quaternion(0, 0, 0, 1)}));
    EXPECT_EQ(motions[1].data.scales.size(), 1u);

    struct Bad
    {
        const char* source;
        const char* error;
    };
    const Bad bad[] = {
        {"motion m\nkey t=1\nkey t=0.5\n", "line 3: key times must ascend"},
        {"motion m\nkey t=1\nkey t=1\n", "line 3: key times must ascend"},
        {"motion m\nkey t=0\nkey t=1 pos=1,2,3\n", "line 3: bad \"pos=1,2,3\""},
        {"motion m\nkey t=0 pos=1,2\n", "line 2: bad \"pos=1,2\""},
        {"motion m\nkey pos=1,2,3 t=0\n", "line 2: bad \"pos=1,2,3\""},
        {"motion m\nkey color=1,1,1,1\n", "line 2: bad"},
        {"motion m\nkey\n", "line 2: a key needs t="},
        {"key t=0\n", "line 1: a key before the first motion"},
        {"motion m\nmotion n\nkey t=0\n", "line 2: motion \"m\" has no keys"},
        {"motion m\n", "line 1: motion \"m\" has no keys"},
        {"motion Big\n", "line 1: expected \"motion NAME\""},
        {"motion m\nkey t=0\nmotion m\n", "line 3: motion \"m\" is defined twice"},
        {"spin\n", "line 1: unknown command \"spin\""},
    };
    for (const Bad& entry : bad)
    {
        SCOPED_TRACE(entry.source);
        EXPECT_FALSE(ParseMotionSource(entry.source, motions, error));
        // rfind with position 0 matches only at the start, so the message must begin with the
        // expected text and may go on after it.
        EXPECT_EQ(error.rfind(entry.error, 0), 0u) << error;
    }
}

} // namespace
