/*
 * Opens packs and folders as groups of resources, and writes groups back out as packs. AddGroup
 * makes a group, which either reads a pack's directory or scans a folder; for each entry it asks
 * the manager to create a resource by type or extension, then owns and registers it. Description
 * files go through LoadDescription, whose dispatch calls OnResourceElement to fill the caller's
 * list. No resource is loaded here, and removing a group deletes its resources whatever their
 * counts. Types and extensions have to be registered before the groups that use them are opened.
 */
#include "engine/source/resource/resource_manager.h"

#include "engine/platform/system/files/files.h"
#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/log/log.h"
#include "engine/source/xml/xml_break.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Changes only A to Z, whatever the locale, so the bytes of non-ASCII characters in a name pass
// unchanged.
std::string LowerCase(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Loose files keep full paths: the current folder may be different by the
// time they load.
std::string FullPath(const std::string& path)
{
    // From the current folder /game, "data/" becomes "/game/data"; from "/" it becomes "/data" and
    // not "//data". A lone "/" stays, and a relative path stays relative when the current folder
    // is unknown.
    std::string full = path;
    while (full.size() > 1 && full.back() == '/')
    {
        full.pop_back();
    }
    if (!full.empty() && full[0] != '/')
    {
        const std::string current = GetCurrentFolder();
        if (!current.empty())
        {
            full = current == "/" ? "/" + full : current + "/" + full;
        }
    }
    return full;
}

// The test is an open for reading, so a file that exists but cannot be read gives false, and Open
// then scans it as a folder.
bool IsRegularFile(const std::string& path)
{
    int error = 0;
    const int descriptor = plat::OpenFile(path, plat::kOpenExisting, plat::kAccessRead, error);
    if (descriptor < 0)
    {
        return false;
    }
    plat::CloseFile(descriptor);
    return true;
}

} // namespace

// cResourceGroup

cResourceGroup::cResourceGroup() = default;

cResourceGroup::~cResourceGroup()
{
    // Resources go whatever their counts; a handle still held would point at
    // freed memory, so say which ones.
    std::string referenced;
    for (cResource* resource : resources)
    {
        if (resource->GetReferenceCount() > 0)
        {
            referenced += referenced.empty() ? resource->GetName() : ", " + resource->GetName();
        }
    }
    // During shutdown the log may be gone before the groups, so it is asked first.
    if (!referenced.empty() && (!IsResourceSystemShuttingDown() || cLog::IsAlive()))
    {
        LOGF(1, "resources still referenced when their group is destroyed: %s", referenced.c_str());
    }
    // Unregister needs the live object for its name and its type's registry, so it runs before any
    // delete. With two loops, no registry entry points at a freed resource of this group while the
    // others are being destroyed.
    for (cResource* resource : resources)
    {
        resource->Unregister();
    }
    for (cResource* resource : resources)
    {
        // Unload is not called first, so a resource's destructor has to free whatever Load built.
        delete resource;
    }
    resources.clear();
    // The file goes last, because the sources of pack resources hold windows over it.
    packStream.reset();
}

// Takes ownership. Order matters: of two resources with one name and type, the later one takes the
// registry entry, while both stay in the list until the group goes.
void cResourceGroup::Add(cResource* resource)
{
    resources.push_back(resource);
    resource->Register();
}

void cResourceGroup::Open(const std::string& path)
{
    const std::string full = FullPath(path);
    if (full.empty())
    {
        return;
    }
    if (IsRegularFile(full))
    {
        OpenPack(full);
        return;
    }
    // A folder (a missing one lists nothing). The scan joins paths and never
    // changes the process's current folder: other threads run by now.
    ScanFolder(full, 0);
}

void cResourceGroup::OpenPack(const std::string& path)
{
    packStream = std::make_unique<cFileStream>(path, 3, 2, 2);
    if (!packStream->IsOpen())
    {
        packStream.reset();
        return;
    }
    PackDirectory directory;
    if (ReadPackDirectory(*packStream, path, directory) != PackReadResult::kOk)
    {
        // No resource exists yet, so an unreadable directory leaves the group empty and the file
        // closed.
        packStream.reset();
        return;
    }
    cResourceManager* manager = cResourceManager::Instance();
    for (const PackEntry& entry : directory.entries)
    {
        // Nothing is unpacked here: the source keeps a window over the pack file and the method to
        // unpack it with. That is why packStream stays open as long as the group lives.
        const ResourceSource source(new cPackSubStream(*packStream, entry.offset, entry.size),
                                    directory.methods[entry.methodIndex]);
        cResource* resource = manager->CreateResource(directory.types[entry.typeIndex],
                                                      directory.names[entry.nameIndex], source);
        if (resource != nullptr)
        {
            Add(resource);
        }
    }
}

