// Writes a minidump of the own process from inside a signal handler: plain
// system calls, static buffers, no allocation.

#include "engine/platform/system/crash/crash_capture.h"

#include "engine/platform/system/crash/crash_internal.h"
#include "engine/platform/system/crash/minidump_format.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <cpuid.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

namespace plat::crash
{
namespace
{

using namespace minidump;

// These limits size the static tables, since nothing can be allocated here. Threads and modules
// beyond them are left out, and a longer build id is cut.
constexpr int kMaxThreads = 512;
constexpr int kMaxModules = 1024;
constexpr size_t kMaxBuildId = 64;
// Stack bytes kept per thread, from just below the stack pointer up.
constexpr uint64_t kMaxStackBytes = 256 * 1024;
// The x86-64 System V ABI lets a leaf function keep data in the 128 bytes below the stack pointer
// without moving it, so the saved stack starts that much lower.
constexpr uint64_t kRedZone = 128;

// A stopped thread's registers, filled by the thread itself.
struct ThreadSlot
{
    int threadId;
    int ready;
    greg_t registers[NGREG];
    uint8_t floatState[512];
    int hasFloatState;
};

// Shared between the writer and StopHandler. The writer fills threadId and clears the flags before
// it publishes slotCount; after that each stopped thread writes only its own slot, and sets ready
// last.
ThreadSlot slots[kMaxThreads];
int slotCount = 0;
// The futex word the stopped threads sleep on: 0 while they must wait, 1 once they may go on.
int releaseThreads = 0;
int stopSignal = 0;

struct ModuleRecord
{
    uint64_t base;
    uint64_t size;
    const char* path;
    uint8_t buildId[kMaxBuildId];
    uint32_t buildIdSize;
};
ModuleRecord modules[kMaxModules];
int moduleCount = 0;

// Pause our threads in this handler until the dump is written.
void StopHandler(int, siginfo_t*, void* systemContext)
{
    // The system calls below can change errno, and the interrupted code may be just about to read
    // it.
    const int savedErrno = errno;
    const int self = detail::CurrentThreadId();
    // The acquire load pairs with the release store in StopOtherThreads, so a slot seen here has
    // its threadId set. A thread that finds no slot of its own returns at once.
    for (int i = 0; i < __atomic_load_n(&slotCount, __ATOMIC_ACQUIRE); ++i)
    {
        ThreadSlot& slot = slots[i];
        if (slot.threadId != self)
            continue;
        const auto* uc = static_cast<const ucontext_t*>(systemContext);
        memcpy(slot.registers, uc->uc_mcontext.gregs, sizeof(slot.registers));
        if (uc->uc_mcontext.fpregs)
        {
            memcpy(slot.floatState, uc->uc_mcontext.fpregs, sizeof(slot.floatState));
            slot.hasFloatState = 1;
        }
        // Set after the registers are copied, with release order, so that a writer that sees ready
        // = 1 also sees the complete copy.
        __atomic_store_n(&slot.ready, 1, __ATOMIC_RELEASE);
        // Wait for the dump, but not for ever: the writer may itself die.
        for (int round = 0; round < 100 && !__atomic_load_n(&releaseThreads, __ATOMIC_ACQUIRE); ++round)
        {
            timespec wait{0, 100 * 1000 * 1000};
            // The kernel sleeps only if the word is still 0, so a release between the loop's test
            // and this call is not missed. Each wait lasts at most 100 ms, which over 100 rounds
            // makes about ten seconds.
            syscall(SYS_futex, &releaseThreads, FUTEX_WAIT_PRIVATE, 0, &wait, nullptr, 0);
        }
        break;
    }
    errno = savedErrno;
}

// Reads decimal digits and leaves index on the first character that is not one. Without digits it
// returns 0 and does not move index, so callers can tell a whole number from a prefix by looking
// at text[index].
int ParseNumber(const char* text, size_t& index)
{
    int value = 0;
    while (text[index] >= '0' && text[index] <= '9')
        value = value * 10 + (text[index++] - '0');
    return value;
}

// Lists the other threads of the process and asks each to stop in
// StopHandler, waiting a short while for them to answer.
void StopOtherThreads(int self)
{
    // Reset first, so that the early returns below leave no slots from an earlier run for
    // WriteMinidump to read.
    slotCount = 0;
    releaseThreads = 0;
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Static to keep it off the signal stack, which may be small.
    alignas(8) static char entries[8192];
    int threadIds[kMaxThreads];
    int count = 0;
    for (;;)
    {
        // Called directly because opendir allocates memory. One call returns several entries of
        // varying length, and 0 marks the end of the directory.
        const long got = syscall(SYS_getdents64, fd, entries, sizeof(entries));
        if (got <= 0)
            break;
        for (long offset = 0; offset < got;)
        {
            // struct linux_dirent64: u64 inode, s64 offset, u16 length, u8 type, name
            uint16_t length = 0;
            memcpy(&length, entries + offset + 16, sizeof(length));
            const char* name = entries + offset + 19;
            size_t index = 0;
            const int id = ParseNumber(name, index);
            // The names "." and ".." parse as 0 and are dropped. The calling thread is skipped
            // too, since it has to keep running to write the dump.
            if (id > 0 && name[index] == 0 && id != self && count < kMaxThreads)
                threadIds[count++] = id;
            // A zero length would never advance the offset and would loop for ever.
            if (length == 0)
                break;
            offset += length;
        }
    }
    close(fd);
    if (count == 0)
        return;

    stopSignal = SIGRTMAX - 2;
    struct sigaction action
    {
    };
    action.sa_sigaction = &StopHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    // Blocks the other signals while a thread is parked, so that another handler does not run on
    // top of it and change the stack being copied.
    sigfillset(&action.sa_mask);
    sigaction(stopSignal, &action, nullptr);

    for (int i = 0; i < count; ++i)
    {
        slots[i].threadId = threadIds[i];
        slots[i].ready = 0;
        slots[i].hasFloatState = 0;
    }
    // Published only after the slots are filled and before the first signal goes out; a thread
    // signalled earlier would not find its slot and would run on.
    __atomic_store_n(&slotCount, count, __ATOMIC_RELEASE);
    const pid_t process = getpid();
    for (int i = 0; i < count; ++i)
        syscall(SYS_tgkill, process, threadIds[i], stopSignal);

    // Up to half a second for all of them; a thread that blocks the signal
    // stays out of the dump.
    for (int round = 0; round < 500; ++round)
    {
        int ready = 0;
        // Each ready flag is 0 or 1, so the sum is the number of threads that have answered. The
        // loop ends early once it reaches count.
        for (int i = 0; i < count; ++i)
            ready += __atomic_load_n(&slots[i].ready, __ATOMIC_ACQUIRE);
        if (ready == count)
            break;
        timespec wait{0, 1000 * 1000};
        nanosleep(&wait, nullptr);
    }
}

// The store must come before the wake: a thread about to sleep then sees the changed word and does
// not wait, while those already asleep are woken.
void ReleaseOtherThreads()
{
    __atomic_store_n(&releaseThreads, 1, __ATOMIC_RELEASE);
    syscall(SYS_futex, &releaseThreads, FUTEX_WAKE_PRIVATE, kMaxThreads, nullptr, nullptr, 0);
}

// Module paths, copied out of the maps reader's line buffer.
char modulePaths[256 * 1024];
size_t modulePathsUsed = 0;

// Copies the path with its terminator into the shared pool. When the pool is full it returns an
// empty string, so the module is still listed, only without a name.
const char* KeepPath(const char* path)
{
    const size_t length = detail::StringLength(path);
    if (modulePathsUsed + length + 1 > sizeof(modulePaths))
        return "";
    char* kept = modulePaths + modulePathsUsed;
    memcpy(kept, path, length + 1);
    modulePathsUsed += length + 1;
    return kept;
}

// The modules come from the process maps and the images' own headers: the
// loader's module list is not walked, as a thread stopped inside the loader
// may hold its lock.
bool CollectModule(const detail::MappedImage& image, void*)
{
    if (moduleCount >= kMaxModules)
        return false;
    ModuleRecord& record = modules[moduleCount++];
    record.base = image.start;
    record.size = image.size;
    record.path = KeepPath(image.path);
    record.buildIdSize =
        image.buildId ? (image.buildIdSize < kMaxBuildId ? image.buildIdSize : kMaxBuildId) : 0;
    if (record.buildIdSize > 0)
        memcpy(record.buildId, image.buildId, record.buildIdSize);
    return true;
}

// The output file: appends at the end and answers where each piece went.
struct DumpFile
{
    int fd;
    uint32_t offset;
    bool failed;
};

// Returns the offset at which the data starts, which is what the dump's records store as an RVA. A
// failure is remembered in failed and the writing goes on, so callers need not check each piece;
// WriteMinidump reports it at the end.
uint32_t Append(DumpFile& file, const void* data, size_t size)
{
    const uint32_t rva = file.offset;
    if (!detail::WriteAll(file.fd, data, size))
        file.failed = true;
    file.offset += static_cast<uint32_t>(size);
    return rva;
}

void Align(DumpFile& file)
{
    static const uint8_t zeros[8] = {};
    // The outer remainder turns 8 into 0 for an offset that is already aligned: offset 13 gives 8
    // - 5 = 3 bytes, offset 16 gives none.
    const uint32_t padding = (8 - file.offset % 8) % 8;
    if (padding)
        Append(file, zeros, padding);
}

// Copies memory of the own process; a page that cannot be read (the kernel
// answers EFAULT instead of faulting) is written as zeros.
uint32_t AppendMemory(DumpFile& file, uint64_t address, uint64_t size)
{
    static uint8_t zeros[4096];
    const uint32_t rva = file.offset;
    uint64_t done = 0;
    while (done < size)
    {
        // No chunk crosses a page boundary, so an unreadable page costs only its own bytes. From
        // an address ending in 0xF80 with size 0x1100, the chunks are 0x80, 0x1000 and 0x80 if
        // each write is complete. It also keeps a chunk within the size of zeros.
        const uint64_t chunk =
            size - done < 4096 - (address + done) % 4096 ? size - done : 4096 - (address + done) % 4096;
        // The system call itself, not the C library's wrapper: a sanitizer
        // would check the bytes it wraps, but stack memory is read as it is.
        ssize_t written;
        do
            written = syscall(SYS_write, file.fd, reinterpret_cast<const void*>(address + done), chunk);
        while (written < 0 && errno == EINTR);
        if (written < 0 && errno == EFAULT)
        {
            if (!detail::WriteAll(file.fd, zeros, chunk))
                file.failed = true;
            written = static_cast<ssize_t>(chunk);
        }
        else if (written <= 0)
        {
            file.failed = true;
            break;
        }
        // A short write is not an error; the next round goes on from where it stopped.
        done += static_cast<uint64_t>(written);
    }
    file.offset += static_cast<uint32_t>(size);
    return rva;
}

// A MINIDUMP_STRING: byte length, UTF-16 text, a terminating zero unit.
uint32_t AppendString(DumpFile& file, const char* text)
{
    // Static to spare the signal stack, and one shared buffer, so calls must not overlap.
    static uint16_t units[4096 + 1];
    size_t count = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text ? text : "");
    // Stops early enough to leave room for a surrogate pair and the final zero; longer text is
    // cut. A null text is written as an empty string.
    while (*bytes && count + 2 < 4096)
    {
        uint32_t code = *bytes++;
        int extra = 0;
        if (code >= 0xF0 && code < 0xF8)
        {
            code &= 0x07;
            extra = 3;
        }
        else if (code >= 0xE0)
        {
            code &= 0x0F;
            extra = 2;
        }
        else if (code >= 0xC0)
        {
            code &= 0x1F;
            extra = 1;
        }
        else if (code >= 0x80)
            code = 0xFFFD;
        // Takes six bits from each continuation byte: C3 A9 gives (3 << 6) | 0x29 = 0xE9. The
        // terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // text cannot run past it; it becomes U+FFFD.
        for (; extra > 0 && (*bytes & 0xC0) == 0x80; --extra)
            code = (code << 6) | (*bytes++ & 0x3F);
        if (extra > 0)
            code = 0xFFFD;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            units[count++] = static_cast<uint16_t>(0xD800 + (code >> 10));
            units[count++] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            units[count++] = static_cast<uint16_t>(code);
    }
    units[count] = 0;
    Align(file);
    // The stored length leaves out the terminator, although it is written: "ab" has length 4 and
    // is followed by 6 bytes.
    const uint32_t length = static_cast<uint32_t>(count * 2);
    const uint32_t rva = Append(file, &length, sizeof(length));
    Append(file, units, (count + 1) * 2);
    return rva;
}

// Translates the kernel's register array into the dump's context. Everything is zeroed first, so
// the floating-point area stays zero when floatState is null.
void FillContext(ContextAmd64& context, const greg_t* g, const void* floatState)
{
    memset(&context, 0, sizeof(context));
    context.contextFlags = kContextFlagsAll;
    context.rax = static_cast<uint64_t>(g[REG_RAX]);
    context.rcx = static_cast<uint64_t>(g[REG_RCX]);
    context.rdx = static_cast<uint64_t>(g[REG_RDX]);
    context.rbx = static_cast<uint64_t>(g[REG_RBX]);
    context.rsp = static_cast<uint64_t>(g[REG_RSP]);
    context.rbp = static_cast<uint64_t>(g[REG_RBP]);
    context.rsi = static_cast<uint64_t>(g[REG_RSI]);
    context.rdi = static_cast<uint64_t>(g[REG_RDI]);
    context.r8 = static_cast<uint64_t>(g[REG_R8]);
    context.r9 = static_cast<uint64_t>(g[REG_R9]);
    context.r10 = static_cast<uint64_t>(g[REG_R10]);
    context.r11 = static_cast<uint64_t>(g[REG_R11]);
    context.r12 = static_cast<uint64_t>(g[REG_R12]);
    context.r13 = static_cast<uint64_t>(g[REG_R13]);
    context.r14 = static_cast<uint64_t>(g[REG_R14]);
    context.r15 = static_cast<uint64_t>(g[REG_R15]);
    context.rip = static_cast<uint64_t>(g[REG_RIP]);
    context.eflags = static_cast<uint32_t>(g[REG_EFL]);
    // The kernel packs the selectors into one value of 16-bit fields: cs lowest, then gs, then fs.
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    context.segCs = static_cast<uint16_t>(segments & 0xFFFF);
    context.segGs = static_cast<uint16_t>((segments >> 16) & 0xFFFF);
    context.segFs = static_cast<uint16_t>((segments >> 32) & 0xFFFF);
    // The user data selector; the kernel does not report it.
    context.segSs = 0x2B;
    if (floatState)
    {
        memcpy(context.floatSave, floatState, sizeof(context.floatSave));
        // In the FXSAVE layout MXCSR is at byte 24; the context has a field of its own for it, so
        // it is stored twice.
        memcpy(&context.mxCsr, context.floatSave + 24, sizeof(context.mxCsr));
    }
}

// One thread's record: its context and the stack from the stack pointer up
// to the end of its mapping, at most kMaxStackBytes.
void AppendThread(DumpFile& file, Thread& thread, MemoryDescriptor& memory, int threadId,
                  const greg_t* registers, const void* floatState)
{
    memset(&thread, 0, sizeof(thread));
    thread.threadId = static_cast<uint32_t>(threadId);
    ContextAmd64 context;
    FillContext(context, registers, floatState);
    Align(file);
    thread.threadContext.dataSize = sizeof(context);
    thread.threadContext.rva = Append(file, &context, sizeof(context));

    const uint64_t stackPointer = context.rsp;
    uint64_t start = 0, end = 0;
    // Guards against wrapping below zero when the stack pointer is tiny or broken.
    uint64_t low = stackPointer > kRedZone ? stackPointer - kRedZone : 0;
    if (detail::FindMapping(stackPointer, start, end))
    {
        // The red zone may reach below the mapping. With rsp 0x7000 in a mapping from 0x6FC0 to
        // 0x9000, low moves from 0x6F80 up to 0x6FC0 and the size is 0x2040.
        if (low < start)
            low = start;
    }
    else
        end = stackPointer + 4096;
    // The size limit cuts the high end, so the innermost frames are kept and the outermost ones
    // lost. The range still holds the stack pointer, which ReadMinidump insists on.
    uint64_t size = end - low;
    if (size > kMaxStackBytes)
        size = kMaxStackBytes;
    Align(file);
    thread.stack.startOfMemoryRange = low;
    thread.stack.memory.dataSize = static_cast<uint32_t>(size);
    thread.stack.memory.rva = AppendMemory(file, low, size);
    // The same descriptor goes into the memory list, so both lists point at one copy of the stack
    // bytes.
    memory = thread.stack;
}

struct MapsCopy
{
    DumpFile* file;
    uint32_t bytes;
};

void ReadUname(uint32_t& major, uint32_t& minor, uint32_t& build, char* text, size_t capacity)
{
    major = minor = build = 0;
    text[0] = 0;
    struct utsname name
    {
    };
    if (uname(&name) != 0)
        return;
    // ParseNumber moves index along the release text and ++index steps over each dot: "5.15.0-91"
    // gives 5, 15 and 0. A part that is absent stays 0.
    size_t index = 0;
    major = static_cast<uint32_t>(ParseNumber(name.release, index));
    if (name.release[index] == '.')
        minor = static_cast<uint32_t>(ParseNumber(name.release, ++index));
    if (name.release[index] == '.')
        build = static_cast<uint32_t>(ParseNumber(name.release, ++index));
    size_t used = 0;
    const char* parts[] = {name.sysname, name.release, name.version, name.machine};
    for (const char* part : parts)
    {
        // Keeps two places free, for a space and the final zero; text that does not fit is cut.
        for (const char* p = part; *p && used + 2 < capacity; ++p)
            text[used++] = *p;
        if (used + 2 < capacity)
            text[used++] = ' ';
    }
    if (used > 0)
        --used;
    text[used] = 0;
}

uint32_t AppendSystemInfo(DumpFile& file)
{
    SystemInfo info{};
    info.processorArchitecture = kArchitectureAmd64;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d))
    {
        // CPUID leaf 0 returns the vendor text in the order EBX, EDX, ECX.
        info.vendorId[0] = b;
        info.vendorId[1] = d;
        info.vendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d))
    {
        uint32_t family = (a >> 8) & 0xF;
        uint32_t model = (a >> 4) & 0xF;
        // The extended family counts only when the base family is 0xF, and the extended model only
        // from family 6 on. For 0x906EA the family is 6, the model 0x9E and the stepping 0xA, so
        // the level is 6 and the revision 0x9E0A.
        if (family == 0xF)
            family += (a >> 20) & 0xFF;
        if (family >= 6)
            model += ((a >> 16) & 0xF) << 4;
        info.processorLevel = static_cast<uint16_t>(family);
        info.processorRevision = static_cast<uint16_t>((model << 8) | (a & 0xF));
        info.versionInformation = a;
        info.featureInformation = d;
    }
    const int processors = detail::ProcessorCount();
    info.numberOfProcessors = static_cast<uint8_t>(processors > 255 ? 255 : processors);
    info.platformId = kPlatformLinux;
    static char description[1024];
    ReadUname(info.majorVersion, info.minorVersion, info.buildNumber, description, sizeof(description));
    // The text has to be written first, since the record stores its offset.
    info.csdVersionRva = AppendString(file, description);
    Align(file);
    return Append(file, &info, sizeof(info));
}

} // namespace

