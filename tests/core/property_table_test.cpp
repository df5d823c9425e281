/*
 * Checks how the property table turns text into typed values and back. A name starts as plain
 * text; binding it to a member or to getter and setter delegates makes Set convert the text and
 * write to the owner, and makes Get read the live value. Text moves along when a name is bound,
 * rebound or unbound, so the order of those calls decides which value survives. The remaining
 * tests cover the free helpers for parsing, string search and UTF-8 conversion, including their
 * independence from the process locale.
 */
#include "engine/source/core/property_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/comma_locale.h"

namespace
{
// A vector of the kind ParseVector3 fills; core does not see the math types.
struct Vec
{
    float x;
    float y;
    float z;
};

// An owner whose values sit behind getters and setters.
struct Owner
{
    int intValue = 0;
    bool boolValue = false;
    float floatValue = 0.0f;
    std::string text;
    // Goes up in each setter, so a test can tell a binding that wrote nothing from one that wrote
    // the carried value once.
    int setterCalls = 0;

    // A delegate carries one intptr_t, which is used here as the address of the caller's variable.
    // The getter writes its result through it, so the caller must pass the address of an int; the
    // return value of 0 carries no data.
    int GetInt(intptr_t out)
    {
        *reinterpret_cast<int*>(out) = intValue;
        return 0;
    }
    int SetInt(intptr_t in)
    {
        intValue = *reinterpret_cast<const int*>(in);
        ++setterCalls;
        return 0;
    }
    int GetBool(intptr_t out)
    {
        *reinterpret_cast<bool*>(out) = boolValue;
        return 0;
    }
    int SetBool(intptr_t in)
    {
        boolValue = *reinterpret_cast<const bool*>(in);
        ++setterCalls;
        return 0;
    }
    int GetFloat(intptr_t out)
    {
        *reinterpret_cast<float*>(out) = floatValue;
        return 0;
    }
    int SetFloat(intptr_t in)
    {
        floatValue = *reinterpret_cast<const float*>(in);
        ++setterCalls;
        return 0;
    }
    // The address must be that of a live std::string, because the text is assigned to it and not
    // constructed in place.
    int GetText(intptr_t out)
    {
        *reinterpret_cast<std::string*>(out) = text;
        return 0;
    }
    int SetText(intptr_t in)
    {
        text = *reinterpret_cast<const std::string*>(in);
        ++setterCalls;
        return 0;
    }
};

// The owner is passed as a raw pointer and may sit on the stack, so it has to outlive every call
// made through the delegate.
SharedPointer<cDelegate> Method(Owner* owner, int (Owner::*method)(intptr_t))
{
    return MakeDelegate(owner, method);
}

// No case parses to this value, so a float that still holds it was never written.
const float kUntouched = -99.0f;
} // namespace

