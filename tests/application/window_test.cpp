/*
 * Exercises the application singleton from window creation to the end of its loop: titles, client
 * rectangle, focus, cursor, close requests and the single-instance lock. A test adjusts info if
 * needed, calls Create, and then drives app directly or through Run with an EndAfterFrames handler
 * that bounds the loop. Events are pushed before Run starts, or polled by hand. The singleton is
 * shared by the process, so TearDown destroys it and the next SetUp asks for it again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "engine/platform/window/sdl_test_events.h"
#include "engine/platform/window/single_instance.h"
#include "engine/source/core/delegate.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

// Tries up to 5000 times with a pause of at least 1 ms, so a failing wait takes about five seconds
// or more. The condition is asked once more at the end, even after a success, so it must stay true
// once it has been true.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Update answers true while the loop should go on: with frames = 2 the first call compares 1 < 2
// and the second 2 < 2, which ends it. The close tests pass 1000000 so that something else has to
// end the loop first.
class EndAfterFrames : public cApplicationHandler
{
public:
    explicit EndAfterFrames(int frameCount) : frames(frameCount) {}
    bool IsDeviceReady() override { return true; }
    bool Update(float) override { return ++updates < frames; }
    void Render() override {}

    int frames;
    int updates = 0;
};

// The real window and event queue under the headless driver.
class AppWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The instance lock is found by name, so the process id and the test name keep parallel
        // runs and separate tests from blocking one another.
        className = "pl_app_test_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        info.singleInstance = true;
        app = cWin32Application::Instance();
    }

    void TearDown() override { cSingleton::DestroyAll(); }

    bool Create()
    {
        const bool created = app->CreateAppWindow(info, className, "Loading...");
        // Drops what creation itself queued, so that a test which pushes or polls events
        // afterwards is not misled by them.
        plat::FlushSdlEvents();
        return created;
    }

    std::string className;
    AppStartInfo info;
    cWin32Application* app = nullptr;
};

TEST_F(AppWindowTest, CreatesATitledWindowAndReadsTheScreen)
{
    EXPECT_EQ(app->GetWindow(), nullptr);
    ASSERT_TRUE(Create());
    ASSERT_NE(app->GetWindow(), nullptr);
    EXPECT_EQ(app->GetWindow()->GetTitle(), "Loading...");
    EXPECT_GT(app->screenWidth, 0);
    EXPECT_GT(app->screenHeight, 0);
    EXPECT_NE(app->instanceMutex, nullptr);

    // U+20AC must come back as the three UTF-8 bytes E2 82 AC, which shows that the title is
    // converted and not narrowed unit by unit.
    app->SetTitleW(u"Insel \u20AC");
    EXPECT_EQ(app->GetWindow()->GetTitle(), "Insel \xE2\x82\xAC");
    app->SetTitle("pl");
    EXPECT_EQ(app->GetWindow()->GetTitle(), "pl");
}

TEST_F(AppWindowTest, SetWindowModeSetsTheClientRect)
{
    ASSERT_TRUE(Create());
    EXPECT_TRUE(app->SetWindowMode(0, 0, 800, 600, false));
    EXPECT_EQ(app->clientRect.left, 0);
    EXPECT_EQ(app->clientRect.top, 0);
    EXPECT_EQ(app->clientRect.right, 800);
    EXPECT_EQ(app->clientRect.bottom, 600);
    EXPECT_FALSE(app->fullScreen);
    int width = 0;
    int height = 0;
    app->GetWindow()->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    EXPECT_TRUE(app->SetWindowMode(0, 0, 1024, 768, true));
    EXPECT_TRUE(app->fullScreen);
    EXPECT_EQ(app->clientRect.right, 1024);
    EXPECT_EQ(app->clientRect.bottom, 768);
}

TEST_F(AppWindowTest, HeadlessWindowIsFocusedOnceShownWithoutTellingListeners)
{
    // The delegate takes a plain function pointer, so the lambda cannot capture and the counter
    // has to be static. It is set to 0 again because a static survives a repeated run of the test.
    static int focusCalls = 0;
    focusCalls = 0;
    app->AddListener(SharedPointer<cDelegate>(NewEventFunctionDelegate(
        [](intptr_t)
        {
            ++focusCalls;
            return 0;
        })));
    EXPECT_FALSE(app->HasFocus()) << "no window yet";
    ASSERT_TRUE(Create());
    EXPECT_TRUE(app->IsActive());
    EXPECT_TRUE(app->HasFocus()) << "what starts before the loop must find the focus";
    EXPECT_EQ(focusCalls, 0);
    app->active = false;
    EXPECT_FALSE(app->HasFocus());
}

TEST_F(AppWindowTest, TheLoopAsksPresentationToWaitForTheVerticalBlank)
{
    ASSERT_TRUE(Create());
    plat::Window* window = app->GetWindow();
    ASSERT_TRUE(window->CreateGlContext()) << plat::LastError();
    // What the renderer leaves it at.
    window->SetSwapInterval(0);
    EndAfterFrames handler(2);
    app->Run(&handler);
    // The interval was set to 0 just before, so the 1 can only come from Run.
    EXPECT_EQ(window->GetSwapInterval(), 1);
    EXPECT_GE(window->DisplayRefreshRate(), 0);
    window->DestroyGlContext();
}

TEST_F(AppWindowTest, CloseRequestWithAHandlerCallsIt)
{
    ASSERT_TRUE(Create());
    static int closeCalls = 0;
    closeCalls = 0;
    app->SetCloseHandler(SharedPointer<cDelegate>(NewEventFunctionDelegate(
        [](intptr_t)
        {
            ++closeCalls;
            // The quit confirmation: the user says yes.
            return cWin32Application::Instance()->Quit() ? 1 : 0;
        })));
    // Queued before Run, so the loop finds the request as soon as it reads events.
    ASSERT_TRUE(plat::PushSdlWindowEvent(plat::EventKind::CloseRequested, app->GetWindow()->Id()));
    EndAfterFrames handler(1000000);
    app->Run(&handler);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_TRUE(app->IsQuitSet());
}

TEST_F(AppWindowTest, CloseRequestWithoutAHandlerEndsTheLoop)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(plat::PushSdlWindowEvent(plat::EventKind::CloseRequested, app->GetWindow()->Id()));
    EndAfterFrames handler(1000000);
    EXPECT_EQ(app->Run(&handler), 0);
    // The quit event ends the loop at once, and sets the flag that a script
    // still running on another thread looks at.
    EXPECT_TRUE(app->IsQuitSet());
    // Staying below the limit proves that the request ended the loop and not the handler.
    EXPECT_LT(handler.updates, 1000000);
}

TEST_F(AppWindowTest, SecondInstanceFailsAndAsksTheFirstForward)
{
    // Atomic so that the callback may arrive on another thread; for the same reason the count is
    // awaited below and not read at once.
    std::atomic<int> raised{0};
    plat::SingleInstance first;
    // The window class name followed by "my_project" is the lock name that the application arrives
    // at too; with another suffix the two would not meet.
    ASSERT_EQ(first.Acquire(className + "my_project", [&raised] { ++raised; }),
              plat::InstanceResult::Acquired);

    EXPECT_FALSE(Create());
    EXPECT_EQ(app->GetWindow(), nullptr) << "nothing is created";
    EXPECT_EQ(app->instanceMutex, nullptr);
    EXPECT_TRUE(Eventually([&raised] { return raised.load() == 1; }));
}

TEST_F(AppWindowTest, FirstInstanceGetsARaiseRequestFromALaterOne)
{
    ASSERT_TRUE(Create());
    plat::SingleInstance later;
    // The roles are swapped here: the application holds the lock, and the refused Acquire is what
    // sends it the raise request.
    EXPECT_EQ(later.Acquire(className + "my_project", nullptr), plat::InstanceResult::AlreadyRunning);
    bool raised = false;
    EXPECT_TRUE(Eventually(
        [this, &raised]
        {
            plat::Event event;
            while (app->Events().Poll(event))
            {
                // The flag lives outside the lambda and is never cleared, since Eventually asks
                // again after the first success, when the queue may already be empty.
                raised = raised || event.kind == plat::EventKind::RaiseRequest;
                app->WindowProc(event);
            }
            return raised;
        }));
}

TEST_F(AppWindowTest, WithoutSingleInstanceNoLockIsTaken)
{
    info.singleInstance = false;
    ASSERT_TRUE(Create());
    EXPECT_EQ(app->instanceMutex, nullptr);
    plat::SingleInstance other;
    // Another holder gets the same name, so the application cannot have taken it.
    EXPECT_EQ(other.Acquire(className + "my_project", nullptr), plat::InstanceResult::Acquired);
}

TEST_F(AppWindowTest, SetCursorHidesWithNullAndAnswersThePreviousOne)
{
    ASSERT_TRUE(Create());
    EXPECT_EQ(app->SetCursor(nullptr), nullptr);
    EXPECT_FALSE(plat::IsCursorShown());
    // Headless drivers make no cursors; with a real one the previous comes back.
    if (app->arrowCursor != nullptr)
    {
        EXPECT_EQ(app->SetCursor(app->arrowCursor), nullptr);
        EXPECT_TRUE(plat::IsCursorShown());
        EXPECT_EQ(app->SetCursor(nullptr), app->arrowCursor);
    }
}

} // namespace
