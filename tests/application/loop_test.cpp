/*
 * Tests the application's main loop with scripted events and a fake clock, so that neither a real
 * window nor real time is needed. The first tests drive the time stepper and the frame pacer on
 * their own. The others mostly call Run with a handler that records what the loop asks of it, then
 * compare the calls, steps, waits and focus states; a few pass events straight to WindowProc. The
 * fixture connects the fake sources to the application singleton before each test and destroys the
 * singletons after it, so no state is carried over.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine/platform/window/clock.h"
#include "engine/platform/window/events.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/thread.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/sources/win32/application/frame_pacer.h"
#include "engine/sources/win32/application/time_stepper.h"
#include "engine/sources/win32/application/win32_application.h"
#include "engine/sources/win32/application/win_main.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

TEST(AppTimeStepper, ClampsDropsTheExcessAndIgnoresABackwardClock)
{
    struct Case
    {
        double start;
        double now;
        float dt;
        double previousAfter;
    };
    const Case cases[] = {
        {0.0, 0.35, 0.1f, 0.35},                         // a long pass: 0.1, measured afresh from its end
        {0.0, 0.1, 0.1f, 0.1},                           // exactly the limit
        {0.0, 0.05, 0.05f, 0.05}, {1.0, 0.5, 0.0f, 1.0}, // the clock went back: 0, nothing moves
        {2.0, 2.0, 0.0f, 2.0},
    };
    for (const Case& c : cases)
    {
        // A new stepper for each row, so that no rounding remainder passes from one case to the
        // next.
        TimeStepper stepper;
        stepper.Start(c.start);
        EXPECT_EQ(stepper.Advance(c.now), c.dt) << c.start << " -> " << c.now;
        EXPECT_EQ(stepper.GetPrevious(), c.previousAfter) << c.start << " -> " << c.now;
    }
}

TEST(AppTimeStepper, CarriesTheRoundingRemainderSoStepsTrackTheClock)
{
    TimeStepper stepper;
    stepper.Start(0.0);
    double sum = 0.0;
    double naive = 0.0;
    for (int i = 1; i <= 1000; ++i)
    {
        // Computed from the index, not summed up, so the clock itself does not drift.
        const double now = i / 60.0;
        const float dt = stepper.Advance(now);
        sum += dt;
        // The float nearest to 1/60 is about 8.7e-10 too large; a thousand of them are about
        // 8.7e-7 off, well above the 1e-7 checked below.
        naive += static_cast<float>(1.0 / 60.0);
    }
    EXPECT_NEAR(sum, 1000.0 / 60.0, 1e-9);
    // Without the carry the float steps drift measurably.
    EXPECT_GT(std::fabs(naive - 1000.0 / 60.0), 1e-7);
}

TEST(AppFramePacer, WaitsOutWhatIsLeftOfThePeriodOnly)
{
    struct Case
    {
        int displayRate;
        double previous;
        double now;
        // In periods.
        double wait;
    };
    const Case cases[] = {
        {60, 0.0, 0.0, 1.0},    // a frame that took no time waits a whole period
        {60, 0.0, 0.004, -1.0}, // what is left after 4 ms
        {144, 1.0, 1.0, 1.0},   // the display's own rate
        {0, 0.0, 0.0, 1.0},     // a driver that does not tell its rate: 60 Hz
        {60, 0.0, 0.02, 0.0},   // presentation took longer: no wait
        {60, 5.0, 4.0, 0.0},    // the clock went back: no wait
    };
    for (const Case& c : cases)
    {
        FramePacer pacer;
        pacer.Start(c.previous, c.displayRate);
        const int rate = c.displayRate > 0 ? c.displayRate : 60;
        const double period = 1.0 / (rate * FramePacer::kHeadroom);
        EXPECT_DOUBLE_EQ(pacer.GetPeriod(), period) << c.displayRate;
        // A negative wait in the table stands for the rest of the period: at 4 ms the pacer must
        // answer the period minus 0.004.
        const double expected = c.wait >= 0.0 ? c.wait * period : period - (c.now - c.previous);
        EXPECT_NEAR(pacer.WaitBefore(c.now), expected, 1e-12) << c.displayRate << " " << c.now;
    }
    // Above the display rate, so a loop paced by the vertical blank never
    // waits here.
    FramePacer pacer;
    pacer.Start(0.0, 60);
    EXPECT_LT(pacer.GetPeriod(), 1.0 / 60.0);
    EXPECT_EQ(pacer.WaitBefore(1.0 / 60.0), 0.0);
    // A wait counts as part of the frame it came before.
    pacer.Start(0.0, 60);
    const double wait = pacer.WaitBefore(0.0);
    // The first wait is a whole period and moves the start of the frame to its end. Asked 1 ms
    // later, the pacer must answer a period less 1 ms; measured from the old start nothing would
    // be left.
    EXPECT_NEAR(pacer.WaitBefore(wait + 0.001), pacer.GetPeriod() - 0.001, 1e-12);
}

// Records what the loop asks of the game.
class RecordingHandler : public cApplicationHandler
{
public:
    bool IsDeviceReady() override
    {
        ++deviceChecks;
        calls.push_back("ready?");
        // A callback that is not set answers true, so by default the device is ready and the game
        // goes on.
        return deviceReady ? deviceReady() : true;
    }

    bool Update(float dt) override
    {
        calls.push_back("update");
        steps.push_back(dt);
        // The step is stored before the callback runs, so the callback's number starts at 1: "step
        // < 2" lets exactly two updates happen.
        return onUpdate ? onUpdate(static_cast<int>(steps.size())) : true;
    }

    void OnInactive() override
    {
        calls.push_back("inactive");
        // Raised before the callback runs, so the first tick is number 1, and a device check made
        // after the tick already sees the new count.
        ++inactiveTicks;
        if (onInactive)
        {
            onInactive(inactiveTicks);
        }
    }

    void Render() override
    {
        calls.push_back("render");
        ++renders;
    }

    int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& c : calls)
        {
            count += c == call ? 1 : 0;
        }
        return count;
    }

    std::function<bool()> deviceReady;
    std::function<bool(int)> onUpdate;
    std::function<void(int)> onInactive;
    std::vector<std::string> calls;
    std::vector<float> steps;
    int deviceChecks = 0;
    int inactiveTicks = 0;
    int renders = 0;
};

// Keeps the focus notifications in order; the tests expect 0 for a loss and 1 for a gain.
class FocusRecorder
{
public:
    int OnFocus(intptr_t state)
    {
        states.push_back(static_cast<int>(state));
        return 0;
    }

    std::vector<int> states;
};

class LoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = cWin32Application::Instance();
        app->SetEventSource(&events);
        app->SetClock(&clock);
    }

    // The application was given pointers to this fixture's events and clock, so it is destroyed
    // here, while those members still exist.
    void TearDown() override { cSingleton::DestroyAll(); }

    SharedPointer<cDelegate> Listener(FocusRecorder& recorder)
    {
        // Makes a new delegate on each call. Adding and removing listeners therefore has to
        // compare the target, not the delegate object.
        return MakeDelegate(&recorder, &FocusRecorder::OnFocus);
    }

    cWin32Application* app = nullptr;
    plat::ScriptedEventSource events;
    plat::FakeClock clock;
    RecordingHandler handler;
};

TEST_F(LoopTest, LongPassGivesAtMostATenthAndNoCatchUp)
{
    clock.QueueReading(0.0);  // Run's start
    clock.QueueReading(0.35); // first step
    clock.QueueReading(0.36); // second step
    handler.onUpdate = [](int step) { return step < 2; };
    app->Run(&handler);
    ASSERT_EQ(handler.steps.size(), 2u);
    EXPECT_EQ(handler.steps[0], 0.1f);
    // 0.36 - 0.35: the second step is measured from the end of the long pass, and the 0.25 s cut
    // from the first step is not made up for.
    EXPECT_FLOAT_EQ(handler.steps[1], 0.01f);
}

TEST_F(LoopTest, ClockGoingBackGivesZero)
{
    clock.QueueReading(1.0);
    clock.QueueReading(0.5);
    clock.QueueReading(1.05);
    handler.onUpdate = [](int step) { return step < 2; };
    app->Run(&handler);
    ASSERT_EQ(handler.steps.size(), 2u);
    // 0.5 - 1.0 is negative and gives 0. The next step is 1.05 - 1.0 = 0.05; measured from 0.5 it
    // would have been cut to 0.1.
    EXPECT_EQ(handler.steps[0], 0.0f);
    EXPECT_FLOAT_EQ(handler.steps[1], 0.05f) << "measured from the reading before the backward one";
}

TEST_F(LoopTest, ThousandSixtiethsSumToTheClock)
{
    // The reading for Run's start, followed by one for each of the thousand steps.
    clock.QueueReading(0.0);
    for (int i = 1; i <= 1000; ++i)
    {
        clock.QueueReading(i / 60.0);
    }
    handler.onUpdate = [](int step) { return step < 1000; };
    app->Run(&handler);
    ASSERT_EQ(handler.steps.size(), 1000u);
    double sum = 0.0;
    for (float dt : handler.steps)
    {
        sum += dt;
    }
    EXPECT_NEAR(sum, 1000.0 / 60.0, 1e-9);
}

TEST_F(LoopTest, UpdateAnsweringFalseStillRendersOnceThenEnds)
{
    handler.onUpdate = [](int) { return false; };
    app->Run(&handler);
    EXPECT_EQ(handler.Count("update"), 1);
    EXPECT_EQ(handler.renders, 1);
    EXPECT_EQ(handler.calls.back(), "render");
    // Ending through Update sets the quit flag, unlike the end on a device that stays unready,
    // where the flag remains clear.
    EXPECT_TRUE(app->IsQuitSet());
}

TEST_F(LoopTest, QuitEndsAfterThePassAndQuitBeforeRunSkipsTheLoop)
{
    handler.onUpdate = [this](int) { return app->Quit(); };
    app->Run(&handler);
    EXPECT_EQ(handler.Count("update"), 1);
    EXPECT_EQ(handler.renders, 1);

    // The quit flag is still set from the first run, so the second handler is not called at all,
    // not even for the device check.
    RecordingHandler second;
    app->Run(&second);
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(LoopTest, QuitEventEndsTheLoopAtOnceWithItsCode)
{
    events.PushQuit(5);
    events.Push(plat::MakeEvent(plat::EventKind::Other));
    EXPECT_EQ(app->Run(&handler), 5);
    // The quit event ends the loop before the handler is asked anything, and the event queued
    // behind it stays in the queue.
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(events.Pending(), 1u);
}

TEST_F(LoopTest, OneEventPerPassBeforeAnyUpdate)
{
    events.Push(plat::MakeEvent(plat::EventKind::Other));
    events.Push(plat::MakeEvent(plat::EventKind::Paint));
    handler.onUpdate = [this](int)
    {
        EXPECT_EQ(events.Pending(), 0u) << "every queued event is handled before the next step";
        return false;
    };
    app->Run(&handler);
    EXPECT_EQ(handler.Count("update"), 1);
}

TEST_F(LoopTest, InactiveRunsOnlyOnInactiveAndRenderOncePerEvent)
{
    FocusRecorder recorder;
    app->AddListener(Listener(recorder));
    events.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    // Each inactive tick is followed by one event, three times; then the
    // script runs dry and the loop ends.
    handler.onInactive = [this](int tick)
    {
        if (tick <= 3)
        {
            events.Push(plat::MakeEvent(plat::EventKind::Other));
        }
    };
    clock.QueueReading(0.0);
    app->Run(&handler);
    EXPECT_EQ(handler.Count("update"), 0);
    // Ticks 1 to 3 each queue one event, which ends the wait that follows. Tick 4 queues none, so
    // the fourth wait finds nothing. That makes four ticks, four renders and four waits.
    EXPECT_EQ(handler.inactiveTicks, 4);
    EXPECT_EQ(handler.renders, 4);
    EXPECT_EQ(events.WaitCount(), 4);
    // The one reading is Run's start.
    EXPECT_EQ(clock.ReadCount(), 1) << "no time is taken while inactive";
    EXPECT_EQ(recorder.states, std::vector<int>{0});
}

TEST_F(LoopTest, AFocusChangeTheWindowSystemQueuesOnlyWhenPolledIsActedOn)
{
    // At start, right after the mode is set, the window system holds a
    // quick focus change back and queues it only when polled again; nothing
    // wakes a wait for it. The loop must not sit inactive for good.
    FocusRecorder recorder;
    app->AddListener(Listener(recorder));
    events.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    handler.onInactive = [this](int tick)
    {
        if (tick == 1)
        {
            // Becomes visible on a poll but does not end a wait, so the loop has to poll again
            // after a wait that brought nothing.
            events.PushHeldBack(plat::MakeEvent(plat::EventKind::FocusGained));
        }
    };
    handler.onUpdate = [](int step) { return step < 2; };
    app->Run(&handler);
    EXPECT_EQ(recorder.states, (std::vector<int>{0, 1}));
    EXPECT_EQ(handler.Count("update"), 2) << "the game runs again";
    // The wait that ended without an event brought no extra tick.
    EXPECT_EQ(handler.inactiveTicks, 1);
    // One render for the inactive tick and one for each of the two updates.
    EXPECT_EQ(handler.Count("render"), 3);
}

TEST_F(LoopTest, AQuitRequestWhileInactiveEndsTheLoop)
{
    // A stop request sets the flag and queues nothing: the wait is bounded.
    events.SetQuitWhenDrained(false);
    events.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    handler.onInactive = [this](int) { app->Quit(); };
    app->Run(&handler);
    EXPECT_EQ(handler.inactiveTicks, 1);
    EXPECT_EQ(events.WaitCount(), 1);
}

// The busy check is set as a plain function without an object, so this one finds the application
// through its singleton.
void CheckStopWhileBusy() noexcept
{
    cWin32Application::Instance()->CheckStopWhileBusy();
}

TEST_F(LoopTest, ACloseWhileAScriptLoopsWithoutEndStopsTheScriptAndEndsTheLoop)
{
    // The game's update runs a script that never ends; meanwhile the player
    // closes the window. The busy loop handles no events, so the script
    // looks for the close itself.
    static int closeCalls = 0;
    // The counter is static so that the delegate's lambda can reach it without a capture. It is
    // reset because a test can be run several times in one process.
    closeCalls = 0;
    app->SetCloseHandler(SharedPointer<cDelegate>(NewEventFunctionDelegate(
        [](intptr_t)
        {
            ++closeCalls;
            return 0;
        })));
    cScriptInterface* script = cScriptServer::Instance()->CreateInterface();
    const std::string source = "function OnTimer() while true do end end";
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    script->RunBuffer(stream, "spinning");
    // The script watches the application's own quit flag, so setting that flag is what breaks its
    // endless loop.
    cScriptInterface::SetStopFlag(&app->quit);
    cScriptInterface::SetBusyCheck(&CheckStopWhileBusy);
    handler.onUpdate = [this, script](int)
    {
        // Queued from inside the update: the loop cannot take the event before the script returns,
        // so only the busy check can see it.
        events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
        script->CallFunction("OnTimer");
        // Answers true, so the loop ends because of the quit flag and not because of the update.
        return true;
    };
    app->Run(&handler);
    // Both settings are static and would outlast this test; the flag points into an application
    // that TearDown destroys.
    cScriptInterface::SetBusyCheck(nullptr);
    cScriptInterface::SetStopFlag(nullptr);
    EXPECT_EQ(handler.Count("update"), 1);
    EXPECT_EQ(handler.renders, 1) << "the pass ends as usual";
    EXPECT_TRUE(app->IsQuitSet());
    ASSERT_EQ(script->GetResultCount(), 1);
    // The stopped call leaves its message as the one result, on top of the Lua stack.
    EXPECT_STREQ(lua_tostring(script->GetState(), -1), cScriptInterface::kStopped);
    cScriptServer::DestroyInterface(script);

    // Outside the loop a pending close is left to the loop.
    app->quit = false;
    app->CheckStopWhileBusy();
    EXPECT_FALSE(app->IsQuitSet());
    // The count covers the whole test: the close seen during the script set the quit flag and did
    // not go through the close handler either.
    EXPECT_EQ(closeCalls, 0);
}

TEST_F(LoopTest, InactiveTickDrawsOnlyWhenTheDeviceIsReady)
{
    // A minimized window makes the loop inactive, just as a lost focus does.
    events.Push(plat::MakeEvent(plat::EventKind::Minimized));
    handler.deviceReady = [] { return false; };
    app->Run(&handler);
    EXPECT_EQ(handler.inactiveTicks, 1);
    EXPECT_EQ(handler.renders, 0);
}

TEST_F(LoopTest, DeviceNotReadyAfterReactivationNotifiesThreeTimesThenEnds)
{
    FocusRecorder recorder;
    app->AddListener(Listener(recorder));
    events.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    handler.onInactive = [this](int) { events.Push(plat::MakeEvent(plat::EventKind::FocusGained)); };
    // The device is ready until the first inactive tick and never after it, so that tick draws
    // nothing and the checks after the focus returns fail.
    handler.deviceReady = [this] { return handler.inactiveTicks == 0; };
    app->Run(&handler);
    EXPECT_EQ(handler.Count("update"), 0);
    EXPECT_EQ(handler.renders, 0);
    // Deactivation, activation, then three re-checks; the fourth failure ends it.
    EXPECT_EQ(recorder.states, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(events.Pending(), 0u);
    // Giving up on the device ends the loop without setting the quit flag.
    EXPECT_FALSE(app->IsQuitSet());
    EXPECT_TRUE(app->focusListeners.empty()) << "the loop lets go of its listeners";
}

TEST_F(LoopTest, DeviceBackOnTheThirdCheckResumesWithATenth)
{
    FocusRecorder recorder;
    app->AddListener(Listener(recorder));
    clock.Set(0.0);
    events.Push(plat::MakeEvent(plat::EventKind::FocusLost));
    handler.onInactive = [this](int)
    {
        clock.Set(30.0); // a long time away
        events.Push(plat::MakeEvent(plat::EventKind::FocusGained));
    };
    int checksAfterReturn = 0;
    handler.deviceReady = [this, &checksAfterReturn]
    {
        // Checks made before the first tick or while still inactive pass and are not counted; the
        // count starts once the focus is back.
        if (!app->IsActive() || handler.inactiveTicks == 0)
        {
            return true;
        }
        return ++checksAfterReturn >= 3;
    };
    handler.onUpdate = [](int) { return false; };
    app->Run(&handler);
    // Loss, gain, then one more notification for each of the two failed checks. The third check
    // succeeds and the game goes on.
    EXPECT_EQ(recorder.states, (std::vector<int>{0, 1, 1, 1}));
    ASSERT_EQ(handler.steps.size(), 1u);
    // The 30 seconds away reach the game as one step of at most 0.1.
    EXPECT_EQ(handler.steps[0], 0.1f);
}

TEST_F(LoopTest, CloseRequestGoesToTheCloseHandlerWhenThereIsOne)
{
    static std::vector<intptr_t> closeCalls;
    closeCalls.clear();
    app->SetCloseHandler(SharedPointer<cDelegate>(NewEventFunctionDelegate(
        [](intptr_t quitFlag)
        {
            closeCalls.push_back(quitFlag);
            return 0;
        })));
    events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
    handler.onUpdate = [](int step) { return step < 3; };
    app->Run(&handler);
    // The handler is called once, with 0. It does not quit, so the close request has no further
    // effect and the updates run until the third answers false.
    EXPECT_EQ(closeCalls, std::vector<intptr_t>{0});
    EXPECT_EQ(handler.Count("update"), 3) << "the loop goes on";
}

TEST_F(LoopTest, CloseRequestWithoutHandlerEndsTheLoop)
{
    events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
    // Without a handler the close ends the loop before the first update, with exit code 0.
    EXPECT_EQ(app->Run(&handler), 0);
    EXPECT_EQ(handler.Count("update"), 0);
    // The program quits: what looks at the flag ends too.
    EXPECT_TRUE(app->IsQuitSet());
}

TEST_F(LoopTest, CloseWithoutHandlerEndsAScriptLoopingOnAWorkerThread)
{
    // The loader's case: a script that never ends runs on a worker thread,
    // which the loop's end waits for.
    class ScriptWorker : public cThread
    {
    public:
        explicit ScriptWorker(cScriptInterface* runs) : script(runs) {}
        // Stops the thread while the object is still whole: Run uses members of this class, which
        // are gone by the time the base destructor runs.
        ~ScriptWorker() override { Stop(); }
        bool Run() override
        {
            started = true;
            script->CallFunction("Spin");
            // One call is enough; false asks for no further pass.
            return false;
        }
        cScriptInterface* script;
        std::atomic<bool> started{false};
    };
    cScriptInterface* script = cScriptServer::Instance()->CreateInterface();
    const std::string source = "function Spin() while true do end end";
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    script->RunBuffer(stream, "spinning");
    cScriptInterface::SetStopFlag(&app->quit);
    {
        ScriptWorker worker(script);
        worker.Resume();
        // Waits until the worker is running, so that the close does not arrive before the thread
        // has begun.
        while (!worker.started)
        {
            std::this_thread::yield();
        }
        events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
        // Returns only once the worker has ended.
        app->Run(&handler);
    }
    cScriptInterface::SetStopFlag(nullptr);
    // The worker has ended, so this thread may read the script's Lua state.
    ASSERT_EQ(script->GetResultCount(), 1);
    EXPECT_STREQ(lua_tostring(script->GetState(), -1), cScriptInterface::kStopped);
    cScriptServer::DestroyInterface(script);
}

TEST_F(LoopTest, RunStopsEveryWorkerThreadAtTheEnd)
{
    class Worker : public cThread
    {
    public:
        ~Worker() override { Stop(); }
        bool Run() override
        {
            std::this_thread::yield();
            // Asks to be run again each time, so the worker goes on until it is told to stop.
            return true;
        }
    };
    Worker worker;
    worker.Resume();
    handler.onUpdate = [](int) { return false; };
    app->Run(&handler);
    EXPECT_TRUE(worker.IsStopRequested());
}

TEST_F(LoopTest, FocusListenersAreUniqueAndNotifiedInOrderWhileLooping)
{
    FocusRecorder first;
    FocusRecorder second;
    app->AddListener(Listener(first));
    app->AddListener(Listener(second));
    // A new delegate for a recorder that is already listed; it is not added, and the count stays
    // at two.
    app->AddListener(Listener(first));
    EXPECT_EQ(app->focusListeners.size(), 2u);

    // Not looping yet: the state changes, nobody is told.
    app->active = true;
    app->WindowProc(plat::MakeEvent(plat::EventKind::FocusLost));
    EXPECT_FALSE(app->IsActive());
    EXPECT_TRUE(first.states.empty());

    app->RemoveListener(Listener(second));
    EXPECT_EQ(app->focusListeners.size(), 1u);
    // Removing a listener that is no longer there changes nothing.
    app->RemoveListener(Listener(second));
    EXPECT_EQ(app->focusListeners.size(), 1u);
}

TEST_F(LoopTest, MouseMotionKeepsUnsignedWordsAndFeedsTheMouse)
{
    app->mouseDevice.Acquire();
    app->WindowProc(plat::MakeMouseMove(-1, 70000, 5, -2));
    // The position is cut to its low 16 bits without a sign: -1 becomes 65535, and 70000 becomes
    // 70000 - 65536 = 4464.
    EXPECT_EQ(app->mouseX, 0xFFFF);
    EXPECT_EQ(app->mouseY, 70000 & 0xFFFF);
    app->WindowProc(plat::MakeMouseMove(12, 34, 1, 1));
    EXPECT_EQ(app->mouseX, 12);
    EXPECT_EQ(app->mouseY, 34);
    plat::MouseState state;
    ASSERT_TRUE(app->mouseDevice.GetState(&state, sizeof(state)));
    // The device adds up the relative motion, which is not cut: 5 + 1 = 6 across and -2 + 1 = -1
    // down.
    EXPECT_EQ(state.x, 6);
    EXPECT_EQ(state.y, -1);
}

TEST_F(LoopTest, MouseInsideFollowsEnterLeaveAndMotion)
{
    app->clientRect = WindowRect{0, 0, 100, 50};
    app->WindowProc(plat::MakeEvent(plat::EventKind::MouseEnter));
    EXPECT_TRUE(app->IsMouseInside());
    // x = 150 lies beyond the width of 100, so motion alone marks the mouse as outside, without a
    // leave event.
    app->WindowProc(plat::MakeMouseMove(150, 10, 0, 0));
    EXPECT_FALSE(app->IsMouseInside());
    // The last pixel inside the 100 by 50 area; motion alone also brings the mouse back in.
    app->WindowProc(plat::MakeMouseMove(99, 49, 0, 0));
    EXPECT_TRUE(app->IsMouseInside());
    app->WindowProc(plat::MakeEvent(plat::EventKind::MouseLeave));
    EXPECT_FALSE(app->IsMouseInside());
}

TEST(AppStartInfoTest, JoinsTheArgumentsWithSingleBlanks)
{
    char program[] = "pl";
    char pack[] = "-pack";
    char compress[] = "-compress";
    char* argv[] = {program, pack, compress, nullptr};
    const AppStartInfo info = MakeAppStartInfo(3, argv);
    // The program's own name, the first argument, is left out.
    EXPECT_EQ(info.commandLine, "-pack -compress");
    EXPECT_TRUE(info.singleInstance);
    EXPECT_EQ(info.parentWindow, nullptr);
    // The count decides, not the array: with a count of 1 the entries that follow are ignored.
    EXPECT_EQ(MakeAppStartInfo(1, argv).commandLine, "");
}

TEST_F(LoopTest, FramesThatTakeNoTimeAreCappedNotSpun)
{
    // Without vertical sync a frame costs nothing: each one waits out the
    // cap's period on the loop's clock, and the waits reach the steps.
    handler.onUpdate = [](int step) { return step < 10; };
    app->Run(&handler);
    const std::vector<double> sleeps = clock.Sleeps();
    FramePacer reference;
    // Rate 0 makes the pacer fall back to 60 Hz, the period the loop is expected to use here.
    reference.Start(0.0, 0);
    ASSERT_EQ(sleeps.size(), 10u);
    for (double sleep : sleeps)
    {
        EXPECT_NEAR(sleep, reference.GetPeriod(), 1e-12);
    }
    ASSERT_EQ(handler.steps.size(), 10u);
    // The first step follows Run's start at once, before any wait.
    EXPECT_EQ(handler.steps[0], 0.0f);
    double sum = 0.0;
    for (float dt : handler.steps)
    {
        sum += dt;
    }
    // Ten waits but nine periods: each wait shows up in the step after it, and the tenth comes
    // after the last step.
    EXPECT_NEAR(sum, 9 * reference.GetPeriod(), 1e-6);
}

TEST_F(LoopTest, FramesThatPresentationPacesNeverWait)
{
    // Each frame takes a display period of 60 Hz, as a swap that waits for
    // the vertical blank does.
    handler.onUpdate = [this](int step)
    {
        // 1/60 s is longer than the pacer's period, which is a little shorter than the display's,
        // so a frame paced this way has no time left to wait out.
        clock.Advance(1.0 / 60.0);
        return step < 10;
    };
    app->Run(&handler);
    // Only the first frame, which follows the start at once, waits.
    EXPECT_EQ(clock.Sleeps().size(), 1u);
}

} // namespace
