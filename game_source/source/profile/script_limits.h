#pragma once

// What scripts may keep in the profile. Every name and text a script stores
// is written to the profile file at each save, so a script that stores
// without end grows the file without end: names are short and not empty,
// texts are short, and each list or map takes a bounded number of entries.
// A store that breaks a bound is refused with a record naming the script
// function; what was stored before stays.

#include <cstddef>
#include <string>

namespace script_limits
{

// Quest, character, goal, bonus and function names, in bytes.
inline constexpr size_t kMaxNameBytes = 64;
// A quest's progress text, in bytes.
inline constexpr size_t kMaxTextBytes = 256;
// Entries a script may make in one list or map of the profile.
inline constexpr size_t kMaxEntries = 64;
// The research flags also hold the game's own items, routes and locations.
inline constexpr size_t kMaxFlags = 256;

// The name is not empty and not longer than kMaxNameBytes.
bool AcceptName(const char* function, const std::string& name);
// The text is not longer than kMaxTextBytes; it may be empty.
bool AcceptText(const char* function, const std::string& text);
// A list or map of `count` entries may take one more.
bool HasRoom(const char* function, size_t count, size_t limit = kMaxEntries);

} // namespace script_limits
