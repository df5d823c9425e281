#include "engine/source/core/delegate.h"

bool DelegatesEqual(const cDelegate* first, const cDelegate* second)
{
    if (first == nullptr || second == nullptr)
    {
        return first == second;
    }
    return first->GetObject() == second->GetObject() && first->IsSameMethod(*second);
}

bool DelegatesEqual(const SharedPointer<cDelegate>& first, const SharedPointer<cDelegate>& second)
{
    return DelegatesEqual(first.Get(), second.Get());
}

void RaiseEvent(const SharedPointer<cDelegate>& slot, intptr_t argument)
{
    if (slot)
    {
        SharedPointer<cDelegate> running = slot; // NOLINT(performance-unnecessary-copy-initialization)
        running->Invoke(argument);
    }
}
