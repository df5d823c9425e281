#pragma once

// The lock every shared structure uses, and the guard that holds it for a
// scope. Re-entrant: the owning thread may enter again, and must leave as
// often as it entered.

#include <mutex>

class cCriticalSection
{
public:
    cCriticalSection();
    ~cCriticalSection() = default;
    cCriticalSection(const cCriticalSection&) = delete;
    cCriticalSection& operator=(const cCriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    std::recursive_mutex mutex;
};

// Enters the critical section on construction and leaves it on destruction,
// so every way out of the scope (an exception too) leaves it.
class cScopedLock
{
public:
    explicit cScopedLock(cCriticalSection* section);
    explicit cScopedLock(cCriticalSection& section);
    ~cScopedLock();
    cScopedLock(const cScopedLock&) = delete;
    cScopedLock& operator=(const cScopedLock&) = delete;

private:
    cCriticalSection* section;
};