TEST(PropertyTableTest, IntTextFollowsAtoi)
{
    struct Case
    {
        const char* text;
        int stored;
    };
    // Leading whitespace and a single sign are accepted, then digits up to the first other
    // character. So "3.9" gives 3 and "0x10" gives 0, since reading stops at the dot and at the x,
    // and "+-3" gives 0 because no digit follows the first sign.
    const std::vector<Case> cases = {
        {"12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -7", -7},
        {"\t\n+5", 5},
        {"- 3", 0},
        {"+-3", 0},
        {"3.9", 3},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        // Out of range saturates instead of wrapping.
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    cPropertyTable table;
    int member = -1;
    table.BindInt("value", &member);
    for (const Case& c : cases)
    {
        // The member keeps its value between cases: it holds 12 when "abc" arrives, so the
        // expected 0 shows that bad text writes zero instead of leaving the old value.
        table.Set("value", c.text);
        EXPECT_EQ(member, c.stored) << '"' << c.text << '"';
        EXPECT_EQ(ParseInt(c.text), c.stored) << '"' << c.text << '"';
    }

    struct Written
    {
        int member;
        const char* text;
    };
    for (const Written& w : std::vector<Written>{{0, "0"}, {-42, "-42"}, {2147483647, "2147483647"}})
    {
        // Written directly and not through Set, so Get has to read the member afresh to return the
        // right text.
        member = w.member;
        EXPECT_EQ(table.Get("value"), w.text);
    }
}

TEST(PropertyTableTest, FloatTextFollowsAtof)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* text;
        float stored;
    };
    // The longest valid prefix counts. "1e" and "2e+" have no exponent digits and fall back to 1
    // and 2, "1,5" ends at the comma, and "0x1p3" is hexadecimal 1 times 2 to the power 3, which
    // is 8. "1e40" fits a double but not a float, so it becomes infinity.
    const std::vector<Case> cases = {
        {"0.3", 0.3f},       {"0.5", 0.5f},  {"  -1.5e2x", -150.0f}, {"+.25", 0.25f},  {"7.", 7.0f},
        {"1e", 1.0f},        {"2e+", 2.0f},  {"abc", 0.0f},          {"", 0.0f},       {"-", 0.0f},
        {"+-1", 0.0f},       {"1,5", 1.0f},  {"0x1p3", 8.0f},        {"0x", 0.0f},     {"inf", inf},
        {"-Infinity", -inf}, {"1e400", inf}, {"-1e400", -inf},       {"1e-400", 0.0f}, {"1e40", inf},
    };
    cPropertyTable table;
    float member = kUntouched;
    table.BindFloat("value", &member);
    for (const Case& c : cases)
    {
        table.Set("value", c.text);
        EXPECT_EQ(member, c.stored) << '"' << c.text << '"';
        EXPECT_EQ(StringToFloat(c.text), c.stored) << '"' << c.text << '"';
    }
    // NaN is unequal to itself, so it cannot go through the EXPECT_EQ of the table above.
    table.Set("value", "nan");
    EXPECT_TRUE(std::isnan(member));
    // Fails if the value passes through a float on the way, because 0.1f widened to double differs
    // from 0.1.
    EXPECT_EQ(ParseDouble("0.1"), 0.1);

    struct Written
    {
        float member;
        const char* text;
    };
    // Floats are written with six decimals, so small values lose their digits: 1e-7 reads back as
    // "0.000000".
    for (const Written& w : std::vector<Written>{{0.5f, "0.500000"},
                                                 {1.0f, "1.000000"},
                                                 {-2.25f, "-2.250000"},
                                                 {0.0f, "0.000000"},
                                                 {1e-7f, "0.000000"}})
    {
        member = w.member;
        EXPECT_EQ(table.Get("value"), w.text);
    }
}

TEST(PropertyTableTest, BoolTextIsExactlyOneOrTrue)
{
    struct Case
    {
        const char* text;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"1", true},   {"true", true}, {"True", false},  {"TRUE", false}, {"yes", false},
        {" 1", false}, {"1 ", false},  {"true ", false}, {"0", false},    {"false", false},
        {"", false},   {"11", false},  {"t", false},
    };
    cPropertyTable table;
    bool member = false;
    table.BindBool("flag", &member);
    for (const Case& c : cases)
    {
        // Starts from the opposite value, so a Set that stored nothing would fail the case.
        member = !c.stored;
        table.Set("flag", c.text);
        EXPECT_EQ(member, c.stored) << '"' << c.text << '"';
        EXPECT_EQ(IsTrueString(c.text), c.stored) << '"' << c.text << '"';
        bool out = !c.stored;
        EXPECT_EQ(StringToBool(c.text, out), c.stored);
        EXPECT_EQ(out, c.stored);
    }
    // The length of 2 puts a null byte after the "1". A comparison that stopped at the null would
    // accept this text, so the whole length has to count.
    EXPECT_FALSE(IsTrueString(std::string("1\0", 2)));

    member = true;
    EXPECT_EQ(table.Get("flag"), "true");
    member = false;
    EXPECT_EQ(table.Get("flag"), "false");
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
}

