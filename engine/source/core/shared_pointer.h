#pragma once

// The engine's owning, reference-counted pointer: an object pointer plus a
// separately allocated count shared by every copy. The last holder deletes
// the object through its virtual destructor.
//
// The count is atomic: delegates and resources are copied on the loader and
// sound threads as well as the main thread, and a plain int there loses
// updates.

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

class cDelegate;

template <class T>
class SharedPointer
{
public:
    SharedPointer() = default;

    // Takes ownership of `pointer`; a null pointer leaves the holder empty.
    explicit SharedPointer(T* pointer) { Own(pointer); }

    SharedPointer(const SharedPointer& other) : object(other.object), count(other.count)
    {
        if (count != nullptr)
        {
            count->fetch_add(1, std::memory_order_relaxed);
        }
    }

    SharedPointer(SharedPointer&& other) noexcept : object(other.object), count(other.count)
    {
        other.object = nullptr;
        other.count = nullptr;
    }

    ~SharedPointer() { Release(); }

    // Assign returns at once when both share one count.
    SharedPointer& operator=(const SharedPointer& other) // NOLINT(bugprone-unhandled-self-assignment)
    {
        Assign(other);
        return *this;
    }

    SharedPointer& operator=(SharedPointer&& other) noexcept
    {
        if (other.count != count)
        {
            Release();
            object = other.object;
            count = other.count;
            other.object = nullptr;
            other.count = nullptr;
        }
        return *this;
    }

    // Drops this holder's reference; the last one deletes the object and the
    // count. Afterwards the holder is empty. An empty holder is left as it is.
    void Release()
    {
        static_assert(!std::is_polymorphic_v<T> || std::has_virtual_destructor_v<T>,
                      "the last release deletes through T, so T needs a virtual destructor");
        if (count == nullptr)
        {
            return;
        }
        T* releasedObject = object;
        std::atomic<std::int32_t>* releasedCount = count;
        // Empty first, so a destructor that reaches back into this holder
        // finds nothing left to release.
        object = nullptr;
        count = nullptr;
        if (releasedCount->fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
        {
            delete releasedObject;
            delete releasedCount;
        }
    }

    // Release, then take ownership of `pointer` as the constructor does.
    // Resetting to the object already held keeps it (deleting it and then
    // owning the freed memory helps nobody).
    void Reset(T* pointer)
    {
        if (pointer != nullptr && pointer == object)
        {
            return;
        }
        Release();
        Own(pointer);
    }

    // Release, then share the other holder's object and count. Assigning a
    // holder to itself, or to a copy sharing its count, keeps the object:
    // the other's count is raised before ours is dropped.
    void Assign(const SharedPointer& other)
    {
        if (other.count == count)
        {
            return;
        }
        T* sharedObject = other.object;
        std::atomic<std::int32_t>* sharedCount = other.count;
        if (sharedCount != nullptr)
        {
            sharedCount->fetch_add(1, std::memory_order_relaxed);
        }
        Release();
        object = sharedObject;
        count = sharedCount;
    }

    void AssignDelegate(const SharedPointer& other) requires std::is_same_v<T, cDelegate> { Assign(other); }

    T* Get() const { return object; }

    T* operator->() const { return object; }

    T& operator*() const { return *object; }

    explicit operator bool() const { return object != nullptr; }

    // Number of holders sharing the object (0 for an empty holder).
    std::int32_t UseCount() const { return count != nullptr ? count->load(std::memory_order_relaxed) : 0; }

private:
    void Own(T* pointer)
    {
        if (pointer == nullptr)
        {
            return;
        }
        count = new (std::nothrow) std::atomic<std::int32_t>(1);
        if (count == nullptr)
        {
            // Without a count nobody could ever delete it.
            delete pointer;
            return;
        }
        object = pointer;
    }

    T* object = nullptr;
    std::atomic<std::int32_t>* count = nullptr;
};
