/*
 * Fetches the bytes of resources, keeps the name registries, and loads and unloads resources by
 * reference count. A handle finds a resource in its type's registry and calls AddRefResource; the
 * first reference runs Load, which pulls the bytes through ResourceSource::ReadAll, and the last
 * Release runs Unload. Counts above 0 change without a lock, while the steps that load or unload
 * share ResourceLock. The XML and raw data types at the end show what a type supplies: its own
 * registry, Load, Unload and a type name.
 */
#include "engine/source/resource/resource.h"

#include <optional>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/log/log.h"
#include "engine/source/xml/xml_break.h"
#include "engine/sources/win32/streams/file_stream.h"

namespace
{

std::atomic<bool>& ShuttingDownFlag()
{
    // Never destroyed: handles released at program exit still ask it.
    static std::atomic<bool>* flag = new std::atomic<bool>(false);
    return *flag;
}

} // namespace

cCriticalSection& ResourceLock()
{
    // Never destroyed, so a release at exit still finds it.
    static cCriticalSection* lock = new cCriticalSection;
    return *lock;
}

bool IsResourceSystemShuttingDown()
{
    return ShuttingDownFlag().load();
}

void SetResourceSystemShuttingDown(bool shuttingDown)
{
    ShuttingDownFlag().store(shuttingDown);
}

// ResourceSource

ResourceSource::ResourceSource(cStream* streamValue, const std::string& methodValue)
    : stream(streamValue), method(methodValue)
{
}

ResourceSource ResourceSource::FromPath(const std::string& filePath)
{
    ResourceSource source;
    source.path = filePath;
    return source;
}

// The output is emptied first, so each false return leaves it with size 0. An empty stored stream
// or file still answers true; only an archived source that unpacks to nothing counts as a failure.
bool ResourceSource::ReadAll(cMemoryStream& output)
{
    output.SetSize(0);
    output.Seek(0, 0);
    if (stream)
    {
        // Copies share the stream, and a pack entry is read by whichever
        // thread loads it: a shared window is read through a window of this
        // call's own, so no reader moves another's position.
        cSubStream* shared = dynamic_cast<cSubStream*>(stream.Get());
        std::optional<cSubStream> own;
        if (shared != nullptr)
        {
            own.emplace(*shared, 0, shared->GetSize());
        }
        // A stream that is not a cSubStream is read itself, without a private window.
        cStream& bytes = own ? static_cast<cStream&>(*own) : *stream;
        if (!method.empty())
        {
            const bool unpacked = cArchiver::Instance()->Uncompress(bytes, output, method);
            if (!unpacked || output.GetSize() == 0)
            {
                output.SetSize(0);
                return false;
            }
        }
        else
        {
            output.CopyFrom(bytes, cStream::kWholeStream);
        }
    }
    else
    {
        if (path.empty())
        {
            return false;
        }
        cFileStream file(path, 3, 2, 2);
        if (!file.IsOpen())
        {
            return false;
        }
        output.CopyFrom(file, cStream::kWholeStream);
    }
    output.Seek(0, 0);
    return true;
}

// Once this has opened the file, the source holds a stream, so later ReadAll and GetSize calls use
// that stream instead of opening the path again. A file that does not open leaves the source
// unchanged, and the next call tries again.
cStream* ResourceSource::GetStream()
{
    if (!stream && !path.empty())
    {
        cFileStream* file = new cFileStream(path, 3, 2, 2);
        if (file->IsOpen())
        {
            stream.Reset(file);
        }
        else
        {
            delete file;
        }
    }
    return stream.Get();
}

// For an archived source this is the size of the bytes as stored, not as unpacked.
uint32_t ResourceSource::GetSize()
{
    if (stream)
    {
        return stream->GetSize();
    }
    if (!path.empty())
    {
        cFileStream file(path, 3, 2, 2);
        return file.GetSize();
    }
    return 0;
}

void ResourceSource::SetStream(cStream* newStream)
{
    stream.Reset(newStream);
}

// ResourceRegistry

void ResourceRegistry::Enter(cResource* resource)
{
    entries[resource->GetName()] = resource;
}

