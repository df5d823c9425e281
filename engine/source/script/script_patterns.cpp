/*
 * Runs Lua's find, match, gmatch and gsub on a backtracking matcher that keeps looking for a stop.
 * The entry functions read their arguments from the Lua stack or upvalues, fill a MatchState and
 * call Match at one source position after another. Match returns the end of the match or null;
 * MatchItems walks the pattern and goes back through Match when the rest has to be tried in
 * several ways. Captures stay in the MatchState until they are pushed as results, so level is
 * cleared before each attempt, while steps runs on across attempts.
 */
#include "engine/source/script/script_patterns.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include <lua.hpp>

#include "engine/source/script/script_interface.h"

// Lua errors leave these frames by a long jump: nothing here has a
// destructor.

namespace
{

constexpr char kEscape = '%';
// A pattern without these characters is searched by find as plain text, without the matcher.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Both marks are stored in a capture's length, where real lengths are zero or more, so they must
// stay negative and distinct.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Nested calls of the matcher; each pattern item may add one.
constexpr int kMaxDepth = 200;
// Matcher steps between two looks for a stop.
constexpr size_t kStepsPerStopLook = 4096;
// Bytes compared or copied for one step, and the most in one go between two
// steps: a long needle, capture or replacement is work of its length.
constexpr size_t kBytesPerStep = 16;
// A full block costs 1 + 4096 / 16 = 257 steps, so 16 full blocks in a row (4112 steps) are enough
// to bring a look for a stop.
constexpr size_t kBytesPerBlock = 4096;

// The state of one call from Lua. The pointers lead into Lua's own strings, so those strings must
// stay on the stack or in upvalues while it is in use. The ends come from lengths, which lets a
// zero byte in source or pattern count as an ordinary character.
struct MatchState
{
    const char* sourceStart;
    const char* sourceEnd;
    const char* patternEnd;
    lua_State* state;
    // Captures opened so far, closed or not; entries at this index and above hold nothing valid.
    int level;
    int depth;
    // Steps since the last look for a stop.
    size_t steps;
    struct
    {
        const char* start;
        ptrdiff_t length;
    } capture[kMaxCaptures];
};

// Plain char may be signed: the byte 0xE9 would become -23, outside what the <cctype> functions
// accept and wrong for comparing ranges.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

void Step(MatchState& match, size_t steps = 1)
{
    match.steps += steps;
    if (match.steps >= kStepsPerStopLook)
    {
        match.steps = 0;
        cScriptInterface::StopPoint(match.state);
    }
}

// Whether the bytes are alike, block by block with their steps.
bool SameBytes(MatchState& match, const char* a, const char* b, size_t length)
{
    for (size_t done = 0; done < length;)
    {
        // 10000 bytes go as 4096, 4096 and 1808. The steps are counted before each block is
        // compared, so a stop can come in between.
        const size_t block = length - done < kBytesPerBlock ? length - done : kBytesPerBlock;
        Step(match, 1 + block / kBytesPerStep);
        if (std::memcmp(a + done, b + done, block) != 0)
        {
            return false;
        }
        done += block;
    }
    return true;
}

// Adds the bytes to the buffer, block by block with their steps.
void AddBytes(MatchState& match, luaL_Buffer& buffer, const char* s, size_t length)
{
    for (size_t done = 0; done < length;)
    {
        const size_t block = length - done < kBytesPerBlock ? length - done : kBytesPerBlock;
        Step(match, 1 + block / kBytesPerStep);
        luaL_addlstring(&buffer, s + done, block);
        done += block;
    }
}

// Takes the digit's character code: '1' becomes index 0, and '0' becomes -1 and is refused. A
// capture that is still open is refused too, as in "(a%1)".
int CheckCapture(MatchState& match, int index)
{
    index -= '1';
    if (index < 0 || index >= match.level || match.capture[index].length == kCaptureUnfinished)
    {
        return luaL_error(match.state, "invalid capture index");
    }
    return index;
}

// Searches from the newest capture down so that ")" closes the innermost open one. In "((a)b)" the
// first ")" closes index 1; the second passes over it and closes index 0.
int CaptureToClose(MatchState& match)
{
    int level = match.level - 1;
    for (; level >= 0; --level)
    {
        if (match.capture[level].length == kCaptureUnfinished)
        {
            return level;
        }
    }
    return luaL_error(match.state, "invalid pattern capture");
}

// Returns the place just past one single-character item, quantifier not included: 1 further for
// "a", 2 for "%d", 5 for "[a-z]". The caller must have checked that p is before patternEnd.
// Malformed sets raise an error here, before the matching functions read them.
const char* ClassEnd(MatchState& match, const char* p)
{
    const char c = *p++;
    if (c == kEscape)
    {
        if (p >= match.patternEnd)
        {
            luaL_error(match.state, "malformed pattern (ends with '%%')");
        }
        return p + 1;
    }
    if (c == '[')
    {
        if (p < match.patternEnd && *p == '^')
        {
            ++p;
        }
        // The first character of a set is taken as it is, even "]".
        do
        {
            if (p >= match.patternEnd)
            {
                luaL_error(match.state, "malformed pattern (missing ']')");
            }
            // An escaped character is passed over, so "[%]]" is one complete set. If the pattern
            // runs out, the loop condition sends control round again to raise the error above.
            if (*(p++) == kEscape && p < match.patternEnd)
            {
                ++p;
            }
        } while (p >= match.patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

// The lower-case letter picks the test and an upper-case one turns the result round: "%D" on '5'
// finds a digit and so gives false. Any other character after "%" stands for itself, which is how
// "%." matches a dot. c must be a byte value from 0 to 255.
bool MatchClass(int c, int classLetter)
{
    bool result = false;
    switch (std::tolower(classLetter))
    {
    case 'a':
        result = std::isalpha(c) != 0;
        break;
    case 'c':
        result = std::iscntrl(c) != 0;
        break;
    case 'd':
        result = std::isdigit(c) != 0;
        break;
    case 'l':
        result = std::islower(c) != 0;
        break;
    case 'p':
        result = std::ispunct(c) != 0;
        break;
    case 's':
        result = std::isspace(c) != 0;
        break;
    case 'u':
        result = std::isupper(c) != 0;
        break;
    case 'w':
        result = std::isalnum(c) != 0;
        break;
    case 'x':
        result = std::isxdigit(c) != 0;
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return classLetter == c;
    }
    return std::isupper(classLetter) ? !result : result;
}

// `p` at the "[", `last` at the closing "]".
bool MatchBracketClass(int c, const char* p, const char* last)
{
    // The answer to give on a hit; "^" turns it round. With "[^0-9]", '7' hits the range and gives
    // false, while 'x' hits nothing and gives true.
    bool matches = true;
    if (*(p + 1) == '^')
    {
        matches = false;
        ++p;
    }
    while (++p < last)
    {
        if (*p == kEscape)
        {
            ++p;
            if (MatchClass(c, Byte(*p)))
            {
                return matches;
            }
        }
        else if (*(p + 1) == '-' && p + 2 < last)
        {
            // Moves to the upper end of the range, so that the next round starts behind it. The
            // test above needs a character between "-" and the closing bracket: in "[a-]" the "-"
            // is a plain member.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
            {
                return matches;
            }
        }
        else if (Byte(*p) == c)
        {
            return matches;
        }
    }
    return !matches;
}

// Tests one byte against the item at p. ClassEnd returns one past the "]", hence the - 1. The
// caller must know that there is a byte to test.
bool SingleMatch(int c, const char* p, const char* classEnd)
{
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, classEnd - 1);
    default:
        return Byte(*p) == c;
    }
}

// Declared early because the functions below and Match call each other. The result is the end of
// the whole remaining match, not just of one item, so a caller can hand it straight back.
const char* Match(MatchState& match, const char* s, const char* p);

// p is at the two delimiters after "%b". For "%b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and
// the result points at the "d". If the source ends first there is no match.
const char* MatchBalance(MatchState& match, const char* s, const char* p)
{
    if (p + 1 >= match.patternEnd)
    {
        luaL_error(match.state, "unbalanced pattern");
    }
    if (s >= match.sourceEnd || *s != *p)
    {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < match.sourceEnd)
    {
        Step(match);
        // The closing character is tested first, so that with two equal delimiters the next one
        // ends the match instead of nesting deeper.
        if (*s == close)
        {
            if (--depth == 0)
            {
                return s + 1;
            }
        }
        else if (*s == open)
        {
            ++depth;
        }
    }
    return nullptr;
}

// Greedy repetition; classEnd is at the quantifier, so the rest of the pattern starts one later.
// For "a*ab" on "aaab" it counts 3, fails to match "ab" at "b", then gives one back and succeeds
// with 2. A count of zero is tried as well.
const char* MaxExpand(MatchState& match, const char* s, const char* p, const char* classEnd)
{
    ptrdiff_t count = 0;
    while (s + count < match.sourceEnd && SingleMatch(Byte(s[count]), p, classEnd))
    {
        Step(match);
        ++count;
    }
    // The longest run first, then one shorter each time.
    while (count >= 0)
    {
        if (const char* result = Match(match, s + count, classEnd + 1))
        {
            return result;
        }
        --count;
    }
    return nullptr;
}

// Shortest repetition: the rest is tried before each further character is taken, so "<.->" on
// "<a>b>" ends at the first ">". The steps are counted inside Match.
const char* MinExpand(MatchState& match, const char* s, const char* p, const char* classEnd)
{
    for (;;)
    {
        if (const char* result = Match(match, s, classEnd + 1))
        {
            return result;
        }
        if (s < match.sourceEnd && SingleMatch(Byte(*s), p, classEnd))
        {
            ++s;
        }
        else
        {
            return nullptr;
        }
    }
}

// Opens a capture and matches the rest of the pattern while it is in place. On success the level
// stays raised for PushCaptures; on failure it drops again, so that another way of matching starts
// with the captures as they were.
const char* StartCapture(MatchState& match, const char* s, const char* p, ptrdiff_t what)
{
    if (match.level >= kMaxCaptures)
    {
        luaL_error(match.state, "too many captures");
    }
    match.capture[match.level].start = s;
    match.capture[match.level].length = what;
    match.level = match.level + 1;
    const char* result = Match(match, s, p);
    if (result == nullptr)
    {
        --match.level;
    }
    return result;
}

const char* EndCapture(MatchState& match, const char* s, const char* p)
{
    const int level = CaptureToClose(match);
    match.capture[level].length = s - match.capture[level].start;
    const char* result = Match(match, s, p);
    if (result == nullptr)
    {
        // Opened again so that backtracking can close it elsewhere: "(a*)ab" on "aaab" first
        // closes the capture with length 3, fails, and closes it with length 2.
        match.capture[level].length = kCaptureUnfinished;
    }
    return result;
}

const char* MatchCapture(MatchState& match, const char* s, int index)
{
    const int level = CheckCapture(match, index);
    // A position capture's -2 turns into a huge size_t here, so the length test below fails and
    // referring back to one never matches.
    const size_t length = static_cast<size_t>(match.capture[level].length);
    if (static_cast<size_t>(match.sourceEnd - s) >= length &&
        SameBytes(match, match.capture[level].start, s, length))
    {
        return s + length;
    }
    return nullptr;
}

// One pattern item after another; the items that may match in more than
// one way call it again for the rest.
const char* MatchItems(MatchState& match, const char* s, const char* p)
{
    // Items that can match in one way only advance s and p in this loop without raising the depth,
    // so a pattern of 500 plain letters does not reach kMaxDepth.
    for (;;)
    {
        Step(match);
        // Must come before *p is read. Reaching the pattern's end is success, with s as the end of
        // the match.
        if (p >= match.patternEnd)
        {
            return s;
        }
        switch (*p)
        {
        case '(':
            // "()" records the position alone and is complete at once, so both brackets are
            // skipped.
            if (p + 1 < match.patternEnd && *(p + 1) == ')')
            {
                return StartCapture(match, s, p + 2, kCapturePosition);
            }
            return StartCapture(match, s, p + 1, kCaptureUnfinished);
        case ')':
            return EndCapture(match, s, p + 1);
        case '$':
            // "$" is an anchor only as the last character; in "a$b" it goes on below as an
            // ordinary character.
            if (p + 1 == match.patternEnd)
            {
                return s == match.sourceEnd ? s : nullptr;
            }
            break;
        case kEscape:
            if (p + 1 < match.patternEnd && *(p + 1) == 'b')
            {
                s = MatchBalance(match, s, p + 2);
                if (s == nullptr)
                {
                    return nullptr;
                }
                // Skips "%b" and its two delimiters, which MatchBalance has checked to be there.
                p += 4;
                continue;
            }
            if (p + 1 < match.patternEnd && *(p + 1) == 'f')
            {
                p += 2;
                if (p >= match.patternEnd || *p != '[')
                {
                    luaL_error(match.state, "missing '[' after '%%f' in pattern");
                }
                const char* classEnd = ClassEnd(match, p);
                // A frontier takes no characters: the byte before s must be outside the set and
                // the one at s inside it. Both ends of the source count as a zero byte, so
                // "%f[%w]" on "the cat" matches before "t" at the start and before "c".
                const int previous = s == match.sourceStart ? 0 : Byte(*(s - 1));
                const int current = s < match.sourceEnd ? Byte(*s) : 0;
                if (MatchBracketClass(previous, p, classEnd - 1) ||
                    !MatchBracketClass(current, p, classEnd - 1))
                {
                    return nullptr;
                }
                p = classEnd;
                continue;
            }
            // "%1" to "%9" refer back to captures; "%0" also comes this way and is refused by
            // CheckCapture.
            if (p + 1 < match.patternEnd && std::isdigit(Byte(*(p + 1))))
            {
                s = MatchCapture(match, s, Byte(*(p + 1)));
                if (s == nullptr)
                {
                    return nullptr;
                }
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // From here on the item is a single-character one, perhaps with a quantifier after it. At
        // the end of the source it cannot match, but "?", "*" and "-" may still go on with no
        // character taken.
        const char* classEnd = ClassEnd(match, p);
        const bool matches = s < match.sourceEnd && SingleMatch(Byte(*s), p, classEnd);
        const char quantifier = classEnd < match.patternEnd ? *classEnd : '\0';
        switch (quantifier)
        {
        case '?':
            // With the character first, then without: "a?ab" on "ab" fails after taking the "a"
            // and succeeds by leaving it.
            if (matches)
            {
                if (const char* result = Match(match, s + 1, classEnd + 1))
                {
                    return result;
                }
            }
            p = classEnd + 1;
            continue;
        case '*':
            return MaxExpand(match, s, p, classEnd);
        case '+':
            // The first character is taken here, and MaxExpand may then add none.
            return matches ? MaxExpand(match, s + 1, p, classEnd) : nullptr;
        case '-':
            return MinExpand(match, s, p, classEnd);
        default:
            if (!matches)
            {
                return nullptr;
            }
            ++s;
            p = classEnd;
            continue;
        }
    }
}

const char* Match(MatchState& match, const char* s, const char* p)
{
    // Bounds the native stack: the 201st nested call raises the error. Matching a long run of
    // characters does not add depth, since MaxExpand and MinExpand loop and call from the same
    // level.
    if (++match.depth > kMaxDepth)
    {
        luaL_error(match.state, "pattern too complex");
    }
    const char* result = MatchItems(match, s, p);
    --match.depth;
    return result;
}

// With no captures in the pattern, index 0 means the whole match from s to e. That serves match
// and gmatch without captures, the key for a gsub table, and "%1" in a replacement.
void PushOneCapture(MatchState& match, int index, const char* s, const char* e)
{
    if (index >= match.level)
    {
        if (index != 0)
        {
            luaL_error(match.state, "invalid capture index");
        }
        lua_pushlstring(match.state, s, static_cast<size_t>(e - s));
        return;
    }
    const ptrdiff_t length = match.capture[index].length;
    // Still open when the pattern has ended, as after "(a".
    if (length == kCaptureUnfinished)
    {
        luaL_error(match.state, "unfinished capture");
    }
    if (length == kCapturePosition)
    {
        // Positions are 1-based for Lua: a capture at offset 3 gives 4.
        lua_pushinteger(match.state, match.capture[index].start - match.sourceStart + 1);
    }
    else
    {
        lua_pushlstring(match.state, match.capture[index].start, static_cast<size_t>(length));
    }
}

int PushCaptures(MatchState& match, const char* s, const char* e)
{
    // A null s leaves out the whole match: find passes it because it has already pushed the two
    // positions.
    const int count = (match.level == 0 && s != nullptr) ? 1 : match.level;
    // Up to 32 values may be pushed, more than the 20 free slots Lua promises a C function.
    luaL_checkstack(match.state, count, "too many captures");
    for (int index = 0; index < count; ++index)
    {
        PushOneCapture(match, index, s, e);
    }
    return count;
}

// The capture array is left unset; it is read only below level, which starts at 0.
void StartMatch(MatchState& match, lua_State* state, const char* source, size_t sourceLength,
                const char* pattern, size_t patternLength)
{
    match.sourceStart = source;
    match.sourceEnd = source + sourceLength;
    match.patternEnd = pattern + patternLength;
    match.state = state;
    match.level = 0;
    match.depth = 0;
    match.steps = 0;
}

ptrdiff_t StartPosition(ptrdiff_t position, size_t length)
{
    // Negative positions count from the end.
    if (position < 0)
    {
        // With length 5, -1 becomes 5, the last character, and -7 becomes -1, which is then raised
        // to 0.
        position += static_cast<ptrdiff_t>(length) + 1;
    }
    return position >= 0 ? position : 0;
}

// The first place of `needle` in `haystack`, or null.
const char* FindPlain(MatchState& match, const char* haystack, size_t haystackLength, const char* needle,
                      size_t needleLength)
{
    if (needleLength == 0)
    {
        return haystack;
    }
    // Without this the subtraction below would wrap round.
    if (needleLength > haystackLength)
    {
        return nullptr;
    }
    const char* last = haystack + (haystackLength - needleLength);
    for (const char* at = haystack; at <= last; ++at)
    {
        Step(match);
        // The first byte is compared here, so SameBytes runs only at likely places; for a needle
        // of one byte it gets length 0 and answers true.
        if (*at == *needle && SameBytes(match, at + 1, needle + 1, needleLength - 1))
        {
            return at;
        }
    }
    return nullptr;
}

int FindOrMatch(lua_State* state, bool find)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char* source = luaL_checklstring(state, 1, &sourceLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    // Turns the 1-based position into an offset, then holds it between 0 and the source's length.
    // The length itself is allowed, so that an empty match at the end can be found.
    ptrdiff_t init = StartPosition(luaL_optinteger(state, 3, 1), sourceLength) - 1;
    if (init < 0)
    {
        init = 0;
    }
    else if (static_cast<size_t>(init) > sourceLength)
    {
        init = static_cast<ptrdiff_t>(sourceLength);
    }
    MatchState match;
    StartMatch(match, state, source, sourceLength, pattern, patternLength);
    if (find && (lua_toboolean(state, 4) != 0 || std::strpbrk(pattern, kSpecials) == nullptr))
    {
        const char* found =
            FindPlain(match, source + init, sourceLength - static_cast<size_t>(init), pattern, patternLength);
        if (found != nullptr)
        {
            // The end is inclusive and 1-based: "cd" in "abcd" is at offset 2 and gives 3 and 4.
            lua_pushinteger(state, found - source + 1);
            lua_pushinteger(state, static_cast<lua_Integer>(found - source + patternLength));
            return 2;
        }
        lua_pushnil(state);
        return 1;
    }
    // "^" ties the match to init, not to the start of the source.
    const bool anchored = patternLength > 0 && *pattern == '^';
    const char* p = anchored ? pattern + 1 : pattern;
    const char* s = source + init;
    // s is compared before it moves, so the end of the source is tried too, where a pattern such
    // as "x*" can still match empty.
    do
    {
        match.level = 0;
        match.depth = 0;
        if (const char* end = Match(match, s, p))
        {
            if (find)
            {
                lua_pushinteger(state, s - source + 1);
                lua_pushinteger(state, end - source);
                return PushCaptures(match, nullptr, nullptr) + 2;
            }
            return PushCaptures(match, s, end);
        }
    } while (s++ < match.sourceEnd && !anchored);
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state)
{
    return FindOrMatch(state, true);
}

int MatchFunction(lua_State* state)
{
    return FindOrMatch(state, false);
}

// One round of the iterator. The upvalues are source, pattern and the offset to go on from;
// returning no value ends the for loop. A leading "^" is not an anchor here and matches itself.
int GmatchStep(lua_State* state)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char* source = lua_tolstring(state, lua_upvalueindex(1), &sourceLength);
    const char* pattern = lua_tolstring(state, lua_upvalueindex(2), &patternLength);
    MatchState match;
    StartMatch(match, state, source, sourceLength, pattern, patternLength);
    for (const char* s = source + lua_tointeger(state, lua_upvalueindex(3)); s <= match.sourceEnd; ++s)
    {
        match.level = 0;
        match.depth = 0;
        if (const char* end = Match(match, s, pattern))
        {
            // On "ab", "x*" matches empty at 0, 1 and 2 and stores 1, 2 and 3; 3 is past the end,
            // so the next call finishes.
            lua_Integer next = end - source;
            // An empty match moves on by one.
            if (end == s)
            {
                ++next;
            }
            lua_pushinteger(state, next);
            lua_replace(state, lua_upvalueindex(3));
            return PushCaptures(match, s, end);
        }
    }
    return 0;
}

int Gmatch(lua_State* state)
{
    // The checks turn numbers into strings in place, so GmatchStep can rely on its upvalues being
    // strings. Cutting the stack to two leaves exactly source, pattern and the starting offset for
    // the closure.
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, GmatchStep, 3);
    return 1;
}

// Expands a replacement string for the match from s to e: "%0" is the whole match, "%1" to "%9"
// are captures, and "%" before another character gives that character.
void AddString(MatchState& match, luaL_Buffer& buffer, const char* s, const char* e)
{
    size_t length = 0;
    const char* replacement = lua_tolstring(match.state, 3, &length);
    for (size_t index = 0; index < length; ++index)
    {
        if (replacement[index] != kEscape)
        {
            // The run up to the next "%" in one go.
            const void* escape = std::memchr(replacement + index, kEscape, length - index);
            const size_t run = (escape != nullptr ? static_cast<const char*>(escape) : replacement + length) -
                               (replacement + index);
            AddBytes(match, buffer, replacement + index, run);
            // The loop adds the last one itself: for "ab%1" the run is 2, index becomes 1 here and
            // 2 at the "%".
            index += run - 1;
            continue;
        }
        ++index;
        // A "%" at the end stands for the string's terminating zero, as in
        // Lua's own gsub.
        const char next = index < length ? replacement[index] : '\0';
        if (!std::isdigit(Byte(next)))
        {
            luaL_addchar(&buffer, next);
            continue;
        }
        if (replacement[index] == '0')
        {
            AddBytes(match, buffer, s, static_cast<size_t>(e - s));
            continue;
        }
        PushOneCapture(match, replacement[index] - '1', s, e);
        luaL_addvalue(&buffer);
    }
}

// A function is called with the captures, a table is indexed by the first one, and a string or
// number is expanded by AddString, which adds to the buffer itself. The other two leave one value
// on top of the stack, where luaL_addvalue takes it from.
void AddValue(MatchState& match, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* state = match.state;
    switch (lua_type(state, 3))
    {
    case LUA_TFUNCTION:
    {
        lua_pushvalue(state, 3);
        const int count = PushCaptures(match, s, e);
        lua_call(state, count, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(match, 0, s, e);
        lua_gettable(state, 3);
        break;
    default:
        AddString(match, buffer, s, e);
        return;
    }
    // Both nil and false count as no replacement.
    if (lua_toboolean(state, -1) == 0)
    {
        // No replacement: the match stays.
        lua_pop(state, 1);
        lua_pushlstring(state, s, static_cast<size_t>(e - s));
    }
    else if (lua_isstring(state, -1) == 0)
    {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&buffer);
}

int Gsub(lua_State* state)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char* source = luaL_checklstring(state, 1, &sourceLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    const int replacementType = lua_type(state, 3);
    luaL_argcheck(state,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    // Read as an int, as Lua 5.1 reads it: 2^32 + 1 is 1.
    const int most = static_cast<int>(luaL_optinteger(state, 4, static_cast<lua_Integer>(sourceLength) + 1));
    const bool anchored = patternLength > 0 && *pattern == '^';
    const char* p = anchored ? pattern + 1 : pattern;
    MatchState match;
    StartMatch(match, state, source, sourceLength, pattern, patternLength);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    const char* s = source;
    int count = 0;
    // The default limit, the length plus one, allows a match at each position and at the end. With
    // a limit of zero or less the source is copied unchanged and the count is 0.
    while (count < most)
    {
        match.level = 0;
        match.depth = 0;
        const char* end = Match(match, s, p);
        if (end != nullptr)
        {
            ++count;
            AddValue(match, buffer, s, end);
        }
        // A match with characters in it moves s to its end. After an empty match or none, one
        // source character is copied, so the loop moves on: "ab" with "x*" replaced by "-" gives
        // "-a-b-" and 3.
        if (end != nullptr && end > s)
        {
            s = end;
        }
        else if (s < match.sourceEnd)
        {
            luaL_addchar(&buffer, *s++);
        }
        else
        {
            break;
        }
        if (anchored)
        {
            break;
        }
    }
    // Whatever was not reached, because of the limit or an anchor, is kept as it is.
    luaL_addlstring(&buffer, s, static_cast<size_t>(match.sourceEnd - s));
    luaL_pushresult(&buffer);
    lua_pushinteger(state, count);
    return 2;
}

} // namespace

// Needs the string library to be open already, since it replaces four entries in that table and
// leaves the others. In Lua 5.1 the string metatable's __index is this same table, so s:find()
// uses the new functions too.
void InstallStoppablePatterns(lua_State* state)
{
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
    lua_getglobal(state, LUA_STRLIBNAME);
    for (const luaL_Reg* entry = functions; entry->name != nullptr; ++entry)
    {
        lua_pushcfunction(state, entry->func);
        lua_setfield(state, -2, entry->name);
    }
    lua_pop(state, 1);
}
