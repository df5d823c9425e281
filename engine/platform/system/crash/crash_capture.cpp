/*
 * Catches fatal signals, describes the fault in a CrashInfo, runs the current filter on it and
 * ends the process by the same signal. PrepareCrashCapture comes first and stores what a handler
 * should not look up itself, such as paths, signal names and the time offset; PrepareCrashThread
 * gives the calling thread its stack bounds and an alternate stack; SetUnhandledFilter installs
 * the handlers. During a report, an alarm and a jump buffer get it out of a step that stalls or
 * faults. The readers of the process's own memory map work in static buffers, without the heap.
 */
#include "engine/platform/system/crash/crash_capture.h"

#include "engine/platform/system/crash/crash_internal.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace plat::crash
{
namespace
{

constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
// Big enough for the symbol lookups that run on it, not only the dump.
constexpr size_t kAltStackSize = 256 * 1024;
constexpr int kWatchdogSeconds = 10;
// How long one guarded step may stall before it is given up.
constexpr int kStallSeconds = 3;
// Linux signals run from 1 to 64; slot 0 stays unused so that a signal number is its own index.
constexpr int kSignalTextCount = 65;

// Filled once by PrepareCrashCapture, so that a handler can read them without allocating or taking
// a lock.
char programPath[4096];
char programFolder[4096];
char signalTexts[kSignalTextCount][64];
long localTimeOffset = 0;
int processorCount = 1;
bool prepared = false;

std::atomic<UnhandledFilter> currentFilter{nullptr};
// True only after every handler went in; EndBySignal uses previousActions only then.
bool actionsInstalled = false;
struct sigaction previousActions[kSignalTextCount];

// Thread id of the thread that is reporting, 0 while none is.
std::atomic<int> reportingThread{0};
// The signal being reported; the watchdog ends the process by it.
volatile sig_atomic_t reportingSignal = 0;

// The guarded step in progress, and whether one was given up.
sigjmp_buf guardJump;
// Volatile because a handler reads and changes these between two instructions of the step it
// interrupts.
volatile sig_atomic_t guardActive = 0;
// Nothing resets this. A step left by a jump may still hold its locks, so running another one
// could stall on them.
volatile sig_atomic_t guardAbandoned = 0;

// The calling thread's stack, recorded when it was prepared.
thread_local uintptr_t threadStackLow __attribute__((tls_model("initial-exec"))) = 0;
// The initial-exec model reads the value at a fixed offset from the thread pointer. The dynamic
// model may allocate on first use, which a handler cannot afford.
thread_local uintptr_t threadStackHigh __attribute__((tls_model("initial-exec"))) = 0;

// Owns a thread's alternate stack and gives it back when the thread ends.
struct cAltStack
{
    // The start of the whole mapping, guard page included; the stack itself begins one page
    // higher.
    void* memory = nullptr;
    size_t size = 0;

    ~cAltStack()
    {
        if (!memory)
            return;
        // The stack is switched off before it is unmapped, or a later signal on this thread would
        // be delivered onto memory that is gone.
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        stack_t current{};
        // Only take it away when it is still ours.
        if (sigaltstack(nullptr, &current) == 0 &&
            current.ss_sp == static_cast<char*>(memory) + getpagesize())
            sigaltstack(&none, nullptr);
        munmap(memory, size);
    }
};
thread_local cAltStack altStack;

// Cuts text to capacity - 1 characters and terminates it; null gives an empty string. capacity
// must be at least 1.
void CopyText(char* target, size_t capacity, const char* text)
{
    size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i)
        target[i] = text[i];
    target[i] = 0;
}

bool StringsEqual(const char* a, const char* b)
{
    while (*a && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Done ahead of a crash because the query may allocate. If it fails, the bounds stay 0 and
// IsStackOverflow skips its first test.
void RecordThreadStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0)
    {
        threadStackLow = reinterpret_cast<uintptr_t>(address);
        threadStackHigh = threadStackLow + size;
    }
    pthread_attr_destroy(&attributes);
}

void InstallAltStack()
{
    // A thread keeps its first stack, so preparing it again costs nothing.
    if (altStack.memory)
        return;
    // One guard page below the stack, so a handler overrunning it faults.
    const size_t page = static_cast<size_t>(getpagesize());
    const size_t total = kAltStackSize + page;
    void* memory =
        mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = kAltStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        munmap(memory, total);
        return;
    }
    // Recorded only once the kernel has accepted the stack; until then the destructor has nothing
    // to undo.
    altStack.memory = memory;
    altStack.size = total;
}

