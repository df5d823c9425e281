// The sandbox's own pattern functions: they give what Lua's give, and a
// stop ends a match that would run on for ever.

#include <atomic>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "tests/script/sandbox_test_support.h"

namespace
{

class ScriptPatternsTest : public SandboxTest
{
};

TEST_F(ScriptPatternsTest, GiveWhatLuasOwnGive)
{
    const char* const expressions[] = {
        // find: plain, from a position, anchors, captures, positions.
        "('hello world'):find('o w')",
        "('hello world'):find('o', 6)",
        "('hello'):find('l', -2)",
        "('hello'):find('', 10)",
        "('hello'):find('', 3)",
        "('a.b'):find('.', 1, true)",
        "('a+b'):find('+', 1, true)",
        "('hello'):find('(l)(l)')",
        "('hello'):find('()ll()')",
        "('hello'):find('^h')",
        "('hello'):find('^e')",
        "('hello'):find('o$')",
        "('he$lo'):find('$l')",
        "('key = value'):find('(%w+)%s*=%s*(%w+)')",
        "('abc'):find('b', 1.5)",
        // match: quantifiers, classes, sets, balance, frontier, back-references.
        "('  trim me  '):match('^%s*(.-)%s*$')",
        "('THE (quick) fox'):match('%((%a+)%)')",
        "('f(a(b)c)d'):match('%b()')",
        "('f(a(b c'):match('%b()')",
        "('x = 10, y = 20'):match('y = (%d+)')",
        "('abcabc'):match('(a)(b)(c)%1%2%3')",
        "('hello'):match('.-l')",
        "('hello'):match('.*l')",
        "('hello'):match('l+')",
        "('hello'):match('x?h')",
        "('hello'):match('he?l')",
        "('[test]'):match('[%[%]]')",
        "('a-b'):match('[a%-]+')",
        "('abc123'):match('[^%d]+')",
        "('abc123'):match('[a-c]+')",
        "('THE END'):match('%u+ %u+')",
        "('tab\\there'):match('%c')",
        "('0x1F'):match('%x+', 3)",
        "('a,b;c'):match('%p')",
        "('a\\0bc'):match('%z()')",
        "('x1 y2'):match('%W+')",
        "('THE (quick) fox'):match('%f[%a]%a+', 5)",
        "('hello'):match('()')",
        "(']'):match('[]]')",
        "('a^b'):match('[%^b]+')",
        "('a^b'):match('[b^]+')",
        "('a^b'):match('[^^]+')",
        // gmatch: pairs, words, empty matches, a "^" that is no anchor.
        "(function() local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end "
        "return table.concat(t, ';') end)()",
        "(function() local t = {} for w in ('one two  three'):gmatch('%a+') do t[#t + 1] = w end "
        "return table.concat(t, '|') end)()",
        "(function() local n = 0 for w in ('abc'):gmatch('x*') do n = n + 1 end return n end)()",
        "(function() local n = 0 for w in ('^a^a'):gmatch('^a') do n = n + 1 end return n end)()",
        "(function() local t = {} for p in ('abc'):gmatch('()') do t[#t + 1] = p end "
        "return table.concat(t, ',') end)()",
        // gsub: strings with captures and escapes, tables, functions, limits.
        "('hello world'):gsub('o', '0')",
        "('hello world'):gsub('o', '0', 1)",
        "('hello'):gsub('', '-')",
        "('hello world'):gsub('(%w+)', '<%1>')",
        "('hello world'):gsub('%w+', '%0 %0')",
        "('abc'):gsub('%w', '%%')",
        "('abc'):gsub('%w', '%x')",
        "('a'):gsub('a', 'x%')",
        "('$name is $age'):gsub('%$(%w+)', {name = 'Ann', age = 30})",
        "('$name is $x'):gsub('%$(%w+)', {name = 'Ann'})",
        "('1 2 3'):gsub('%d', function(d) return d * 2 end)",
        "('1 2 3'):gsub('%d', function(d) if d == '2' then return false end return 'x' end)",
        "('abc'):gsub('^.', 'X')",
        "('abc'):gsub('b*', '-')",
        "('abc'):gsub('.', 5)",
        "('a.b'):gsub('%.', '%1')",
        "('abc'):gsub('', '', 0)",
        // The count is read as an int: 2^32 + 1 is 1, 2^31 is negative.
        "('aaa'):gsub('a', 'b', 4294967297)",
        "('aaa'):gsub('a', 'b', 2^31)",
        "('aaa'):gsub('a', 'b', -4294967294)",
        "('aaa'):gsub('a', 'b', 2.7)",
        // Long runs between escapes, long whole matches.
        "('ab'):gsub('a', string.rep('x', 5000) .. '%0' .. string.rep('y', 5000)):len()",
        "('ab'):gsub('.+', string.rep('%0', 3000)):len()",
        "string.find(string.rep('a', 9000) .. 'b', string.rep('a', 8193) .. 'b', 1, true)",
        // Errors, message for message.
        "string.find('a', '%')",
        "string.find('a', '[a')",
        "string.find('a', '[')",
        "string.find('a', '(a')",
        "string.find('a', 'a)')",
        "string.match('aa', '(a)%2')",
        "string.match('aa', '(a%1)')",
        "string.gsub('a', 'a', '%2')",
        "string.gsub('a', 'a', true)",
        "string.gsub('a', '(a)', {a = {}})",
        "string.find('a', '%b')",
        "string.find('a', '%f')",
        "string.find('a', '%fx')",
        "string.find(string.rep('a', 40), string.rep('(a)', 33))",
        "string.find(nil, 'a')",
        "string.gmatch('a')",
    };
    ExpectAsInLua(expressions);
}

TEST_F(ScriptPatternsTest, APatternNestedTooDeeplyIsRefused)
{
    // Each "a?" that matches goes one call deeper.
    const std::string refused =
        ShowInSandbox(*sandbox, "string.find(string.rep('a', 300), string.rep('a?', 300))");
    EXPECT_EQ(refused.rfind("false,", 0), 0u) << refused;
    EXPECT_NE(refused.find("pattern too complex"), std::string::npos) << refused;
    EXPECT_EQ(ShowInSandbox(*sandbox, "string.find(string.rep('a', 150), string.rep('a?', 150))"),
              "true,1,150");
    // A long pattern of plain characters is no deeper for it.
    EXPECT_EQ(ShowInSandbox(*sandbox, "string.find(string.rep('a', 1000), string.rep('a', 1000))"),
              "true,1,1000");
}

// Work that runs inside one native call, where no instruction hook reaches
// it: each is stopped when the program asks, or bounded.
TEST_F(ScriptPatternsTest, AStopEndsNativeWorkThatWouldRunOnForEver)
{
    cScriptServer::Instance()->RegisterFunction("request_stop", &RequestScriptStop);
    cScriptInterface* spinning = cScriptServer::Instance()->CreateInterface();
    // Each backtracks over the text for longer than anyone waits.
    RunSource(*spinning, "subject = string.rep('a', 2000)\n"
                         "pattern = string.rep('a*', 12) .. 'b'\n"
                         "function Find() request_stop(); return string.find(subject, pattern) end\n"
                         "function Match() request_stop(); return subject:match(pattern) end\n"
                         "function Gmatch() request_stop(); for m in subject:gmatch(pattern) do end end\n"
                         "function Gsub() request_stop(); return subject:gsub(pattern, '') end\n"
                         "function Plain() request_stop(); return string.rep('a', 100000):find("
                         "string.rep('a', 50000) .. 'b', 1, true) end\n"
                         // Fewer places than a look takes steps, each comparing
                         // a long needle; a long replacement.
                         "hay = string.rep('a', 2^22 + 4000)\n"
                         "needle = string.rep('a', 2^22) .. 'b'\n"
                         "long = string.rep('b', 2^22)\n"
                         "function Needle() request_stop(); return hay:find(needle, 1, true) end\n"
                         "function Replacement() request_stop(); return ('aaaa'):gsub('a', long) end\n"

                         "function Load() request_stop(); return load(math.random) end\n");
    cScriptInterface::SetStopFlag(&scriptStopRequest);
    for (const char* function : {"Find", "Match", "Gmatch", "Gsub", "Plain", "Load", "Needle", "Replacement"})
    {
        SCOPED_TRACE(function);
        scriptStopRequest = false;
        log.Clear();
        spinning->CallFunction(function);
        ASSERT_EQ(spinning->GetResultCount(), 1);
        EXPECT_STREQ(lua_tostring(spinning->GetState(), -1), cScriptInterface::kStopped);
        EXPECT_TRUE(log.Contains(cScriptInterface::kStopped)) << log.Text();
    }
    cScriptInterface::SetStopFlag(nullptr);
    cScriptServer::DestroyInterface(spinning);
}

TEST_F(ScriptPatternsTest, LoadGathersABoundedChunkAndEndsAtAnEmptyPiece)
{
    // A native reader that never ends is refused once the chunk passes the
    // bound, before memory runs out.
    const std::string refused = ShowInSandbox(*sandbox, "load(math.random)");
    EXPECT_EQ(refused.rfind("false,", 0), 0u) << refused;
    EXPECT_NE(refused.find("the chunk is longer than"), std::string::npos) << refused;
    // An empty piece ends the chunk, as nil does.
    EXPECT_EQ(ShowInSandbox(*sandbox, "load(function() return '' end)() == nil"), "true,true");
    RunSource(*sandbox, "pieces = {'return ', '6', ' * 7', '', 'error()'}");
    EXPECT_EQ(ShowInSandbox(*sandbox, "load(function() return table.remove(pieces, 1) end)()"), "true,42");
}

} // namespace
