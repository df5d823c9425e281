#pragma once

// Objects reach scripts as small integer ids, never as addresses: a 64-bit
// pointer does not fit the int a script function reads back, and a script
// can hand back any number at all. The table maps each id to the object and
// the static type it was handed out as; an id that was never given out, that
// names another type, or whose object has gone finds nothing.
//
// An object that may have been handed to a script calls Remove in its
// destructor, so that its id goes stale instead of dangling.

#include <cstdint>
#include <map>
#include <mutex>
#include <typeinfo>
#include <utility>

class ScriptObjectTable
{
public:
    // The id of the object as that type, given out on first use (1 and up;
    // the same object keeps its id until it is removed). 0 for null.
    static int IdOf(const void* object, const std::type_info& type);

    // The object of that id when it was handed out as that type and is
    // still listed; null otherwise.
    static void* Find(int id, const std::type_info& type);

    // Forgets every id of the object (whatever type it was handed out as).
    static void Remove(const void* object);

    template <class T>
    static int IdOf(T* object)
    {
        return IdOf(static_cast<const void*>(object), typeid(T));
    }

    template <class T>
    static T* Find(int id)
    {
        return static_cast<T*>(Find(id, typeid(T)));
    }

    // Number of listed objects (for tests and leak checks).
    static size_t Count();

private:
    struct Entry
    {
        const void* object;
        const std::type_info* type;
    };

    struct Table
    {
        std::mutex mutex;
        std::map<int, Entry> byId;
        std::multimap<const void*, int> byObject;
        int lastId = 0;
    };

    // Leaky on purpose: objects remove themselves during shut-down too.
    static Table& GetTable();
};
