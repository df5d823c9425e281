/*
 * Tests two event sources that follow the same rules: a scripted queue filled by the test, and the
 * SDL queue fed with made-up SDL events. Wait and WaitFor only report that something is there;
 * Poll takes out one event at a time, in the order of arrival. The scripted source also ends a run
 * by itself, with a Quit event once a wait finds the script drained. The SDL tests share a fixture
 * that opens a window and empties the queue first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/events.h"
#include "engine/platform/window/sdl_test_events.h"
#include "engine/platform/window/window.h"

namespace
{

TEST(PlatScriptedEventSource, PollRemovesOneEventAndWaitLeavesIt)
{
    plat::ScriptedEventSource source;
    source.Push(plat::MakeKeyEvent(plat::kKeyA, true));
    source.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    // Two events are queued, so the wait returns at once and must leave both for Poll.
    source.Wait();
    EXPECT_EQ(source.Pending(), 2u);

    plat::Event event;
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::Key);
    EXPECT_EQ(event.key, plat::kKeyA);
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::FocusLost);
    EXPECT_FALSE(source.Poll(event));
}

// A loop that waits on an empty script would hang for good; the wait queues a Quit instead, which
// the next Poll delivers.
TEST(PlatScriptedEventSource, WaitOnADrainedScriptEndsTheRun)
{
    plat::ScriptedEventSource source;
    source.Wait();
    plat::Event event;
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::Quit);
}

TEST(PlatScriptedEventSource, WaitBlocksUntilAnotherThreadPushes)
{
    plat::ScriptedEventSource source;
    // With the default setting the wait on an empty script would make a Quit, and would not depend
    // on the other thread.
    source.SetQuitWhenDrained(false);
    // The push may come before or after the wait begins. Both orders must end with the request in
    // the queue.
    std::thread pusher([&source] { source.PushRaise(); });
    source.Wait();
    pusher.join();
    plat::Event event;
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::RaiseRequest);
}

// A held-back event is not counted as pending and does not end a wait, yet Poll still delivers it.
// This allows a script to hold an event that a waiting loop would not be woken for.
TEST(PlatScriptedEventSource, AHeldBackEventComesAtTheNextPollAndWakesNoWait)
{
    plat::ScriptedEventSource source;
    source.PushHeldBack(plat::MakeEvent(plat::EventKind::FocusGained));
    EXPECT_EQ(source.Pending(), 0u);
    EXPECT_FALSE(source.WaitFor(60.0)) << "the wait times out";
    plat::Event event;
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::FocusGained);
    // Drained: the bounded wait ends the run too.
    EXPECT_TRUE(source.WaitFor(60.0));
    ASSERT_TRUE(source.Poll(event));
    EXPECT_EQ(event.kind, plat::EventKind::Quit);
}

TEST(PlatScriptedEventSource, TextIsCutToTheEventAndTerminated)
{
    // The text has 40 characters, more than the event's buffer takes. The last byte is kept for
    // the terminator, so the length comes out one less than the buffer.
    const plat::Event event = plat::MakeTextEvent("0123456789012345678901234567890123456789");
    EXPECT_EQ(std::strlen(event.text), sizeof(event.text) - 1);
}

// The window system's queue, under the headless driver the tests run with.
class PlatSdlEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("events", 320, 240)) << plat::LastError();
        // Creating the window can queue events of its own. Without the flush a test's first Next
        // could return one of those.
        plat::FlushSdlEvents();
    }

    plat::Event Next()
    {
        plat::Event event;
        // A gtest ASSERT cannot be used in a function that returns a value. On an empty queue the
        // failure is recorded and the test goes on with a default event.
        EXPECT_TRUE(plat::SdlEvents().Poll(event));
        return event;
    }

    plat::Window window;
};

TEST_F(PlatSdlEvents, WaitLeavesTheEventForPoll)
{
    ASSERT_TRUE(plat::PushSdlKey(plat::kKeyEscape, true));
    plat::SdlEvents().Wait();
    const plat::Event event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::Key);
    EXPECT_EQ(event.key, plat::kKeyEscape);
    EXPECT_TRUE(event.down);
}

TEST_F(PlatSdlEvents, ABoundedWaitEndsWithoutAnEventAndLeavesOneQueued)
{
    // The queue is empty after SetUp, so this wait runs its full 0.02 seconds and reports false.
    EXPECT_FALSE(plat::SdlEvents().WaitFor(0.02));
    ASSERT_TRUE(plat::PushSdlKey(plat::kKeyEscape, true));
    EXPECT_TRUE(plat::SdlEvents().WaitFor(0.02));
    EXPECT_EQ(Next().kind, plat::EventKind::Key);
}

TEST_F(PlatSdlEvents, AStopRequestIsSeenAndLeftQueued)
{
    struct Case
    {
        const char* what;
        bool (*push)(uint32_t windowId);
        bool stop;
        plat::EventKind kind;
    };
    // Each case names an event, the way to push it, whether it asks the program to stop, and the
    // kind Poll should give. A quit from the system and one from PushQuit are separate cases
    // because they enter the queue by different calls.
    const Case cases[] = {
        {"close", [](uint32_t id) { return plat::PushSdlWindowEvent(plat::EventKind::CloseRequested, id); },
         true, plat::EventKind::CloseRequested},
        {"quit", [](uint32_t) { return plat::PushSdlQuit(); }, true, plat::EventKind::Quit},
        {"our quit",
         [](uint32_t)
         {
             plat::SdlEvents().PushQuit(3);
             return true;
         },
         true, plat::EventKind::Quit},
        {"focus", [](uint32_t id) { return plat::PushSdlWindowEvent(plat::EventKind::FocusLost, id); }, false,
         plat::EventKind::FocusLost},
    };
    for (const Case& c : cases)
    {
        plat::FlushSdlEvents();
        // Behind a key, as a busy game finds it.
        ASSERT_TRUE(plat::PushSdlKey(plat::kKeyA, true));
        ASSERT_TRUE(c.push(window.Id())) << c.what;
        // The search has to look past the key at the front of the queue. The two Next calls after
        // it prove that it took nothing out and kept the order.
        EXPECT_EQ(plat::SdlEvents().HasStopRequest(), c.stop) << c.what;
        EXPECT_EQ(Next().kind, plat::EventKind::Key) << c.what;
        EXPECT_EQ(Next().kind, c.kind) << c.what;
    }
    plat::ScriptedEventSource scripted;
    EXPECT_FALSE(scripted.HasStopRequest());
    // A held-back event wakes no wait, but it does count as a stop request.
    scripted.PushHeldBack(plat::MakeEvent(plat::EventKind::CloseRequested));
    EXPECT_TRUE(scripted.HasStopRequest());
}

TEST_F(PlatSdlEvents, TranslatesInputEvents)
{
    ASSERT_TRUE(plat::PushSdlKey(plat::kKeyPadEnter, false));
    // Two UTF-8 bytes that form one character; they must arrive unchanged.
    ASSERT_TRUE(plat::PushSdlText("\xC3\xA9"));
    // The first pair is the position and the second the movement, which the event carries
    // separately as x, y and dx, dy.
    ASSERT_TRUE(plat::PushSdlMouseMotion(10, 20, -3, 4));
    ASSERT_TRUE(plat::PushSdlMouseButton(1, true));
    ASSERT_TRUE(plat::PushSdlMouseButton(3, false));
    ASSERT_TRUE(plat::PushSdlMouseWheel(-2));

    plat::Event event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::Key);
    EXPECT_EQ(event.key, plat::kKeyPadEnter);
    EXPECT_FALSE(event.down);
    event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::Text);
    EXPECT_STREQ(event.text, "\xC3\xA9");
    event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::MouseMove);
    EXPECT_EQ(event.x, 10);
    EXPECT_EQ(event.y, 20);
    EXPECT_EQ(event.dx, -3);
    EXPECT_EQ(event.dy, 4);
    event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::MouseButton);
    EXPECT_EQ(event.button, 1);
    EXPECT_TRUE(event.down);
    event = Next();
    EXPECT_EQ(event.button, 3);
    EXPECT_FALSE(event.down);
    event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::MouseWheel);
    // Wheel turns travel in dy as plain notches; the event does not scale them as the mouse device
    // does.
    EXPECT_EQ(event.dy, -2);
}

TEST_F(PlatSdlEvents, TranslatesWindowAndProgramEvents)
{
    const plat::EventKind kinds[] = {plat::EventKind::CloseRequested, plat::EventKind::FocusGained,
                                     plat::EventKind::FocusLost,      plat::EventKind::Minimized,
                                     plat::EventKind::Restored,       plat::EventKind::MouseEnter,
                                     plat::EventKind::MouseLeave};
    for (plat::EventKind kind : kinds)
    {
        ASSERT_TRUE(plat::PushSdlWindowEvent(kind, window.Id()));
        EXPECT_EQ(Next().kind, kind);
    }
    plat::SdlEvents().PushRaise();
    EXPECT_EQ(Next().kind, plat::EventKind::RaiseRequest);
    // The exit code given to PushQuit must come through the queue. A quit that SDL itself reports
    // has no code and reads as 0.
    plat::SdlEvents().PushQuit(7);
    plat::Event event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::Quit);
    EXPECT_EQ(event.code, 7);
    ASSERT_TRUE(plat::PushSdlQuit());
    event = Next();
    EXPECT_EQ(event.kind, plat::EventKind::Quit);
    EXPECT_EQ(event.code, 0);
}

} // namespace
