#pragma once

// Script resources (type "script", files with the extension "lua"): each
// owns one script interface while it is loaded; loading creates the Lua
// state and runs the file in it, unloading destroys the state, so a script
// loaded again starts from fresh globals.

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
    // the file has run, also when it did not compile or raised an error.
    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    // The source bytes, without loading the resource.
    bool ReadData(cMemoryStream& stream);

    // Null while unloaded.
    cScriptInterface* GetInterface() const
    {
        return scriptInterface;
    }

    static ResourceRegistry& Registry();

private:
    cScriptInterface* scriptInterface = nullptr;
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