void cResourceGroup::ScanFolder(const std::string& folder, int depth)
{
    const cDirectoryListing listing(folder + "/*.*");
    // Sub-folders first, so a folder's own files replace same-named ones
    // from below it. Links to folders are not listed, so a link loop cannot
    // make the scan endless.
    for (const std::string& name : listing.directories)
    {
        if (name == ".svn")
        {
            continue;
        }
        // The group's own folder has depth 0, so folders down to depth kMaxScanDepth are scanned
        // and the first level below is logged and skipped.
        if (depth + 1 > kMaxScanDepth)
        {
            LOGF(1, "folder nested too deep, not scanned: %s/%s", folder.c_str(), name.c_str());
            continue;
        }
        ScanFolder(folder + "/" + name, depth + 1);
    }
    for (const DirectoryEntry& entry : listing.files)
    {
        AddFile(folder, entry);
    }
}

void cResourceGroup::AddFile(const std::string& folder, const DirectoryEntry& entry)
{
    cResourceManager* manager = cResourceManager::Instance();
    // Registry lookups are case-sensitive, so loose files have to be asked for in lower case. The
    // path keeps its case for opening the file, and names from packs and descriptions are used as
    // written.
    const std::string baseName = LowerCase(entry.baseName);
    const std::string path = folder + "/" + entry.fullName;
    if (entry.extension == "resource")
    {
        std::vector<cResource*> declared;
        manager->LoadDescription(path, declared);
        if (!declared.empty())
        {
            for (cResource* resource : declared)
            {
                Add(resource);
            }
            return;
        }
        // A description that yields no resource, be it unreadable, broken or without usable
        // elements, is kept as raw data under its own name.
        cResource* resource = manager->CreateResource("data", baseName, ResourceSource::FromPath(path));
        if (resource != nullptr)
        {
            Add(resource);
        }
        return;
    }
    cResource* resource =
        manager->CreateResourceByExtension(entry.extension, baseName, ResourceSource::FromPath(path));
    if (resource != nullptr)
    {
        Add(resource);
    }
}

// Works in two passes, because Begin wants the complete type and name tables before the first
// entry is written.
bool cResourceGroup::WritePack(cStream& stream, int mode)
{
    std::vector<std::string> types;
    std::vector<std::string> names;
    std::map<std::string, uint32_t> typeIndex;
    std::map<std::string, uint32_t> nameIndex;
    std::vector<std::pair<uint32_t, uint32_t>> indices;
    for (cResource* resource : resources)
    {
        const std::string type = resource->GetTypeName();
        // The next free index is the current table size, and try_emplace keeps an index already
        // given: types xml, data, xml make the table xml, data and the indices 0, 1, 0.
        const auto typeFound = typeIndex.try_emplace(type, static_cast<uint32_t>(types.size()));
        if (typeFound.second)
        {
            types.push_back(type);
        }
        const auto nameFound =
            nameIndex.try_emplace(resource->GetName(), static_cast<uint32_t>(names.size()));
        if (nameFound.second)
        {
            names.push_back(resource->GetName());
        }
        // One pair per resource, in list order: the second pass looks them up by the same
        // position.
        indices.emplace_back(typeFound.first->second, nameFound.first->second);
    }
    cPackWriter writer(stream);
    if (!writer.Begin(types, names, static_cast<uint32_t>(resources.size()), mode))
    {
        return false;
    }
    for (size_t index = 0; index < resources.size(); ++index)
    {
        cResource* resource = resources[index];
        cMemoryStream bytes;
        // A resource that writes nothing still gets an entry, because Begin was told to expect one
        // for each resource.
        resource->WritePacked(bytes);
        // Writing moved the position to the end; the entry is to be read from its start.
        bytes.Seek(0, 0);
        const int entryMode = resource->CanCompress() ? mode : cArchiver::kModeStored;
        if (!writer.AddEntry(bytes, indices[index].first, indices[index].second, entryMode))
        {
            return false;
        }
    }
    return writer.Finish();
}

// cResourceManager

cResourceManager::cResourceManager()
{
    // A manager made after an earlier one went (a program that brings the
    // services up more than once) runs a live resource system again.
    SetResourceSystemShuttingDown(false);
    handlers.Register("resource", MakeDelegate(this, &cResourceManager::OnResourceElement));
    // "data" needs no factory here, as CreateResource falls back to it for a type without one.
    RegisterType("xml", NewResourceXml);
    RegisterExtension("xml", "xml");
}

cResourceManager::~cResourceManager()
{
    // The flag comes first: from here ReleaseResource changes nothing, so handles inside resources
    // being deleted cannot reach others already gone.
    SetResourceSystemShuttingDown();
    groups.clear();
}

bool cResourceManager::RegisterType(const std::string& typeName, ResourceFactory factory)
{
    // Registering a type again replaces its factory for later resources; those already made stay
    // as they are.
    factories[typeName] = factory;
    return true;
}

bool cResourceManager::RegisterExtension(const std::string& extension, const std::string& typeName)
{
    extensions[extension] = typeName;
    return true;
}

