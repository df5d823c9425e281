#pragma once

// The resource manager turns data on disk into registered resources. Types
// register a factory and claim file extensions; groups are mounted by path,
// either a pack file or a folder tree that is scanned (sub-folders first,
// ".svn" skipped, names lower-cased, ".resource" files declaring resources
// of any type).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/resource/resource.h"
#include "engine/source/xml/xml.h"

class cCriticalSection;
class cFileStream;
struct DirectoryEntry;

using ResourceFactory = cResource* (*)(const std::string& name, const ResourceSource& source);

// The resources of one mounted path, owned in the order they were added.
class cResourceGroup
{
public:
    cResourceGroup();
    // Unregisters every resource, then deletes them whatever their counts,
    // then closes the pack.
    ~cResourceGroup();
    cResourceGroup(const cResourceGroup&) = delete;
    cResourceGroup& operator=(const cResourceGroup&) = delete;

    // A file is read as a pack, a folder is scanned; anything else (or a
    // file that is not a pack) leaves the group empty.
    void Open(const std::string& path);
    // Appends the resource and registers it.
    void Add(cResource* resource);
    // Writes the group as a pack file with the compression mode.
    bool WritePack(cStream& stream, int mode);

    const std::vector<cResource*>& GetResources() const { return resources; }

    // Deeper folders are not scanned (a warning is logged).
    static constexpr int kMaxScanDepth = 64;

private:
    void ScanFolder(const std::string& folder, int depth);
    void AddFile(const std::string& folder, const DirectoryEntry& entry);
    void OpenPack(const std::string& path);

    std::vector<cResource*> resources;
    std::unique_ptr<cFileStream> packStream;
};

class cResourceManager : public cSingletonOf<cResourceManager>
{
public:
    // Sets the shutting-down flag first, then destroys every group.
    ~cResourceManager() override;

    // A later registration under the same name replaces the earlier one.
    bool RegisterType(const std::string& typeName, ResourceFactory factory);
    // extension: lower case, without the dot.
    bool RegisterExtension(const std::string& extension, const std::string& typeName);

    // The type's factory, or the "data" factory for a type without one.
    cResource* CreateResource(const std::string& typeName, const std::string& name,
                              const ResourceSource& source);
    // An unmapped extension gives a "data" resource.
    cResource* CreateResourceByExtension(const std::string& extension, const std::string& name,
                                         const ResourceSource& source);

    // Opens a group under the path unless one is open under exactly it.
    void AddGroup(const std::string& path);
    void RemoveGroup(const std::string& path);
    // Writes the group open under the path as a pack; false (and nothing
    // written) when there is none.
    bool WriteGroup(const std::string& path, cStream& stream, int mode);
    cResourceGroup* FindGroup(const std::string& path) const;

    // Reads a description file and appends the resources it declares.
    void LoadDescription(const std::string& path, std::vector<cResource*>& targetList);

    // The resource lock (first-reference loads and unloads).
    cCriticalSection& GetLock();

    static bool IsShuttingDown() { return IsResourceSystemShuttingDown(); }

private:
    friend class cSingletonOf<cResourceManager>;
    cResourceManager();

    // The handler of "resource" elements; the argument is the element.
    int OnResourceElement(intptr_t argument);

    std::map<std::string, std::unique_ptr<cResourceGroup>> groups;
    std::map<std::string, ResourceFactory> factories;
    std::map<std::string, std::string> extensions;
    cXmlHandlerMap handlers;
    std::vector<cResource*>* targetList = nullptr;
};

// What the "-pack" command does: writes the group "data" to "my_data", and
// each folder of the current folder whose name begins with "localization"
// to "my_" + its name (mounting and removing it around the write), with
// mode 0 when compressing and 2 otherwise.
void PackResources(bool compress);
