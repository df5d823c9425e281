/*
 * Tests the video system, windows, GL contexts and cursors under a headless driver. Video runs
 * after StartVideo or while a window that started it exists, and each test leaves it stopped for
 * the next. A GL context needs a created window, and GL functions can be looked up only while the
 * context lives. Some checks read or change state of the whole process, such as environment
 * variables and loaded libraries, so their order within a test matters.
 */
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/window/cursor.h"
#include "engine/platform/window/window.h"

namespace
{

TEST(PlatVideo, ReportsDisplaysAndDesktopOnlyWhileStarted)
{
    // Starting from -1 shows that a failed DesktopSize still writes, and writes zero.
    int width = -1;
    int height = -1;
    EXPECT_EQ(plat::DisplayCount(), 0);
    EXPECT_FALSE(plat::DesktopSize(width, height));
    EXPECT_EQ(width, 0);

    ASSERT_TRUE(plat::StartVideo()) << plat::LastError();
    EXPECT_GE(plat::DisplayCount(), 1);
    ASSERT_TRUE(plat::DesktopSize(width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(plat::IsHeadlessDriver()) << plat::VideoDriverName();
    plat::StopVideo();
    EXPECT_FALSE(plat::IsVideoStarted());
}

// The software rasteriser's thread count: two unless the user set one.
TEST(PlatVideo, LimitsSoftwareRasterThreadsUnlessTheUserSetThem)
{
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied at once, since the setenv and unsetenv calls below may invalidate the pointer.
    const std::string kept = before != nullptr ? before : "";
    const bool wasSet = before != nullptr;
    struct Case
    {
        const char* set;
        const char* expected;
    };
    // The default depends on the machine: one thread where a single core is online, otherwise two.
    const bool oneCore = sysconf(_SC_NPROCESSORS_ONLN) < 2;
    for (const Case& test : {Case{nullptr, oneCore ? "1" : "2"}, Case{"1", "1"}, Case{"8", "8"}})
    {
        // StartVideo itself changes the variable, so each round must set its own start. Otherwise
        // the 2 left by the first round would look like the user's choice in the next.
        if (test.set != nullptr)
        {
            setenv("LP_NUM_THREADS", test.set, 1);
        }
        else
        {
            unsetenv("LP_NUM_THREADS");
        }
        ASSERT_TRUE(plat::StartVideo()) << plat::LastError();
        const char* now = std::getenv("LP_NUM_THREADS");
        // A null pointer is swapped for a readable text, so a failure message shows that the
        // variable was missing.
        EXPECT_STREQ(now != nullptr ? now : "(unset)", test.expected) << (test.set ? test.set : "unset");
        plat::StopVideo();
    }
    if (wasSet)
    {
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    }
    else
    {
        unsetenv("LP_NUM_THREADS");
    }
}

TEST(PlatWindow, CreatesTitlesAndDestroys)
{
    plat::Window window;
    EXPECT_FALSE(window.HasInputFocus());
    ASSERT_TRUE(window.Create("Loading...", 640, 480)) << plat::LastError();
    EXPECT_TRUE(window.IsCreated());
    EXPECT_EQ(window.GetTitle(), "Loading...");
    // A title with two- and three-byte UTF-8 characters must come back byte for byte.
    window.SetTitle("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC");
    EXPECT_EQ(window.GetTitle(), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC");
    EXPECT_TRUE(window.HasInputFocus()) << "a headless run counts as focused";
    EXPECT_NE(window.Id(), 0u);
    window.Destroy();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(plat::IsVideoStarted()) << "the window gives back the video system it started";
}

TEST(PlatWindow, SetsWindowedAndFullScreenModes)
{
    plat::Window window;
    ASSERT_TRUE(window.Create("mode", 640, 480)) << plat::LastError();
    window.SetMode(800, 600, false);
    int width = 0;
    int height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_FALSE(window.IsFullScreen());

    window.SetMode(1024, 768, true);
    EXPECT_TRUE(window.IsFullScreen());
    // Leaving full screen must apply the new 320 by 200, not bring back the 800 by 600 window from
    // before.
    window.SetMode(320, 200, false);
    EXPECT_FALSE(window.IsFullScreen());
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    window.Raise();
}

TEST(PlatWindow, OffersAGlContextForTheRenderer)
{
    plat::Window window;
    // Without a window there is nothing to attach a context to, so the call fails and the later
    // one can still succeed.
    EXPECT_FALSE(window.CreateGlContext());
    ASSERT_TRUE(window.Create("gl", 64, 64)) << plat::LastError();
    ASSERT_TRUE(window.CreateGlContext()) << plat::LastError();
    EXPECT_TRUE(window.HasGlContext());
    EXPECT_TRUE(window.MakeGlCurrent());
    EXPECT_NE(window.GetGlProcAddress("glClear"), nullptr);
    int width = 0;
    int height = 0;
    window.GetDrawableSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    window.SwapGlBuffers();
    window.DestroyGlContext();
    EXPECT_FALSE(window.HasGlContext());
    // The lookup that worked above gives null once the context is gone.
    EXPECT_EQ(window.GetGlProcAddress("glClear"), nullptr);
}

// The GL drivers ("..._dri.so") loaded now.
std::vector<std::string> LoadedDrivers()
{
    std::vector<std::string> names;
    // The callback runs once for each loaded library. It is a plain C function pointer and cannot
    // capture, so the list travels through the void pointer.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out)
        {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string suffix = "_dri.so";
            // The length is tested first because the subtraction would wrap round for a name
            // shorter than the suffix.
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            {
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            }
            // Zero asks for the next library; another value would end the walk early.
            return 0;
        },
        &names);
    return names;
}

// Unloaded with the last window, the driver leaves what it keeps for the
// process to the sanitizer builds' leak check as memory of no library, which
// no suppression can name: every program that drew would fail that check.
TEST(PlatWindow, TheGlDriverStaysLoadedAfterTheLastWindow)
{
    std::vector<std::string> drivers;
    {
        plat::Window window;
        // The window alone opens the display and the driver: a program may
        // end before it makes a context.
        ASSERT_TRUE(window.Create("driver", 64, 64)) << plat::LastError();
        // Read while the window is open, into a list that outlives it, for comparison after the
        // window is destroyed.
        drivers = LoadedDrivers();
    }
    if (drivers.empty())
    {
        GTEST_SKIP() << "no driver of that name drew here";
    }
    // The same libraries must be listed in the same order as before.
    EXPECT_EQ(LoadedDrivers(), drivers);
}

TEST(PlatCursor, HidesShowsAndToleratesDriversWithoutCursors)
{
    plat::Window window;
    ASSERT_TRUE(window.Create("cursor", 64, 64)) << plat::LastError();
    // A null cursor means hide, so the shown state must turn false even where no cursor can be
    // made.
    plat::ShowCursor(nullptr);
    EXPECT_FALSE(plat::IsCursorShown());

    const std::vector<uint32_t> pixels(16 * 16, 0xFFFF0000u);
    plat::Cursor* custom = plat::CreateCursor(pixels.data(), 16, 16, 1, 1);
    plat::Cursor* arrow = plat::CreateSystemArrowCursor();
    // Headless drivers make no cursors; showing one must then be harmless.
    if (custom != nullptr)
    {
        plat::ShowCursor(custom);
        EXPECT_TRUE(plat::IsCursorShown());
    }
    // The arrow may be null on a headless driver, which would hide the cursor, so the shown state
    // is not checked here.
    plat::ShowCursor(arrow);
    // Either pointer may be null, so destroying must accept that. The arrow is shown first, so the
    // custom cursor is no longer in use when it goes.
    plat::DestroyCursor(custom);
    plat::DestroyCursor(arrow);
    // Missing pixels or a zero width give null rather than a cursor, whatever the driver.
    EXPECT_EQ(plat::CreateCursor(nullptr, 16, 16, 0, 0), nullptr);
    EXPECT_EQ(plat::CreateCursor(pixels.data(), 0, 16, 0, 0), nullptr);
}

} // namespace
