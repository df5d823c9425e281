#pragma once

#include <vector>

// Deletes every element of a vector of owned pointers through its (virtual)
// destructor, skipping null ones, and leaves the vector empty.
template <class T>
void DeleteAllOwned(std::vector<T*>& owned)
{
    std::vector<T*> held;
    held.swap(owned);
    for (T* element : held)
    {
        delete element;
    }
}
