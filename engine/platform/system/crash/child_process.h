#pragma once

// Runs a program to its end and says how it ended; for tests that watch a
// program crash.

#include <string>
#include <vector>

namespace plat::crash
{

struct ChildResult
{
    bool started = false;
    bool signalled = false; // ended by a signal
    int signal = 0;
    int exitCode = -1;
    bool timedOut = false; // killed after the time limit
};

// Runs program with arguments (argv[1..]) in folder, with the environment of
// this process plus extraEnvironment ("NAME=value"), standard output and
// error going to outputFile (empty: inherited). No shell.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder, const std::vector<std::string>& extraEnvironment,
                     const std::string& outputFile, int timeLimitSeconds);

// Writes a minidump of the calling process as if it had crashed right here
// (a SIGTRAP at the caller), without ending it.
bool WriteMinidumpOfSelf(const std::string& path);

// The signal numbers the tests expect.
int SignalNumber(const char* name);

} // namespace plat::crash
