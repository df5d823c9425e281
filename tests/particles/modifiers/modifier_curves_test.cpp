/*
 * Checks the functions that turn a list of timed keys into a value. A list is read in three ways:
 * a plain curve blends the two keys around a time, a range curve takes the keys two by two as
 * minimum and maximum and blends between those as well, and an event looks for a key inside a time
 * window. Tables of rows run through one call each, with the row's text printed on failure. The
 * colour tests also pin down which results pass through bytes and which stay exact.
 */
#include "engine/source/particles/modifiers/modifier_curves.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/math/packed_color.h"

namespace
{

struct CurveCase
{
    const char* what;
    std::vector<ScalarKey> keys;
    float t;
    float expected;
};

TEST(PlainCurve, YieldsTheValueAtTheTime)
{
    // A key is written value first, then time. The second gap is twice as long as the first, so
    // the blend must divide by the gap: time 2 is (2 - 1) / (3 - 1) = 0.5 of the way from 20 to
    // 40, which gives 30.
    const std::vector<ScalarKey> kThreeKeys = {{10.0f, 0.0f}, {20.0f, 1.0f}, {40.0f, 3.0f}};
    const CurveCase cases[] = {CurveCase{"one key, before it", {{7.0f, 2.0f}}, -5.0f, 7.0f},
                               CurveCase{"one key, after it", {{7.0f, 2.0f}}, 50.0f, 7.0f},
                               CurveCase{"before the first key", kThreeKeys, -1.0f, 10.0f},
                               CurveCase{"at the first key", kThreeKeys, 0.0f, 10.0f},
                               CurveCase{"between the first two", kThreeKeys, 0.25f, 12.5f},
                               CurveCase{"at an inner key", kThreeKeys, 1.0f, 20.0f},
                               CurveCase{"between the last two", kThreeKeys, 2.0f, 30.0f},
                               CurveCase{"at the last key", kThreeKeys, 3.0f, 40.0f},
                               CurveCase{"after the last key", kThreeKeys, 9.0f, 40.0f}};
    for (const CurveCase& c : cases)
    {
        EXPECT_FLOAT_EQ(EvalScalarCurve(c.keys, c.t), c.expected) << c.what;
    }
}

struct RangeCase
{
    const char* what;
    std::vector<ScalarKey> keys;
    float t;
    float blend;
    float expected;
};

// Pairs (0, 10) at time 0 and (10, 20) at time 1: minimum key first.
const std::vector<ScalarKey> kTwoPairs = {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 1.0f}, {20.0f, 1.0f}};
const std::vector<ScalarKey> kOnePair = {{4.0f, 5.0f}, {8.0f, 5.0f}};

TEST(RangeCurve, BlendsTheMinimumAndMaximumCurves)
{
    // At time 0.5 the minimum curve is at 5 and the maximum curve at 15, so blend 0.5 gives 10.
    // Outside the pairs the nearest pair holds and is still blended: time -2 uses (0, 10) and
    // gives 5.
    const RangeCase cases[] = {
        RangeCase{"one pair ignores the time (before)", kOnePair, 0.0f, 0.5f, 6.0f},
        RangeCase{"one pair ignores the time (after)", kOnePair, 9.0f, 0.25f, 5.0f},
        RangeCase{"halfway, blend 0.5", kTwoPairs, 0.5f, 0.5f, 10.0f},
        RangeCase{"halfway, blend 0 is the minimum curve", kTwoPairs, 0.5f, 0.0f, 5.0f},
        RangeCase{"halfway, blend 1 is the maximum curve", kTwoPairs, 0.5f, 1.0f, 15.0f},
        RangeCase{"before the first pair", kTwoPairs, -2.0f, 0.5f, 5.0f},
        RangeCase{"at the last pair", kTwoPairs, 1.0f, 0.5f, 15.0f},
        RangeCase{"after the last pair", kTwoPairs, 4.0f, 1.0f, 20.0f}};
    for (const RangeCase& c : cases)
    {
        EXPECT_FLOAT_EQ(EvalScalarRangeCurve(c.keys, c.t, c.blend), c.expected) << c.what;
    }
}

TEST(RangeCurve, ThreePairsUseThePairsAroundTheTime)
{
    const std::vector<ScalarKey> keys = {{0.0f, 0.0f},  {1.0f, 0.0f},   {10.0f, 1.0f},
                                         {20.0f, 1.0f}, {100.0f, 2.0f}, {200.0f, 2.0f}};
    // Between the second and third pair: minimum 55, maximum 110.
    EXPECT_FLOAT_EQ(EvalScalarRangeCurve(keys, 1.5f, 0.0f), 55.0f);
    EXPECT_FLOAT_EQ(EvalScalarRangeCurve(keys, 1.5f, 1.0f), 110.0f);
}

