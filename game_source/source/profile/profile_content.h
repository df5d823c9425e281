#pragma once

// The profile file of the progress record: the saved fields in order, all
// little-endian. A string is a u32 byte length and the bytes; a string table
// a u32 count and the strings; a map a u32 count, then each key string and
// its value in ascending byte order of the keys.
//
// The readers go through cBinaryReader, so every count and length is checked
// against the bytes left. Each map reader empties its map first; one that
// meets the end of the bytes keeps the entries before it and answers false.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/core/binary_reader.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/profile/game_profile.h"

void WriteGameProfileContent(cStream& stream, const cGameProfile& profile);
// False when the bytes end before the last field; the fields before the cut
// are read, the ones after it keep their values.
bool ReadGameProfileContent(const uint8_t* data, size_t size, cGameProfile& profile);

void WriteStringPairMap(cStream& stream, const std::map<std::string, LevelResult>& map);
bool ReadStringPairMap(cBinaryReader& reader, std::map<std::string, LevelResult>& map);
void WriteStringBoolMap(cStream& stream, const std::map<std::string, bool>& map);
bool ReadStringBoolMap(cBinaryReader& reader, std::map<std::string, bool>& map);
void WriteTaskMap(cStream& stream, const std::map<std::string, TaskRecord>& map);
bool ReadTaskMap(cBinaryReader& reader, std::map<std::string, TaskRecord>& map);
void WriteStringMap(cStream& stream, const std::map<std::string, std::string>& map);
bool ReadStringMap(cBinaryReader& reader, std::map<std::string, std::string>& map);
void WriteStringListMap(cStream& stream, const std::map<std::string, std::vector<std::string>>& map);
bool ReadStringListMap(cBinaryReader& reader, std::map<std::string, std::vector<std::string>>& map);