TEST(PropertyText, ColoursAreHexadecimalAndBadTextIsZero)
{
    struct Case
    {
        const char* text;
        uint32_t stored;
    };
    // The "0x" prefix is optional and digits are read up to the first non-hexadecimal character:
    // "12zz" gives 0x12, while "red" fails on its first letter and gives 0. Eight digits fill all
    // 32 bits, so the result must be unsigned.
    const Case cases[] = {
        {"ff00ff00", 0xFF00FF00u},
        {"0x80112233", 0x80112233u},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"12zz", 0x12u},
        {"red", 0u},
        {"", 0u},
        {"0x", 0u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseHexColor(c.text), c.stored) << '"' << c.text << '"';
    }
}

TEST(PropertyTableTest, TextStoredBeforeTheBindingWins)
{
    // Set then bind, bind then set, bind only: per typed kind.
    struct Case
    {
        const char* order;
        bool setBefore;
        bool setAfter;
    };
    const std::vector<Case> orders = {
        {"set then bind", true, false}, {"bind then set", false, true}, {"bind only", false, false}};
    for (const Case& c : orders)
    {
        // A fresh table for each order, since text or bindings left from the round before would
        // change the outcome.
        cPropertyTable table;
        float floatMember = 0.75f;
        int intMember = 4;
        bool boolMember = false;
        if (c.setBefore)
        {
            table.Set("f", "0.3");
            table.Set("i", "12");
            table.Set("b", "true");
        }
        table.BindFloat("f", &floatMember);
        table.BindInt("i", &intMember);
        table.BindBool("b", &boolMember);
        if (c.setAfter)
        {
            table.Set("f", "0.3");
            table.Set("i", "12");
            table.Set("b", "true");
        }
        bool set = c.setBefore || c.setAfter;
        EXPECT_EQ(floatMember, set ? 0.3f : 0.75f) << c.order;
        EXPECT_EQ(intMember, set ? 12 : 4) << c.order;
        EXPECT_EQ(boolMember, set) << c.order;
        // The text comes from the member and not from what was set: "0.3" reads back as
        // "0.300000". With a binding alone, the member's own 0.75 survives and is what Get
        // returns.
        EXPECT_EQ(table.Get("f"), set ? "0.300000" : "0.750000") << c.order;
    }

    // The carried text goes through the new accessor's conversion.
    cPropertyTable table;
    table.Set("i", "  8 apples");
    int member = 0;
    table.BindInt("i", &member);
    EXPECT_EQ(member, 8);
    EXPECT_EQ(table.Get("i"), "8");
}

TEST(PropertyTableTest, RebindingCarriesTheCurrentValue)
{
    cPropertyTable table;
    int first = 5;
    float second = 0.0f;
    table.BindInt("n", &first);
    // The new binding receives the value as text, so an int 5 can move to a float member and
    // arrive as 5.0.
    table.BindFloat("n", &second);
    EXPECT_EQ(second, 5.0f);

    // From a member to delegates and back: the setter sees the value.
    Owner owner;
    table.BindIntDelegates("n", Method(&owner, &Owner::GetInt), Method(&owner, &Owner::SetInt));
    EXPECT_EQ(owner.intValue, 5);
    EXPECT_EQ(owner.setterCalls, 1);
    // Changed without the table knowing, so third can become 9 only if rebinding reads through the
    // old getter. The previous owner must therefore still be alive when a name is bound again.
    owner.intValue = 9;
    int third = 0;
    table.BindInt("n", &third);
    EXPECT_EQ(third, 9);
    // The first member lost its binding two steps ago. Set must reach the newest binding alone, so
    // 77 stays while third becomes 3.
    first = 77;
    table.Set("n", "3");
    EXPECT_EQ(first, 77);
    EXPECT_EQ(third, 3);
}