// With 4096-byte pages and a stack starting at 0x7f0000100000, the first test accepts
// 0x7f0000000000 up to, but not including, 0x7f0000101000. The distances are added to address and
// not subtracted from the bounds, so a small bound cannot wrap below zero. A null access fails
// both tests.
bool IsStackOverflow(uint64_t address, uint64_t stackPointer)
{
    const uint64_t page = static_cast<uint64_t>(getpagesize());
    // The kernel keeps a gap of up to 256 pages below a growing stack.
    if (threadStackLow != 0 && address + 256 * page >= threadStackLow && address < threadStackLow + page)
        return true;
    // A touch just below the stack pointer into unmapped memory.
    return address + 64 * 1024 >= stackPointer && address < stackPointer + page;
}

void FillContext(const ucontext_t* uc, CpuContext& context)
{
    const greg_t* g = uc->uc_mcontext.gregs;
    context.rax = static_cast<uint64_t>(g[REG_RAX]);
    context.rbx = static_cast<uint64_t>(g[REG_RBX]);
    context.rcx = static_cast<uint64_t>(g[REG_RCX]);
    context.rdx = static_cast<uint64_t>(g[REG_RDX]);
    context.rsi = static_cast<uint64_t>(g[REG_RSI]);
    context.rdi = static_cast<uint64_t>(g[REG_RDI]);
    context.rbp = static_cast<uint64_t>(g[REG_RBP]);
    context.rsp = static_cast<uint64_t>(g[REG_RSP]);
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
    // One slot packs three selectors of 16 bits, lowest first: 0x0000000300020033 gives cs 0x33,
    // gs 2 and fs 3.
    const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    context.cs = static_cast<uint16_t>(segments & 0xFFFF);
    context.gs = static_cast<uint16_t>((segments >> 16) & 0xFFFF);
    context.fs = static_cast<uint16_t>((segments >> 32) & 0xFFFF);
}

// Does not return. With passOn, the action found at installation gets the signal first; it sees
// one sent by raise, not the details of the original fault.
void EndBySignal(int signal, bool passOn)
{
    struct sigaction action
    {
    };
    if (passOn && signal < kSignalTextCount && actionsInstalled)
        action = previousActions[signal];
    else
        action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // A blocked signal would only stay pending and raise would return. SIGALRM is blocked in this
    // way while WatchdogHandler runs.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // Still here: the previous action ignored it.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    // Reached only if even the default action left the process alive; 128 plus the signal is how
    // shells report such an end.
    _exit(128 + signal);
}

// Leaves the guarded step in progress for good; later ones are skipped.
[[noreturn]] void AbandonGuardedStep()
{
    guardActive = 0;
    guardAbandoned = 1;
    // The jump also restores the signal mask saved by sigsetjmp. Without that, SIGALRM would stay
    // blocked after a jump out of WatchdogHandler and the next alarm would never arrive.
    siglongjmp(guardJump, 1);
}

// SIGALRM while reporting: a stalled guarded step is left, anything else
// that stalls ends the process by the signal being reported.
void WatchdogHandler(int, siginfo_t*, void*)
{
    const int reporter = reportingThread.load();
    // guardJump describes a frame on the reporting thread's stack, so no other thread may jump to
    // it.
    if (reporter != 0 && reporter != detail::CurrentThreadId())
    {
        // The alarm goes to the process; only the reporting thread can act on it.
        syscall(SYS_tgkill, getpid(), reporter, SIGALRM);
        return;
    }
    if (guardActive)
        AbandonGuardedStep();
    DebugOutput("The crash report stalled\n");
    // Ends by the default action; a previous handler is not run, since it could stall in its turn.
    EndBySignal(reportingSignal != 0 ? reportingSignal : SIGALRM, false);
}

