// The logo chain and the loading screen over a loader of the test's own,
// whose steps the test lets go one by one, driven through real frames and
// clicks: the chain's order, the click guard and the mirrored disappear, the
// progress that follows the loader, the end of loading, the close handler
// and the loader thread's idle passes and end.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/platform/window/events.h"
#include "engine/source/dsound/sound_channel.h"
#include "tests/game_source/loader/loader_fixture.h"
#include "tests/support/test_sound.h"

namespace
{

namespace fs = std::filesystem;
using loader_test::LoaderFixture;

// What the loader reports, outliving it (the screen deletes itself).
struct LoaderProbe
{
    std::atomic<int> allowedSteps{1000};
    // Real time each step takes, as on a loaded machine.
    std::atomic<int> stepMilliseconds{0};
    std::atomic<int> stepsDone{0};
    std::atomic<int> passes{0};
    std::atomic<int> doneCalls{0};
    std::atomic<bool> exited{false};
    std::atomic<bool> destroyed{false};
};

class cTestLoader : public cLoadingScreen
{
public:
    cTestLoader(bool showLogos, int stepCount, LoaderProbe& loaderProbe, cLogoScreen* shownFirst = nullptr)
        : cLoadingScreen(showLogos, shownFirst), steps(stepCount), probe(loaderProbe)
    {
    }

    ~cTestLoader() override
    {
        Stop();
        probe.destroyed = true;
    }

    bool LoadStep() override
    {
        const int done = probe.stepsDone.load();
        if (done >= steps)
        {
            SetFinished();
            return false;
        }
        if (done >= probe.allowedSteps.load())
        {
            // Held back by the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(probe.stepMilliseconds.load()));
        SetTarget(static_cast<float>(done + 1) / static_cast<float>(steps));
        probe.stepsDone = done + 1;
        return true;
    }

    void OnLoadingDone() override { ++probe.doneCalls; }

protected:
    bool Run() override
    {
        ++probe.passes;
        return cLoadingScreen::Run();
    }

    void OnExit() override { probe.exited = true; }

private:
    int steps;
    LoaderProbe& probe;
};

class LoadingScreenTest : public LoaderFixture
{
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        harness.log.Clear();
    }

    // `firstLogoApart`: the first logo is built and shown (and a frame run)
    // before the rest of the chain, as the game object does.
    cTestLoader* Start(bool showLogos, int steps = 4, bool firstLogoApart = false)
    {
        Mount();
        cLogoScreen* shownFirst = nullptr;
        if (firstLogoApart)
        {
            shownFirst = cLoadingScreen::ShowFirstLogo();
            Frame();
        }
        auto* loader = new cTestLoader(showLogos, steps, probe, shownFirst);
        recorder.Listen(loader, "on_complete");
        loader->Resume();
        Note();
        return loader;
    }

    void Click()
    {
        harness.MouseDown();
        Frame();
        harness.MouseUp();
        Frame();
        Frame();
    }

    bool Gone() const { return probe.destroyed.load(); }

