#pragma once

// Everything that holds device memory a reset destroys derives from
// cDeviceResource; the members that must act on a reset join the device
// resource list, which the reset walks before and after the device reset.

#include <cstddef>
#include <list>

class cCriticalSection;

class cDeviceResource
{
public:
    cDeviceResource() = default;
    cDeviceResource(const cDeviceResource&) = delete;
    cDeviceResource& operator=(const cDeviceResource&) = delete;
    // Leaves the device resource list, whether it joined or not.
    virtual ~cDeviceResource();

    // Called before the device reset: release what lives in the default pool.
    virtual void OnLostDevice() {}
    // Called after a successful reset: make it again.
    virtual void OnResetDevice() {}
};

// The list of device resources in order of joining. Resources join and leave
// from the loader thread while the main thread may reset the device, so
// every operation takes the list's lock; the reset holds it from the lost
// notifications to the reset ones.
class cDeviceResourceList
{
public:
    constexpr cDeviceResourceList() = default;
    cDeviceResourceList(const cDeviceResourceList&) = delete;
    cDeviceResourceList& operator=(const cDeviceResourceList&) = delete;

    // Appends unless already listed; true when appended.
    bool Add(cDeviceResource* resource);
    // Unlinks the first node holding the pointer; true when found.
    bool Remove(cDeviceResource* resource);
    void Clear();
    bool Contains(const cDeviceResource* resource) const;
    bool IsEmpty() const;
    size_t Size() const;

    // Slot 1, then slot 2, of every member in list order. Members that leave
    // the list while it is walked are skipped.
    void NotifyLost();
    void NotifyReset();

    // True between the lost notifications and the next successful reset:
    // default-pool objects made meanwhile would block the reset, so the
    // members wait for their reset notification instead.
    bool AreResourcesLost() const;
    void SetResourcesLost(bool lost);

    // The lock of the list; re-entrant.
    cCriticalSection& Lock() const;

private:
    struct Items;
    Items& Storage() const;
};