// The first thread to arrive makes the report; other threads park in pause, and a nested fault on
// the reporting thread drops either the guarded step or the whole report. The way out is
// EndBySignal, so the faulting instruction is not resumed.
void CrashSignalHandler(int signal, siginfo_t* signalInfo, void* systemContext)
{
    const int savedErrno = errno;
    const int threadId = detail::CurrentThreadId();
    int expected = 0;
    // On failure the exchange stores the current reporter's id in expected, which tells a fault
    // inside the report from a crash on another thread. Nothing sets reportingThread back to 0.
    if (!reportingThread.compare_exchange_strong(expected, threadId))
    {
        if (expected == threadId)
        {
            // A symbol lookup that faults (a heap already broken) is given
            // up like one that stalls; the report goes on without symbols.
            if (guardActive)
                AbandonGuardedStep();
            // Outside a guarded step: what is written stands, and the
            // process ends by the signal that started the report.
            DebugOutput("Fault inside the crash handler\n");
            EndBySignal(reportingSignal != 0 ? reportingSignal : signal, false);
        }
        // Another thread is reporting: wait here until it ends the process.
        for (;;)
            pause();
    }

    // The watchdog: a report that hangs (a lock held by the faulting code)
    // still ends the process, by the signal that started it.
    reportingSignal = signal;
    struct sigaction alarmAction
    {
    };
    alarmAction.sa_sigaction = &WatchdogHandler;
    alarmAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&alarmAction.sa_mask);
    // The handler has to be in place before alarm starts, since the default action of SIGALRM ends
    // the process.
    sigaction(SIGALRM, &alarmAction, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    // The crashed thread may have had SIGALRM blocked, and the watchdog must be able to interrupt
    // it.
    pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(kWatchdogSeconds);

    const auto* uc = static_cast<const ucontext_t*>(systemContext);
    CrashInfo info{};
    info.signal = signal;
    info.signalCode = signalInfo ? signalInfo->si_code : 0;
    info.threadId = threadId;
    info.systemContext = systemContext;
    FillContext(uc, info.context);
    info.faultAddress = info.context.rip;
    // A positive si_code means the kernel raised the signal and si_addr can be used.
    // raise(SIGSEGV) gives a negative code, so dataAddress becomes rip and the crash code is a
    // plain access violation.
    const bool kernelFault = signalInfo && signalInfo->si_code > 0 && signal != SIGABRT;
    info.dataAddress = kernelFault ? reinterpret_cast<uint64_t>(signalInfo->si_addr) : info.context.rip;
    const bool overflow =
        signal == SIGSEGV && kernelFault && IsStackOverflow(info.dataAddress, info.context.rsp);
    info.code = CrashCodeFor(signal, kernelFault ? info.signalCode : 0, overflow);

    const UnhandledFilter filter = currentFilter.load();
    // Zero, also the result when no filter is set, hands the signal on to the previous action; any
    // other value goes straight to the default one.
    const int result = filter ? filter(&info) : 0;
    errno = savedErrno;
    EndBySignal(signal, result == 0);
}

bool InstallActions()
{
    for (int signal : kCaughtSignals)
    {
        struct sigaction action
        {
        };
        action.sa_sigaction = &CrashSignalHandler;
        // Not deferred: a second fault of the same signal inside the report
        // must reach the handler, which gives up the step it happened in;
        // blocked, it would end the process on the spot.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        // An empty mask keeps SIGALRM and the other crash signals deliverable while a report runs.
        sigemptyset(&action.sa_mask);
        if (sigaction(signal, &action, &previousActions[signal]) != 0)
            return false;
    }
    return true;
}

