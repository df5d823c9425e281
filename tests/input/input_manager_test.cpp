/*
 * Tests input from the bottom up: the retry rule for reading a device, the comparison of two key
 * tables, the stopping of the mouse thread, and then the whole manager fed with window events. In
 * the manager tests Send() hands an event straight to the window procedure and Frame() runs one
 * update, so the order of these calls says what happened between two frames. The mouse thread runs
 * alongside, so its latches and gathered movement are touched under its lock. Threads are stopped
 * before the singletons are destroyed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/events.h"
#include "engine/source/input/input_manager.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

// Polls about once a millisecond, up to 5000 times, for results that another thread produces. The
// condition is evaluated once more at the end, so it must be free of side effects and still hold
// after it has first come true.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A device that fails as told: Acquire fails `acquireFailures` times, reads
// fail `readFailures` times (or always with -1).
class FailingDevice : public plat::InputDevice
{
public:
    bool Acquire() override
    {
        ++acquires;
        // The count is raised first, so with acquireFailures = 2 the calls numbered 1 and 2 fail
        // and the third succeeds.
        return acquires > acquireFailures;
    }
    void Unacquire() override {}
    bool GetState(void* out, size_t size) override
    {
        ++reads;
        // Reads do not depend on Acquire() having succeeded, which lets a case mix the two kinds
        // of failure freely. A failing read leaves the buffer as it was.
        if (readFailures < 0 || reads <= readFailures)
        {
            return false;
        }
        // Not zero, so a filled buffer differs from a cleared one.
        std::memset(out, 0x80, size);
        return true;
    }

    int acquireFailures = 0;
    int readFailures = 0;
    int acquires = 0;
    int reads = 0;
};

TEST(InputReadRule, RetriesByAcquiringAtMostSixReadsWhenAcquiringFails)
{
    struct Case
    {
        int acquireFailures;
        int readFailures;
        bool result;
        int reads;
    };
    // 1000 failures stand for "never", being far beyond the retry limit. In the fourth case three
    // reads fail, so the fourth is the first that can succeed, and the count of 4 shows that
    // nothing is read after a success.
    const Case cases[] = {
        {0, 0, true, 1},      // reads at once
        {0, 1, true, 2},      // not acquired: acquire, read again
        {1000, -1, false, 6}, // never acquires: six reads in all
        {2, 3, true, 4},      // acquires on the third try; reads regardless
        {0, 4, true, 5},      // acquired but failing reads are retried
    };
    for (const Case& c : cases)
    {
        FailingDevice device;
        device.acquireFailures = c.acquireFailures;
        device.readFailures = c.readFailures;
        // Recognisable values, so that a failed read that wrote into the buffer would show.
        uint8_t buffer[4] = {1, 2, 3, 4};
        EXPECT_EQ(ReadInputDevice(&device, buffer, sizeof(buffer)), c.result) << c.acquireFailures;
        EXPECT_EQ(device.reads, c.reads) << c.acquireFailures << " " << c.readFailures;
        if (!c.result)
        {
            EXPECT_EQ(buffer[0], 1) << "a failed read keeps the buffer";
        }
    }
}

TEST(InputReadRule, DeviceThatAcquiresButNeverReadsIsGivenUp)
{
    FailingDevice device;
    device.readFailures = -1;
    uint8_t buffer[4] = {};
    EXPECT_FALSE(ReadInputDevice(&device, buffer, sizeof(buffer)));
    // The limit of six reads belongs to a device that cannot be acquired. One that acquires gets
    // more attempts, but still a finite number, or the call above would not have returned.
    EXPECT_GT(device.reads, 6);
    EXPECT_FALSE(ReadInputDevice(nullptr, buffer, sizeof(buffer)));
}

TEST(InputKeyTable, TestsCompareThisFrameWithThePrevious)
{
    KeyTable table;
    EXPECT_FALSE(table.IsDown(5));
    // Swap() makes the current table the previous one. The test then writes the entry anew after
    // each Swap(), as an update would fill it from the device.
    table.Swap();
    table.current[5] = 0x80;
    EXPECT_TRUE(table.IsDown(5));
    EXPECT_TRUE(table.WentDown(5));
    EXPECT_FALSE(table.WentUp(5));
    table.Swap();
    table.current[5] = 0x80;
    EXPECT_TRUE(table.IsDown(5));
    // Both tables hold 0x80 for the key now, so it is down without having gone down.
    EXPECT_FALSE(table.WentDown(5)) << "held: no repeat";
    table.Swap();
    table.current[5] = 0;
    EXPECT_TRUE(table.WentUp(5));
    // Indexes outside the table answer false instead of reading past it. 256 is the first value
    // that no 8-bit key code can have.
    EXPECT_FALSE(table.IsDown(-1));
    EXPECT_FALSE(table.WentDown(256));
    EXPECT_FALSE(table.WentUp(1000));
}

TEST(InputMouseReader, StopsAtOnceWhenAskedWhileWaiting)
{
    plat::MouseDevice mouse;
    // A wait far longer than any test: only the stop signal can end it.
    auto* reader = new cMouseInputThread(&mouse, 3600 * 1000);
    reader->Resume();
    // Stop() runs on a helper thread so that the test thread can put a time limit on it.
    auto stopped = std::async(std::launch::async, [reader] { reader->Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The reader may be deleted only once Stop() has returned, as the helper thread is still using
    // it until then.
    stopped.wait();
    delete reader;
}

// The manager over the application's real window, headless.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = cWin32Application::Instance();
        app->SetEventSource(&events);
        AppStartInfo info;
        info.singleInstance = false;
        // The window has to exist before the manager's Init(), which fails without one.
        ASSERT_TRUE(app->CreateAppWindow(info, "pl_input_test", "input"));
        app->SetWindowMode(0, 0, 320, 240, false);
        input = cInputManager::Instance();
        ASSERT_TRUE(input->Init());
        // As in the loop: active, and the cursor over the window.
        app->active = true;
        app->looping = true;
        Send(plat::MakeEvent(plat::EventKind::MouseEnter));
        // The first update acquires the devices.
        input->Update(0.0f);
    }

    void TearDown() override
    {
        // The mouse thread must have ended before the objects it works with are destroyed.
        cThread::StopAll();
        cSingleton::DestroyAll();
    }

    // Bypasses the event source and handles the event on the calling thread, so its effect on the
    // application is complete before the next Frame().
    void Send(const plat::Event& event) { app->WindowProc(event); }

    void Key(uint8_t key, bool down) { Send(plat::MakeKeyEvent(key, down)); }

    void Frame() { input->Update(0.016f); }

    // Both pointers are borrowed from the singletons and dangle after DestroyAll().
    cWin32Application* app = nullptr;
    cInputManager* input = nullptr;
    plat::ScriptedEventSource events;
};

TEST_F(InputManagerTest, InitFailsWithoutAWindow)
{
    cThread::StopAll();
    // Undoes SetUp(), so the Instance() calls below create a manager without a window. The
    // fixture's app and input are invalid from here on.
    cSingleton::DestroyAll();
    EXPECT_FALSE(cInputManager::Instance()->Init());
    EXPECT_EQ(cInputManager::Instance()->reader, nullptr);
}

TEST_F(InputManagerTest, HeldKeyWentDownOnceIsDownEveryFrameWentUpAfterRelease)
{
    Key(plat::kKeyF1, true);
    Frame();
    // The table is indexed by key code, and F1 is entry 59.
    EXPECT_TRUE(input->keyboard.WentDown(59));
    EXPECT_TRUE(input->keyboard.IsDown(59));
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_FALSE(input->keyboard.WentDown(59));
        EXPECT_TRUE(input->keyboard.IsDown(59));
        EXPECT_FALSE(input->keyboard.WentUp(59));
    }
    Key(plat::kKeyF1, false);
    Frame();
    EXPECT_TRUE(input->keyboard.WentUp(59));
    EXPECT_FALSE(input->keyboard.IsDown(59));
    Frame();
    // The release is reported for a single frame; one frame later both tables hold the key as up.
    EXPECT_FALSE(input->keyboard.WentUp(59));
}

// A tap shorter than a frame (a loaded machine) still reaches the game once.
TEST_F(InputManagerTest, KeyTappedBetweenTwoFramesIsDownInOneFrame)
{
    Frame();
    Key(plat::kKeyEnter, true);
    Key(plat::kKeyEnter, false);
    // The key is already up when this update runs, so the press has to be remembered from the
    // event. The release is held back to the next frame, giving the game a full down and up.
    Frame();
    EXPECT_TRUE(input->keyboard.WentDown(28));
    EXPECT_TRUE(input->combinedKeys.WentDown(cInputManager::kCombinedEnter));
    Frame();
    EXPECT_FALSE(input->keyboard.IsDown(28));
    EXPECT_TRUE(input->keyboard.WentUp(28));
    Frame();
    EXPECT_FALSE(input->keyboard.WentDown(28));
    EXPECT_FALSE(input->keyboard.WentUp(28));
}

TEST_F(InputManagerTest, CombinedKeysTakeEitherKey)
{
    struct Case
    {
        uint8_t key;
        int entry;
    };
    // Each combined entry is fed by two keys: 28 and 156 both give entry 0, and 42 and 54 both
    // give entry 3.
    const Case cases[] = {{28, 0}, {156, 0}, {56, 1}, {184, 1}, {29, 2}, {157, 2}, {42, 3}, {54, 3}};
    Frame();
    // Index 255 is not a key here but asks whether any combined key is down.
    EXPECT_FALSE(input->combinedKeys.IsDown(255)) << "nothing down";
    for (const Case& c : cases)
    {
        Key(c.key, true);
        Frame();
        for (int entry = 0; entry < 4; ++entry)
        {
            // Checks all four entries, so a key that also set a neighbouring one would be caught.
            EXPECT_EQ(input->combinedKeys.IsDown(entry), entry == c.entry) << int(c.key) << " " << entry;
        }
        EXPECT_TRUE(input->combinedKeys.IsDown(255)) << int(c.key);
        EXPECT_TRUE(input->combinedKeys.WentDown(c.entry)) << int(c.key);
        // Released before the next case, which otherwise would find two entries down.
        Key(c.key, false);
        Frame();
        EXPECT_TRUE(input->combinedKeys.WentUp(c.entry)) << int(c.key);
        EXPECT_FALSE(input->combinedKeys.IsDown(255));
    }
}

TEST_F(InputManagerTest, ShiftAndATypeTheCapitalAlone)
{
    // Starts with text in it to show that the call replaces the string, leaving it empty when
    // nothing is typed.
    std::u16string text = u"old";
    EXPECT_FALSE(input->GetTypedText(text));
    EXPECT_TRUE(text.empty());

    Key(plat::kKeyLeftShift, true);
    Key(plat::kKeyA, true);
    Send(plat::MakeTextEvent("A"));
    Frame();
    // Shift is down as well but adds no character of its own.
    EXPECT_TRUE(input->GetTypedText(text));
    EXPECT_EQ(text, u"A");
    Frame();
    EXPECT_TRUE(input->GetTypedText(text)) << "the keys down now, not only those that went down";
    EXPECT_EQ(text, u"A");

    Key(plat::kKeySpace, true);
    Send(plat::MakeTextEvent(" "));
    Frame();
    EXPECT_TRUE(input->GetTypedText(text));
    EXPECT_EQ(text, u"A ") << "in ascending key order";

    Key(plat::kKeyA, false);
    Key(plat::kKeySpace, false);
    Key(plat::kKeyLeftShift, false);
    Frame();
    EXPECT_FALSE(input->GetTypedText(text));
}

TEST_F(InputManagerTest, ClickBetweenTwoFramesIsDownInOneFrame)
{
    Send(plat::MakeMouseButton(0, true));
    Send(plat::MakeMouseButton(0, false));
    Frame();
    // The button is already up again, so this down comes from the click being latched. It lasts
    // one frame, after which the release is reported.
    EXPECT_TRUE(input->mouseButtons.IsDown(0));
    EXPECT_TRUE(input->mouseButtons.WentDown(0));
    Frame();
    EXPECT_FALSE(input->mouseButtons.IsDown(0));
    EXPECT_TRUE(input->mouseButtons.WentUp(0));
    Frame();
    EXPECT_FALSE(input->mouseButtons.WentUp(0));
}

TEST_F(InputManagerTest, HeldButtonStaysDown)
{
    Send(plat::MakeMouseButton(1, true));
    Frame();
    EXPECT_TRUE(input->mouseButtons.WentDown(1));
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        EXPECT_TRUE(input->mouseButtons.IsDown(1));
        EXPECT_FALSE(input->mouseButtons.WentDown(1));
    }
    Send(plat::MakeMouseButton(1, false));
    // The frame's table comes from the latch of the previous frame's read,
    // so the release shows one frame later.
    Frame();
    EXPECT_TRUE(input->mouseButtons.IsDown(1));
    Frame();
    EXPECT_TRUE(input->mouseButtons.WentUp(1));
    // The other button was never pressed, so nothing may have spilled over into its entry.
    EXPECT_FALSE(input->mouseButtons.IsDown(0));
}

TEST_F(InputManagerTest, ButtonReleasedOutsideStaysDownUntilTheCursorIsBack)
{
    Send(plat::MakeMouseButton(0, true));
    Frame();
    EXPECT_TRUE(input->mouseButtons.IsDown(0));
    // The cursor leaves before the release is sent, so the release happens outside the window.
    Send(plat::MakeEvent(plat::EventKind::MouseLeave));
    Send(plat::MakeMouseButton(0, false));
    Frame();
    Frame();
    EXPECT_TRUE(input->mouseButtons.IsDown(0)) << "the latch is only read, not renewed, outside";
    Send(plat::MakeEvent(plat::EventKind::MouseEnter));
    // Two frames are needed: the first renews the latch now that the cursor is back, and the
    // second builds its table from it.
    Frame();
    Frame();
    EXPECT_FALSE(input->mouseButtons.IsDown(0));
}

TEST_F(InputManagerTest, MouseDeltaIsTheFramesMovementAndWheel)
{
    input->reader->paused = true; // only the frame's own reads
    Send(plat::MakeMouseMove(10, 10, 5, 3));
    Send(plat::MakeMouseMove(12, 9, 2, -1));
    Send(plat::MakeMouseWheel(-1));
    Frame();
    // The movements between two frames add up: 5 + 2 = 7 across and 3 - 1 = 2 down. One wheel
    // notch counts 120 and keeps its sign, so -1 gives -120.
    EXPECT_EQ(input->mouseDelta.x, 7.0f);
    EXPECT_EQ(input->mouseDelta.y, 2.0f);
    EXPECT_EQ(input->mouseDelta.z, -120.0f);
    // The position is that of the last move, not a sum, and the wheel does not enter it.
    EXPECT_EQ(input->mousePosition.x, 12.0f);
    EXPECT_EQ(input->mousePosition.y, 9.0f);
    EXPECT_EQ(input->mousePosition.z, 0.0f);
    Frame();
    // The first frame used the movement up, so a frame without events reports none.
    EXPECT_EQ(input->mouseDelta.x, 0.0f);
    EXPECT_EQ(input->mouseDelta.y, 0.0f);
    EXPECT_EQ(input->mouseDelta.z, 0.0f);
}

TEST_F(InputManagerTest, GatheredMovementCountsOnceWhenTheCursorHasLeft)
{
    {
        // The reader thread is running and writes the same array. The inner braces release the
        // lock before the event and the frame are processed.
        cScopedLock guard(input->reader->lock);
        input->reader->accumulated[0] = 4.0f; // gathered by the reader while inside
    }
    Send(plat::MakeEvent(plat::EventKind::MouseLeave));
    Frame();
    EXPECT_EQ(input->mouseDelta.x, 4.0f);
    Frame();
    EXPECT_EQ(input->mouseDelta.x, 0.0f) << "not repeated every frame while outside";
}

TEST_F(InputManagerTest, ReaderLatchesClicksOnMouseEventsWhileActive)
{
    Send(plat::MakeMouseButton(2, true));
    Send(plat::MakeMouseButton(2, false));
    // The latch is set on the reader's own thread, possibly after Send() has returned, hence the
    // polling. It stays set although the button is already up, until a frame takes it over.
    EXPECT_TRUE(Eventually(
        [this]
        {
            cScopedLock guard(input->reader->lock);
            return input->reader->latches[2] == 0x80;
        }));
    Frame();
    EXPECT_TRUE(input->mouseButtons.IsDown(2));
}

TEST_F(InputManagerTest, LosingFocusPausesTheReaderAndActivationResumesIt)
{
    EXPECT_FALSE(input->reader->paused);
    Send(plat::MakeEvent(plat::EventKind::FocusLost));
    EXPECT_TRUE(input->reader->paused);
    // No MouseLeave was sent, so the cursor still counts as inside and it is the lost focus alone
    // that makes the test false.
    EXPECT_FALSE(cMouseInputThread::CursorTest());
    Send(plat::MakeEvent(plat::EventKind::FocusGained));
    EXPECT_FALSE(input->reader->paused);
    EXPECT_TRUE(cMouseInputThread::CursorTest());
}

TEST_F(InputManagerTest, DestructionRemovesTheFocusListener)
{
    EXPECT_EQ(app->focusListeners.size(), 1u);
    // The manager is deleted by hand below, so its reader thread has to be stopped first, as
    // TearDown() would do.
    cThread::StopAll();
    delete cInputManager::Instance();
    EXPECT_TRUE(app->focusListeners.empty());
}

} // namespace
