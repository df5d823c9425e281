/*
 * Packs whole streams with zlib and unpacks them again, choosing the packing method by mode or by
 * name. The registry fills its method map from its constructor and calls methods through the
 * abstract interface; its Compress always answers true, because a method that declines makes it
 * copy the source as it is. The name it hands back must be kept beside the bytes, since Uncompress
 * finds the method by that name alone. Both zlib directions apply the same plausibility test, so a
 * length that one writes is not refused by the other.
 */
#include "engine/source/Archiver/archiver.h"

#include <zlib.h>

#include <new>
#include <vector>

#include "engine/source/core/byte_order.h"
#include "engine/source/log/log.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

using byte_order::GetU32;
using byte_order::PutU32;

// Deflate never does better than about 1:1032, so a claimed length beyond
// that is damage, not data.
bool PlausibleOriginal(uint64_t original, uint64_t compressed)
{
    // The arithmetic is 64-bit, so the product cannot wrap for a 32-bit stream size. A zlib body
    // of 100 bytes may claim at most 100 * 1032 + 64 = 103264 bytes; the 64 leaves slack for tiny
    // bodies.
    return original <= cZlibArchiver::kLargestOriginal && original <= compressed * 1032 + 64;
}

} // namespace

cArchiverMethod::~cArchiverMethod() = default;

// cZlibArchiver

std::string cZlibArchiver::GetName() const
{
    return "Zlib";
}

bool cZlibArchiver::Compress(cStream& source, cStream& destination)
{
    // What Uncompress would refuse is not archived at all, so the caller
    // stores it and it stays loadable.
    if (source.GetSize() > kLargestOriginal)
    {
        source.Seek(0, 0);
        return false;
    }
    // From here the bytes are held in memory, so the source can be rewound at once and each later
    // failure leaves it ready to be stored instead.
    const std::vector<uint8_t> original = source.ReadAll();
    source.Seek(0, 0);
    const uint32_t originalLength = static_cast<uint32_t>(original.size());
    // compressBound, not the length plus a margin: incompressible data grows.
    uLongf packedLength = compressBound(originalLength);
    std::vector<uint8_t> packed;
    try
    {
        // The first 4 bytes are kept for the original length; zlib writes behind them, and a
        // single Write then delivers both.
        packed.resize(4 + packedLength);
    }
    catch (const std::bad_alloc&)
    {
        LOGF(2, "zlib compression failed");
        return false;
    }
    PutU32(packed.data(), originalLength);
    // The data() of an empty vector may be null, so zlib gets the address of one dummy byte while
    // the length stays 0.
    static const Bytef kNothing = 0;
    const int result = compress(packed.data() + 4, &packedLength,
                                original.empty() ? &kNothing : original.data(), originalLength);
    // By now compress has replaced the bound in packedLength with the real size; the limit keeps
    // the 4 added below within 32 bits.
    if (result != Z_OK || packedLength > UINT32_MAX - 4)
    {
        LOGF(2, "zlib compression failed");
        return false;
    }
    if (!PlausibleOriginal(originalLength, packedLength))
    {
        return false;
    }
    const uint32_t total = static_cast<uint32_t>(4 + packedLength);
    // The destination is emptied only after packing has succeeded, so an earlier failure leaves
    // its old contents alone.
    destination.SetSize(0);
    destination.Seek(0, 0);
    return destination.Write(packed.data(), total) == total;
}

bool cZlibArchiver::Uncompress(cStream& source, cStream& destination)
{
    const std::vector<uint8_t> packed = source.ReadAll();
    source.Seek(0, 0);
    // Clearing comes before the first check, so the early refusals leave an empty destination too.
    // Empty input fails without a log line, while 1 to 3 bytes, too few for the length field, are
    // logged.
    destination.SetSize(0);
    destination.Seek(0, 0);
    if (packed.empty())
    {
        return false;
    }
    if (packed.size() < 4)
    {
        LOGF(2, "zlib uncompression failed");
        return false;
    }
    const uint32_t originalLength = GetU32(packed.data());
    if (!PlausibleOriginal(originalLength, packed.size() - 4))
    {
        LOGF(2, "zlib uncompression failed");
        return false;
    }
    uLongf length = originalLength;
    // Inflate straight into a memory destination: the bytes are copied once.
    cMemoryStream* memory = dynamic_cast<cMemoryStream*>(&destination);
    // A claimed length of 0 takes the buffer path below, where zlib still gets a real address to
    // write to.
    if (memory != nullptr && originalLength != 0)
    {
        if (!memory->SetSize(originalLength))
        {
            LOGF(2, "zlib uncompression failed");
            return false;
        }
        // The stream's own bytes, sized above; GetData is const only.
        Bytef* target = const_cast<uint8_t*>(memory->GetData());
        const int result =
            uncompress(target, &length, packed.data() + 4, static_cast<uLong>(packed.size() - 4));
        // Both tests are needed. With 10 bytes claimed, a stream of 12 runs out of room and gives
        // an error code, while a stream of 8 ends with Z_OK and only length, now 8, shows the
        // mismatch.
        if (result != Z_OK || length != originalLength)
        {
            memory->SetSize(0);
            LOGF(2, "zlib uncompression failed");
            return false;
        }
        // Leaves the position behind the last byte, where the Write of the other path would leave
        // it.
        memory->Seek(originalLength, 0);
        return true;
    }
    std::vector<uint8_t> original;
    try
    {
        // At least one byte is allocated so that data() is not null; length still tells zlib that
        // there is room for 0.
        original.resize(originalLength != 0 ? originalLength : 1);
    }
    catch (const std::bad_alloc&)
    {
        LOGF(2, "zlib uncompression failed");
        return false;
    }
    const int result =
        uncompress(original.data(), &length, packed.data() + 4, static_cast<uLong>(packed.size() - 4));
    // The stream must end exactly at the claimed length.
    if (result != Z_OK || length != originalLength)
    {
        LOGF(2, "zlib uncompression failed");
        return false;
    }
    if (originalLength != 0 && destination.Write(original.data(), originalLength) != originalLength)
    {
        destination.SetSize(0);
        return false;
    }
    return true;
}