void RestoreActions()
{
    for (int signal : kCaughtSignals)
        sigaction(signal, &previousActions[signal], nullptr);
}

struct ExecutableSearch
{
    uint64_t address;
    bool found;
};

// Callback of dl_iterate_phdr, where a nonzero result ends the walk. Only executable load segments
// count, so an address in a module's data is not found.
int FindExecutable(dl_phdr_info* module, size_t, void* context)
{
    auto* search = static_cast<ExecutableSearch*>(context);
    for (int i = 0; i < module->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = module->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X))
            continue;
        const uint64_t start = module->dlpi_addr + header.p_vaddr;
        if (search->address >= start && search->address < start + header.p_memsz)
        {
            search->found = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

namespace detail
{

// write may take only part of the data, so the loop goes on with the rest. A result of 0 counts as
// failure, as it could otherwise repeat forever.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The kernel's thread id, which tgkill in WatchdogHandler needs; a pthread_t would not do.
int CurrentThreadId()
{
    return static_cast<int>(syscall(SYS_gettid));
}

size_t StringLength(const char* text)
{
    size_t length = 0;
    while (text && text[length])
        ++length;
    return length;
}

int ProcessorCount()
{
    return processorCount;
}

namespace
{
// Static, to keep 24 KiB off the alternate stack. There is one set for all walks, so a visitor
// must not start another walk and two threads must not walk at once.
char mapsChunk[16384];
char mapsLine[8192];

// Moves cursor to the first character that is not a lower-case hex digit: "1f-" gives 31 and stops
// at '-'. With no digits the result is 0.
uint64_t ParseHex(const char*& cursor)
{
    uint64_t value = 0;
    for (;; ++cursor)
    {
        const char c = *cursor;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else
            break;
    }
    return value;
}

// "start-end perms offset dev inode   path"
bool ParseMapsLine(const char* line, Mapping& mapping)
{
    // From "00400000-0040b000 r-xp 00001000 08:01 123 /bin/x" this takes start 0x400000, end
    // 0x40b000, offset 0x1000 and path "/bin/x".
    const char* cursor = line;
    mapping.start = ParseHex(cursor);
    if (*cursor != '-')
        return false;
    ++cursor;
    mapping.end = ParseHex(cursor);
    if (*cursor != ' ')
        return false;
    ++cursor;
    for (int i = 0; i < 4; ++i)
        mapping.permissions[i] = cursor[i] ? cursor[i] : '-';
    mapping.permissions[4] = 0;
    // Skip the permissions and three more fields, reading the offset.
    int fields = 0;
    // Reading the offset leaves the cursor on the space behind it, so the second round skips only
    // that space. Rounds three and four pass the device and the inode, which puts the cursor on
    // the path.
    while (*cursor && fields < 4)
    {
        while (*cursor && *cursor != ' ')
            ++cursor;
        while (*cursor == ' ')
            ++cursor;
        if (fields == 0)
            mapping.offset = ParseHex(cursor);
        ++fields;
    }
    // Points into mapsLine, so it holds only until the next line is read; a visitor that needs it
    // longer must copy it. An anonymous mapping has an empty path.
    mapping.path = cursor;
    return true;
}
} // namespace

// Calls visit for each parsed line until it returns false. The result tells only whether the map
// could be opened, not whether the visitor stopped, so callers keep their findings in context.
bool ForEachMapping(bool (*visit)(const Mapping& mapping, void* context), void* context)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Lives across reads, so a line split between two chunks is put together again.
    size_t lineLength = 0;
    bool stopped = false;
    for (;;)
    {
        const ssize_t got = read(fd, mapsChunk, sizeof(mapsChunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !stopped; ++i)
        {
            const char c = mapsChunk[i];
            if (c != '\n')
            {
                // Overlong lines are cut; the addresses come first anyway.
                if (lineLength + 1 < sizeof(mapsLine))
                    mapsLine[lineLength++] = c;
                continue;
            }
            mapsLine[lineLength] = 0;
            lineLength = 0;
            Mapping mapping{};
            if (ParseMapsLine(mapsLine, mapping) && !visit(mapping, context))
                stopped = true;
        }
        if (stopped)
            break;
    }
    close(fd);
    return true;
}

namespace
{
struct MappingSearch
{
    uint64_t address;
    uint64_t start;
    uint64_t end;
    bool found;
};

bool MatchMapping(const Mapping& mapping, void* context)
{
    auto* search = static_cast<MappingSearch*>(context);
    if (search->address >= mapping.start && search->address < mapping.end)
    {
        search->start = mapping.start;
        search->end = mapping.end;
        search->found = true;
        return false;
    }
    return true;
}
} // namespace

// start and end are both 0 when no mapping holds the address.
bool FindMapping(uint64_t address, uint64_t& start, uint64_t& end)
{
    MappingSearch search{address, 0, 0, false};
    ForEachMapping(&MatchMapping, &search);
    start = search.start;
    end = search.end;
    return search.found;
}

// Asks the kernel to copy, so an unmapped address gives false where a direct read would fault. A
// partial copy counts as failure too.
bool ReadOwnMemory(uint64_t address, void* out, size_t size)
{
    // The system call itself: a sanitizer's wrapper would check the bytes.
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL) == static_cast<long>(size);
}

namespace
{
constexpr int kMaxImageHeaders = 128;
ElfW(Phdr) imageHeaders[kMaxImageHeaders];
uint8_t imageNotes[4096];

// Accepts absolute paths and the kernel's "[vdso]", and refuses "[heap]", "[stack]" and anonymous
// mappings.
bool IsImagePath(const char* path)
{
    return path[0] == '/' || (path[0] == '[' && path[1] == 'v' && path[2] == 'd' && path[3] == 's' &&
                              path[4] == 'o' && path[5] == ']');
}

// The GNU build id among the notes at address; null when there is none.
const uint8_t* FindBuildId(uint64_t address, uint64_t size, uint32_t& idSize)
{
    // Only the first 4096 bytes of a longer note segment are searched.
    const size_t length = size < sizeof(imageNotes) ? static_cast<size_t>(size) : sizeof(imageNotes);
    if (!ReadOwnMemory(address, imageNotes, length))
        return nullptr;
    size_t offset = 0;
    while (offset + 12 <= length)
    {
        uint32_t nameSize = 0, descriptionSize = 0, type = 0;
        memcpy(&nameSize, imageNotes + offset, 4);
        memcpy(&descriptionSize, imageNotes + offset + 4, 4);
        memcpy(&type, imageNotes + offset + 8, 4);
        const size_t nameStart = offset + 12;
        // Name and description are each padded to 4 bytes. A note at offset 0 with a 4-byte name
        // and a 20-byte id has its name at 12, the id at 16 and the next note at 36.
        const size_t descriptionStart = nameStart + ((static_cast<size_t>(nameSize) + 3) & ~size_t(3));
        const size_t next = descriptionStart + ((static_cast<size_t>(descriptionSize) + 3) & ~size_t(3));
        // Sizes that lead past the buffer, or not forward, end the search before anything is read
        // through them.
        if (next > length || next <= offset)
            return nullptr;
        if (type == NT_GNU_BUILD_ID && nameSize == 4 && memcmp(imageNotes + nameStart, "GNU", 4) == 0)
        {
            idSize = descriptionSize;
            // Points into imageNotes, which the next image overwrites, so a visitor has to copy
            // the id before it returns.
            return imageNotes + descriptionStart;
        }
        offset = next;
    }
    return nullptr;
}

struct ImageWalk
{
    bool (*visit)(const MappedImage& image, void* context);
    void* context;
};

// Returning true skips a mapping and goes on to the next, so an unreadable or foreign file does
// not end the walk.
bool VisitImageMapping(const Mapping& mapping, void* context)
{
    auto* walk = static_cast<ImageWalk*>(context);
    // An image's ELF header lies at file offset 0, so its later mappings are passed over here and
    // each image is reported from its first one.
    if (mapping.offset != 0 || mapping.permissions[0] != 'r' || !IsImagePath(mapping.path))
        return true;
    ElfW(Ehdr) header;
    if (!ReadOwnMemory(mapping.start, &header, sizeof(header)) ||
        memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(ElfW(Phdr)))
        return true;
    const int count = header.e_phnum < kMaxImageHeaders ? header.e_phnum : kMaxImageHeaders;
    if (!ReadOwnMemory(mapping.start + header.e_phoff, imageHeaders,
                       sizeof(ElfW(Phdr)) * static_cast<size_t>(count)))
        return true;
    // Starting low at the maximum and high at 0 makes an image without load segments fail the high
    // <= low test below.
    uint64_t low = ~uint64_t(0);
    uint64_t high = 0;
    for (int i = 0; i < count; ++i)
    {
        const ElfW(Phdr)& segment = imageHeaders[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const uint64_t first = segment.p_vaddr & ~uint64_t(4095);
        low = first < low ? first : low;
        high = segment.p_vaddr + segment.p_memsz > high ? segment.p_vaddr + segment.p_memsz : high;
    }
    if (high <= low)
        return true;
    MappedImage image{};
    image.start = mapping.start;
    image.size = high - low;
    // What to add to an address in the file to get the one in memory: an image linked at 0x400000
    // and mapped there has bias 0, one linked at 0 has bias mapping.start.
    image.bias = mapping.start - low;
    image.path = mapping.path;
    for (int i = 0; i < count && !image.buildId; ++i)
    {
        const ElfW(Phdr)& segment = imageHeaders[i];
        if (segment.p_type == PT_NOTE)
            image.buildId = FindBuildId(image.bias + segment.p_vaddr, segment.p_memsz, image.buildIdSize);
    }
    return walk->visit(image, walk->context);
}

// FindMappedModule returns a pointer to this buffer, so its path holds only until the next module
// search, including one made by IsMappedCode.
char modulePath[4096];

struct ModuleOfAddress
{
    uint64_t address;
    uint64_t imageStart;
    bool imageOpen;
    bool found;
    bool code;
};

// The image's first mapping (offset 0) opens it; later mappings of the same
// file belong to it.
bool MatchModuleMapping(const Mapping& mapping, void* context)
{
    auto* search = static_cast<ModuleOfAddress*>(context);
    const bool sameFile = search->imageOpen && StringsEqual(mapping.path, modulePath);
    if (mapping.offset == 0 && IsImagePath(mapping.path) && !sameFile)
    {
        // Copied because mapping.path is overwritten by the next line, while the name is compared
        // with the mappings that follow.
        CopyText(modulePath, sizeof(modulePath), mapping.path);
        search->imageStart = mapping.start;
        search->imageOpen = true;
    }
    else if (!sameFile)
        search->imageOpen = false;
    // Tested after the image state is updated, because the mapping that holds the address may be
    // the one that opens the image.
    if (search->address < mapping.start || search->address >= mapping.end)
        return true;
    search->found = search->imageOpen;
    search->code = search->found && mapping.permissions[2] == 'x';
    return false;
}
} // namespace

bool ForEachMappedImage(bool (*visit)(const MappedImage& image, void* context), void* context)
{
    ImageWalk walk{visit, context};
    return ForEachMapping(&VisitImageMapping, &walk);
}

bool FindMappedModule(uint64_t address, uint64_t& base, const char*& path)
{
    ModuleOfAddress search{address, 0, false, false, false};
    ForEachMapping(&MatchModuleMapping, &search);
    base = search.found ? search.imageStart : 0;
    path = search.found ? modulePath : nullptr;
    return search.found;
}

bool IsMappedCode(uint64_t address)
{
    ModuleOfAddress search{address, 0, false, false, false};
    ForEachMapping(&MatchModuleMapping, &search);
    return search.code;
}

bool IsReportingThread()
{
    return reportingThread.load() == CurrentThreadId();
}

} // namespace detail

void PrepareCrashCapture()
{
    // Comes before the early return, so a further call from another thread still prepares that
    // thread.
    PrepareCrashThread();
    if (prepared)
        return;
    prepared = true;

    const ssize_t length = readlink("/proc/self/exe", programPath, sizeof(programPath) - 1);
    // readlink does not terminate the text; on failure the path becomes empty.
    programPath[length > 0 ? length : 0] = 0;
    CopyText(programFolder, sizeof(programFolder), programPath);
    if (char* slash = strrchr(programFolder, '/'))
        *slash = 0;

    // strsignal may allocate and consult the locale, so the names are copied now, while that is
    // still harmless.
    for (int signal = 1; signal < kSignalTextCount; ++signal)
        CopyText(signalTexts[signal], sizeof(signalTexts[signal]), strsignal(signal));

    time_t now = time(nullptr);
    struct tm local
    {
    };
    // localtime_r takes a lock and may read the time zone files. LocalTimeNow uses the offset
    // stored here, which stays fixed from now on.
    if (localtime_r(&now, &local))
        localTimeOffset = local.tm_gmtoff;

    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    processorCount = processors > 0 ? static_cast<int>(processors) : 1;

    // The first unwind and module walk set up what they need; do that now
    // rather than inside a handler.
    detail::WarmUpStackWalk();
    ListModules(nullptr, 0);
}

void PrepareCrashThread()
{
    if (threadStackLow == 0)
        RecordThreadStack();
    InstallAltStack();
}

UnhandledFilter SetUnhandledFilter(UnhandledFilter filter)
{
    // The filter is stored before the handlers go in, so a crash right after installation finds
    // it. On removal it is null before they go, and a crash in between is passed on to the
    // previous action. Replacing one filter by another leaves the handlers alone.
    const UnhandledFilter previous = currentFilter.exchange(filter);
    if (filter && !actionsInstalled)
        actionsInstalled = InstallActions();
    else if (!filter && actionsInstalled)
    {
        RestoreActions();
        actionsInstalled = false;
    }
    return previous;
}

// The handler passes signalCode 0 for a signal the kernel did not raise. That matches none of the
// specific codes, so a sent SIGBUS becomes kCodeInPageError and a sent SIGILL
// kCodeIllegalInstruction.
uint32_t CrashCodeFor(int signal, int signalCode, bool stackOverflow)
{
    switch (signal)
    {
    case SIGSEGV:
        return stackOverflow ? kCodeStackOverflow : kCodeAccessViolation;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? kCodeDatatypeMisalignment : kCodeInPageError;
    case SIGILL:
        return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? kCodePrivInstruction
                                                                    : kCodeIllegalInstruction;
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV:
            return kCodeIntDivideByZero;
        case FPE_INTOVF:
            return kCodeIntOverflow;
        case FPE_FLTDIV:
            return kCodeFltDivideByZero;
        case FPE_FLTOVF:
            return kCodeFltOverflow;
        case FPE_FLTUND:
            return kCodeFltUnderflow;
        case FPE_FLTRES:
            return kCodeFltInexactResult;
        case FPE_FLTINV:
            return kCodeFltInvalidOperation;
        case FPE_FLTSUB:
            return kCodeArrayBoundsExceeded;
        default:
            // A SIGFPE sent by someone: an integer division is the likeliest.
            return kCodeIntDivideByZero;
        }
    case SIGTRAP:
        return kCodeBreakpoint;
    case SIGABRT:
        return kCodeAbort;
    default:
        // Keeps the signal number in the low byte.
        return kCodeOtherSignal | static_cast<uint32_t>(signal & 0xFF);
    }
}

