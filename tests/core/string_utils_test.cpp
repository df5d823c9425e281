/*
 * Pins down the exact results of the string helpers: UTF-8 to 16-bit text and back, number
 * formatting, bounded formatting, trimming and replacing. Most tests walk a table of inputs and
 * expected results, and the decoder is also called directly on cut sequences. Helpers that write
 * into a caller's string are mostly handed one that already holds text, so a helper that appended
 * instead of replacing would fail. Each test builds its own data, so they can run in any order.
 */
#include "engine/source/core/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The texts are string objects rather than plain pointers because some rows contain zero bytes,
// which only an explicit length can carry into the conversion.
struct DecodeCase
{
    const char* name;
    std::string utf8;
    std::u16string wide;
};

TEST(Utf8ToWide, DecodesTheTable)
{
    // Literals are split where a hex escape is followed by a letter such as b, which would
    // otherwise be read as another hex digit. In the unchecked row, C3 gives 3 and 41 gives its
    // low six bits, 1, so the result is 3 * 64 + 1 = C1.
    const std::vector<DecodeCase> cases = {
        {"empty", "", u""},
        {"ascii", "Tree 42", u"Tree 42"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"mixed", "a\xC3\xA9z\xE2\x82\xAC", u"a\u00E9z\u20AC"},
        {"highest two and three byte", "\xDF\xBF\xEF\xBF\xBF", u"\u07FF\uFFFF"},
        {"stray continuation in the middle",
         "a\xA9"
         "b",
         u"a\uFFFDb"},
        {"one replacement per stray byte", "\x80\xBF", u"\uFFFD\uFFFD"},
        {"impossible leads", "\xFE\xFF", u"\uFFFD\uFFFD"},
        {"four bytes give one replacement", "\xF0\x9F\x98\x80!", u"\uFFFD!"},
        {"cut two-byte sequence", "ab\xC3", u"ab\uFFFD"},
        {"cut three-byte sequence", "x\xE2\x82", u"x\uFFFD"},
        {"cut four-byte sequence", "x\xF0\x9F", u"x\uFFFD"},
        {"lone high surrogate", "\xED\xA0\x80", std::u16string(1, char16_t(0xD800))},
        {"lone low surrogate",
         "\xED\xBF\xBF"
         "a",
         std::u16string{char16_t(0xDFFF), u'a'}},
        {"ends at the first zero byte", std::string("ab\0cd", 5), u"ab"},
        {"sequence cut by a zero byte", std::string("\xC3\0\xA9", 3), u"\uFFFD"},
        // Continuation bytes are not checked: C3 41 is one character.
        {"unchecked continuation",
         "\xC3"
         "A",
         std::u16string(1, char16_t(0xC1))},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(Utf8ToWide(testCase.utf8), testCase.wide) << testCase.name;
        std::u16string into = u"previous content";
        Utf8ToWideInto(testCase.utf8, into);
        EXPECT_EQ(into, testCase.wide) << testCase.name;
    }
}

TEST(Utf8Decode, NeverReadsPastTheEnd)
{
    // Exactly sized heap copies, so the address sanitizer sees any overread.
    const std::vector<std::string> cutTexts = {"\xC3", "\xE2", "\xE2\x82", "\xF0\x9F\x98", "\xFC\x80"};
    // Each text is one unfinished sequence, so the decoder must consume just the bytes that are
    // there: E2 82 answers 2 and one replacement character, though its lead byte announces three.
    for (const auto& text : cutTexts)
    {
        auto bytes = std::make_unique<char[]>(text.size());
        std::memcpy(bytes.get(), text.data(), text.size());
        char16_t codeUnit = 0;
        EXPECT_EQ(Utf8Decode(bytes.get(), bytes.get() + text.size(), codeUnit),
                  static_cast<int>(text.size()));
        EXPECT_EQ(codeUnit, kReplacementCharacter);
        EXPECT_EQ(Utf8ToWide(std::string_view(bytes.get(), text.size())), u"\uFFFD");
    }

    // An empty range answers 0, meaning nothing was consumed. The zero-terminated form differs: it
    // answers 1 for an empty text, because it reads the terminator as a character.
    char16_t codeUnit = 0;
    const char empty = 'x';
    EXPECT_EQ(Utf8Decode(&empty, &empty, codeUnit), 0);
}

