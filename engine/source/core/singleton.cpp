#include "engine/source/core/singleton.h"

#include <algorithm>
#include <vector>

namespace
{

// Never freed: a singleton created late in shut-down still finds it.
std::vector<cSingleton*>& Registry()
{
    static auto* registry = new std::vector<cSingleton*>;
    return *registry;
}

} // namespace

std::recursive_mutex& cSingleton::CreationMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

cSingleton::cSingleton()
{
    std::lock_guard<std::recursive_mutex> lock(CreationMutex());
    Registry().push_back(this);
}

cSingleton::~cSingleton()
{
    std::lock_guard<std::recursive_mutex> lock(CreationMutex());
    auto& registry = Registry();
    const auto found = std::find(registry.rbegin(), registry.rend(), this);
    if (found != registry.rend())
        registry.erase(std::next(found).base());
}

void cSingleton::DestroyAll()
{
    for (;;)
    {
        cSingleton* newest;
        {
            std::lock_guard<std::recursive_mutex> lock(CreationMutex());
            auto& registry = Registry();
            if (registry.empty())
                return;
            newest = registry.back();
            registry.pop_back();
        }
        // Outside the lock: a destructor may stop a worker that is itself
        // waiting to reach a manager.
        delete newest;
    }
}
