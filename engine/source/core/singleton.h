#pragma once

// Every manager of the program is a lazily created single instance reached
// through a getter. Each one is entered in one global registry when it is
// constructed and destroyed by cSingleton::DestroyAll at shut-down, newest
// first.
//
// A manager is declared `class cLog : public cSingletonOf<cLog>`; when its
// constructor is private it befriends cSingletonOf<cLog>.

#include <atomic>
#include <mutex>

class cSingleton
{
public:
    // Enters the new object in the registry (at the newest end).
    cSingleton();
    // Removes the object from the registry when it is still listed, so a
    // singleton deleted early is not deleted again.
    virtual ~cSingleton();
    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

    // Destroys every registered singleton, newest first. One that a
    // destructor creates on the way is the newest and is destroyed next.
    static void DestroyAll();

protected:
    // Guards the registry only, and only for a moment, so it is never held
    // while another lock is taken.
    static std::recursive_mutex& CreationMutex();
};

template <class T>
class cSingletonOf : public cSingleton
{
public:
    static T* Instance()
    {
        T* existing = instance.load(std::memory_order_acquire);
        return existing != nullptr ? existing : CreateInstance();
    }

    // Creates the instance unless another thread got there first; two
    // threads racing a getter make one instance. The lock is the type's
    // own: one lock for every manager would order it against whatever lock
    // a constructor takes (the resource lock when a manager loads its data)
    // and deadlock with a thread that reaches a manager under that lock.
    // Recursive because constructors reach other managers through their
    // getters.
    static T* CreateInstance()
    {
        std::lock_guard<std::recursive_mutex> lock(creationMutex);
        T* existing = instance.load(std::memory_order_acquire);
        if (existing != nullptr)
            return existing;
        T* created = new T;
        instance.store(created, std::memory_order_release);
        alive.store(true);
        return created;
    }

    // False before the instance is created and after it is destroyed. Code
    // that may run during shut-down tests it before touching a manager.
    static bool IsAlive() { return alive.load(); }

protected:
    cSingletonOf() = default;

    // Clears `instance` too, so a getter called after destruction creates a
    // new instance instead of touching freed memory.
    ~cSingletonOf() override
    {
        alive.store(false);
        instance.store(nullptr, std::memory_order_release);
    }

private:
    static inline std::recursive_mutex creationMutex;
    static inline std::atomic<T*> instance{nullptr};
    static inline std::atomic<bool> alive{false};
};