struct EventCase
{
    const char* what;
    float t;
    float dt;
    bool fires;
    // Compared only when the row fires; the 0 in the other rows is filler.
    float value;
};

// The window is (t - dt, t], so back-to-back frames cover each moment once and a key on the border
// fires in one of them only. With t 1.25 and dt 0.5 it is (0.75, 1.25], which holds the keys at 1
// and 1.25, and the earlier one wins with 5.
TEST(EventWindow, FiresTheFirstKeyInTheHalfOpenWindow)
{
    const std::vector<ScalarKey> keys = {{5.0f, 1.0f}, {6.0f, 1.25f}, {7.0f, 2.0f}};
    const EventCase cases[] = {EventCase{"a key at exactly t fires", 1.0f, 0.5f, true, 5.0f},
                               EventCase{"a key at exactly t - dt does not", 1.5f, 0.25f, false, 0.0f},
                               EventCase{"of two keys only the earlier", 1.25f, 0.5f, true, 5.0f},
                               EventCase{"the next window starts after it", 2.0f, 0.75f, true, 7.0f},
                               EventCase{"a window without keys", 1.75f, 0.25f, false, 0.0f},
                               EventCase{"past every key", 9.0f, 1.0f, false, 0.0f},
                               EventCase{"a long window from the start", 2.0f, 2.5f, true, 5.0f}};
    for (const EventCase& c : cases)
    {
        // No row expects -1, so a call that reports an event without writing the value fails too.
        float value = -1.0f;
        EXPECT_EQ(FindScalarEvent(keys, c.t, c.dt, value), c.fires) << c.what;
        if (c.fires)
        {
            EXPECT_FLOAT_EQ(value, c.value) << c.what;
        }
    }
}

TEST(EventWindow, RangeEventBlendsThePairWhoseMinimumIsInTheWindow)
{
    // The window (1.5, 2] holds the pair (100, 200), and blend 0.25 gives 100 + 0.25 * 100 = 125.
    // The window (1.25, 1.5] lies between the pairs and holds none.
    const std::vector<ScalarKey> keys = {{0.0f, 1.0f}, {10.0f, 1.0f}, {100.0f, 2.0f}, {200.0f, 2.0f}};
    float value = 0.0f;
    ASSERT_TRUE(FindScalarRangeEvent(keys, 2.0f, 0.5f, 0.25f, value));
    EXPECT_FLOAT_EQ(value, 125.0f);
    EXPECT_FALSE(FindScalarRangeEvent(keys, 1.5f, 0.25f, 0.25f, value));
    // A window key with no key after it is no event.
    const std::vector<ScalarKey> cut = {{0.0f, 1.0f}};
    EXPECT_FALSE(FindScalarRangeEvent(cut, 1.0f, 0.5f, 0.5f, value));
}

