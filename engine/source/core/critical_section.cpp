#include "engine/source/core/critical_section.h"

cCriticalSection::cCriticalSection() = default;

void cCriticalSection::Enter()
{
    mutex.lock();
}

void cCriticalSection::Leave()
{
    mutex.unlock();
}

cScopedLock::cScopedLock(cCriticalSection* lockedSection) : section(lockedSection)
{
    section->Enter();
}

cScopedLock::cScopedLock(cCriticalSection& lockedSection) : section(&lockedSection)
{
    section->Enter();
}

cScopedLock::~cScopedLock()
{
    section->Leave();
}
