/*
 * Implements the list through which a device reset reaches the objects that hold device memory.
 * The operations go through one storage block and its lock, which also guards the flag telling
 * that resources are lost. Notifications walk a snapshot but check the live list before each call,
 * so members can come and go meanwhile.
 */
#include "engine/source/directx/device/device_resource.h"

#include <algorithm>
#include <vector>

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/device_block.h"

// The storage is made on first use and never freed, so resources that die
// during static destruction can still leave the list safely.
struct cDeviceResourceList::Items
{
    cCriticalSection lock;
    std::list<cDeviceResource*> items;
    bool lost = false;
};

cDeviceResourceList::Items& cDeviceResourceList::Storage() const
{
    // A static inside a member function: all cDeviceResourceList objects share this one storage,
    // and its first use is thread-safe.
    static Items* storage = new Items;
    return *storage;
}

cCriticalSection& cDeviceResourceList::Lock() const
{
    return Storage().lock;
}

bool cDeviceResourceList::Add(cDeviceResource* resource)
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    // Refusing duplicates means a single Remove ends a membership.
    if (resource == nullptr || std::find(s.items.begin(), s.items.end(), resource) != s.items.end())
    {
        return false;
    }
    s.items.push_back(resource);
    return true;
}

bool cDeviceResourceList::Remove(cDeviceResource* resource)
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    auto position = std::find(s.items.begin(), s.items.end(), resource);
    if (position == s.items.end())
    {
        return false;
    }
    s.items.erase(position);
    return true;
}

void cDeviceResourceList::Clear()
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    s.items.clear();
}

bool cDeviceResourceList::Contains(const cDeviceResource* resource) const
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    return std::find(s.items.begin(), s.items.end(), resource) != s.items.end();
}

bool cDeviceResourceList::IsEmpty() const
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    return s.items.empty();
}

size_t cDeviceResourceList::Size() const
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    return s.items.size();
}

namespace
{

template <class Call>
void ForEachMember(cCriticalSection& lock, std::list<cDeviceResource*>& items, Call call)
{
    cScopedLock guard(lock);
    // A copy: a member may leave (or another join) while it is notified.
    const std::vector<cDeviceResource*> members(items.begin(), items.end());
    for (cDeviceResource* member : members)
    {
        // With A, B and C listed, if A's call removes B, then B is skipped and C is still called.
        // A member that joins during the walk is not in the copy and is not called.
        if (std::find(items.begin(), items.end(), member) != items.end())
        {
            call(member);
        }
    }
}

} // namespace

void cDeviceResourceList::NotifyLost()
{
    Items& s = Storage();
    ForEachMember(s.lock, s.items, [](cDeviceResource* member) { member->OnLostDevice(); });
}

void cDeviceResourceList::NotifyReset()
{
    Items& s = Storage();
    ForEachMember(s.lock, s.items, [](cDeviceResource* member) { member->OnResetDevice(); });
}

bool cDeviceResourceList::AreResourcesLost() const
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    return s.lost;
}

void cDeviceResourceList::SetResourcesLost(bool lost)
{
    Items& s = Storage();
    cScopedLock guard(s.lock);
    s.lost = lost;
}

// The derived part is already gone here, so a notification would reach the empty base methods. A
// class that must leave sooner, such as cDepthSurface, does so in its own destructor, and the
// Remove here then finds nothing.
cDeviceResource::~cDeviceResource()
{
    if (!gDeviceBlock.DeviceResourceList.IsEmpty())
    {
        gDeviceBlock.DeviceResourceList.Remove(this);
    }
}
