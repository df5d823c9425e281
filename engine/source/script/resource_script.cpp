/*
 * Keeps a script's file bytes apart from their execution. Load reads the source, makes a new
 * interface and parks the bytes behind an atomic flag; OnLoadedUnlocked or the first GetInterface
 * then hands them to RunPendingChunk. ReadScriptSourceByName bypasses all this and only finds the
 * resource in the shared registry and reads its bytes.
 */
#include "engine/source/script/resource_script.h"

#include <new>

#include "engine/source/resource/resource_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"

cResourceScript::cResourceScript(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceScript::~cResourceScript()
{
    Unload();
}

bool cResourceScript::Load()
{
    cMemoryStream stream;
    if (!ReadData(stream))
    {
        return false;
    }
    // A load after a load without an unload starts afresh too.
    Unload();
    scriptInterface = cScriptServer::Instance()->CreateInterface();
    if (scriptInterface == nullptr)
    {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetData());
    pendingChunk.assign(bytes, bytes + stream.GetSize());
    // Set last: the release store publishes the interface and the bytes to a thread whose acquire
    // load sees true.
    chunkPending.store(true, std::memory_order_release);
    return true;
}

void cResourceScript::OnLoadedUnlocked()
{
    if (chunkPending.load(std::memory_order_acquire))
    {
        RunPendingChunk();
    }
}

void cResourceScript::RunPendingChunk() const
{
    std::lock_guard<std::recursive_mutex> guard(chunkLock);
    // Checked again under the lock, since another thread may have run the chunk during the wait.
    // The mutex is recursive, so chunkRunning is seen true only by the running chunk's own thread,
    // which returns instead of running it twice.
    if (!chunkPending.load(std::memory_order_acquire) || chunkRunning || scriptInterface == nullptr)
    {
        return;
    }
    chunkRunning = true;
    std::vector<uint8_t> chunk;
    chunk.swap(pendingChunk);
    cMemoryStream stream(chunk.data(), static_cast<uint32_t>(chunk.size()));
    scriptInterface->RunBuffer(stream, GetName());
    chunkRunning = false;
    // Cleared only after the run, so other threads calling GetInterface meanwhile wait at the
    // lock. A chunk that failed is not retried.
    chunkPending.store(false, std::memory_order_release);
}

void cResourceScript::Unload()
{
    // Nobody holds a reference at an unload, so no chunk is running.
    chunkPending.store(false, std::memory_order_release);
    // Null on a first load, as Load calls this before creating an interface.
    cScriptInterface* unloaded = scriptInterface;
    scriptInterface = nullptr;
    cScriptServer::DestroyInterface(unloaded);
}

void cResourceScript::Register()
{
    Registry().Enter(this);
}

void cResourceScript::Unregister()
{
    Registry().Remove(this);
}

std::string cResourceScript::GetTypeName()
{
    return "script";
}

bool cResourceScript::ReadData(cMemoryStream& stream)
{
    return source.ReadAll(stream);
}

ResourceRegistry& cResourceScript::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

cResource* NewResourceScript(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceScript(name, source);
}

void RegisterScriptResourceType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterType("script", &NewResourceScript);
    manager->RegisterExtension("lua", "script");
}

bool ReadScriptSourceByName(const std::string& name, std::vector<char>& source)
{
    source.clear();
    // The cast relies on Register entering cResourceScript objects here.
    cResourceScript* script = static_cast<cResourceScript*>(cResourceScript::Registry().Find(name));
    if (script == nullptr)
    {
        return false;
    }
    cMemoryStream stream;
    if (!script->ReadData(stream))
    {
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(stream.GetData());
    source.assign(bytes, bytes + stream.GetSize());
    return true;
}