TEST(Utf8Decode, ZeroTerminatedFormStopsAtTheTerminator)
{
    struct Case
    {
        const char* text;
        int length;
        char16_t codeUnit;
    };
    // A cut sequence stops in front of the terminator, so E2 82 answers 2 and not 3. A caller that
    // advances by the answer then still lands on the terminator instead of stepping over it.
    const Case cases[] = {
        {"A", 1, u'A'},
        {"\xC3\xA9", 2, 0x00E9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xE2\x82", 2, kReplacementCharacter},
        {"\xC3", 1, kReplacementCharacter},
        {"\xA9", 1, kReplacementCharacter},
        {"", 1, 0},
    };
    for (const auto& testCase : cases)
    {
        const std::string exact(testCase.text);
        auto bytes = std::make_unique<char[]>(exact.size() + 1);
        std::memcpy(bytes.get(), exact.c_str(), exact.size() + 1);
        // Starts at a value no row expects, so the 0 of the empty text has to be written by the
        // decoder.
        char16_t codeUnit = 1;
        EXPECT_EQ(Utf8Decode(bytes.get(), codeUnit), testCase.length) << exact;
        EXPECT_EQ(codeUnit, testCase.codeUnit) << exact;
    }
}

TEST(WideToUtf8, EncodesTheTable)
{
    // The rows sit on both sides of each length change: 7F and 80, 7FF and 800. Surrogates are not
    // joined into a four-byte sequence; each half becomes three bytes of its own, so D83D gives ED
    // A0 BD.
    const std::vector<std::pair<std::u16string, std::string>> cases = {
        {u"", ""},
        {u"A", "A"},
        {u"\u007F", "\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, "\xED\xA0\xBD\xED\xB8\x80"},
    };
    for (const auto& [wide, utf8] : cases)
    {
        std::string into = "previous content";
        WideToUtf8Into(wide, into);
        EXPECT_EQ(into, utf8);
    }
}

TEST(WideToUtf8, EveryCodeUnitRoundTrips)
{
    std::u16string all;
    // Starts at 1 because decoding ends at the first zero. The counter is an int since a 16-bit
    // one would wrap from FFFF to 0 and loop forever. Lone surrogates are included and must
    // survive too.
    for (int c = 1; c <= 0xFFFF; ++c)
        all.push_back(static_cast<char16_t>(c));
    std::string utf8;
    WideToUtf8Into(all, utf8);
    EXPECT_EQ(Utf8ToWide(utf8), all);
}

TEST(IntToString, FormatsLikePercentI)
{
    // INT_MIN is the row that catches negating the value first: 2147483648 does not fit in an int.
    const std::vector<std::pair<int, std::string>> cases = {
        {-42, "-42"},
        {0, "0"},
        {7, "7"},
        {1000000, "1000000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(IntToString(value), text);
        std::string into = "previous";
        FormatInt(value, into);
        EXPECT_EQ(into, text);
    }
}

TEST(FloatToString, FormatsLikePercentF)
{
    // Negative zero compares equal to zero, so only the text shows whether its sign was kept.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.5f, "0.500000"},
        {1.0f, "1.000000"},
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {-2.25f, "-2.250000"},
        {1e-7f, "0.000000"},
        {0.1f, "0.100000"},
        {16777216.0f, "16777216.000000"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases)
    {
        std::string into = "previous";
        FloatToString(value, into);
        EXPECT_EQ(into, text);
    }

    // The rounding of the sixth decimal matches the C library's "%f".
    const float others[] = {0.0000005f,
                            2.0000005f,
                            123456.789f,
                            3.14159265f,
                            -1e10f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    // The float nearest to 2.0000005 is about 2.00000048, so the sixth decimal rounds down to
    // 2.000000. Rounding has to work from the stored value, not from the decimal that was typed.
    for (float value : others)
    {
        // The largest float prints 39 digits, a point and six decimals, 46 characters, so 128
        // bytes hold every value here.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
        std::string into;
        FloatToString(value, into);
        EXPECT_EQ(into, expected);
    }
}

TEST(FormatString, FormatsIntoTwoHundredFiftySixBytes)
{
    char buffer[kFormatBufferSize];
    EXPECT_EQ(FormatString(buffer, "%i", -5), 2);
    EXPECT_STREQ(buffer, "-5");
    EXPECT_EQ(FormatString(buffer, "%u", 4000000000u), 10);
    EXPECT_STREQ(buffer, "4000000000");
    EXPECT_EQ(FormatString(buffer, "%f %f %f", 1.0, -0.5, 2.25), 27);
    EXPECT_STREQ(buffer, "1.000000 -0.500000 2.250000");

    // Too long for the buffer: cut, terminated, never written past it.
    const std::string longText(400, 'x');
    // The answer is the length actually stored, 255 characters plus the terminator in 256 bytes,
    // whereas snprintf would answer 400.
    EXPECT_EQ(FormatString(buffer, "%s", longText.c_str()), 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
}

TEST(TrimString, RemovesControlBytesAndSpacesAtBothEnds)
{
    // Bytes from 80 up must stay, so they have to be compared as unsigned; as signed chars they
    // are negative and would count as below a space. Hex 21 is the first value kept, and zero
    // bytes are trimmed like other control bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\t\n  hello world \r\n", "hello world"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {" \xC3\xA9 ", "\xC3\xA9"},
        {"\x80"
         "x"
         "\x80",
         "\x80"
         "x"
         "\x80"},
        {"   ", ""},
        {"", ""},
        {std::string("\0a\0", 3), "a"},
        {"\x1F"
         "a b"
         "\x01",
         "a b"},
        {"\x21!", "\x21!"},
    };
    for (const auto& [text, trimmed] : cases)
    {
        std::string value = text;
        TrimString(value);
        EXPECT_EQ(value, trimmed);
    }
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning)
{
    struct Case
    {
        std::string text;
        std::string search;
        std::string replacement;
        std::string expected;
    };
    // The search resumes behind each match: "aaa" matches at 0, leaving one "a", hence "ba". Were
    // inserted text searched again, replacing "x" by "xx" would not end. An empty search text
    // changes nothing.
    const std::vector<Case> cases = {
        {"a&b&c&", "&", "&amp;", "a&amp;b&amp;c&amp;"},
        {"aaa", "aa", "b", "ba"},
        {"xx", "x", "xx", "xxxx"},
        {"a--b--", "--", "", "ab"},
        {"nothing here", "zz", "y", "nothing here"},
        {"unchanged", "", "y", "unchanged"},
        {"", "a", "b", ""},
        {"%1 of %1", "%1", "3", "3 of 3"},
    };
    for (const auto& testCase : cases)
    {
        // Replacing works in place, so it gets a copy and the failure message can still show the
        // original text.
        std::string text = testCase.text;
        ReplaceAll(text, testCase.search, testCase.replacement);
        EXPECT_EQ(text, testCase.expected) << testCase.text << " / " << testCase.search;
    }
}

} // namespace
