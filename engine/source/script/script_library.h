#pragma once

// The library functions besides the patterns whose one native call can run
// on for long, for the sandbox: string.rep, table.sort and collectgarbage,
// as Lua 5.1 gives them, but looking for a stop. string.rep refuses at once
// a result larger than the state's memory limit, and answers an empty text
// at once for an empty one; table.sort looks for a stop as it compares; a
// full collection or a collection step is a look of its own.

struct lua_State;

// Replaces the three functions in the state's globals and libraries. Runs in
// protected mode on the state, after the libraries are open.
void InstallStoppableLibrary(lua_State* state);
