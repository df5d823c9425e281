#pragma once

// A script function asked for its answer: the first value it returns, read
// as a boolean, told apart from an error. The engine's plain call leaves an
// error's message where the answer would be, and a message reads as true;
// the callers that decide something on the answer (a quest that claims a
// level start, a scripted building's button check) ask through here.

#include <string>

class cScriptInterface;

struct ScriptAnswer
{
    // The global is a function and was called.
    bool called = false;
    // The call raised an error.
    bool failed = false;
    // Its message, led by the script line it was raised at.
    std::string error;
    // The first result as a boolean: false for nil, false, none or a failure.
    bool value = false;
};

// The global function called with one text argument, or with the script
// id of an object (as the engine's object arguments reach scripts), within
// the script's memory limit and stop. A name that is not a function is not
// called and answers false. AskScript logs an error with the function's
// name; AskScriptWithId leaves it to the caller, who may ask again and
// again while it fails.
ScriptAnswer AskScript(cScriptInterface* script, const std::string& function,
                       const std::string& textArgument);
ScriptAnswer AskScriptWithId(cScriptInterface* script, const std::string& function, int objectId);