TEST(PropertyTableTest, UnknownNamesHoldPlainText)
{
    cPropertyTable table;
    EXPECT_EQ(table.Get("missing"), "");
    // Reading an unknown name gives "" and must not add an entry for it.
    EXPECT_EQ(table.Find("missing"), nullptr);

    table.Set("name", "  some text ");
    EXPECT_EQ(table.Get("name"), "  some text ");
    table.Set("name", "");
    EXPECT_EQ(table.Get("name"), "");
    // An entry holding empty text still exists. Get cannot tell it from an unknown name, but Find
    // can.
    ASSERT_NE(table.Find("name"), nullptr);

    // Names are compared byte by byte, case-sensitively.
    table.Set("Name", "other");
    EXPECT_EQ(table.Get("name"), "");
    EXPECT_EQ(table.Get("Name"), "other");
    EXPECT_EQ(table.Get("name "), "");
    EXPECT_EQ(table.Find("name "), nullptr);
}

TEST(PropertyTableTest, DelegatePropertiesCallGetterAndSetter)
{
    Owner owner;
    cPropertyTable table;
    table.BindIntDelegates("i", Method(&owner, &Owner::GetInt), Method(&owner, &Owner::SetInt));
    table.BindBoolDelegates("b", Method(&owner, &Owner::GetBool), Method(&owner, &Owner::SetBool));
    table.BindFloatDelegates("f", Method(&owner, &Owner::GetFloat), Method(&owner, &Owner::SetFloat));
    table.BindStringDelegates("s", Method(&owner, &Owner::GetText), Method(&owner, &Owner::SetText));
    EXPECT_EQ(owner.setterCalls, 0) << "binding with nothing set writes nothing";

    table.Set("i", "12abc");
    table.Set("b", "true");
    table.Set("f", "0.5");
    table.Set("s", "hello");
    EXPECT_EQ(owner.intValue, 12);
    EXPECT_TRUE(owner.boolValue);
    EXPECT_EQ(owner.floatValue, 0.5f);
    EXPECT_EQ(owner.text, "hello");

    // Values are changed behind the table, so the reads below match only if Get calls the getters
    // and does not return the text last set.
    owner.intValue = -3;
    owner.boolValue = false;
    owner.floatValue = 2.0f;
    owner.text = "live";
    EXPECT_EQ(table.Get("i"), "-3");
    EXPECT_EQ(table.Get("b"), "false");
    EXPECT_EQ(table.Get("f"), "2.000000");
    EXPECT_EQ(table.Get("s"), "live");

    table.Set("b", "True");
    EXPECT_FALSE(owner.boolValue);
}

TEST(PropertyTableTest, WriteOnlyDelegateProperties)
{
    // A string property without a getter returns what the cache held: the
    // text carried in at binding, or "" when there was none.
    {
        Owner owner;
        cPropertyTable table;
        // An empty SharedPointer in the getter or setter position means that side is absent.
        table.BindStringDelegates("s", SharedPointer<cDelegate>(), Method(&owner, &Owner::SetText));
        table.Set("s", "abc");
        EXPECT_EQ(owner.text, "abc");
        EXPECT_EQ(table.Get("s"), "");

        table.Set("carried", "from the file");
        table.BindStringDelegates("carried", SharedPointer<cDelegate>(), Method(&owner, &Owner::SetText));
        EXPECT_EQ(owner.text, "from the file");
        // Set hands "later" to the setter but leaves the cached text alone, which is why the read
        // below still gives the text from before the binding.
        table.Set("carried", "later");
        EXPECT_EQ(owner.text, "later");
        EXPECT_EQ(table.Get("carried"), "from the file");
    }
    // The typed kinds without a getter read as the text of a zero value.
    {
        Owner owner;
        cPropertyTable table;
        table.BindIntDelegates("i", SharedPointer<cDelegate>(), Method(&owner, &Owner::SetInt));
        table.BindBoolDelegates("b", SharedPointer<cDelegate>(), Method(&owner, &Owner::SetBool));
        table.BindFloatDelegates("f", SharedPointer<cDelegate>(), Method(&owner, &Owner::SetFloat));
        table.Set("i", "7");
        table.Set("b", "1");
        table.Set("f", "1.5");
        EXPECT_EQ(owner.intValue, 7);
        EXPECT_TRUE(owner.boolValue);
        EXPECT_EQ(owner.floatValue, 1.5f);
        EXPECT_EQ(table.Get("i"), "0");
        EXPECT_EQ(table.Get("b"), "false");
        EXPECT_EQ(table.Get("f"), "0.000000");
    }
    // Without a setter, writes are dropped and reads still work.
    {
        Owner owner;
        owner.intValue = 4;
        cPropertyTable table;
        table.BindIntDelegates("i", Method(&owner, &Owner::GetInt), SharedPointer<cDelegate>());
        table.Set("i", "9");
        EXPECT_EQ(owner.intValue, 4);
        EXPECT_EQ(table.Get("i"), "4");
    }
}

