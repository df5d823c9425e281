/*
 * Fixes at compile time the byte layout of a crash dump file. A reader starts at Header, follows
 * streamDirectoryRva to numberOfStreams Directory entries, and each entry's Location leads to one
 * stream, whose records can point further through Locations of their own. The structs hold plain
 * data, so the order and width of their fields are the format itself. The assertions at the end
 * stop the build when a checked size or offset shifts.
 */
#pragma once

// The records of the minidump format as crash tools read it (the layout of
// the Windows format with the Linux streams that Breakpad added). All
// fields little-endian, records packed to 4 bytes.

#include <cstddef>
#include <cstdint>

namespace plat::crash::minidump
{

constexpr uint32_t kSignature = 0x504D444D; // "MDMP"
constexpr uint32_t kVersion = 0xA793;

enum StreamType : uint32_t
{
    kThreadListStream = 3,
    kModuleListStream = 4,
    kMemoryListStream = 5,
    kExceptionStream = 6,
    kSystemInfoStream = 7,
    kMiscInfoStream = 15,
    kLinuxMapsStream = 0x47670009,
};

constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint32_t kPlatformLinux = 0x8201;
// Names the processor; the low bits name the register groups that are filled in, so the combined
// value below is 0x0010000F.
constexpr uint32_t kContextAmd64 = 0x00100000;
// Control, integer, segment and floating-point registers.
constexpr uint32_t kContextFlagsAll = kContextAmd64 | 0x1 | 0x2 | 0x4 | 0x8;
// The text reads from the high byte down, unlike kSignature: in the file the bytes are 4C 45 70
// 42.
constexpr uint32_t kCvSignatureElf = 0x4270454C; // "BpEL": an ELF build id follows
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t kMiscProcessId = 0x1;

#pragma pack(push, 4)

struct Location
{
    uint32_t dataSize;
    // Counted in bytes from the start of the dump file, not from a module's load address.
    uint32_t rva;
};

struct MemoryDescriptor
{
    uint64_t startOfMemoryRange;
    Location memory;
};

struct Header
{
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};

struct Directory
{
    uint32_t streamType;
    Location location;
};

struct SystemInfo
{
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    // One byte holds at most 255; a count of 256 narrowed into it would become 0.
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};

struct Thread
{
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MemoryDescriptor stack;
    Location threadContext;
};

struct FixedFileInfo
{
    uint32_t signature;
    uint32_t structVersion;
    uint32_t fileVersionHigh;
    uint32_t fileVersionLow;
    uint32_t productVersionHigh;
    uint32_t productVersionLow;
    uint32_t fileFlagsMask;
    uint32_t fileFlags;
    uint32_t fileOs;
    uint32_t fileType;
    uint32_t fileSubtype;
    uint32_t fileDateHigh;
    uint32_t fileDateLow;
};

struct Module
{
    uint64_t baseOfImage;
    // Only 32 bits wide, while MappedImage::size has 64.
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    // Has no size beside it because the string it points to starts with its own length.
    uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    Location cvRecord;
    Location miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};

struct Exception
{
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    // How many of the 15 slots below are in use; the array keeps its full size regardless.
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};

struct ExceptionStream
{
    uint32_t threadId;
    uint32_t alignment;
    Exception exceptionRecord;
    Location threadContext;
};

struct MiscInfo
{
    uint32_t sizeOfInfo;
    uint32_t flags1;
    uint32_t processId;
    uint32_t processCreateTime;
    uint32_t processUserTime;
    uint32_t processKernelTime;
};

struct ContextAmd64
{
    uint64_t homeRegisters[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
    uint32_t eflags;
    uint64_t debugRegisters[6];
    // The order differs from CpuContext, where rbx follows rax, so registers must be copied by
    // name and not as a block.
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint8_t floatSave[512]; // the FXSAVE image
    // 26 * 16 = 416 bytes, which carries the offset from 768 to 1184.
    uint8_t vectorRegisters[26 * 16];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48);
// Depends on the packing: the fields before reserved0 end at 92, and 8-byte alignment would move
// it to 96 and make the record 112 bytes.
static_assert(sizeof(Module) == 108);
static_assert(sizeof(ExceptionStream) == 168);
static_assert(sizeof(MiscInfo) == 24);
static_assert(sizeof(ContextAmd64) == 1232);
static_assert(offsetof(ContextAmd64, contextFlags) == 48);
static_assert(offsetof(ContextAmd64, eflags) == 68);
static_assert(offsetof(ContextAmd64, rax) == 120);
static_assert(offsetof(ContextAmd64, rip) == 248);
static_assert(offsetof(ContextAmd64, floatSave) == 256);
static_assert(offsetof(ContextAmd64, vectorControl) == 1184);

} // namespace plat::crash::minidump
