#pragma once

// Named archiver methods that turn a stream's bytes into an archived form
// and back, and the registry that packs and resource loads go through.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"

class cStream;

class cArchiverMethod
{
public:
    virtual std::string GetName() const = 0;
    virtual ~cArchiverMethod();
    // Archives the whole source (read from its start, then rewound) into the
    // destination, which should be empty.
    virtual bool Compress(cStream& source, cStream& destination) = 0;
    // The reverse of Compress.
    virtual bool Uncompress(cStream& source, cStream& destination) = 0;
};

// "Zlib": the original length (32-bit little-endian), then a zlib stream of
// the bytes at the default level.
class cZlibArchiver : public cArchiverMethod
{
public:
    std::string GetName() const override;
    // A source larger than kLargestOriginal, or one whose archived form
    // Uncompress would not believe, is not archived: the answer is false
    // (nothing logged), so packing stores it.
    bool Compress(cStream& source, cStream& destination) override;
    // The original length must be plausible for the compressed size and the
    // stream must inflate to exactly that length; anything else fails and
    // leaves the destination empty.
    bool Uncompress(cStream& source, cStream& destination) override;

    // Larger claimed lengths are refused without allocating them.
    static constexpr uint32_t kLargestOriginal = 512u * 1024u * 1024u;
};

class cArchiver : public cSingletonOf<cArchiver>
{
public:
    // Compression modes.
    static constexpr int kModeDefault = 0; // the default method, stored when it fails
    static constexpr int kModeBest = 1;    // the smallest result of every method, or stored
    static constexpr int kModeStored = 2;

    ~cArchiver() override;

    // Enters the method under its name (replacing one of that name); the
    // first method added becomes the default.
    bool AddMethod(const SharedPointer<cArchiverMethod>& method);

    // Writes the source, archived per the mode, to the destination; the
    // name of the method used (empty when stored) goes to methodName.
    bool Compress(cStream& source, cStream& destination, int mode, std::string& methodName);
    // The empty name copies the source; an unknown name is logged and fails.
    bool Uncompress(cStream& source, cStream& destination, const std::string& methodName);

    // The empty name, then every method name in name order.
    std::vector<std::string> GetMethodNames() const;

    const std::string& GetDefaultMethodName() const { return defaultMethod; }

private:
    friend class cSingletonOf<cArchiver>;
    cArchiver();

    std::map<std::string, SharedPointer<cArchiverMethod>> methods;
    std::string defaultMethod;
};
