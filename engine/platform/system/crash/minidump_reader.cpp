/*
 * Parses a minidump held in memory and returns a summary of it, or the first reason for rejecting
 * it. A bounds-checked view over the caller's bytes does the record and string reads; ReadMinidump
 * checks the header, walks the stream directory once, and lets each known stream fill its part of
 * the summary and set a flag. Checks that need several streams together wait until after that
 * walk, because the streams may come in any order. ReadMinidumpFile only loads a file and hands
 * its bytes on.
 */
#include "engine/platform/system/crash/minidump_reader.h"

#include "engine/platform/system/crash/minidump_format.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace plat::crash
{
namespace
{

using namespace minidump;

// Borrows the bytes and does not own them, so the buffer must outlive the view. Offsets are taken
// as 64-bit values, which lets callers add 32-bit file fields without wrapping.
class cDumpView
{
public:
    cDumpView(const uint8_t* data, size_t size) : bytes(data), length(size) {}

    // Subtracts instead of adding, because rva + size could wrap around and look small. With a
    // length of 100, rva 96 and size 8, the test is 8 <= 4 and fails; an empty range at rva 100
    // passes.
    bool Contains(uint64_t rva, uint64_t size) const { return rva <= length && size <= length - rva; }

    template <class T>
    bool Read(uint64_t rva, T& value) const
    {
        if (!Contains(rva, sizeof(T)))
            return false;
        // Copied rather than cast, as a record may sit at an address that is not aligned for T.
        memcpy(&value, bytes + rva, sizeof(T));
        return true;
    }

    // A MINIDUMP_STRING as UTF-8.
    bool ReadString(uint32_t rva, std::string& text) const
    {
        // The length counts bytes of UTF-16 text without the terminator, so an odd value is
        // refused, and the range check asks for two bytes more to cover the closing zero unit. The
        // text is cleared only after these checks, so a failed read leaves it as it was.
        uint32_t byteLength = 0;
        if (!Read(rva, byteLength) || byteLength % 2 != 0 ||
            !Contains(uint64_t(rva) + 4, uint64_t(byteLength) + 2))
            return false;
        text.clear();
        const uint8_t* units = bytes + rva + 4;
        for (uint32_t i = 0; i < byteLength; i += 2)
        {
            uint32_t code = uint32_t(units[i]) | uint32_t(units[i + 1]) << 8;
            // A high surrogate is joined with the low one after it, if there is one. D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the low
            // half, which would otherwise be encoded a second time.
            if (code >= 0xD800 && code < 0xDC00 && i + 3 < byteLength)
            {
                const uint32_t low = uint32_t(units[i + 2]) | uint32_t(units[i + 3]) << 8;
                if (low >= 0xDC00 && low < 0xE000)
                {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            if (code < 0x80)
                text += static_cast<char>(code);
            else if (code < 0x800)
            {
                text += static_cast<char>(0xC0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
            else if (code < 0x10000)
            {
                text += static_cast<char>(0xE0 | (code >> 12));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
            else
            {
                // Three bits go in the lead byte and six in each of the next three: 0x1F600
                // becomes F0 9F 98 80.
                text += static_cast<char>(0xF0 | (code >> 18));
                text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        return true;
    }

    const uint8_t* bytes;
    size_t length;
};

// Returns a copy that still holds whatever was parsed before the failure, so callers must look at
// valid before they use the other fields.
MinidumpSummary Fail(MinidumpSummary& summary, const char* why)
{
    summary.valid = false;
    summary.error = why;
    return summary;
}

} // namespace

MinidumpSummary ReadMinidump(const uint8_t* data, size_t size)
{
    MinidumpSummary summary;
    const cDumpView view(data, size);
    Header header{};
    if (!data || !view.Read(0, header))
        return Fail(summary, "shorter than the header");
    // Only the low 16 bits of the version identify the format, so the high half is ignored.
    if (header.signature != kSignature || (header.version & 0xFFFF) != kVersion)
        return Fail(summary, "not a minidump");
    // Widened before multiplying, so that a huge stream count cannot wrap to a small size. This
    // check also covers each directory read in the loop below, which is why their results are not
    // tested.
    if (!view.Contains(header.streamDirectoryRva, uint64_t(header.numberOfStreams) * sizeof(Directory)))
        return Fail(summary, "stream directory outside the file");

    bool haveSystem = false, haveThreads = false, haveModules = false, haveException = false,
         haveMaps = false, haveMemory = false;
    Location exceptionContext{};
    for (uint32_t i = 0; i < header.numberOfStreams; ++i)
    {
        Directory entry{};
        view.Read(header.streamDirectoryRva + uint64_t(i) * sizeof(Directory), entry);
        const Location& where = entry.location;
        // Applies to unknown stream types as well, and lets the cases below use the location
        // without checking its bounds again.
        if (!view.Contains(where.rva, where.dataSize))
            return Fail(summary, "stream outside the file");
        switch (entry.streamType)
        {
        case kSystemInfoStream:
        {
            SystemInfo info{};
            if (where.dataSize < sizeof(info) || !view.Read(where.rva, info))
                return Fail(summary, "system info too short");
            summary.architecture = info.processorArchitecture;
            summary.platformId = info.platformId;
            std::string version;
            if (!view.ReadString(info.csdVersionRva, version))
                return Fail(summary, "system version text outside the file");
            haveSystem = true;
            break;
        }
        case kThreadListStream:
        {
            uint32_t count = 0;
            // If this read fails the count stays 0, and the next test still rejects the stream
            // because its size is below 4. Once the test passes, the count and its records are
            // known to lie inside the stream, so the record reads need no check.
            view.Read(where.rva, count);
            if (where.dataSize < 4 + uint64_t(count) * sizeof(Thread))
                return Fail(summary, "thread list too short");
            for (uint32_t t = 0; t < count; ++t)
            {
                Thread thread{};
                view.Read(where.rva + 4 + uint64_t(t) * sizeof(Thread), thread);
                ContextAmd64 context{};
                if (thread.threadContext.dataSize < sizeof(context) ||
                    !view.Read(thread.threadContext.rva, context))
                    return Fail(summary, "thread context outside the file");
                // The context is read with the x86-64 layout, so its flags must say so before rip
                // and rsp mean anything.
                if ((context.contextFlags & kContextAmd64) == 0)
                    return Fail(summary, "thread context is not x86-64");
                if (!view.Contains(thread.stack.memory.rva, thread.stack.memory.dataSize))
                    return Fail(summary, "thread stack outside the file");
                MinidumpThreadSummary item;
                item.threadId = thread.threadId;
                item.rip = context.rip;
                item.rsp = context.rsp;
                item.stackStart = thread.stack.startOfMemoryRange;
                item.stackSize = thread.stack.memory.dataSize;
                item.stackRva = thread.stack.memory.rva;
                // The stack range is half open: with start 0x1000 and size 0x100, an rsp of 0x10FF
                // is accepted and 0x1100 is not.
                if (item.rsp < item.stackStart || item.rsp >= item.stackStart + item.stackSize)
                    return Fail(summary, "thread stack does not hold the stack pointer");
                summary.threads.push_back(item);
            }
            haveThreads = true;
            break;
        }
        case kModuleListStream:
        {
            uint32_t count = 0;
            view.Read(where.rva, count);
            if (where.dataSize < 4 + uint64_t(count) * sizeof(Module))
                return Fail(summary, "module list too short");
            for (uint32_t m = 0; m < count; ++m)
            {
                Module module{};
                view.Read(where.rva + 4 + uint64_t(m) * sizeof(Module), module);
                MinidumpModuleSummary item;
                item.base = module.baseOfImage;
                item.size = module.sizeOfImage;
                if (!view.ReadString(module.moduleNameRva, item.path))
                    return Fail(summary, "module name outside the file");
                // A module without a build id has an empty record and is accepted. Otherwise the
                // record is a four-byte signature followed by the id, so five bytes is the least
                // that makes sense; a 20-byte id gives a size of 24.
                if (module.cvRecord.dataSize > 0)
                {
                    uint32_t signature = 0;
                    if (module.cvRecord.dataSize < 5 ||
                        !view.Contains(module.cvRecord.rva, module.cvRecord.dataSize) ||
                        !view.Read(module.cvRecord.rva, signature) || signature != kCvSignatureElf)
                        return Fail(summary, "module build id record is broken");
                    const uint8_t* id = data + module.cvRecord.rva + 4;
                    item.buildId.assign(id, id + module.cvRecord.dataSize - 4);
                }
                summary.modules.push_back(std::move(item));
            }
            haveModules = true;
            break;
        }
        case kMemoryListStream:
        {
            uint32_t count = 0;
            view.Read(where.rva, count);
            if (where.dataSize < 4 + uint64_t(count) * sizeof(MemoryDescriptor))
                return Fail(summary, "memory list too short");
            for (uint32_t r = 0; r < count; ++r)
            {
                MemoryDescriptor range{};
                view.Read(where.rva + 4 + uint64_t(r) * sizeof(MemoryDescriptor), range);
                // The ranges are checked but not kept in the summary.
                if (!view.Contains(range.memory.rva, range.memory.dataSize))
                    return Fail(summary, "memory range outside the file");
            }
            haveMemory = true;
            break;
        }
        case kExceptionStream:
        {
            ExceptionStream exception{};
            if (where.dataSize < sizeof(exception) || !view.Read(where.rva, exception))
                return Fail(summary, "exception record too short");
            summary.exceptionThreadId = exception.threadId;
            summary.exceptionSignal = exception.exceptionRecord.exceptionCode;
            summary.exceptionSignalCode = exception.exceptionRecord.exceptionFlags;
            summary.exceptionAddress = exception.exceptionRecord.exceptionAddress;
            exceptionContext = exception.threadContext;
            haveException = true;
            break;
        }
        case kMiscInfoStream:
        {
            MiscInfo misc{};
            // This stream is optional: if it is absent, short or lacks the flag, processId stays 0
            // and the dump can still be valid.
            if (where.dataSize >= sizeof(misc) && view.Read(where.rva, misc) &&
                (misc.flags1 & kMiscProcessId))
                summary.processId = misc.processId;
            break;
        }
        case kLinuxMapsStream:
            // Built from pointer and size, as the text in the file has no terminator to rely on.
            summary.linuxMaps.assign(reinterpret_cast<const char*>(data) + where.rva, where.dataSize);
            haveMaps = true;
            break;
        default:
            break;
        }
    }
    if (!haveSystem || !haveThreads || !haveModules || !haveException || !haveMaps || !haveMemory)
        return Fail(summary, "a stream is missing");
    if (summary.architecture != kArchitectureAmd64 || summary.platformId != kPlatformLinux)
        return Fail(summary, "not an x86-64 Linux dump");
    bool found = false;
    for (const auto& thread : summary.threads)
        found = found || thread.threadId == summary.exceptionThreadId;
    if (!found)
        return Fail(summary, "the exception thread is not in the thread list");
    // Read only to prove that the exception's context lies in the file; its registers are not
    // compared with those of the thread list.
    ContextAmd64 context{};
    if (exceptionContext.dataSize < sizeof(context) || !view.Read(exceptionContext.rva, context))
        return Fail(summary, "exception context outside the file");
    summary.valid = true;
    return summary;
}

// Loads the whole file into memory first. An empty file opens normally and is then refused by
// ReadMinidump as shorter than the header.
MinidumpSummary ReadMinidumpFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        MinidumpSummary summary;
        summary.error = "cannot open the file";
        return summary;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return ReadMinidump(bytes.data(), bytes.size());
}

} // namespace plat::crash