TEST(ColorCurve, BlendsAreQuantisedThroughBytesButSingleKeysAreNot)
{
    // Both keys have the same red, green and blue, so a change in those can only come from the
    // trip through bytes, not from the blend.
    ColorKey transparent{{0.3f, 0.6f, 0.9f, 0.0f}, 0.0f};
    ColorKey opaque{{0.3f, 0.6f, 0.9f, 1.0f}, 1.0f};
    const std::vector<ColorKey> keys = {transparent, opaque};

    // The byte is cut off, not rounded: alpha 0.5 * 255 = 127.5 becomes 127, and red 0.3 * 255 =
    // 76.5 becomes 76.
    const ParticleColor halfway = EvalColorCurve(keys, 0.5f);
    EXPECT_FLOAT_EQ(halfway.alpha, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(halfway.red, 76.0f / 255.0f);
    EXPECT_FLOAT_EQ(halfway.green, 153.0f / 255.0f);

    // Taken unchanged from one key: exact.
    EXPECT_FLOAT_EQ(EvalColorCurve(keys, 2.0f).red, 0.3f);
    EXPECT_FLOAT_EQ(EvalColorCurve({transparent}, 0.5f).green, 0.6f);
    // Every range blend is quantised, the single pair too.
    EXPECT_FLOAT_EQ(EvalColorRangeCurve(keys, 0.0f, 0.5f).alpha, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(EvalColorRangeCurve(keys, 0.0f, 0.0f).red, 76.0f / 255.0f);
    // A plain event is not.
    ParticleColor fired;
    ASSERT_TRUE(FindColorEvent(keys, 0.0f, 0.1f, fired));
    EXPECT_FLOAT_EQ(fired.red, 0.3f);
}

TEST(VectorCurve, BlendsComponentByComponent)
{
    const std::vector<VectorKey> keys = {{Vector3(0.0f, 10.0f, -4.0f), 0.0f},
                                         {Vector3(2.0f, 20.0f, 4.0f), 2.0f}};
    EXPECT_EQ(EvalVectorCurve(keys, 0.5f), Vector3(0.5f, 12.5f, -2.0f));
}

TEST(KeyDuration, IsTheLargestKeyTime)
{
    // An empty list lasts 0. The keys need not be in time order, and a lone key at -3 gives -3, so
    // the maximum must not start from 0.
    EXPECT_EQ(GetScalarDuration({}), 0.0f);
    EXPECT_EQ(GetScalarDuration({{1.0f, 0.5f}, {1.0f, 4.0f}, {1.0f, 2.0f}}), 4.0f);
    EXPECT_EQ(GetVectorDuration({{Vector3(), -3.0f}}), -3.0f);
}

// The result is an index, and keys at exactly the given time are passed over: time 1 skips both
// keys at 1 and gives 3. The list size, here 4, means that no key is later.
TEST(KeyUpperBound, FindsTheFirstKeyAfterTheTime)
{
    const std::vector<ScalarKey> keys = {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 2.0f}};
    EXPECT_EQ(ScalarKeyUpperBound(keys, -1.0f), 0u);
    EXPECT_EQ(ScalarKeyUpperBound(keys, 0.0f), 1u);
    EXPECT_EQ(ScalarKeyUpperBound(keys, 1.0f), 3u);
    EXPECT_EQ(ScalarKeyUpperBound(keys, 2.0f), 4u);
}

// Two keys take a path of their own: it must give what the search gives.
TEST(PlainCurve, TwoKeysGiveTheEndsOutsideThemAndTheBlendBetween)
{
    // Comparisons with NaN are false, so a search for a later key finds none and ends at the last
    // key. The two-key path has to end there as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<ScalarKey> two = {{10.0f, 1.0f}, {20.0f, 3.0f}};
    // The gap between these keys is 0, so dividing by it must be avoided; the time only decides
    // which end is returned.
    const std::vector<ScalarKey> sameTime = {{10.0f, 1.0f}, {20.0f, 1.0f}};
    const CurveCase cases[] = {CurveCase{"before the first key", two, 0.0f, 10.0f},
                               CurveCase{"at the first key", two, 1.0f, 10.0f},
                               CurveCase{"between them", two, 1.5f, LerpScalar(10.0f, 20.0f, 0.25f)},
                               CurveCase{"at the last key", two, 3.0f, 20.0f},
                               CurveCase{"after the last key", two, 7.0f, 20.0f},
                               CurveCase{"no time at all", two, nan, 20.0f},
                               CurveCase{"keys at one time, before it", sameTime, 0.5f, 10.0f},
                               CurveCase{"keys at one time, at it", sameTime, 1.0f, 20.0f}};
    for (const CurveCase& c : cases)
    {
        EXPECT_EQ(EvalScalarCurve(c.keys, c.t), c.expected) << c.what;
    }
    // Blue is 0.5 in both keys, which is no whole number of 255ths, so a quantised colour cannot
    // pass for the key's own. Time 0.5 of 2 gives the blend 0.25.
    const std::vector<ColorKey> colors = {{{1.0f, 0.0f, 0.5f, 1.0f}, 0.0f}, {{0.0f, 1.0f, 0.5f, 0.0f}, 2.0f}};
    EXPECT_EQ(EvalColorCurve(colors, 0.5f), LerpColorQuantized(colors[0].value, colors[1].value, 0.25f))
        << "a colour between two keys is quantised";
    EXPECT_EQ(EvalColorCurve(colors, 2.0f), colors[1].value) << "a key's own colour is not";
}

// The inline packing of the particle loops and PackColor, bit for bit.
TEST(ParticleColorPacking, PacksEveryValueAsPackColorDoes)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 -1.0f,
                                 1.0f,
                                 1.5f,
                                 0.5f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::nextafter(1.0f, 0.0f)};
    // Each byte step and the next float above it are added, because a cut-off changes its result
    // right at such a step.
    for (int b = 0; b < 256; ++b)
    {
        values.push_back(static_cast<float>(b) / 255.0f);
        values.push_back(std::nextafter(static_cast<float>(b) / 255.0f, 2.0f));
    }
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float a = values[i];
        // The list has 11 + 512 = 523 values, a prime number, so each of these strides visits
        // every value once and each channel meets all of them, in changing company. For i = 0 the
        // indices are 0, 3, 5 and 11.
        const float r = values[(i * 7 + 3) % values.size()];
        const float g = values[(i * 13 + 5) % values.size()];
        const float b = values[(i * 29 + 11) % values.size()];
        ASSERT_EQ(PackParticleColor(a, r, g, b), PackColor(a, r, g, b))
            << a << " " << r << " " << g << " " << b;
    }
}

} // namespace
