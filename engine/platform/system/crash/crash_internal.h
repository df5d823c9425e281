#pragma once

// Pieces shared by the crash capture, the dump writer and the stack walk.
// Everything here is safe inside a signal handler.

#include <cstddef>
#include <cstdint>

namespace plat::crash::detail
{

// One line of the process maps.
struct Mapping
{
    uint64_t start;
    uint64_t end;
    char permissions[5];
    const char* path;   // inside the reader's line buffer; may be empty
};

// Calls visit for every mapping of the process, in address order, until it
// answers false. The maps are read with plain system calls into static
// buffers, so only one caller at a time (the crash handler).
bool ForEachMapping(bool (*visit)(const Mapping& mapping, void* context), void* context);

// The mapping that holds address; false when none does.
bool FindMapping(uint64_t address, uint64_t& start, uint64_t& end);

// Writes all bytes, retrying after interruptions and short writes.
bool WriteAll(int fd, const void* data, size_t size);

// Kernel thread id of the caller.
int CurrentThreadId();

size_t StringLength(const char* text);

// Numbers of processors and the kernel's release text, cached at preparation.
int ProcessorCount();

// Runs the unwinder once, so its first use inside a handler finds it ready.
void WarmUpStackWalk();

} // namespace plat::crash::detail
