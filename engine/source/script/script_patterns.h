#pragma once

// The string library's pattern functions (string.find, string.match,
// string.gmatch, string.gsub) for the sandbox: Lua 5.1's patterns, matched
// here rather than by Lua's own matcher, which runs inside one C call where
// no stop can reach it. This one looks for a stop now and then, so a
// backtracking pattern over a long text ends when the program is asked to
// stop, and it refuses a pattern nested too deeply for the C stack
// ("pattern too complex").

struct lua_State;

// Replaces the four functions in the state's string table (which the
// strings' metatable also reaches). Runs in protected mode on the state.
void InstallStoppablePatterns(lua_State* state);