void ResourceRegistry::Remove(cResource* resource)
{
    if (entries.empty())
    {
        return;
    }
    const auto found = entries.find(resource->GetName());
    if (found != entries.end() && found->second == resource)
    {
        // Erasing does not bring back an entry that was replaced: if groups A and B both enter
        // "sky" and B goes, Find("sky") gives null although A's resource still lives.
        entries.erase(found);
    }
}

cResource* ResourceRegistry::Find(const std::string& resourceName) const
{
    const auto found = entries.find(resourceName);
    return found != entries.end() ? found->second : nullptr;
}

// cResource

cResource::cResource(const std::string& nameValue, const ResourceSource& sourceValue)
    : name(nameValue), source(sourceValue)
{
}

cResource::~cResource() = default;

ResourceRegistry& cResource::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

void cResource::Register()
{
    Registry().Enter(this);
}

void cResource::Unregister()
{
    Registry().Remove(this);
}

void cResource::WritePacked(cStream& stream)
{
    if (source.IsEmpty())
    {
        return;
    }
    cMemoryStream bytes;
    if (source.ReadAll(bytes))
    {
        stream.CopyFrom(bytes, cStream::kWholeStream);
    }
}

void cResource::ReadXml(cXmlNode*) {}

bool cResource::CanCompress()
{
    return true;
}

void cResource::OnLoadedUnlocked() {}

// The exchange succeeds only if the count is still the value just tested, so racing releases
// cannot take it below 0; a failed exchange refreshes count and the test runs again. From 2 it
// answers 1 without a lock; from 1 it goes to 0 and on to the locked part.
int32_t cResource::Release()
{
    int32_t count = referenceCount.load();
    do
    {
        if (count <= 0)
        {
            return count;
        }
    } while (!referenceCount.compare_exchange_weak(count, count - 1));
    if (count - 1 > 0)
    {
        return count - 1;
    }
    // A reference taken on another thread since the decrement keeps the
    // resource loaded: only a count still at 0 under the lock unloads.
    cScopedLock lock(ResourceLock());
    // Two threads can both bring the count to 0 if a reference is taken and dropped while the
    // first waits for the lock. The loaded test lets just one of them unload.
    if (referenceCount.load() == 0 && loaded.load())
    {
        Unload();
        loaded.store(false);
    }
    return 0;
}

int32_t AddRefResource(cResource* resource)
{
    if (resource == nullptr)
    {
        return 0;
    }
    // A resource with references is loaded: taking one more needs no lock.
    int32_t count = resource->referenceCount.load();
    // The loop ends once the count is seen at 0 or below, because the resource may then be about
    // to unload; the part under the lock decides.
    while (count > 0)
    {
        if (resource->referenceCount.compare_exchange_weak(count, count + 1))
        {
            return count + 1;
        }
    }
    // The first reference loads before the count leaves 0, so no thread can
    // hold a reference to a resource that is not loaded yet.
    bool loadedHere = false;
    int32_t newCount = 0;
    {
        cScopedLock lock(ResourceLock());
        // A count of 0 with loaded still set means a last release has not got the lock yet. The
        // in-memory form is intact, so it is kept, and that release then finds a count above 0 and
        // leaves it.
        if (resource->referenceCount.load() == 0 && !resource->loaded.load())
        {
            // A failed load still counts as referenced: its users test what
            // they read.
            resource->Load();
            resource->loaded.store(true);
            loadedHere = true;
        }
        newCount = resource->referenceCount.fetch_add(1) + 1;
    }
    // Holding a reference now, so the resource cannot unload meanwhile.
    if (loadedHere)
    {
        // Other threads can already take references and use the resource before this call has
        // finished, so Load alone must leave it usable.
        resource->OnLoadedUnlocked();
    }
    return newCount;
}

int32_t ReleaseResource(cResource* resource)
{
    // The shutdown test comes before the pointer is used: by then a group may already have deleted
    // the resource.
    if (resource == nullptr || IsResourceSystemShuttingDown())
    {
        return -1;
    }
    return resource->Release();
}

// XML attribute helpers

std::string GetXmlAttribute(const cXmlNode* element, const std::string& attributeName,
                            const std::string& defaultValue)
{
    // A missing element and a missing attribute both give the default; an attribute with empty
    // text gives that empty text.
    const cXmlNode* attribute = element != nullptr ? element->FindAttribute(attributeName) : nullptr;
    return attribute != nullptr ? attribute->value : defaultValue;
}