// Runs on the crashing thread and uses static buffers throughout, so two calls must not run at
// once. On a write error it still goes through all the steps, returns false and leaves the file in
// place.
bool WriteMinidump(const char* path, const CrashInfo& crash)
{
    // Opened before the threads are stopped, so a failure here returns without having paused them.
    // An existing file at this path is overwritten.
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    // From here to ReleaseOtherThreads the other threads are parked. A return added in between
    // would leave them waiting until their own timeout runs out.
    StopOtherThreads(crash.threadId);

    DumpFile file{fd, 0, false};
    Header header{};
    // Holds the place with zeros, as the directory offset is not known yet. A dump broken off
    // halfway keeps this empty header, and ReadMinidump refuses it.
    Append(file, &header, sizeof(header));

    Directory directory[8] = {};
    uint32_t streams = 0;
    // Does not check for room: the directory has eight entries and seven streams are added below,
    // so raise its size before adding more than one.
    auto addStream = [&](uint32_t type, uint32_t rva, uint32_t size)
    {
        directory[streams].streamType = type;
        directory[streams].location.rva = rva;
        directory[streams].location.dataSize = size;
        ++streams;
    };

    addStream(kSystemInfoStream, AppendSystemInfo(file), sizeof(SystemInfo));

    // Threads: the faulting one first, from the signal's context.
    static Thread threads[kMaxThreads + 1];
    static MemoryDescriptor stacks[kMaxThreads + 1];
    uint32_t threadCount = 0;
    const auto* uc = static_cast<const ucontext_t*>(crash.systemContext);
    // Without a signal context the crashing thread is left out of the list and the exception has
    // no context. The file is still written, but ReadMinidump does not accept it.
    if (uc)
    {
        AppendThread(file, threads[0], stacks[0], crash.threadId, uc->uc_mcontext.gregs,
                     uc->uc_mcontext.fpregs);
        ++threadCount;
    }
    for (int i = 0; i < slotCount; ++i)
    {
        // A thread that has not answered has no registers in its slot yet.
        if (!__atomic_load_n(&slots[i].ready, __ATOMIC_ACQUIRE))
            continue;
        AppendThread(file, threads[threadCount], stacks[threadCount], slots[i].threadId, slots[i].registers,
                     slots[i].hasFloatState ? slots[i].floatState : nullptr);
        ++threadCount;
    }
    Align(file);
    // The count and the records must follow each other without padding, because readers look for
    // the first record four bytes after the count. The module and memory lists below are laid out
    // the same way.
    const uint32_t threadListRva = Append(file, &threadCount, sizeof(threadCount));
    Append(file, threads, threadCount * sizeof(Thread));
    addStream(kThreadListStream, threadListRva, static_cast<uint32_t>(4 + threadCount * sizeof(Thread)));

    // The threads are written; they may go on.
    ReleaseOtherThreads();

    // The exception record points at the faulting thread's context.
    ExceptionStream exception{};
    exception.threadId = static_cast<uint32_t>(crash.threadId);
    // On Linux the signal number takes the place of the exception code, and the signal's own code
    // goes into the flags.
    exception.exceptionRecord.exceptionCode = static_cast<uint32_t>(crash.signal);
    exception.exceptionRecord.exceptionFlags = static_cast<uint32_t>(crash.signalCode);
    exception.exceptionRecord.exceptionAddress = crash.dataAddress;
    if (threadCount > 0 && uc)
        exception.threadContext = threads[0].threadContext;
    Align(file);
    addStream(kExceptionStream, Append(file, &exception, sizeof(exception)), sizeof(exception));

    // Modules with their paths and build ids.
    moduleCount = 0;
    modulePathsUsed = 0;
    detail::ForEachMappedImage(&CollectModule, nullptr);
    // Collected here and written after the loop, since the loop appends names and build ids and
    // the records must be contiguous in the file.
    static Module records[kMaxModules];
    for (int i = 0; i < moduleCount; ++i)
    {
        Module& record = records[i];
        memset(&record, 0, sizeof(record));
        record.baseOfImage = modules[i].base;
        record.sizeOfImage = static_cast<uint32_t>(modules[i].size);
        record.versionInfo.signature = kFixedFileInfoSignature;
        record.versionInfo.structVersion = 0x10000;
        record.moduleNameRva = AppendString(file, modules[i].path);
        if (modules[i].buildIdSize > 0)
        {
            Align(file);
            const uint32_t rva = Append(file, &kCvSignatureElf, sizeof(kCvSignatureElf));
            Append(file, modules[i].buildId, modules[i].buildIdSize);
            record.cvRecord.rva = rva;
            // Counts the signature along with the id, so a 20-byte id gives 24; ReadMinidump takes
            // the 4 off again.
            record.cvRecord.dataSize = 4 + modules[i].buildIdSize;
        }
    }
    Align(file);
    const uint32_t count = static_cast<uint32_t>(moduleCount);
    const uint32_t moduleListRva = Append(file, &count, sizeof(count));
    Append(file, records, count * sizeof(Module));
    addStream(kModuleListStream, moduleListRva, static_cast<uint32_t>(4 + count * sizeof(Module)));

    // The stacks again as memory ranges, which is where debuggers read memory.
    Align(file);
    // The thread count serves here too, as each thread written has exactly one stack range.
    const uint32_t memoryListRva = Append(file, &threadCount, sizeof(threadCount));
    Append(file, stacks, threadCount * sizeof(MemoryDescriptor));
    addStream(kMemoryListStream, memoryListRva,
              static_cast<uint32_t>(4 + threadCount * sizeof(MemoryDescriptor)));

    MiscInfo misc{};
    misc.sizeOfInfo = sizeof(misc);
    misc.flags1 = kMiscProcessId;
    misc.processId = static_cast<uint32_t>(getpid());
    Align(file);
    addStream(kMiscInfoStream, Append(file, &misc, sizeof(misc)), sizeof(misc));

    // The process maps, copied as they are.
    Align(file);
    // Files in /proc do not report their length, so the text is read to its end and the size taken
    // from how far the offset moved. If the maps cannot be opened, the stream is still listed,
    // with size 0.
    const uint32_t mapsRva = file.offset;
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0)
    {
        static char chunk[16384];
        for (;;)
        {
            const ssize_t got = read(maps, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            Append(file, chunk, static_cast<size_t>(got));
        }
        close(maps);
    }
    addStream(kLinuxMapsStream, mapsRva, file.offset - mapsRva);

    Align(file);
    header.signature = kSignature;
    header.version = kVersion;
    header.numberOfStreams = streams;
    // Written after the last stream, when the locations and the number of streams are final.
    header.streamDirectoryRva = Append(file, directory, streams * sizeof(Directory));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    header.timeDateStamp = static_cast<uint32_t>(now.tv_sec);
    // Writes at offset 0 over the placeholder, whatever the current file position. It comes last,
    // so a valid signature appears only once the rest has been written out.
    if (pwrite(fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)))
        file.failed = true;
    close(fd);
    return !file.failed;
}

} // namespace plat::crash
