#pragma once

// A handler that empties the slot it is bound to while it runs, as a
// screen's handler may rebind the event that called it; it notes whether it
// was already deleted once that was done, which only a raise that holds the
// delegate while it runs prevents.

#include <cstdint>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

namespace test_support
{

struct UnbindRecord
{
    int calls = 0;
    intptr_t argument = 0;
    bool gone = false;
    // The delegate was deleted before its call returned.
    bool goneWhileRunning = false;
};

class cSelfUnbindingHandler : public cDelegate
{
public:
    // Binds a new handler to the slot; the record and the slot outlive it.
    static void Bind(SharedPointer<cDelegate>& slot, UnbindRecord& record)
    {
        slot = SharedPointer<cDelegate>(new cSelfUnbindingHandler(slot, record));
    }

    ~cSelfUnbindingHandler() override { record->gone = true; }
    cSelfUnbindingHandler(const cSelfUnbindingHandler&) = delete;
    cSelfUnbindingHandler& operator=(const cSelfUnbindingHandler&) = delete;

    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(record); }
    intptr_t GetMethod() const override { return 0; }

    int Invoke(intptr_t argument) override
    {
        // Copied first: emptying the slot may delete this handler.
        UnbindRecord* seen = record;
        SharedPointer<cDelegate>* target = slot;
        ++seen->calls;
        seen->argument = argument;
        *target = SharedPointer<cDelegate>();
        seen->goneWhileRunning = seen->gone;
        return 0;
    }

private:
    cSelfUnbindingHandler(SharedPointer<cDelegate>& slotValue, UnbindRecord& recordValue)
        : slot(&slotValue), record(&recordValue)
    {
    }

    SharedPointer<cDelegate>* slot;
    UnbindRecord* record;
};

} // namespace test_support
