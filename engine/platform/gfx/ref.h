// Intrusive reference counting with COM-like sharing: device bindings hold
// references, so a released-but-bound object stays valid.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace gfx
{

class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    virtual void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    virtual void Release()
    {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    virtual int32_t RefCount() const { return refs.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> refs{0};
};

template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(T* p) : ptr(p) // NOLINT: implicit from a raw pointer, as a COM smart pointer
    {
        if (ptr)
        {
            ptr->AddRef();
        }
    }
    Ref(const Ref& other) : Ref(other.ptr) {}
    Ref(Ref&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }
    ~Ref()
    {
        if (ptr)
        {
            ptr->Release();
        }
    }
    // Copy and swap: a self-assignment takes and drops one reference.
    Ref& operator=(const Ref& other) // NOLINT(bugprone-unhandled-self-assignment)
    {
        Ref(other).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(T* p)
    {
        Ref(p).Swap(*this);
        return *this;
    }
    void Swap(Ref& other) noexcept { std::swap(ptr, other.ptr); }
    void Reset() { Ref().Swap(*this); }
    T* Get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    bool operator==(const Ref& o) const { return ptr == o.ptr; }
    bool operator==(const T* p) const { return ptr == p; }

private:
    T* ptr = nullptr;
};

} // namespace gfx