TEST(PropertyTableTest, UnbindKeepsTheLastTextAndLetsTheOwnerGo)
{
    cPropertyTable table;
    // Held by pointer so that it can be destroyed while the table lives on.
    auto owner = std::make_unique<Owner>();
    float member = 0.0f;
    table.BindFloat("volume", &member);
    table.BindStringDelegates("title", Method(owner.get(), &Owner::GetText),
                              Method(owner.get(), &Owner::SetText));
    table.Set("volume", "0.25");
    table.Set("title", "Main");

    SharedPointer<cDelegate> getter = Method(owner.get(), &Owner::GetInt);
    table.BindIntDelegates("count", getter, SharedPointer<cDelegate>());
    owner->intValue = 6;
    // One reference is the local variable and the other is held by the table's accessor. The drop
    // to 1 after Unbind shows that the table let go.
    EXPECT_EQ(getter.UseCount(), 2);

    table.Unbind("volume");
    table.Unbind("title");
    // The 6 was written straight into the owner and never set through the table, so Unbind itself
    // has to fetch it with the getter. That is why unbinding comes before the owner is destroyed.
    table.Unbind("count");
    EXPECT_EQ(getter.UseCount(), 1) << "the accessor and its delegate are gone";
    // From here the owner is gone and the member holds 9, so the reads below can be answered only
    // from the kept text.
    owner.reset();
    member = 9.0f;

    EXPECT_EQ(table.Get("volume"), "0.250000");
    EXPECT_EQ(table.Get("title"), "Main");
    EXPECT_EQ(table.Get("count"), "6");
    // An unbound name stores text as given, so this reads back as "0.5" and not in the six-decimal
    // form.
    table.Set("volume", "0.5");
    EXPECT_EQ(member, 9.0f);
    EXPECT_EQ(table.Get("volume"), "0.5");

    // Unknown names are not added; a later binding takes the kept text.
    table.Unbind("never");
    EXPECT_EQ(table.Find("never"), nullptr);
    float again = 0.0f;
    table.BindFloat("volume", &again);
    EXPECT_EQ(again, 0.5f);
}

TEST(PropertyTableTest, CopiedEntrySharesTheAccessor)
{
    cPropertyTable table;
    int member = 3;
    table.BindInt("n", &member);
    EXPECT_EQ(table.Get("n"), "3");
    PropertyValue copy = *table.Find("n");
    EXPECT_EQ(copy.text, "3");
    EXPECT_EQ(copy.accessor.Get(), table.Find("n")->accessor.Get());
    // The copy has its own text but the same accessor, so writing through it changes the member
    // that the table's entry is bound to.
    copy.SetText("11");
    EXPECT_EQ(member, 11);
}