const char* SignalText(int signal)
{
    // Out-of-range numbers give an empty string, not null, so the result can be printed as it is.
    if (signal <= 0 || signal >= kSignalTextCount)
        return "";
    return signalTexts[signal];
}

bool IsCodeAddress(const void* address)
{
    if (!address)
        return false;
    // While reporting, the loader's module list is not walked: its lock may
    // be held by a thread that was stopped inside the loader.
    if (detail::IsReportingThread())
        return detail::IsMappedCode(reinterpret_cast<uint64_t>(address));
    ExecutableSearch search{reinterpret_cast<uint64_t>(address), false};
    dl_iterate_phdr(&FindExecutable, &search);
    return search.found;
}

void FeedWatchdog()
{
    // alarm replaces the one that is running, so a long report that keeps calling this is not cut
    // off. Outside a report no alarm is started.
    if (reportingThread.load() != 0)
        alarm(guardActive ? kStallSeconds : kWatchdogSeconds);
}

// Returns true if the step ran to its end. A step must not call RunGuarded itself: there is one
// jump buffer, and the inner call would clear guardActive for the outer one. A jump out of a step
// skips its destructors.
bool RunGuarded(void (*step)(void* context), void* context)
{
    // Outside a report the step runs unguarded, and a fault in it is an ordinary crash.
    if (reportingThread.load() != detail::CurrentThreadId())
    {
        step(context);
        return true;
    }
    if (guardAbandoned)
        return false;
    // Returns 0 at first and 1 when AbandonGuardedStep jumps back here.
    if (sigsetjmp(guardJump, 1) != 0)
    {
        alarm(kWatchdogSeconds);
        return false;
    }
    // Set only after the buffer is filled, so a handler cannot jump through an empty one.
    guardActive = 1;
    alarm(kStallSeconds);
    step(context);
    guardActive = 0;
    alarm(kWatchdogSeconds);
    return true;
}