    // Frames until the condition, which the loader thread may be the one to
    // bring about, holds: at most ten seconds of real time.
    template <class Predicate>
    bool UntilLoader(Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    // Waits, without frames, for what the loader thread alone brings about:
    // the windows stay as they are however long the thread takes.
    template <class Predicate>
    bool WaitForLoader(Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The chain runs to its end in this order, each logo showing the next
    // as it starts to disappear; the loader thread has ended.
    void ExpectChain(const std::vector<std::string>& order)
    {
        ASSERT_TRUE(UntilLoader([this] { return Gone(); }));
        EXPECT_EQ(ShownOrder(), order);
        for (size_t i = 0; i + 2 < order.size(); ++i)
        {
            const auto left = std::find(changes.begin(), changes.end(), order[i] + ":3");
            const auto came = std::find(changes.begin(), changes.end(), order[i + 1] + ":1");
            ASSERT_NE(left, changes.end()) << order[i];
            ASSERT_NE(came, changes.end()) << order[i + 1];
            EXPECT_LT(left, came) << order[i];
        }
        EXPECT_TRUE(probe.exited);
        // What the thread loaded was made for the main thread to upload.
        EXPECT_FALSE(harness.log.Contains("does not own the device")) << harness.log.Text();
    }

    LoaderProbe probe;
};

TEST_F(LoadingScreenTest, TheLogosComeInTheirOrderAndTheLoadingScreenLast)
{
    Start(true);
    ExpectChain({"verrin_logo", "quendals_logo", "loading"});
}

TEST_F(LoadingScreenTest, WithASplashTextureThePortalLogoComesFirst)
{
    AddSplash();
    Start(true);
    ExpectChain({"portal_logo", "verrin_logo_splash", "quendals_logo", "loading"});
}

// The first logo shown on its own before the rest is built heads the same
// chain, with the splash data and without.
TEST_F(LoadingScreenTest, AFirstLogoShownApartHeadsTheChain)
{
    Start(true, 4, true);
    ExpectChain({"verrin_logo", "quendals_logo", "loading"});
}

TEST_F(LoadingScreenTest, AFirstLogoShownApartHeadsTheChainWithTheSplash)
{
    AddSplash();
    Start(true, 4, true);
    ExpectChain({"portal_logo", "verrin_logo_splash", "quendals_logo", "loading"});
}

TEST_F(LoadingScreenTest, AClickInsideTheGuardIsIgnoredALaterOneSendsTheLogoAway)
{
    Start(true);
    auto* verrin = dynamic_cast<cLogoScreen*>(Window("verrin_logo"));
    ASSERT_NE(verrin, nullptr) << harness.Dump();
    Frames(3);
    ASSERT_GT(verrin->GetClickGuard(), 0.0f);
    Click();
    EXPECT_EQ(verrin->GetState(), cWindow::kAppearing);
    EXPECT_FALSE(Window("quendals_logo")->state.visible);

    ASSERT_TRUE(Until([verrin] { return verrin->GetClickGuard() < 0.0f; }));
    ASSERT_EQ(verrin->GetState(), cWindow::kAppearing);
    const float appeared = verrin->motionAnimator->GetMaxTime();
    harness.MouseDown();
    Frame();
    EXPECT_EQ(verrin->GetState(), cWindow::kDisappearing);
    EXPECT_EQ(Window("quendals_logo")->GetState(), cWindow::kAppearing);
    // The disappear starts as far from its end as the appear had come.
    EXPECT_NEAR(verrin->motionAnimator->GetMaxTime(), 0.5f - appeared + GameHarness::kStep, 0.02f);
    harness.MouseUp();
    ASSERT_TRUE(Until([verrin] { return !verrin->state.visible; }));
    EXPECT_EQ(Window("quendals_logo")->state.GetProperty("logo_end"), "true");
    EXPECT_EQ(Window("loading")->state.GetProperty("logo_end"), "false");
}

TEST_F(LoadingScreenTest, LoadingDoneBeforeTheLastLogoShowsCompleteAndHidesAtOnce)
{
    cTestLoader* loader = Start(true);
    ASSERT_TRUE(UntilLoader([loader] { return loader->IsFinished(); }));
    cWindow* quendals = Window("quendals_logo");
    ASSERT_TRUE(Until([quendals] { return quendals->GetState() == cWindow::kDisappearing; }));
    EXPECT_EQ(loader->GetState(), cWindow::kDisappearing);
    EXPECT_FLOAT_EQ(loader->GetShown(), loader->GetTotal());
    EXPECT_GT(loader->GetTotal(), 0.0f);
    EXPECT_EQ(recorder.Text(), "root/camera/loading:on_complete\n");
    ASSERT_TRUE(UntilLoader([this] { return Gone(); }));
    EXPECT_EQ(recorder.Text(), "root/camera/loading:on_complete\n");
    EXPECT_EQ(probe.doneCalls, 1);
    // The logos went with it.
    Frames(2);
    EXPECT_EQ(Window("quendals_logo"), nullptr);
    EXPECT_EQ(Window("verrin_logo"), nullptr);
}

TEST_F(LoadingScreenTest, TheBarFollowsTheLoaderAndTheScreenGoesWhenItHasCaughtUp)
{
    probe.allowedSteps = 0;
    cTestLoader* loader = Start(false, 4);
    EXPECT_EQ(loader->GetFirstLogo(), nullptr);
    ASSERT_TRUE(Until([loader] { return loader->GetState() == cWindow::kWorking; }));
    const float total = loader->GetTotal();
    ASSERT_GT(total, 0.0f);
    cGameObject* bar = loader->childList->FindByPath("back/bar");
    ASSERT_NE(bar, nullptr);
    for (int allowed = 1; allowed <= 3; ++allowed)
    {
        probe.allowedSteps = allowed;
        ASSERT_TRUE(UntilLoader([&] { return probe.stepsDone.load() == allowed; }));
        const float limit = total * static_cast<float>(allowed) / 4.0f;
        ASSERT_TRUE(Until([&] { return std::abs(loader->GetShown() - limit) < 0.001f; }));
        Frames(30);
        EXPECT_NEAR(loader->GetShown(), limit, 0.001f) << "ran ahead of the loader";
        EXPECT_NEAR(bar->motionAnimator->GetMaxTime(), limit, 0.001f);
        EXPECT_EQ(loader->GetState(), cWindow::kWorking);
        EXPECT_EQ(probe.doneCalls, 0);
    }
    EXPECT_EQ(recorder.Text(), "");
    probe.allowedSteps = 4;
    ASSERT_TRUE(UntilLoader([this] { return Gone(); }));
    EXPECT_TRUE(Changed("loading:3"));
    EXPECT_EQ(probe.doneCalls, 1);
    EXPECT_EQ(recorder.Text(), "root/camera/loading:on_complete\n");
    EXPECT_TRUE(probe.exited);
}

TEST_F(LoadingScreenTest, WithNothingLeftToLoadTheThreadIdlesUntilTheLogosHaveGone)
{
    // A slow loader: it ends while the first logo shows, since no frame
    // moves the logo on meanwhile.
    probe.stepMilliseconds = 100;
    cTestLoader* loader = Start(true);
    ASSERT_TRUE(WaitForLoader([loader] { return loader->IsFinished(); }));
    ASSERT_NE(Window("verrin_logo"), nullptr);
    ASSERT_TRUE(Window("verrin_logo")->state.visible);
    EXPECT_TRUE(loader->AreMessageBoxesCreated());
    // It passes on, each idle pass sleeping rather than spinning a core:
    // four whole passes take at least four sleeps, however busy the machine.
    const int before = probe.passes.load();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForLoader([&] { return probe.passes.load() >= before + 5; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(4 * cLoadingScreen::kIdleMilliseconds));
    EXPECT_FALSE(probe.exited);
    ASSERT_TRUE(UntilLoader([this] { return Gone(); }));
    EXPECT_TRUE(probe.exited);
}

TEST_F(LoadingScreenTest, ALogoWithoutAScenePassesByItself)
{
    fs::remove(fs::path(data) / "scenes" / "logos.resource");
    cTestLoader* loader = Start(true);
    ASSERT_TRUE(UntilLoader([this] { return Gone(); }));
    EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"verrin_logo", "quendals_logo", "loading"}));
    (void)loader;
}

TEST_F(LoadingScreenTest, ClosingWhileLoadingQuitsWithoutAQuestion)
{
    probe.allowedSteps = 1;
    Start(false);
    ASSERT_TRUE(UntilLoader([this] { return probe.stepsDone.load() == 1; }));
    Frame();
    ASSERT_TRUE(harness.app->closeHandler);
    harness.events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
    Frame();
    EXPECT_TRUE(harness.app->IsQuitSet());
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(probe.exited);
    EXPECT_EQ(Window("loading"), nullptr);
    Frames(2);
    EXPECT_TRUE(yesNoMessageBox == nullptr || !yesNoMessageBox->IsShown());
    // A second request finds no screen left and still quits.
    harness.events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
    Frame();
    EXPECT_TRUE(harness.app->IsQuitSet());
}

TEST_F(LoadingScreenTest, AfterLoadingTheQuitAtOnceHandlerIsGone)
{
    probe.allowedSteps = 0;
    Start(false);
    Frames(2);
    ASSERT_TRUE(harness.app->closeHandler);
    probe.allowedSteps = 1000;
    ASSERT_TRUE(UntilLoader([this] { return probe.doneCalls.load() == 1; }));
    EXPECT_FALSE(harness.app->closeHandler);
}

class LoadingMusicTest : public LoadingScreenTest
{
protected:
    TestSound music{"test_menu_music"};
};

TEST_F(LoadingMusicTest, MusicStillFadingInIsNotStartedAgainByTheLoadingScreen)
{
    // The logos' scenes are missing, so they pass in a few frames and the
    // loading screen shows its music while the loader's start of it still
    // fades in.
    fs::remove(fs::path(data) / "scenes" / "logos.resource");
    Mount();
    // Started before the game, as the main starts it: its decoders read the music.
    cSoundManager::Instance();
    probe.allowedSteps = 0;
    auto* loader = new cTestLoader(true, 4, probe);
    loader->SetMusic("test_menu_music");
    ASSERT_TRUE(loader->music);
    cSoundManager::Instance()->PlayMusic(loader->music);
    ASSERT_EQ(cSoundManager::Instance()->GetMusicChannels().size(), 1u);
    cSoundChannel* channel = cSoundManager::Instance()->GetMusicChannels()[0];
    loader->Resume();
    ASSERT_TRUE(Until([loader] { return loader->GetState() != cWindow::kHidden; }, 1.0f));
    ASSERT_EQ(channel->GetState(), cSoundChannel::kFadingIn);
    ASSERT_EQ(cSoundManager::Instance()->GetMusicChannels().size(), 1u);
    EXPECT_EQ(cSoundManager::Instance()->GetMusicChannels()[0], channel);
    probe.allowedSteps = 1000;
}

} // namespace