TEST(PropertyTableTest, ParseVector3ReadsThreeFloats)
{
    struct Case
    {
        const char* text;
        Vec expected;
    };
    const float u = kUntouched;
    // Components are read in order and reading stops at the first that fails, leaving it and the
    // later ones untouched. Whitespace is skipped but commas are not, so "1,2,3" fills x alone. No
    // separator is needed where a number ends by itself: "1.5.25 3" splits into 1.5, .25 and 3.
    const std::vector<Case> cases = {
        {"1 2 3", {1, 2, 3}}, {"1.5 -2 3e1", {1.5f, -2, 30}}, {"  4\t5\n6 trailing", {4, 5, 6}},
        {"7 8", {7, 8, u}},   {"1,2,3", {1, u, u}},           {"1.5.25 3", {1.5f, 0.25f, 3}},
        {"", {u, u, u}},      {"x 1 2", {u, u, u}},           {"1 x 2", {1, u, u}},
        {"123", {123, u, u}},
    };
    for (const Case& c : cases)
    {
        Vec v = {u, u, u};
        ParseVector3(c.text, v);
        EXPECT_EQ(v.x, c.expected.x) << '"' << c.text << '"';
        EXPECT_EQ(v.y, c.expected.y) << '"' << c.text << '"';
        EXPECT_EQ(v.z, c.expected.z) << '"' << c.text << '"';
    }
}

TEST(PropertyTableTest, FindStringComparesWholeStrings)
{
    // "video.width" appears at positions 1 and 4 and the search must return the first. The name
    // with an embedded null is three characters long, so searching for "a" must not match it.
    const std::vector<std::string> names = {"video.x", "video.width", "", std::string("a\0b", 3),
                                            "video.width"};
    struct Case
    {
        std::string text;
        std::ptrdiff_t position;
    };
    // Position 5 is the end iterator of the five names and means not found.
    const std::vector<Case> cases = {
        {"video.x", 0}, {"video.width", 1}, {"", 2},         {std::string("a\0b", 3), 3},
        {"a", 5},       {"video.", 5},      {"video.xx", 5}, {"VIDEO.X", 5},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindString(names.begin(), names.end(), c.text) - names.begin(), c.position) << c.text;
    }
    const char* const raw[] = {"on", "off"};
    EXPECT_EQ(FindString(std::begin(raw), std::end(raw), "off"), raw + 1);
    // "o" starts both entries, but a prefix is no match, so the search runs to the end.
    EXPECT_EQ(FindString(std::begin(raw), std::end(raw), "o"), std::end(raw));
    // An empty range returns its own end, which here equals names.begin().
    EXPECT_EQ(FindString(names.begin(), names.begin(), "video.x"), names.begin());
}

TEST(PropertyTableTest, WideToUtf8)
{
    EXPECT_EQ(WideToUtf8(u""), "");
    EXPECT_EQ(WideToUtf8(u"abc"), "abc");
    // One code unit can become one, two or three bytes: U+00E9 turns into c3 a9 and U+20AC into e2
    // 82 ac.
    EXPECT_EQ(WideToUtf8(u"A\u00e9\u20ac"), "A\xc3\xa9\xe2\x82\xac");
}

// Numbers keep "." as the decimal point even when the process has switched
// to a locale with a decimal comma. The locale is built for the test; where
// the tools for that are missing the test is skipped.
TEST(PropertyTableTest, NumbersIgnoreTheLocale)
{
    const CommaLocale comma;
    if (!comma.Active())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be built here";
    }

    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    // A parser that followed the locale would take the comma as the decimal point and return 1.5.
    EXPECT_EQ(StringToFloat("1,5"), 1.0f);
    Vec v = {0, 0, 0};
    ParseVector3("1.5 2.5 3.5", v);
    // With a decimal comma in force, the first number would end at its dot and y would pick up
    // something other than 2.5.
    EXPECT_EQ(v.y, 2.5f);
    cPropertyTable table;
    float member = 0.0f;
    table.BindFloat("f", &member);
    table.Set("f", "0.25");
    EXPECT_EQ(member, 0.25f);
    // Writing is checked as well as reading, since locale-aware formatting would produce
    // "0,250000".
    EXPECT_EQ(table.Get("f"), "0.250000");
}
