/*
 * Keeps a two-way table between objects and the integer ids that stand for them. byId answers
 * lookups by id, and byObject gathers the ids of one address so that Remove can drop them
 * together; both change under the same mutex and must stay in step. An object listed under two
 * types has two ids.
 */
#include "engine/source/script/script_object_table.h"

#include <climits>

ScriptObjectTable::Table& ScriptObjectTable::GetTable()
{
    static Table* table = new Table;
    return *table;
}

int ScriptObjectTable::IdOf(const void* object, const std::type_info& type)
{
    if (object == nullptr)
    {
        return 0;
    }
    Table& table = GetTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto range = table.byObject.equal_range(object);
    for (auto position = range.first; position != range.second; ++position)
    {
        const Entry& entry = table.byId[position->second];
        if (*entry.type == type)
        {
            return position->second;
        }
    }
    // Ids are not reused while they can still be held by a script; after
    // the whole positive range has been used, skip the ones still listed.
    int id = table.lastId;
    // From lastId 7 the next candidate is 8; from INT_MAX it is 1, or 2 if 1 is still listed.
    do
    {
        id = id == INT_MAX ? 1 : id + 1;
    } while (table.byId.count(id) != 0);
    table.lastId = id;
    table.byId[id] = Entry{object, &type};
    table.byObject.emplace(object, id);
    return id;
}

void* ScriptObjectTable::Find(int id, const std::type_info& type)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto position = table.byId.find(id);
    // The type must be the very one given to IdOf, since the cast back from void* adjusts no
    // base-class offset.
    if (position == table.byId.end() || *position->second.type != type)
    {
        return nullptr;
    }
    return const_cast<void*>(position->second.object);
}

void ScriptObjectTable::Remove(const void* object)
{
    if (object == nullptr)
    {
        return;
    }
    Table& table = GetTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    auto range = table.byObject.equal_range(object);
    for (auto position = range.first; position != range.second; ++position)
    {
        // Erased from byId first, while the range in byObject is still there to walk.
        table.byId.erase(position->second);
    }
    table.byObject.erase(range.first, range.second);
}

size_t ScriptObjectTable::Count()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> guard(table.mutex);
    return table.byId.size();
}
