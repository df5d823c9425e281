#pragma once

// A small reader of the minidumps the crash capture writes: it checks the
// structure (every record inside the file, the streams a report needs) and
// answers what it found. Used by the tests and by tools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat::crash
{

struct MinidumpThreadSummary
{
    uint32_t threadId = 0;
    uint64_t rip = 0;
    uint64_t rsp = 0;
    uint64_t stackStart = 0;
    uint32_t stackSize = 0;
    uint32_t stackRva = 0;
};

struct MinidumpModuleSummary
{
    uint64_t base = 0;
    uint32_t size = 0;
    std::string path;
    std::vector<uint8_t> buildId;
};

struct MinidumpSummary
{
    bool valid = false;
    std::string error; // why it is not valid
    uint16_t architecture = 0;
    uint32_t platformId = 0;
    uint32_t processId = 0;
    uint32_t exceptionThreadId = 0;
    uint32_t exceptionSignal = 0;
    uint32_t exceptionSignalCode = 0;
    uint64_t exceptionAddress = 0;
    std::vector<MinidumpThreadSummary> threads;
    std::vector<MinidumpModuleSummary> modules;
    std::string linuxMaps;
};

MinidumpSummary ReadMinidump(const uint8_t* data, size_t size);
MinidumpSummary ReadMinidumpFile(const std::string& path);

} // namespace plat::crash
