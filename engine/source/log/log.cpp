#include "engine/source/log/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/platform/system/files/files.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"

thread_local int cLog::level = 0;
thread_local const char* cLog::sourceFile = "";
thread_local int cLog::sourceLine = 0;

namespace
{

std::string TimeText()
{
    std::string text = CurrentTimeText();
    if (!text.empty() && text.back() == '\n')
    {
        text.pop_back();
    }
    return text;
}

std::string SourcePrefix(const char* file, int line)
{
    std::string prefix = file != nullptr ? file : "";
    prefix += "(";
    prefix += std::to_string(line);
    prefix += "): ";
    return prefix;
}

} // namespace

cLog::cLog() = default;

cLog::~cLog()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (file)
    {
        WriteToFile("\n======== " + shortName + " Log end: " + TimeText() + " ========\n");
    }
    crashDescriptor = -1;
    file.reset();
}

void cLog::SetSource(int recordLevel, const char* fileText, int line)
{
    level = recordLevel;
    sourceFile = fileText;
    sourceLine = line;
}

void cLog::Printf(const char* format, ...)
{
    char buffer[kMessageBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0)
    {
        buffer[0] = '\0';
    }
    WriteRecord(level, sourceFile, sourceLine, buffer);
}

void cLog::PrintfAt(int recordLevel, const char* fileText, int line, const char* format, ...)
{
    SetSource(recordLevel, fileText, line);
    char buffer[kMessageBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (length < 0)
    {
        buffer[0] = '\0';
    }
    WriteRecord(recordLevel, fileText, line, buffer);
}

void cLog::Write(const char* text)
{
    WriteRecord(level, sourceFile, sourceLine, text != nullptr ? text : "");
}

void cLog::WriteRecord(int recordLevel, const char* fileText, int line, const char* text)
{
    std::string fileLine;
    std::string debugLine;
    // A warning or an error ends in its own "!" and line feed: line feeds the
    // message brings at its end would leave the "!" on a line of its own.
    std::string_view message = text;
    if (recordLevel == 1 || recordLevel == 2)
    {
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        {
            message.remove_suffix(1);
        }
    }
    switch (recordLevel)
    {
    case 0:
        fileLine = text;
        fileLine += "\n";
        debugLine = fileLine;
        break;
    case 1:
        debugLine = "Warning: ";
        debugLine += message;
        fileLine = debugLine + "!\n";
        debugLine += "\n";
        break;
    case 2:
        debugLine = SourcePrefix(fileText, line) + "Error: ";
        debugLine += message;
        fileLine = debugLine + "!\n";
        debugLine += "\n";
        break;
    case 3:
        fileLine = SourcePrefix(fileText, line) + "PROGRAM ABORTING! " + text + "\n";
        debugLine = fileLine;
        break;
    default:
        debugLine = text;
        debugLine += "\n";
        break;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!fileLine.empty() && fileOutput)
        {
            WriteToFile(fileLine);
        }
        plat::DebugOutput(debugLine.data(), debugLine.size());
    }
    // Outside the lock: the exit path destroys the log, which takes it.
    if (recordLevel == 3)
    {
        Abort();
    }
}

void cLog::WriteToFile(const std::string& text)
{
    if (file && !text.empty())
    {
        file->Write(text.data(), static_cast<uint32_t>(text.size()));
    }
}

void cLog::Abort()
{
    // Nothing is saved on this path, so nothing of the normal exit is
    // needed; and the exit actions would join the workers, one of which
    // may be waiting for a lock the aborting thread holds.
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (file)
        {
            WriteToFile("\n======== " + shortName + " Log end: " + TimeText() + " ========\n");
        }
        crashDescriptor = -1;
        file.reset();
    }
    std::_Exit(0);
}

