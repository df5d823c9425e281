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
    uint64_t offset; // in the mapped file
    char permissions[5];
    const char* path; // inside the reader's line buffer; may be empty
};

// An ELF image as the maps show it: read from the process maps and the
// image's own headers, so no lock of the dynamic loader is taken (a thread
// stopped inside the loader would stall a walk of its module list).
struct MappedImage
{
    uint64_t start;         // the first mapped byte (the ELF header)
    uint64_t size;          // up to the end of the last loaded segment
    uint64_t bias;          // the load bias: start less the first segment's address
    const char* path;       // inside the reader's line buffer
    const uint8_t* buildId; // null when the image has none
    uint32_t buildIdSize;
};

// Calls visit for every mapping of the process, in address order, until it
// answers false. The maps are read with plain system calls into static
// buffers, so only one caller at a time (the crash handler).
bool ForEachMapping(bool (*visit)(const Mapping& mapping, void* context), void* context);

// The mapping that holds address; false when none does.
bool FindMapping(uint64_t address, uint64_t& start, uint64_t& end);

// Calls visit for every mapped ELF image (files and the vdso), in address
// order, until it answers false. The same buffers as ForEachMapping.
bool ForEachMappedImage(bool (*visit)(const MappedImage& image, void* context), void* context);

// The file mapping that holds address: the start of the image it belongs to
// and its path (copied; valid until the next call). False when the address
// lies in no file mapping.
bool FindMappedModule(uint64_t address, uint64_t& base, const char*& path);

// True when address lies in an executable mapping of a file or the vdso.
bool IsMappedCode(uint64_t address);

// Copies memory of the own process; false (nothing faults) when a byte of
// it cannot be read.
bool ReadOwnMemory(uint64_t address, void* out, size_t size);

// True on the thread that is reporting a crash, while it does.
bool IsReportingThread();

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
