#pragma once

// The game-wide script functions and what they reach: "load_level" and the
// world map the loader stores.

#include <atomic>

#include "engine/source/core/singleton.h"

class cWorldMap;
class cScriptCall;

class cGameScriptApi : public cSingletonOf<cGameScriptApi>
{
public:
    ~cGameScriptApi() override;

    // Creates the object, which registers the functions.
    static cGameScriptApi* Create();

    // Stored by the loader on its thread.
    std::atomic<cWorldMap*> worldMap{nullptr};

private:
    friend class cSingletonOf<cGameScriptApi>;
    cGameScriptApi();
};

// "load_level" (level name): the level starts once it is attached.
int LoadLevel(cScriptCall* call);