// cArchiver

cArchiver::cArchiver()
{
    // Being added first, zlib becomes the default method.
    AddMethod(SharedPointer<cArchiverMethod>(new cZlibArchiver));
}

cArchiver::~cArchiver() = default;

// A null method is ignored and still answers true. Replacing a method keeps the default name, so
// the default then resolves to the replacement.
bool cArchiver::AddMethod(const SharedPointer<cArchiverMethod>& method)
{
    if (!method)
    {
        return true;
    }
    const std::string name = method->GetName();
    methods[name] = method;
    if (defaultMethod.empty())
    {
        defaultMethod = name;
    }
    return true;
}

// methodName is cleared first and set only once a method's result is taken, so an empty name
// reliably means the bytes were copied unpacked. A mode other than default or best falls through
// to that copy.
bool cArchiver::Compress(cStream& source, cStream& destination, int mode, std::string& methodName)
{
    methodName.clear();
    if (mode == kModeDefault)
    {
        const auto found = methods.find(defaultMethod);
        if (found != methods.end())
        {
            cMemoryStream archived;
            if (found->second->Compress(source, archived))
            {
                destination.CopyFrom(archived, cStream::kWholeStream);
                methodName = defaultMethod;
                return true;
            }
        }
        destination.CopyFrom(source, cStream::kWholeStream);
        return true;
    }
    if (mode == kModeBest)
    {
        // The unpacked source is the first candidate. A method must be strictly smaller to win:
        // for 100 source bytes, a result of 100 loses, 60 wins, and a later 60 does not displace
        // it.
        cMemoryStream best(source);
        for (const auto& [name, method] : methods)
        {
            cMemoryStream archived;
            if (method->Compress(source, archived) && archived.GetSize() < best.GetSize())
            {
                // The previous candidate is longer than the new one, so it is cut to nothing
                // before the copy.
                best.SetSize(0);
                best.Seek(0, 0);
                best.CopyFrom(archived, cStream::kWholeStream);
                methodName = name;
            }
        }
        destination.CopyFrom(best, cStream::kWholeStream);
        return true;
    }
    destination.CopyFrom(source, cStream::kWholeStream);
    return true;
}

bool cArchiver::Uncompress(cStream& source, cStream& destination, const std::string& methodName)
{
    if (methodName.empty())
    {
        destination.CopyFrom(source, cStream::kWholeStream);
        return true;
    }
    const auto found = methods.find(methodName);
    if (found == methods.end())
    {
        LOGF(2, "archiver method not found ");
        return false;
    }
    // An empty memory destination takes the result directly; the method
    // leaves it empty when it fails, as the copy of a failed result would be.
    cMemoryStream* memory = dynamic_cast<cMemoryStream*>(&destination);
    if (memory != nullptr && memory->GetSize() == 0)
    {
        return found->second->Uncompress(source, *memory);
    }
    // A destination that already holds bytes, or is not a memory stream, gets the result through
    // this temporary, so the method's own clearing does not touch it.
    cMemoryStream unpacked;
    const bool result = found->second->Uncompress(source, unpacked);
    destination.CopyFrom(unpacked, cStream::kWholeStream);
    return result;
}

std::vector<std::string> cArchiver::GetMethodNames() const
{
    std::vector<std::string> names;
    // The empty name must stay first: it gives unpacked entries method index 0 in a pack.
    names.emplace_back();
    for (const auto& entry : methods)
    {
        names.push_back(entry.first);
    }
    return names;
}