bool SymbolsAbandoned()
{
    return guardAbandoned != 0;
}

void DebugOutput(const char* text)
{
    // Writes straight to the descriptor, since the lock of a stdio stream may be held by the code
    // that crashed. Null text writes nothing.
    detail::WriteAll(STDERR_FILENO, text, detail::StringLength(text));
}

const char* ProgramPath()
{
    return programPath;
}

const char* ProgramFolder()
{
    return programFolder;
}

// Works the date out by arithmetic, so that it can be called in a handler without the locks of the
// time zone code.
CalendarTime LocalTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t seconds = static_cast<int64_t>(now.tv_sec) + localTimeOffset;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so one second before 1970 gives day 0 and rest -1, corrected
    // here to day -1 and rest 86399.
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    // An era is 400 years or 146097 days, counted from 1 March so that a leap day ends its year.
    // Day 11017 becomes 730485, which is era 5 and day 0: 1 March 2000.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days together. Day 31 of the year gives (155 + 2) / 153 =
    // 1, April, and the day below comes to 31 - 31 + 1 = 1.
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CalendarTime result{};
    result.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    result.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February end the March-based year, so they belong to the next calendar year.
    result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    result.hour = static_cast<int>(rest / 3600);
    result.minute = static_cast<int>(rest / 60 % 60);
    result.second = static_cast<int>(rest % 60);
    return result;
}

bool StartProgram(const char* path)
{
    struct stat status
    {
    };
    // A directory can pass access with X_OK, so the file type is checked as well.
    if (!path || stat(path, &status) != 0 || !S_ISREG(status.st_mode) || !(status.st_mode & 0111) ||
        access(path, X_OK) != 0)
        return false;
    // _Fork runs no pthread_atfork handlers, unlike fork; in a crashed process such a handler
    // could wait for a lock that is never released.
    const pid_t child = _Fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        sigset_t all;
        sigfillset(&all);
        // The signal mask survives execv, so without this a program started from a handler could
        // begin with signals blocked.
        pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
        char* const arguments[] = {const_cast<char*>(path), nullptr};
        execv(path, arguments);
        _exit(127);
    }
    // Tells only that the child was created; a failed execv shows as exit code 127 in the child
    // and is not reported here.
    return true;
}

} // namespace plat::crash
