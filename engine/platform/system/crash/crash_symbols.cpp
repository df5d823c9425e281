// The stack walk, the module list and the symbol lookups of a crash report.

#include "engine/platform/system/crash/crash_capture.h"

#include "engine/platform/system/crash/crash_internal.h"

#include <cstdlib>
#include <cstring>

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unwind.h>

#if PLAT_CRASH_HAVE_LIBDW
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#endif

namespace plat::crash
{
namespace
{

// Frames live in anonymous memory that grows by doubling: there is no fixed
// limit, and no allocator is involved inside a handler.
uint64_t* frames = nullptr;
size_t frameCapacity = 0;
size_t frameCount = 0;
// Guards against an unwinder that goes round in circles.
constexpr size_t kMaxFrames = size_t(1) << 22;

bool PushFrame(uint64_t pc)
{
    if (frameCount == frameCapacity)
    {
        if (frameCapacity >= kMaxFrames)
            return false;
        const size_t newCapacity = frameCapacity ? frameCapacity * 2 : 4096;
        void* memory = frames ? mremap(frames, frameCapacity * sizeof(uint64_t),
                                       newCapacity * sizeof(uint64_t), MREMAP_MAYMOVE)
                              : mmap(nullptr, newCapacity * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        frames = static_cast<uint64_t*>(memory);
        frameCapacity = newCapacity;
    }
    frames[frameCount++] = pc;
    return true;
}

struct WalkState
{
    uint64_t faultPc;
    bool started;
};

// The walk starts inside the handler; the frames up to the signal frame
// (the one whose program counter is the faulting one) are the handler's own.
_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* argument)
{
    auto* state = static_cast<WalkState*>(argument);
    int beforeInstruction = 0;
    const uint64_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (!state->started)
    {
        if (pc != state->faultPc || !beforeInstruction)
            return _URC_NO_REASON;
        state->started = true;
    }
    if (pc == 0 || !PushFrame(pc))
        return _URC_END_OF_STACK;
    return _URC_NO_REASON;
}

_Unwind_Reason_Code CountFrame(_Unwind_Context*, void* argument)
{
    ++*static_cast<int*>(argument);
    return _URC_NO_REASON;
}

struct ModuleWalk
{
    ModuleEntry* entries;
    size_t capacity;
    size_t count;
};

int CollectModule(dl_phdr_info* module, size_t, void* argument)
{
    auto* walk = static_cast<ModuleWalk*>(argument);
    // The program itself is listed with an empty name.
    const char* path = module->dlpi_name && module->dlpi_name[0] ? module->dlpi_name : ProgramPath();
    if (walk->count < walk->capacity)
        walk->entries[walk->count] = ModuleEntry{module->dlpi_addr, path};
    ++walk->count;
    return 0;
}

struct PathSearch
{
    uint64_t base;
    const char* path;
};

int MatchModule(dl_phdr_info* module, size_t, void* argument)
{
    auto* search = static_cast<PathSearch*>(argument);
    if (module->dlpi_addr != search->base)
        return 0;
    search->path = module->dlpi_name && module->dlpi_name[0] ? module->dlpi_name : ProgramPath();
    return 1;
}

struct ModuleSearch
{
    uint64_t address;
    SymbolInfo* info;
};

// The module whose loaded segments hold the address; no allocation, so it
// serves when the symbol lookups had to be given up.
int MatchAddress(dl_phdr_info* module, size_t, void* argument)
{
    auto* search = static_cast<ModuleSearch*>(argument);
    for (int i = 0; i < module->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = module->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uint64_t start = module->dlpi_addr + header.p_vaddr;
        if (search->address >= start && search->address < start + header.p_memsz)
        {
            search->info->moduleBase = module->dlpi_addr;
            search->info->modulePath =
                module->dlpi_name && module->dlpi_name[0] ? module->dlpi_name : ProgramPath();
            return 1;
        }
    }
    return 0;
}

// The last answer: a deep recursion asks for the same address over and over,
// and a symbol search in a big program is slow.
uint64_t cachedAddress = 0;
bool cachedReturnAddress = false;
bool cachedFound = false;
SymbolInfo cachedInfo{};

bool LookupUncached(uint64_t address, bool returnAddress, SymbolInfo& info);

// Symbol texts handed out until the next lookup.
char* demangled = nullptr;
char symbolName[1024];
char dladdrModule[4096];

// "ns::cClass::Method(int) const" -> "ns::cClass::Method": the name without
// its parameter list, as the report shows it.
const char* PlainName(const char* mangled)
{
    if (!mangled)
        return nullptr;
    int status = -1;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::free(demangled);
    demangled = status == 0 ? text : nullptr;
    const char* name = demangled ? demangled : mangled;
    size_t length = strlen(name);
    if (demangled)
    {
        const char* close = strrchr(name, ')');
        if (close)
        {
            int depth = 0;
            for (const char* p = close; p >= name; --p)
            {
                if (*p == ')')
                    ++depth;
                else if (*p == '(' && --depth == 0)
                {
                    if (p != name)
                        length = static_cast<size_t>(p - name);
                    break;
                }
            }
        }
    }
    if (length >= sizeof(symbolName))
        length = sizeof(symbolName) - 1;
    memcpy(symbolName, name, length);
    symbolName[length] = 0;
    return symbolName;
}

#if PLAT_CRASH_HAVE_LIBDW
Dwfl* session = nullptr;
char debugPath[4200];
char* debugPathPointer = debugPath;
Dwfl_Callbacks callbacks{};
#endif

#if PLAT_CRASH_HAVE_LIBDW
// Without an address index (clang writes none by default) the compile units
// are searched one by one for the one holding the address.
// The unit found last: deep stacks repeat the same functions.
Dwfl_Module* lastModule = nullptr;
Dwarf_Die lastUnit;
Dwarf_Addr lastBias = 0;

void FindLineByUnits(Dwfl_Module* module, uint64_t address, uint64_t lookup, SymbolInfo& info)
{
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = nullptr;
    if (module == lastModule && dwarf_haspc(&lastUnit, lookup - lastBias) > 0)
    {
        unit = &lastUnit;
        bias = lastBias;
    }
    for (Dwarf_Die* next = unit ? nullptr : dwfl_module_nextcu(module, nullptr, &bias); next;
         next = dwfl_module_nextcu(module, next, &bias))
    {
        if (dwarf_haspc(next, lookup - bias) > 0)
        {
            lastModule = module;
            lastUnit = *next;
            lastBias = bias;
            unit = &lastUnit;
            break;
        }
    }
    if (unit)
    {
        Dwarf_Line* line = dwarf_getsrc_die(unit, lookup - bias);
        if (!line)
            return;
        Dwarf_Addr lineAddress = 0;
        int lineNumber = 0;
        const char* file = dwarf_linesrc(line, nullptr, nullptr);
        if (!file || dwarf_lineaddr(line, &lineAddress) != 0 || dwarf_lineno(line, &lineNumber) != 0)
            return;
        lineAddress += bias;
        info.file = file;
        info.line = lineNumber;
        info.lineDisplacement = address >= lineAddress ? address - lineAddress : 0;
    }
}
#endif

bool LookupWithDladdr(uint64_t address, uint64_t lookup, SymbolInfo& info)
{
    Dl_info found{};
    if (!dladdr(reinterpret_cast<void*>(lookup), &found) || !found.dli_fname)
        return false;
    info.moduleBase = reinterpret_cast<uint64_t>(found.dli_fbase);
    const char* path = found.dli_fname[0] ? found.dli_fname : ProgramPath();
    size_t length = strlen(path);
    if (length >= sizeof(dladdrModule))
        length = sizeof(dladdrModule) - 1;
    memcpy(dladdrModule, path, length);
    dladdrModule[length] = 0;
    info.modulePath = dladdrModule;
    if (found.dli_sname && found.dli_saddr)
    {
        info.name = PlainName(found.dli_sname);
        info.displacement = address - reinterpret_cast<uint64_t>(found.dli_saddr);
    }
    return true;
}

} // namespace

namespace detail
{
void WarmUpStackWalk()
{
    int count = 0;
    _Unwind_Backtrace(&CountFrame, &count);
}
} // namespace detail

size_t WalkCrashStack(const CrashInfo& info)
{
    frameCount = 0;
    WalkState state{info.context.rip, false};
    _Unwind_Backtrace(&CollectFrame, &state);
    // The unwinder could not reach the signal frame: the faulting program
    // counter is all there is.
    if (!state.started)
    {
        frameCount = 0;
        PushFrame(info.context.rip);
    }
    return frameCount;
}

uint64_t StackFramePc(size_t index)
{
    return index < frameCount ? frames[index] : 0;
}

size_t ListModules(ModuleEntry* entries, size_t capacity)
{
    ModuleWalk walk{entries, entries ? capacity : 0, 0};
    dl_iterate_phdr(&CollectModule, &walk);
    return walk.count;
}

namespace
{
char mappedPaths[128 * 1024];

struct MappedWalk
{
    ModuleEntry* entries;
    size_t capacity;
    size_t count;
    size_t used;
};

bool CollectMappedModule(const detail::MappedImage& image, void* argument)
{
    auto* walk = static_cast<MappedWalk*>(argument);
    if (walk->count < walk->capacity)
    {
        const size_t length = detail::StringLength(image.path);
        const char* path = "";
        if (walk->used + length + 1 <= sizeof(mappedPaths))
        {
            memcpy(mappedPaths + walk->used, image.path, length + 1);
            path = mappedPaths + walk->used;
            walk->used += length + 1;
        }
        walk->entries[walk->count] = ModuleEntry{image.bias, path};
    }
    ++walk->count;
    return true;
}
} // namespace

size_t ListMappedModules(ModuleEntry* entries, size_t capacity)
{
    MappedWalk walk{entries, entries ? capacity : 0, 0, 0};
    detail::ForEachMappedImage(&CollectMappedModule, &walk);
    return walk.count;
}

const char* ModulePathAt(uint64_t base)
{
    PathSearch search{base, nullptr};
    dl_iterate_phdr(&MatchModule, &search);
    return search.path;
}

bool OpenSymbols(const char* debugFolder)
{
#if PLAT_CRASH_HAVE_LIBDW
    CloseSymbols();
    // Our folder is searched besides the usual places for separate debug files.
    size_t used = 0;
    const char* defaults = ":.debug:/usr/lib/debug";
    for (const char* p = defaults; *p && used + 1 < sizeof(debugPath); ++p)
        debugPath[used++] = *p;
    if (debugFolder && debugFolder[0] && used + 2 < sizeof(debugPath))
    {
        debugPath[used++] = ':';
        for (const char* p = debugFolder; *p && used + 1 < sizeof(debugPath); ++p)
            debugPath[used++] = *p;
    }
    debugPath[used] = 0;
    callbacks.find_elf = dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    callbacks.debuginfo_path = &debugPathPointer;
    session = dwfl_begin(&callbacks);
    if (!session)
        return false;
    dwfl_report_begin(session);
    const int reported = dwfl_linux_proc_report(session, getpid());
    if (dwfl_report_end(session, nullptr, nullptr) != 0 || reported != 0)
    {
        dwfl_end(session);
        session = nullptr;
        return false;
    }
    return true;
#else
    (void)debugFolder;
    return true;
#endif
}

void CloseSymbols()
{
#if PLAT_CRASH_HAVE_LIBDW
    // A session left half way may be inside a broken allocator: forget it.
    if (session && !SymbolsAbandoned())
        dwfl_end(session);
    session = nullptr;
    lastModule = nullptr;
#endif
    cachedAddress = 0;
}

bool LookupAddress(uint64_t address, bool returnAddress, SymbolInfo& info)
{
    if (SymbolsAbandoned())
    {
        // From the process maps: neither an allocation nor the loader's lock.
        info = SymbolInfo{};
        const uint64_t lookup = returnAddress && address > 0 ? address - 1 : address;
        if (detail::IsReportingThread())
            return detail::FindMappedModule(lookup, info.moduleBase, info.modulePath);
        ModuleSearch search{lookup, &info};
        dl_iterate_phdr(&MatchAddress, &search);
        return info.modulePath != nullptr;
    }
    if (address != 0 && address == cachedAddress && returnAddress == cachedReturnAddress)
    {
        info = cachedInfo;
        return cachedFound;
    }
    cachedFound = LookupUncached(address, returnAddress, info);
    cachedAddress = address;
    cachedReturnAddress = returnAddress;
    cachedInfo = info;
    return cachedFound;
}

namespace
{
bool LookupUncached(uint64_t address, bool returnAddress, SymbolInfo& info)
{
    info = SymbolInfo{};
    // A return address may sit just past the end of a call that never
    // returns; one byte back is the call itself.
    const uint64_t lookup = returnAddress && address > 0 ? address - 1 : address;
#if PLAT_CRASH_HAVE_LIBDW
    if (session)
    {
        Dwfl_Module* module = dwfl_addrmodule(session, lookup);
        if (module)
        {
            Dwarf_Addr start = 0;
            const char* path =
                dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
            info.moduleBase = start;
            info.modulePath = path;
            GElf_Off offset = 0;
            GElf_Sym symbol{};
            const char* name =
                dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr);
            if (name)
            {
                info.name = PlainName(name);
                info.displacement = address - (lookup - offset);
            }
            if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup))
            {
                Dwarf_Addr lineAddress = 0;
                int lineNumber = 0;
                const char* file = dwfl_lineinfo(line, &lineAddress, &lineNumber, nullptr, nullptr, nullptr);
                if (file)
                {
                    info.file = file;
                    info.line = lineNumber;
                    info.lineDisplacement = address >= lineAddress ? address - lineAddress : 0;
                }
            }
            else
                FindLineByUnits(module, address, lookup, info);
            if (!info.name)
            {
                SymbolInfo fallback{};
                if (LookupWithDladdr(address, lookup, fallback) && fallback.name)
                {
                    info.name = fallback.name;
                    info.displacement = fallback.displacement;
                }
            }
            return true;
        }
    }
#endif
    return LookupWithDladdr(address, lookup, info);
}

} // namespace

} // namespace plat::crash
