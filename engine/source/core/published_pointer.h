#pragma once

// A pointer one thread sets once its object is fully built and others read:
// the store releases, every read acquires, so a reader that sees the
// pointer also sees the object. Reads and writes look like a plain pointer's.

#include <atomic>

template <class T>
class cPublishedPointer
{
public:
    cPublishedPointer() = default;
    cPublishedPointer(const cPublishedPointer&) = delete;

    cPublishedPointer& operator=(T* value)
    {
        pointer.store(value, std::memory_order_release);
        return *this;
    }

    operator T*() const { return pointer.load(std::memory_order_acquire); }
    T* operator->() const { return pointer.load(std::memory_order_acquire); }
    T* Get() const { return pointer.load(std::memory_order_acquire); }
    // Null again, unless another value has been set since: an object that
    // published itself withdraws as it goes.
    void Withdraw(T* value) { pointer.compare_exchange_strong(value, nullptr, std::memory_order_acq_rel); }

private:
    std::atomic<T*> pointer{nullptr};
};