cResource* cResourceManager::CreateResource(const std::string& typeName, const std::string& name,
                                            const ResourceSource& source)
{
    const auto found = factories.find(typeName);
    if (found == factories.end() || found->second == nullptr)
    {
        return NewResourceData(name, source);
    }
    return found->second(name, source);
}

cResource* cResourceManager::CreateResourceByExtension(const std::string& extension, const std::string& name,
                                                       const ResourceSource& source)
{
    const auto found = extensions.find(extension);
    return CreateResource(found != extensions.end() ? found->second : std::string(), name, source);
}

void cResourceManager::AddGroup(const std::string& path)
{
    // The key is the path as given, so "data" and "data/" become two groups although both open the
    // same folder.
    if (groups.find(path) != groups.end())
    {
        return;
    }
    auto group = std::make_unique<cResourceGroup>();
    group->Open(path);
    // The group is stored even if nothing could be opened, so the same path is not tried again
    // until RemoveGroup drops it.
    groups[path] = std::move(group);
}

void cResourceManager::RemoveGroup(const std::string& path)
{
    const auto found = groups.find(path);
    if (found != groups.end())
    {
        // This deletes the group's resources at once, so handles to them have to be released
        // beforehand.
        groups.erase(found);
    }
}

bool cResourceManager::WriteGroup(const std::string& path, cStream& stream, int mode)
{
    const auto found = groups.find(path);
    if (found == groups.end())
    {
        return false;
    }
    return found->second->WritePack(stream, mode);
}

// The group stays the manager's, and the pointer is good only until RemoveGroup is called for that
// path.
cResourceGroup* cResourceManager::FindGroup(const std::string& path) const
{
    const auto found = groups.find(path);
    return found != groups.end() ? found->second.get() : nullptr;
}

void cResourceManager::LoadDescription(const std::string& path, std::vector<cResource*>& list)
{
    cFileStream file(path, 3, 2, 2);
    if (!file.IsOpen())
    {
        return;
    }
    cMemoryStream bytes(file);
    const char* text = reinterpret_cast<const char*>(bytes.GetData());
    cXmlDocument document;
    if (!document.Load(bytes))
    {
        // Else its scenes would only be missed later, by name.
        LOGF(2, "resources: \"%s\" does not parse: it breaks on line %zu; none of its resources are read",
             path.c_str(), XmlBreakLine(text, bytes.GetSize()));
        return;
    }
    if (document.EndedEarly())
    {
        LOGF(2, "resources: \"%s\" ends early, cut short on line %zu; only the resources before are read",
             path.c_str(), XmlLastLine(text, bytes.GetSize()));
    }
    // The handler receives only the element, so this member carries the list to it. There is one
    // such member, so descriptions have to be read one at a time.
    targetList = &list;
    handlers.DispatchDocument(document);
    // The list is the caller's; keep no pointer to it.
    targetList = nullptr;
}

int cResourceManager::OnResourceElement(intptr_t argument)
{
    cXmlNode* element = reinterpret_cast<cXmlNode*>(argument);
    if (targetList == nullptr || element == nullptr)
    {
        return 0;
    }
    const cXmlNode* name = element->FindAttribute("name");
    const cXmlNode* type = element->FindAttribute("type");
    if (name == nullptr || type == nullptr)
    {
        // An element lacking either attribute is passed over without a log line.
        return 0;
    }
    // A declared resource has an empty source: its settings come from the element, and the base
    // WritePacked stores no bytes for it.
    cResource* resource = CreateResource(type->value, name->value, ResourceSource());
    if (resource != nullptr)
    {
        // The element belongs to a document that ends with LoadDescription, so ReadXml has to copy
        // what it wants to keep.
        resource->ReadXml(element);
        targetList->push_back(resource);
    }
    return 0;
}

cCriticalSection& cResourceManager::GetLock()
{
    return ResourceLock();
}

void PackResources(bool compress)
{
    const int mode = compress ? cArchiver::kModeDefault : cArchiver::kModeStored;
    cResourceManager* manager = cResourceManager::Instance();
    {
        cFileStream output("my_data", 0, 6, 2);
        // The "data" group has to be open already, whereas the localization folders are opened
        // below.
        manager->WriteGroup("data", output, mode);
    }
    // The pattern also matches a folder named exactly "localization". AddGroup would skip it while
    // its group is open, so that group goes first and is then read afresh.
    manager->RemoveGroup("localization");
    const cDirectoryListing listing("localization*");
    for (const std::string& folder : listing.directories)
    {
        manager->AddGroup(folder);
        {
            // The folder "localization_fr" goes to "my_localization_fr"; the block closes the file
            // before the group is removed.
            cFileStream output("my_" + folder, 0, 6, 2);
            manager->WriteGroup(folder, output, mode);
        }
        // Each folder's group goes before the next is opened, so none of the matched folders is
        // left open under its name at the end.
        manager->RemoveGroup(folder);
    }
}