void cLog::Open()
{
    // The settings are read before the lock is taken: the log's lock is the
    // innermost of all.
    const std::string logDirectory = GetLogDirectory();
    const std::string name = cSettings::Instance()->Get("short_name");

    std::lock_guard<std::recursive_mutex> guard(lock);
    crashDescriptor = -1;
    file.reset();
    shortName = name;
    const std::string rotated = NextLogFileName(shortName);
    fileName = rotated;
    file = std::make_unique<cFileStream>(fileName, 0, 6, 2);
    // An empty log directory would put the file at the root of the file
    // system, so there is no fallback before the settings are loaded.
    if (!file->IsOpen() && !logDirectory.empty())
    {
        fileName = logDirectory + "/" + rotated;
        file = std::make_unique<cFileStream>(fileName, 0, 6, 2);
    }
    fileOutput = true;
    if (file->IsOpen())
    {
        crashDescriptor = file->GetFile()->GetDescriptor();
    }
    WriteToFile("======== " + shortName + " Log: " + TimeText() + " ========\n\n");
}

void cLog::CrashWrite(const char* text, size_t length)
{
    const int descriptor = crashDescriptor;
    if (descriptor >= 0)
    {
        size_t written = 0;
        plat::WriteFile(descriptor, text, length, written);
    }
    plat::DebugOutput(text, length);
}

namespace
{
// Two buffers, so a reader never sees one half written.
char crashDirectories[2][4096];
std::atomic<int> crashDirectoryIndex{0};
} // namespace

std::string GetLogDirectory()
{
    std::string directory = cSettings::Instance()->Get("log_directory");
    static std::mutex copyLock;
    std::lock_guard<std::mutex> guard(copyLock);
    const int next = 1 - crashDirectoryIndex.load();
    char* target = crashDirectories[next];
    // A folder too long for the buffer counts as none: a cut path would
    // name some other folder.
    const size_t length = directory.size() < sizeof(crashDirectories[next]) ? directory.size() : 0;
    std::memcpy(target, directory.data(), length);
    target[length] = 0;
    crashDirectoryIndex.store(next);
    return directory;
}

const char* CrashLogDirectory()
{
    return crashDirectories[crashDirectoryIndex.load()];
}

std::string NextLogFileName(const std::string& base)
{
    std::string folder;
    std::string bare = base;
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos)
    {
        folder = base.substr(0, slash + 1);
        bare = base.substr(slash + 1);
    }

    // Only names of the form base_<number>.txt take part, in the order of
    // their numbers; anything else that matches the pattern is left alone.
    struct OldLog
    {
        unsigned long number;
        std::string name;
    };
    std::vector<OldLog> logs;
    const cDirectoryListing listing(base + "_*.txt");
    for (const DirectoryEntry& entry : listing.files)
    {
        const std::string& name = entry.fullName;
        const size_t prefixLength = bare.size() + 1;
        if (name.size() <= prefixLength + 4 || name.compare(0, bare.size(), bare) != 0 ||
            name[bare.size()] != '_' || name.compare(name.size() - 4, 4, ".txt") != 0)
        {
            continue;
        }
        const std::string digits = name.substr(prefixLength, name.size() - prefixLength - 4);
        const bool canonical =
            !digits.empty() && digits.size() <= 9 && (digits.size() == 1 || digits[0] != '0') &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (canonical)
        {
            logs.push_back({std::strtoul(digits.c_str(), nullptr, 10), name});
        }
    }
    std::sort(logs.begin(), logs.end(), [](const OldLog& a, const OldLog& b) { return a.number < b.number; });

    // With the new one, at most five remain.
    constexpr size_t kKept = 4;
    size_t first = 0;
    while (logs.size() - first > kKept)
    {
        RemoveFile(folder + logs[first].name);
        ++first;
    }
    // Renumbering upwards never lands on a name still to be moved: every
    // target number is at most the position, every source at least it.
    size_t number = 0;
    for (size_t i = first; i < logs.size(); ++i, ++number)
    {
        const std::string target = bare + "_" + std::to_string(number) + ".txt";
        if (logs[i].name != target)
        {
            RenameFile(folder + logs[i].name, folder + target);
        }
    }
    return base + "_" + std::to_string(number) + ".txt";
}
