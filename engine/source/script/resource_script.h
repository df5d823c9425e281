#pragma once

// Script resources (type "script", files with the extension "lua"): each
// owns one script interface while it is loaded; loading creates the Lua
// state and runs the file in it, unloading destroys the state, so a script
// loaded again starts from fresh globals.
//
// The file's chunk never runs under the resource lock: a chunk may call
// functions that take the scene lock, which the main thread takes before
// the resource lock. Load only reads the file and makes the state; the
// chunk runs right after, on the loading thread once the lock is let go,
// or at the first GetInterface, whichever comes first.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"

class cScriptInterface;

class cResourceScript : public cResource
{
public:
    cResourceScript(const std::string& resourceName, const ResourceSource& resourceSource);
    // Unloads.
    ~cResourceScript() override;

    // False when the source cannot be read (no interface then); true once
    // the state is made. The file runs later (see above), also when it
    // does not compile or raises an error.
    bool Load() override;
    void Unload() override;
    // Runs the file.
    void OnLoadedUnlocked() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    // The source bytes, without loading the resource.
    bool ReadData(cMemoryStream& stream);

    // Null while unloaded; the file has run in it.
    cScriptInterface* GetInterface() const
    {
        if (chunkPending.load(std::memory_order_acquire))
        {
            RunPendingChunk();
        }
        return scriptInterface;
    }

    static ResourceRegistry& Registry();

private:
    // Once per load; another thread asking meanwhile waits for it, and the
    // chunk asking for its own interface gets it at once.
    void RunPendingChunk() const;

    cScriptInterface* scriptInterface = nullptr;
    mutable std::recursive_mutex chunkLock;
    mutable std::vector<uint8_t> pendingChunk;
    mutable bool chunkRunning = false;
    mutable std::atomic<bool> chunkPending{false};
};

using ScriptResourceHandle = ResourceHandle<cResourceScript>;

cResource* NewResourceScript(const std::string& name, const ResourceSource& source);

// Registers the type "script" and maps the extension "lua" to it (the
// script server's constructor calls it).
void RegisterScriptResourceType();

// The source bytes of the script resource of exactly that name, read
// without loading it and without taking a reference (for `using`); false
// when there is no such script or its source cannot be read.
bool ReadScriptSourceByName(const std::string& name, std::vector<char>& source);
