#pragma once

// The program's one channel for diagnostics. A record has a level, a source
// file and a line, then a printf-style message; it goes to the log file (a
// new one per run, the last five runs kept) and to the debugger output.
//
// Levels: 0 plain, 1 warning, 2 error, 3 abort (after the record the log
// writes its closing line and the program ends at once with exit code 0;
// no thread is joined and nothing is saved).
//
//   level  file line                                  debugger line
//   0      text "\n"                                  text "\n"
//   1      "Warning: " text "!\n"                     "Warning: " text "\n"
//   2      file "(" line "): Error: " text "!\n"      the same without "!"
//   3      file "(" line "): PROGRAM ABORTING! " text "\n", both
//   other  nothing                                    text "\n"
//
// Records from several threads never mix: the source is kept per thread and
// each record is formatted and written under the log's lock. Use LOGF, which
// sets the source and formats in one call.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "engine/source/core/singleton.h"

class cFileStream;

class cLog : public cSingletonOf<cLog>
{
public:
    ~cLog() override;

    // A message is formatted into this many bytes: at most 999 characters,
    // longer ones are cut.
    static constexpr size_t kMessageBufferSize = 1000;

    // The source of the calling thread's next Printf.
    void SetSource(int recordLevel, const char* file, int line);

    // Formats the message and writes it as one record with the source set
    // before on this thread.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // LOGF's entry point: source and message in one call.
    void PrintfAt(int recordLevel, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // Writes one record of the text with the source set before on this
    // thread.
    void Write(const char* text);

    // Chooses and opens the log file, then writes the opening line. Before
    // it, records reach the debugger output only.
    void Open();

    // For the crash handler: writes the bytes to the log file and the
    // debugger output with plain system calls, without the lock.
    void CrashWrite(const char* text, size_t length);

    const std::string& GetFileName() const { return fileName; }

private:
    friend class cSingletonOf<cLog>;
    cLog();

    void WriteRecord(int recordLevel, const char* file, int line, const char* text);
    void WriteToFile(const std::string& text);
    [[noreturn]] void Abort();

    std::string shortName;
    std::string fileName;
    bool fileOutput = false;
    std::unique_ptr<cFileStream> file;
    // The log file's descriptor for CrashWrite (-1 without a file).
    std::atomic<int> crashDescriptor{-1};
    std::recursive_mutex lock;

    static thread_local int level;
    static thread_local const char* sourceFile;
    static thread_local int sourceLine;
};

// Sets the level, this source file and line, and formats, in one call.
#define LOGF(level, format, ...)                                                                             \
    cLog::Instance()->PrintfAt((level), __FILE__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)

// The setting "log_directory" (the user folder once the settings are
// loaded). Each call also copies it into the buffer CrashLogDirectory
// answers; cLog::Open calls it right after the settings are loaded.
std::string GetLogDirectory();

// The log directory as last read, in a fixed buffer, so the crash handler
// finds it without allocating or reading the settings. Empty until read.
const char* CrashLogDirectory();

// Rotates the log files base + "_" + number + ".txt" of the current folder
// and answers the name for the new one: the existing ones are renumbered
// 0, 1, ... in their order, the oldest dropped when there are five or more,
// so at most five remain with the new one.
std::string NextLogFileName(const std::string& base);
