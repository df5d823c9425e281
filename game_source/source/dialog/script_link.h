#pragma once

// The script that opened a window or filled a bubble, kept so the window
// can call it back later. By then the script may be gone (its level ended
// and the script resource was released): the link notices when the Lua
// state closes and then calls nothing.

#include <atomic>
#include <memory>
#include <string>

struct lua_State;
class cScriptInterface;

class cScriptLink
{
public:
    cScriptLink() = default;
    // `running`: the state the script is running in now (a coroutine of the
    // interface's state, say); null takes the interface's own state.
    explicit cScriptLink(cScriptInterface* scriptInterface, lua_State* running = nullptr);

    // The state still open and its interface still listed with the script
    // server.
    bool IsLive() const;
    // Calls the script's global function of that name without arguments;
    // false, silently, when the script is gone or the name is empty.
    bool Call(const std::string& functionName) const;
    // The same with one string argument.
    bool Call(const std::string& functionName, const std::string& argument) const;

    cScriptInterface* GetInterface() const { return scriptInterface; }

private:
    cScriptInterface* scriptInterface = nullptr;
    // Cleared by a finaliser inside the Lua state when the state closes;
    // that may happen on the thread that releases the script.
    std::shared_ptr<std::atomic<bool>> open;
};
