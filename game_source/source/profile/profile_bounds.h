#pragma once

// What a profile file may hold. A file that was damaged (cut, or shifted
// by bytes in front) reads as numbers and names no game could have written:
// each value outside its range is brought to the nearest end of it, and a
// name, text or entry past the bounds scripts are held to is left out, each
// with a record naming the file, so nonsense is never saved back unsaid.

#include <cstdint>
#include <string>

class cGameProfile;

namespace profile_bounds
{

// Wealth, research points and a result's tourists: a hundred times the
// world map's wealth target, beyond anything play earns.
inline constexpr int32_t kMostCounted = 1000000000;
// A level result's medal: 0 none to 4 gold.
inline constexpr int32_t kBestMedal = 4;

// Brings every saved field of the record into its range; true when it
// changed nothing.
bool BoundSavedFields(cGameProfile& profile, const std::string& path);

} // namespace profile_bounds