float GetXmlAttributeFloat(const cXmlNode* element, const std::string& attributeName, float defaultValue)
{
    const cXmlNode* attribute = element != nullptr ? element->FindAttribute(attributeName) : nullptr;
    return attribute != nullptr ? StringToFloat(attribute->value) : defaultValue;
}

bool GetXmlAttributeBool(const cXmlNode* element, const std::string& attributeName, bool defaultValue)
{
    const cXmlNode* attribute = element != nullptr ? element->FindAttribute(attributeName) : nullptr;
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    // The default counts only when the attribute is missing: "yes" reads as false even with a
    // default of true.
    return IsTrueString(attribute->value);
}

std::u16string GetXmlAttributeWide(const cXmlNode* element, const std::string& attributeName,
                                   const std::u16string& defaultValue)
{
    const cXmlNode* attribute = element != nullptr ? element->FindAttribute(attributeName) : nullptr;
    return attribute != nullptr ? Utf8ToWide(attribute->value) : defaultValue;
}

void ReadXmlInt(const cXmlNode* node, int& out)
{
    // A null node leaves out untouched, so callers set their default there beforehand.
    if (node != nullptr)
    {
        out = node->GetInt();
    }
}

// cResourceXml

cResourceXml::cResourceXml(const std::string& nameValue, const ResourceSource& sourceValue)
    : cResource(nameValue, sourceValue)
{
}

cResourceXml::~cResourceXml() = default;

ResourceRegistry& cResourceXml::Registry()
{
    // A map apart from the base one, so resources of different types can share a name.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

bool cResourceXml::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        // A failed read leaves the document as the previous load left it.
        return false;
    }
    // This points into bytes, which has to stay alive and unchanged until the line numbers below
    // are worked out.
    const char* text = reinterpret_cast<const char*>(bytes.GetData());
    const std::string& path = source.GetPath();
    const std::string where = path.empty() ? std::string() : " (" + path + ")";
    if (document.Load(bytes))
    {
        if (document.EndedEarly())
        {
            // Its readers find only part of it: once here, where it was cut.
            LOGF(2, "xml: \"%s\"%s ends early, cut short on line %zu; only what comes before is read",
                 GetName().c_str(), where.c_str(), XmlLastLine(text, bytes.GetSize()));
        }
        return true;
    }
    // Its readers find an empty document: once here, where it broke.
    LOGF(2, "xml: \"%s\"%s does not parse: it breaks on line %zu; it is read as empty", GetName().c_str(),
         where.c_str(), XmlBreakLine(text, bytes.GetSize()));
    // AddRefResource ignores this result and marks the resource loaded, so a broken file is
    // reported once per load and not once per reference.
    return false;
}

void cResourceXml::Unload()
{
    // The parsed document stays until the resource goes.
}

// Registry() is static and not virtual: without this override the base version would enter the
// resource in the base map, where handles of this type do not look.
void cResourceXml::Register()
{
    Registry().Enter(this);
}

void cResourceXml::Unregister()
{
    Registry().Remove(this);
}

std::string cResourceXml::GetTypeName()
{
    return "xml";
}

// cResourceData

cResourceData::cResourceData(const std::string& nameValue, const ResourceSource& sourceValue)
    : cResource(nameValue, sourceValue)
{
}

cResourceData::~cResourceData() = default;

ResourceRegistry& cResourceData::Registry()
{
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

bool cResourceData::Load()
{
    if (!source.ReadAll(stream))
    {
        stream.SetSize(0);
        return false;
    }
    stream.Seek(0, 0);
    return true;
}

void cResourceData::Unload()
{
    // The bytes end with the last reference, so code reading the stream has to hold one.
    stream.SetSize(0);
}

void cResourceData::Register()
{
    Registry().Enter(this);
}

void cResourceData::Unregister()
{
    Registry().Remove(this);
}

std::string cResourceData::GetTypeName()
{
    return "data";
}

// Has the shape of a factory the manager can store. The new resource belongs to the caller, and is
// neither loaded nor registered yet.
cResource* NewResourceXml(const std::string& resourceName, const ResourceSource& source)
{
    return new cResourceXml(resourceName, source);
}

cResource* NewResourceData(const std::string& resourceName, const ResourceSource& source)
{
    return new cResourceData(resourceName, source);
}
