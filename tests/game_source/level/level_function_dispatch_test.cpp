// The switchboard of the level-bound script functions: the newest level's
// handler answers a name, an emptied name answers nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/script_api/game_script_api.h"

namespace
{

// Stands in for a level: answers with its own number.
struct Answerer
{
    int Answer(intptr_t call)
    {
        reinterpret_cast<cScriptCall*>(call)->PushInt(number);
        ++calls;
        return 0;
    }

    int number = 0;
    int calls = 0;
};

SharedPointer<cDelegate> HandlerOf(Answerer& answerer)
{
    return SharedPointer<cDelegate>(new cMethodDelegate<Answerer>(&answerer, &Answerer::Answer));
}

// Whether `build_custom(1, "x")` gives that value (nil for none) in a state
// created now.
bool Answers(const std::string& expected)
{
    cScriptInterface* script = cScriptServer::Instance()->CreateInterface();
    const std::string source = "function check() return build_custom(1, 'x') == " + expected + " end";
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    script->RunBuffer(stream);
    script->CallFunction("check");
    bool result = false;
    script->PopBoolResult(result);
    cScriptServer::DestroyInterface(script);
    return result;
}

TEST(LevelFunctionDispatchTest, TheNewestRegistrationAnswersAndAnEmptyOneAnswersNothing)
{
    cGameScriptApi* api = cGameScriptApi::Create();
    Answerer first{1};
    Answerer second{2};
    api->RegisterLevelFunction("build_custom", HandlerOf(first));
    EXPECT_TRUE(Answers("1"));
    api->RegisterLevelFunction("build_custom", HandlerOf(second));
    EXPECT_TRUE(Answers("2"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // The name stays bound; nothing answers it.
    api->RegisterLevelFunction("build_custom", SharedPointer<cDelegate>());
    EXPECT_TRUE(Answers("nil"));
    EXPECT_EQ(second.calls, 1);
    delete api;
}

} // namespace
