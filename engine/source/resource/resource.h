#pragma once

// Resources: named, reference-counted objects of a resource type, created
// when their group is opened, registered by name in their type's registry,
// loaded at the first reference and unloaded at the last release. Code
// holds them through typed handles set by name.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/source/core/shared_pointer.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

class cCriticalSection;

// Where a resource's bytes come from: a stream (a pack entry's window), or
// the path of a loose file, opened on first use. Copies share the stream.
class ResourceSource
{
public:
    // Empty: a resource declared in a description file.
    ResourceSource() = default;
    // Takes the first reference to the stream; the bytes are archived with
    // the method (empty: stored).
    ResourceSource(cStream* stream, const std::string& method);

    static ResourceSource FromPath(const std::string& path);
    ResourceSource Copy() const { return *this; }

    // The whole decoded bytes, positioned at 0. False without a source, when
    // the file cannot be opened, or when an archived source un-archives to
    // nothing. A pack entry may be read so from several threads at once.
    bool ReadAll(cMemoryStream& output);

    // The shared stream, opening the file at the path on first use (and
    // keeping it); null when there is neither.
    cStream* GetStream();
    // The stream's size, else the size of the file at the path, else 0.
    uint32_t GetSize();
    // Replaces the shared stream (taking the first reference to the new one).
    void SetStream(cStream* stream);

    const std::string& GetPath() const { return path; }

    const std::string& GetMethod() const { return method; }

    bool IsEmpty() const { return !stream && path.empty(); }

private:
    SharedPointer<cStream> stream;
    std::string path;
    std::string method;
};

class cResource;

// Resource name (exact, case-sensitive) -> resource. Entries are plain
// pointers: the group owns the resource, and an entry is no reference.
class ResourceRegistry
{
public:
    // Overwrites an entry of the same name: a group opened later wins.
    void Enter(cResource* resource);
    // Erases the resource's name when the entry still points at it (an entry
    // replaced by a later group's resource is left alone).
    void Remove(cResource* resource);
    cResource* Find(const std::string& name) const;

    size_t GetCount() const { return entries.size(); }

private:
    std::unordered_map<std::string, cResource*> entries;
};

class cResource
{
public:
    cResource(const std::string& name, const ResourceSource& source);

    // Reads the source and builds the in-memory form.
    virtual bool Load() = 0;
    // Drops the in-memory form.
    virtual void Unload() = 0;
    // Enters the resource in its type's registry (here: the base registry).
    virtual void Register();
    virtual void Unregister();
    // Writes the bytes a pack stores for the resource: by default the
    // source's decoded bytes, nothing for an empty source.
    virtual void WritePacked(cStream& stream);
    // Takes type-specific settings from the declaring element.
    virtual void ReadXml(cXmlNode* element);
    // Whether the packer may compress the resource.
    virtual bool CanCompress();
    virtual std::string GetTypeName() = 0;
    // On the thread that loaded the resource, after the resource lock is let
    // go: work that may take other locks (a script's chunk) belongs here,
    // never in Load.
    virtual void OnLoadedUnlocked();
    virtual ~cResource();

    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

    // Drops one reference: a count at 0 or below is answered unchanged;
    // the last reference unloads (under the resource lock, re-checking
    // that no reference was taken meanwhile).
    int32_t Release();

    // The registry of types that have none of their own.
    static ResourceRegistry& Registry();

    const std::string& GetName() const { return name; }

    ResourceSource& GetSource() { return source; }

    int32_t GetReferenceCount() const { return referenceCount.load(); }

    // Whether the in-memory form is built (Load was called and no Unload
    // since).
    bool IsLoaded() const { return loaded.load(); }

protected:
    std::string name;
    ResourceSource source;

private:
    friend int32_t AddRefResource(cResource* resource);

    std::atomic<int32_t> referenceCount{0};
    // Changed only under the resource lock.
    std::atomic<bool> loaded{false};
};

// Takes a reference; the first one loads the resource on this thread under
// the resource lock, then calls OnLoadedUnlocked outside it. Answers the new
// count (0 for a null resource).
int32_t AddRefResource(cResource* resource);
// Drops a reference; -1 for a null resource and while the resource system
// shuts down (nothing is changed then).
int32_t ReleaseResource(cResource* resource);

// The lock of the resource system: first-reference loads and unloads.
// Re-entrant, and it outlives every resource.
cCriticalSection& ResourceLock();

// Set when the resource manager starts to go; cleared when a new one is made.
bool IsResourceSystemShuttingDown();
void SetResourceSystemShuttingDown(bool shuttingDown = true);

// A reference to a resource of type T, set by name from T's registry
// (T::Registry()).
template <class T>
class ResourceHandle
{
public:
    ResourceHandle() = default;

    ResourceHandle(const ResourceHandle& other) : resource(other.resource) { AddRefResource(resource); }

    // Hold takes the new reference before it drops the old one.
    ResourceHandle& operator=(const ResourceHandle& other) // NOLINT(bugprone-unhandled-self-assignment)
    {
        Hold(other.resource);
        return *this;
    }

    ~ResourceHandle() { Release(); }

    // An empty or unknown name gives null; nothing is logged.
    void Set(const char* resourceName)
    {
        T* found = nullptr;
        if (resourceName != nullptr && resourceName[0] != '\0')
        {
            found = static_cast<T*>(T::Registry().Find(resourceName));
        }
        Hold(found);
    }

    void Assign(const std::string& resourceName) { Set(resourceName.c_str()); }

    void Release()
    {
        T* held = resource;
        resource = nullptr;
        if (held != nullptr)
        {
            ReleaseResource(held);
        }
    }

    T* Get() const { return resource; }

    T* operator->() const { return resource; }

    explicit operator bool() const { return resource != nullptr; }

private:
    // The new reference first, so holding the same resource again never
    // unloads it.
    void Hold(T* next)
    {
        if (next != nullptr)
        {
            AddRefResource(next);
        }
        T* previous = resource;
        resource = next;
        if (previous != nullptr)
        {
            ReleaseResource(previous);
        }
    }

    T* resource = nullptr;
};

// XML attribute helpers for description files and XML resources. Numbers
// read like atoi and atof, always with "." as the decimal point.
std::string GetXmlAttribute(const cXmlNode* element, const std::string& attributeName,
                            const std::string& defaultValue);
float GetXmlAttributeFloat(const cXmlNode* element, const std::string& attributeName, float defaultValue);
// True for exactly "1" or "true", false for any other text.
bool GetXmlAttributeBool(const cXmlNode* element, const std::string& attributeName, bool defaultValue);
std::u16string GetXmlAttributeWide(const cXmlNode* element, const std::string& attributeName,
                                   const std::u16string& defaultValue);
// out = atoi of the node's value.
void ReadXmlInt(const cXmlNode* node, int& out);

// "xml": one parsed document, replaced by each load and kept by Unload.
class cResourceXml : public cResource
{
public:
    cResourceXml(const std::string& name, const ResourceSource& source);
    ~cResourceXml() override;

    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();

    cXmlDocument& GetDocument() { return document; }

private:
    cXmlDocument document;
};

// "data": the raw bytes; also every file and declared type nobody claims.
class cResourceData : public cResource
{
public:
    cResourceData(const std::string& name, const ResourceSource& source);
    ~cResourceData() override;

    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();

    cMemoryStream& GetStream() { return stream; }

private:
    cMemoryStream stream;
};

using XmlResourceHandle = ResourceHandle<cResourceXml>;

cResource* NewResourceXml(const std::string& name, const ResourceSource& source);
cResource* NewResourceData(const std::string& name, const ResourceSource& source);
