/*
 * Turns the progress record into a flat run of bytes and back. The writer and the reader walk the
 * same fields in the same order, with no tag or name between them, so a value's place alone tells
 * which field it belongs to: a field added, moved or given another type on one side must change on
 * the other too. Maps go through one pair of templates that handle the count and the keys and are
 * handed a function for a single value. Readers answer false at the first value that cannot be
 * read, and their && chains stop there.
 */
#include "game_source/source/profile/profile_content.h"

#include "engine/source/profile/profile_fields.h"

using profile_fields::WriteBool;
using profile_fields::WriteF32;
using profile_fields::WriteI32;
using profile_fields::WriteU32;

namespace
{

// Takes one byte and counts any value but 0 as true, so 1 and 255 read alike. When the byte is
// missing, the caller's flag stays as it was.
bool ReadBool(cBinaryReader& reader, bool& value)
{
    uint8_t raw = 0;
    if (!reader.Read(raw))
    {
        return false;
    }
    value = raw != 0;
    return true;
}

// The table call hands back a list, not a success flag, so the reader's failed state is asked
// afterwards; the caller's list is replaced in either case.
bool ReadStringList(cBinaryReader& reader, std::vector<std::string>& strings)
{
    strings = reader.ReadStringTable("string table");
    return !reader.Failed();
}

void WriteTask(cStream& stream, const TaskRecord& task)
{
    WriteString(stream, task.kind);
    WriteBool(stream, task.done);
    WriteU32(stream, task.current);
    WriteU32(stream, task.target);
    WriteU32(stream, task.indicator);
    WriteString(stream, task.textId);
}

// && runs left to right, so the reads follow the order in WriteTask. With current and target
// swapped the read would still succeed, but with the two numbers exchanged.
bool ReadTaskRecord(cBinaryReader& reader, TaskRecord& task)
{
    return reader.Read(task.kind) && ReadBool(reader, task.done) && reader.Read(task.current) &&
           reader.Read(task.target) && reader.Read(task.indicator) && reader.Read(task.textId);
}

bool ReadLevelResult(cBinaryReader& reader, LevelResult& result)
{
    return reader.Read(result.medal) && reader.Read(result.tourists);
}

bool ReadStringValue(cBinaryReader& reader, std::string& text)
{
    return reader.Read(text);
}

// The count is used for nothing but the loop's end: no room is set aside for it, and a damaged,
// huge count stops at the first entry the bytes cannot fill.
template <class Value, class ReadValue>
bool ReadMap(cBinaryReader& reader, std::map<std::string, Value>& map, ReadValue readValue)
{
    map.clear();
    uint32_t count = 0;
    if (!reader.Read(count))
    {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index)
    {
        std::string key;
        Value value{};
        // Key and value are both read before the map is touched, so an entry cut in the middle
        // leaves no key with a half-read value.
        if (!reader.Read(key) || !readValue(reader, value))
        {
            return false;
        }
        // A key that comes twice keeps its later value, so the map can end up smaller than the
        // count.
        map[std::move(key)] = std::move(value);
    }
    return true;
}

template <class Value, class WriteValue>
void WriteMap(cStream& stream, const std::map<std::string, Value>& map, WriteValue writeValue)
{
    WriteU32(stream, static_cast<uint32_t>(map.size()));
    for (const auto& [key, value] : map)
    {
        WriteString(stream, key);
        writeValue(stream, value);
    }
}

} // namespace

// The value is two signed numbers, medal first; ReadLevelResult must take them in the same order.
void WriteStringPairMap(cStream& stream, const std::map<std::string, LevelResult>& map)
{
    WriteMap(stream, map,
             [](cStream& out, const LevelResult& result)
             {
                 WriteI32(out, result.medal);
                 WriteI32(out, result.tourists);
             });
}

bool ReadStringPairMap(cBinaryReader& reader, std::map<std::string, LevelResult>& map)
{
    return ReadMap(reader, map, ReadLevelResult);
}

void WriteStringBoolMap(cStream& stream, const std::map<std::string, bool>& map)
{
    WriteMap(stream, map, WriteBool);
}

bool ReadStringBoolMap(cBinaryReader& reader, std::map<std::string, bool>& map)
{
    return ReadMap(reader, map, ReadBool);
}

void WriteTaskMap(cStream& stream, const std::map<std::string, TaskRecord>& map)
{
    WriteMap(stream, map, WriteTask);
}

bool ReadTaskMap(cBinaryReader& reader, std::map<std::string, TaskRecord>& map)
{
    return ReadMap(reader, map, ReadTaskRecord);
}

void WriteStringMap(cStream& stream, const std::map<std::string, std::string>& map)
{
    WriteMap(stream, map, WriteString);
}

bool ReadStringMap(cBinaryReader& reader, std::map<std::string, std::string>& map)
{
    return ReadMap(reader, map, ReadStringValue);
}

void WriteStringListMap(cStream& stream, const std::map<std::string, std::vector<std::string>>& map)
{
    WriteMap(stream, map, WriteStringTable);
}

bool ReadStringListMap(cBinaryReader& reader, std::map<std::string, std::vector<std::string>>& map)
{
    return ReadMap(reader, map, ReadStringList);
}

void WriteGameProfileContent(cStream& stream, const cGameProfile& profile)
{
    WriteF32(stream, profile.levelTime);
    WriteF32(stream, profile.incomeTimer);
    // Keeps its place in the layout: without these four bytes the reader would take wealth for
    // this field and misread what follows.
    WriteU32(stream, profile.reserved);
    WriteI32(stream, profile.wealth);
    WriteStringPairMap(stream, profile.levelResults);
    WriteStringBoolMap(stream, profile.research);
    WriteBool(stream, profile.researchRunning);
    WriteString(stream, profile.researchItem);
    WriteF32(stream, profile.researchElapsed);
    WriteBool(stream, profile.avatarMale);
    WriteI32(stream, profile.avatarLogo);
    WriteStringTable(stream, profile.appliedBonuses);
    WriteTaskMap(stream, profile.tasks);
    WriteStringMap(stream, profile.questProgress);
    WriteStringTable(stream, profile.activeQuests);
    WriteStringListMap(stream, profile.characterQuests);
    WriteStringTable(stream, profile.enabledCharacters);
    WriteI32(stream, profile.researchPoints);
    WriteStringMap(stream, profile.questStartup);
}

// Fields are read straight into the caller's record and their ranges are not checked here. Bytes
// left over after the last field do not make the answer false.
bool ReadGameProfileContent(const uint8_t* data, size_t size, cGameProfile& profile)
{
    cBinaryReader reader(data, size);
    return reader.Read(profile.levelTime) && reader.Read(profile.incomeTimer) &&
           reader.Read(profile.reserved) && reader.Read(profile.wealth) &&
           ReadStringPairMap(reader, profile.levelResults) && ReadStringBoolMap(reader, profile.research) &&
           ReadBool(reader, profile.researchRunning) && reader.Read(profile.researchItem) &&
           reader.Read(profile.researchElapsed) && ReadBool(reader, profile.avatarMale) &&
           reader.Read(profile.avatarLogo) && ReadStringList(reader, profile.appliedBonuses) &&
           ReadTaskMap(reader, profile.tasks) && ReadStringMap(reader, profile.questProgress) &&
           ReadStringList(reader, profile.activeQuests) &&
           ReadStringListMap(reader, profile.characterQuests) &&
           ReadStringList(reader, profile.enabledCharacters) && reader.Read(profile.researchPoints) &&
           ReadStringMap(reader, profile.questStartup);
}
