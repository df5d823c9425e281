/*
 * Feeds key lists, built as raw bytes, to particle modifiers and checks the keys they end up
 * holding. Bytes go in through a memory stream, either to ReadKeys for the stored form or to
 * ReadSourceKeys for the source form, which differs in angle units, colour packing and vector
 * layout. Both fill the same keys vector, so the tests compare that vector, or the bytes WriteKeys
 * makes from it. Refused lists must return false and leave the modifier's earlier keys alone, and
 * the fixture's captured log shows the reason.
 */
#include "engine/source/particles/modifiers/modifier_key_io.h"

#include <cstring>

#include "engine/source/particles/modifiers/modifier_family.h"
#include "tests/particles/modifiers/modifier_test_support.h"

namespace
{

using KeyForms = ModifierTest;

// Copies the bytes out of the stream's buffer, because the stream is destroyed on return.
std::vector<uint8_t> Written(const cParticleModifier& modifier)
{
    cMemoryStream out;
    modifier.WriteKeys(out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// Copies the bit pattern without converting the number, which is how a NaN payload or the smallest
// denormal can be given exactly.
float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The bytes serve as both input and expected output, so a case needs no separate list of expected
// keys.
struct RoundTripCase
{
    const char* what;
    ParticleChannel channel;
    ModifierKind kind;
    std::vector<uint8_t> keys;
};

// Compares bytes rather than floats: a NaN is unequal to itself and -0.0f equals 0.0f, so a float
// comparison would fail on the first and miss a lost sign on the second.
TEST_F(KeyForms, ReadKeysThenWriteKeysGivesBackTheSameBytes)
{
    // A quiet NaN with a payload, negative zero and a denormal survive too.
    const float odd[] = {FromBits(0x7FC01234), -0.0f, FromBits(0x00000001)};
    // Covers the three value layouts, scalar, vector and colour. The cases named pairs give two
    // keys at each time, and such kinds need an even number of keys.
    const RoundTripCase cases[] = {
        {"scalar curve", ParticleChannel::Size, ModifierKind::Curve,
         ScalarList({{0.0f, 24.0f}, {0.5f, odd[0]}, {1.0f, odd[1]}})},
        {"scalar pairs", ParticleChannel::Angle, ModifierKind::RandomEvent,
         ScalarList({{0.25f, -1.0f}, {0.25f, 1.0f}, {2.0f, odd[2]}, {2.0f, 3.0f}})},
        {"vector pairs", ParticleChannel::Velocity, ModifierKind::ParticleRandomCurve,
         VectorList({{0.0f, Vector3(-60.0f, 40.0f, 0.0f)}, {0.0f, Vector3(60.0f, 120.0f, odd[1])}})},
        {"colour curve", ParticleChannel::Color, ModifierKind::ParticleCurve,
         ColorList({{0.0f, 1.0f, 1.0f, 0.9f, 0.5f}, {1.0f, 0.0f, 1.0f, 0.5f, odd[0]}})},
    };
    for (const RoundTripCase& c : cases)
    {
        // The stream goes on after the keys; reading stops where they end.
        std::vector<uint8_t> bytes = c.keys;
        // One byte that belongs to no key. The scalar curve takes 4 bytes of count and 3 keys of
        // 8, so 28 bytes; the stream holds 29 and must stand at 28 after the read.
        bytes.push_back(0xAB);
        cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const std::unique_ptr<cParticleModifier> modifier = MakeModifier(c.channel, c.kind);
        ASSERT_TRUE(modifier->ReadKeys(stream)) << c.what;
        // Seeking by 0 from the current position moves nothing and returns where the stream
        // stands.
        EXPECT_EQ(stream.Seek(0, 1), c.keys.size()) << c.what;
        EXPECT_EQ(Written(*modifier), c.keys) << c.what;
    }
    // Accepted lists must not log anything, whatever their float values.
    EXPECT_EQ(log, "");
}

// Alpha comes right after the time in the bytes but last in the key in memory, so the reader has
// to reorder the fields and cannot copy them as a block.
TEST_F(KeyForms, StoredColourKeysAreAlphaRedGreenBlue)
{
    cColorCurveModifier modifier(false);
    const std::vector<uint8_t> bytes = ColorList({{2.0f, 0.1f, 0.2f, 0.3f, 0.4f}});
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(modifier.ReadKeys(stream));
    ASSERT_EQ(modifier.keys.size(), 1u);
    // The bytes run time 2, alpha 0.1, red 0.2, green 0.3, blue 0.4; the key holds red, green,
    // blue, alpha and then the time.
    EXPECT_EQ(modifier.keys[0], (ColorKey{{0.2f, 0.3f, 0.4f, 0.1f}, 2.0f}));
    // With a single key the duration is that key's time.
    EXPECT_EQ(modifier.GetDuration(), 2.0f);
}

// The last field is a fragment that must occur somewhere in the log, so the rest of the message
// can change without breaking the case.
struct RefusedCase
{
    const char* what;
    ParticleChannel channel;
    ModifierKind kind;
    std::vector<uint8_t> bytes;
    const char* logged;
};

// Two halves: the table shows that a fresh modifier stays empty after a refusal, and the block
// after it shows that a filled one keeps its keys.
TEST_F(KeyForms, ListsThatCannotBeEvaluatedAreRefusedAndTheOldKeysKept)
{
    const std::vector<uint8_t> oneKey = ScalarList({{0.0f, 1.0f}});
    std::vector<uint8_t> cut = ScalarList({{0.0f, 1.0f}, {1.0f, 2.0f}});
    // Leaves 19 of 20 bytes. The first key is whole and the second lacks its last byte, so keeping
    // what was read so far would show up as one key instead of none.
    cut.resize(cut.size() - 1);
    // The huge count claims 4294967295 vector keys with only four bytes behind it. It has to fail
    // as a short stream, not by first asking for memory for that many keys. The pair kinds are
    // given one and three keys, which leaves a minimum without its maximum.
    const RefusedCase cases[] = {
        {"no bytes", ParticleChannel::Size, ModifierKind::Curve, {}, "past the end"},
        {"a cut count", ParticleChannel::Size, ModifierKind::Curve, {1, 0}, "past the end"},
        {"no keys", ParticleChannel::Size, ModifierKind::Curve, ScalarList({}), "empty"},
        {"a cut key", ParticleChannel::Size, ModifierKind::Curve, cut, "past the end"},
        {"a huge count",
         ParticleChannel::Offset,
         ModifierKind::Curve,
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         "past the end"},
        {"an odd pair", ParticleChannel::Size, ModifierKind::JitterCurve, oneKey, "pairs"},
        {"three keys of pairs", ParticleChannel::Offset, ModifierKind::ParticleJitterCurve,
         VectorList({{0.0f, Vector3()}, {0.0f, Vector3()}, {1.0f, Vector3()}}), "pairs"},
        {"no colour keys", ParticleChannel::Color, ModifierKind::Event, ColorList({}), "empty"},
    };
    for (const RefusedCase& c : cases)
    {
        // The log is shared by the whole test. Without clearing it, the message of an earlier case
        // could satisfy a later one that expects the same words.
        log.clear();
        const std::unique_ptr<cParticleModifier> modifier = MakeModifier(c.channel, c.kind);
        cMemoryStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_FALSE(modifier->ReadKeys(stream)) << c.what;
        EXPECT_EQ(modifier->GetKeyCount(), 0u) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    }

    // Starts with a key of its own, so a reader that cleared the list before checking the new one
    // would be caught. The message also has to name the modifier that refused.
    cSizeCurveModifier kept(false);
    kept.keys = {{3.0f, 0.0f}};
    const std::vector<uint8_t> empty = ScalarList({});
    cMemoryStream stream(empty.data(), static_cast<uint32_t>(empty.size()));
    EXPECT_FALSE(kept.ReadKeys(stream));
    EXPECT_EQ(kept.keys, (std::vector<ScalarKey>{{3.0f, 0.0f}}));
    EXPECT_NE(log.find("Particle modifier SizeCurve"), std::string::npos) << log;
}

// Runs one conversion over its own stream. The result is handed back rather than checked, since
// some callers expect a refusal.
bool ReadSource(cParticleModifier& modifier, const std::vector<uint8_t>& bytes)
{
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return modifier.ReadSourceKeys(stream);
}

TEST_F(KeyForms, SourceAnglesAreDegrees)
{
    cAngleCurveModifier angle(false);
    ASSERT_TRUE(ReadSource(angle, ScalarList({{0.5f, 90.0f}})));
    ASSERT_EQ(angle.keys.size(), 1u);
    EXPECT_EQ(angle.keys[0].value, 1.5707964f);
    EXPECT_EQ(angle.keys[0].time, 0.5f);

    // This kind holds pairs, so both the minimum and the maximum have to be converted, negative
    // values and full turns included.
    cSpinAccelerationRandomCurveModifier spin(false);
    ASSERT_TRUE(ReadSource(spin, ScalarList({{0.0f, -180.0f}, {0.0f, 360.0f}})));
    EXPECT_EQ(spin.keys[0].value, -180.0f * kDegreesToRadians);
    EXPECT_EQ(spin.keys[1].value, 360.0f * kDegreesToRadians);

    // Other scalar channels read exactly the stored form.
    cSizeCurveModifier size(false);
    // Guards against converting every scalar: a size of 90 must still be 90.
    ASSERT_TRUE(ReadSource(size, ScalarList({{0.0f, 90.0f}})));
    EXPECT_EQ(size.keys[0].value, 90.0f);
}

// A source colour is one 32-bit number with alpha in the top byte, where the stored form has four
// floats. Each byte is divided by 255.
TEST_F(KeyForms, SourceColoursArePackedArgb)
{
    cColorParticleCurveModifier color(false);
    cByteWriter out;
    out.U32(2);
    out.F32(0.0f);
    // Alpha 0x80 is 128, so it becomes 128/255, and red 0xFF becomes 1. The second colour,
    // 0x00102030, splits into alpha 0, red 16, green 32 and blue 48.
    out.U32(0x80FF0000);
    out.F32(1.0f);
    out.U32(0x00102030);
    ASSERT_TRUE(ReadSource(color, out.bytes));
    ASSERT_EQ(color.keys.size(), 2u);
    EXPECT_EQ(color.keys[0].value, (ParticleColor{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    EXPECT_EQ(color.keys[1].value, (ParticleColor{16.0f / 255.0f, 32.0f / 255.0f, 48.0f / 255.0f, 0.0f}));
    EXPECT_EQ(color.keys[1].time, 1.0f);

    // The rule that pairs need an even count holds for source keys too: a single key is refused.
    cColorRandomCurveModifier pairs(false);
    cByteWriter odd;
    odd.U32(1);
    odd.F32(0.0f);
    odd.U32(0xFFFFFFFF);
    EXPECT_FALSE(ReadSource(pairs, odd.bytes));
}

// Source vectors come as three scalar lists, x then y then z, each with its own times. The result
// has one key per distinct time, with each axis evaluated there.
TEST_F(KeyForms, SourceVectorCurvesMergeTheAxesOnTheirThinnedTimes)
{
    cOffsetCurveModifier offset(false);
    // The times together are 0, 0.000004, 0.5 and 1; the second is too close to 0 and is dropped.
    // At 0.5 the x axis lies halfway from 0 to 10, so it gives 5, while y and z have one key each
    // and hold 7 and 3 throughout.
    ASSERT_TRUE(ReadSource(offset, Concat({ScalarList({{0.0f, 0.0f}, {1.0f, 10.0f}}),
                                           ScalarList({{0.5f, 7.0f}}), ScalarList({{0.000004f, 3.0f}})})));
    const std::vector<VectorKey> expected = {{Vector3(0.0f, 7.0f, 3.0f), 0.0f},
                                             {Vector3(5.0f, 7.0f, 3.0f), 0.5f},
                                             {Vector3(10.0f, 7.0f, 3.0f), 1.0f}};
    EXPECT_EQ(offset.keys, expected);
}

// The first key of each pair goes to the minimum vector and the second to the maximum: x -60 and
// 60, y 40 and 120, z 0 and 1 give (-60, 40, 0) and (60, 120, 1), both at time 0.
TEST_F(KeyForms, SourceVectorRangesSplitEachAxisIntoMinimumAndMaximum)
{
    const std::vector<uint8_t> onePairEach =
        Concat({ScalarList({{0.0f, -60.0f}, {0.0f, 60.0f}}), ScalarList({{0.0f, 40.0f}, {0.0f, 120.0f}}),
                ScalarList({{0.0f, 0.0f}, {0.0f, 1.0f}})});
    cVelocityRandomCurveModifier velocity(false);
    ASSERT_TRUE(ReadSource(velocity, onePairEach));
    const std::vector<VectorKey> expected = {{Vector3(-60.0f, 40.0f, 0.0f), 0.0f},
                                             {Vector3(60.0f, 120.0f, 1.0f), 0.0f}};
    EXPECT_EQ(velocity.keys, expected);

    // An event converted this way holds pairs as well.
    cVelocityEventModifier event(false);
    ASSERT_TRUE(ReadSource(event, onePairEach));
    EXPECT_EQ(event.keys, expected);

    // Axes with pairs at different times: each time gets both vectors.
    cSpawnBoxParticleJitterCurveModifier box(false);
    ASSERT_TRUE(ReadSource(
        box, Concat({ScalarList({{0.0f, 1.0f}, {0.0f, 2.0f}, {1.0f, 3.0f}, {1.0f, 4.0f}}),
                     ScalarList({{0.5f, 5.0f}, {0.5f, 6.0f}}), ScalarList({{0.0f, 7.0f}, {0.0f, 8.0f}})})));
    // Three distinct times with two vectors each make six keys. At 0.5 the x minimum lies between
    // 1 and 3 and the x maximum between 2 and 4, giving 2 and 3; y and z have one pair each and
    // repeat it at every time.
    const std::vector<VectorKey> merged = {
        {Vector3(1.0f, 5.0f, 7.0f), 0.0f}, {Vector3(2.0f, 6.0f, 8.0f), 0.0f},
        {Vector3(2.0f, 5.0f, 7.0f), 0.5f}, {Vector3(3.0f, 6.0f, 8.0f), 0.5f},
        {Vector3(3.0f, 5.0f, 7.0f), 1.0f}, {Vector3(4.0f, 6.0f, 8.0f), 1.0f}};
    EXPECT_EQ(box.keys, merged);
}

// An axis that cannot be evaluated spoils the whole vector, so these lists are refused outright
// instead of having the axis filled with zeros.
TEST_F(KeyForms, SourceVectorsWithoutValuesForAnAxisAreRefused)
{
    const std::vector<uint8_t> pair = ScalarList({{0.0f, 1.0f}, {0.0f, 2.0f}});
    // The third case ends after y, so the read of z finds no bytes. The last has a NaN as a time,
    // which compares false with every number and so has no place in a sorted list of times.
    struct
    {
        const char* what;
        ModifierKind kind;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"an axis without keys", ModifierKind::Curve,
         Concat({ScalarList({{0.0f, 1.0f}}), ScalarList({}), pair})},
        {"an odd axis of pairs", ModifierKind::RandomCurve, Concat({pair, ScalarList({{0.0f, 1.0f}}), pair})},
        {"a missing axis", ModifierKind::JitterEvent, Concat({pair, pair})},
        {"a time that is not a number", ModifierKind::Curve,
         Concat({ScalarList({{FromBits(0x7FC00000), 1.0f}}), pair, pair})},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<cParticleModifier> modifier =
            MakeModifier(ParticleChannel::Acceleration, c.kind);
        EXPECT_FALSE(ReadSource(*modifier, c.bytes)) << c.what;
        EXPECT_EQ(modifier->GetKeyCount(), 0u) << c.what;
    }
}

// The first input has more keys and later times than the second. Anything left over from
// converting it, in the modifier or in shared working storage, would add keys to the second
// result.
TEST_F(KeyForms, ConversionsKeepNothingFromOneCallToTheNext)
{
    const std::vector<uint8_t> first = Concat(
        {ScalarList({{0.0f, 1.0f}, {2.0f, 3.0f}}), ScalarList({{1.0f, 1.0f}}), ScalarList({{3.0f, 1.0f}})});
    const std::vector<uint8_t> second =
        Concat({ScalarList({{0.5f, 9.0f}}), ScalarList({{0.5f, 8.0f}}), ScalarList({{0.5f, 7.0f}})});
    // Converted before the longer input is seen, so it serves as the clean result to compare with.
    cOffsetCurveModifier fresh(false);
    ASSERT_TRUE(ReadSource(fresh, second));

    cOffsetCurveModifier a(false);
    cOffsetCurveModifier b(false);
    ASSERT_TRUE(ReadSource(a, first));
    ASSERT_TRUE(ReadSource(b, second));
    EXPECT_EQ(b.keys, fresh.keys);
    EXPECT_EQ(b.keys, (std::vector<VectorKey>{{Vector3(9.0f, 8.0f, 7.0f), 0.5f}}));
    // Reading again replaces the list.
    ASSERT_TRUE(ReadSource(a, second));
    // This modifier held keys at 0, 1, 2 and 3 before; now it must hold just the one at 0.5.
    EXPECT_EQ(a.keys, fresh.keys);
}

// Nothing of the source layout may survive in the output. Three axis lists of 20 bytes go in, and
// one list of two vector keys comes out, 4 + 2 * 16 = 36 bytes.
TEST_F(KeyForms, ConvertedKeysWriteTheStoredForm)
{
    cVelocityParticleRandomCurveModifier converted(false);
    ASSERT_TRUE(ReadSource(converted, Concat({ScalarList({{0.0f, -60.0f}, {0.0f, 60.0f}}),
                                              ScalarList({{0.0f, 40.0f}, {0.0f, 120.0f}}),
                                              ScalarList({{0.0f, 0.0f}, {0.0f, 0.0f}})})));
    EXPECT_EQ(Written(converted),
              VectorList({{0.0f, Vector3(-60.0f, 40.0f, 0.0f)}, {0.0f, Vector3(60.0f, 120.0f, 0.0f)}}));
}

// The input need not be sorted and may hold duplicates. In the first list 0.000004 falls to the 0
// before it and the second 0.5 to the first. In the next, 0.000006 is dropped but 0.000012 stays,
// being measured from 0; measured from the dropped time it would go as well.
TEST(UniqueKeyTimes, SortsAndDropsTimesWithinTheToleranceOfTheLastKept)
{
    EXPECT_EQ(UniqueKeyTimes({1.0f, 0.000004f, 0.5f, 0.0f, 0.5f}), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // Thinning compares with the last kept time, not the last seen.
    EXPECT_EQ(UniqueKeyTimes({0.0f, 0.000006f, 0.000012f}), (std::vector<float>{0.0f, 0.000012f}));
    EXPECT_EQ(UniqueKeyTimes({}), std::vector<float>{});
}

} // namespace
