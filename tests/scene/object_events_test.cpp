// A named event is raised with the object or with the argument given, and
// its handler may rebind the event while it runs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/source/scene/game_object.h"
#include "tests/support/self_unbinding_handler.h"

TEST(ObjectEvents, FireEventPassesTheObjectOrTheArgumentAndSurvivesARebinding)
{
    auto owner = std::make_unique<cGameObject>("owner", nullptr);
    cGameObject* other = new cGameObject("other", owner.get());
    owner->events["empty"];
    // A missing name and an empty entry raise nothing.
    owner->FireEvent("missing");
    owner->FireEvent("empty", other);
    EXPECT_EQ(owner->events.count("missing"), 0u);

    struct Case
    {
        const char* what;
        cGameObject* argument;
        bool withArgument;
        intptr_t expected;
    };
    for (const Case& test : {Case{"the object", nullptr, false, reinterpret_cast<intptr_t>(owner.get())},
                             Case{"another object", other, true, reinterpret_cast<intptr_t>(other)},
                             Case{"no object", nullptr, true, 0}})
    {
        test_support::UnbindRecord record;
        test_support::cSelfUnbindingHandler::Bind(owner->events["on_thing"], record);
        if (test.withArgument)
        {
            owner->FireEvent("on_thing", test.argument);
        }
        else
        {
            owner->FireEvent("on_thing");
        }
        EXPECT_EQ(record.calls, 1) << test.what;
        EXPECT_EQ(record.argument, test.expected) << test.what;
        EXPECT_FALSE(record.goneWhileRunning) << test.what;
        EXPECT_TRUE(record.gone) << test.what;
    }
}
