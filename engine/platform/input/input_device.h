#pragma once

// A device whose state is read on demand, in the manner of an input device
// opened non-exclusive in the background: it must be acquired before a read
// succeeds, and a read copies a fixed-size state record.

#include <cstddef>

namespace plat
{

class InputDevice
{
public:
    virtual ~InputDevice() = default;
    virtual bool Acquire() = 0;
    virtual void Unacquire() = 0;
    // Copies the state record into `out`; false when the device is not
    // acquired or `size` is not the record's size (then `out` is untouched).
    virtual bool GetState(void* out, size_t size) = 0;
};

} // namespace plat
