// Display order of right-to-left letters mixed into left-to-right text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/source/directx/text/right_to_left.h"

namespace
{

struct ReorderCase
{
    const char* name;
    std::u16string text;
    std::u16string shown;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ReorderCase& test, std::ostream* out)
{
    *out << test.name;
}

// Alef, bet, gimel; and two presentation forms at the ends of their range.
constexpr char16_t kAlef = 0x05D0;
constexpr char16_t kBet = 0x05D1;
constexpr char16_t kGimel = 0x05D2;
constexpr char16_t kYodHiriq = 0xFB1D;
constexpr char16_t kLastForm = 0xFB40;

class ReorderCases : public ::testing::TestWithParam<ReorderCase>
{
};

const ReorderCase kReorderCases[] = {
    // The blank after the letters travels with their run.
    {"latin_then_hebrew_blank_latin", u"ab" + std::u16string{kAlef, kBet} + u" c",
     u"ab " + std::u16string{kBet, kAlef} + u"c"},
    {"latin_only_is_unchanged", u"hello world", u"hello world"},
    {"hebrew_only_is_reversed", std::u16string{kAlef, kBet, kGimel}, std::u16string{kGimel, kBet, kAlef}},
    {"blanks_inside_a_run_are_reversed_with_it", std::u16string{kAlef, u' ', kBet},
     std::u16string{kBet, u' ', kAlef}},
    // Before any right-to-left letter the direction is left-to-right.
    {"leading_blanks_keep_their_place", u"  " + std::u16string{kAlef, kBet},
     u"  " + std::u16string{kBet, kAlef}},
    {"two_runs_each_reversed_in_place", std::u16string{kAlef, kBet} + u"1" + std::u16string{kGimel, kAlef},
     std::u16string{kBet, kAlef} + u"1" + std::u16string{kAlef, kGimel}},
    {"presentation_forms_count", std::u16string{kYodHiriq, kLastForm, u'x'},
     std::u16string{kLastForm, kYodHiriq, u'x'}},
    {"just_outside_the_ranges_is_left_to_right", std::u16string{0x058F, 0x0600, 0xFB1C, 0xFB41},
     std::u16string{0x058F, 0x0600, 0xFB1C, 0xFB41}},
    {"empty", u"", u""},
};

TEST_P(ReorderCases, RunsOfRightToLeftLettersAreReversed)
{
    EXPECT_EQ(ReorderRightToLeft(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(RightToLeft, ReorderCases, ::testing::ValuesIn(kReorderCases),
                         [](const ::testing::TestParamInfo<ReorderCase>& param)
                         { return std::string(param.param.name); });

} // namespace
