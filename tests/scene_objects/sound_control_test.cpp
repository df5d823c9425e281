// The sound-control object: its keys read from "soundN", and each key played
// once per pass of its motion, seen through the real sound player on the
// manual audio device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/audio/device.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/motion/motion_data.h"
#include "engine/source/scene_objects/sound_control_object.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/dsound/sound_manager_fixture.h"
#include "tests/scene_objects/object_types_fixture.h"
#include "tests/support/manual_sound_options.h"

namespace
{

// A motion of frames every 0.1 s from 0 to 2 s, and a scene of one sound
// control on it.
const char kSoundScene[] =
    "<scenes><resource name=\"sound_test\" type=\"scene_resource\">"
    "<sound_control name=\"steps\" motion=\"ticks\" sound1=\"0.5,step\" sound2=\"1.0, splash, loop\">"
    "<add_motion name=\"walk\" first=\"0\" last=\"2\" length=\"2\" loop=\"0\" />"
    "</sound_control></resource></scenes>";

class SoundControlTest : public ObjectTypesTest
{
protected:
    void SetUp() override
    {
        ObjectTypesTest::SetUp();
        cSoundManager::SetOptions(ManualSoundOptions(
            device, [] { return 100.0; }, [] { return true; }));
        manager = cSoundManager::Instance();
        player = cSoundPlayer::Instance();

        const std::vector<uint8_t> wav = soundtest::SineWav(22050, 1, 0.05);
        WriteDataFile("sounds/step.wav", wav);
        WriteDataFile("sounds/splash.wav", wav);
        MotionData ticks;
        for (int i = 0; i <= 20; ++i)
        {
            ticks.times.push_back(static_cast<float>(i) / 10.0f);
            ticks.translations.push_back({0.0f, static_cast<float>(i), 0.0f, 0.0f});
        }
        cMemoryStream stream;
        WriteMotionData(stream, ticks);
        const uint8_t* bytes = stream.GetData();
        WriteDataFile("motions/ticks.motion", std::vector<uint8_t>(bytes, bytes + stream.GetSize()));
        const std::string scene = kSoundScene;
        WriteDataFile("scenes/sound_test.resource", std::vector<uint8_t>(scene.begin(), scene.end()));
        Mount();
    }

    void TearDown() override
    {
        // The player holds the sounds the group's removal deletes.
        delete player;
        ObjectTypesTest::TearDown();
        delete manager;
    }

    audio::ManualAudioDevice device;
    cSoundManager* manager = nullptr;
    cSoundPlayer* player = nullptr;
};

TEST_F(SoundControlTest, KeyTextsGiveTimesNamesAndLoopFlags)
{
    struct Case
    {
        const char* text;
        float time;
        const char* sound; // "" for an empty handle
        bool loop;
    };
    const Case cases[] = {
        {"0.5,step", 0.5f, "step", false},
        {"1.0, splash, loop", 1.0f, "splash", true},
        {"2,step,looping", 2.0f, "step", false},
        // Blanks before the second comma stay part of the name.
        {"2,step ,loop", 2.0f, "", true},
        {"silent", 0.0f, "", false},
        {"0.25,nothing_by_this_name", 0.25f, "", false},
        {" 3 ,splash,", 3.0f, "splash", false},
    };
    for (const Case& c : cases)
    {
        const SoundKey key = ParseSoundKey(c.text);
        EXPECT_FLOAT_EQ(key.time, c.time) << c.text;
        EXPECT_EQ(key.loop, c.loop) << c.text;
        EXPECT_EQ(key.sound ? key.sound->GetName() : std::string(), c.sound) << c.text;
    }
}

TEST_F(SoundControlTest, EachKeyPlaysOnceAsTheMotionPassesIt)
{
    cGameObject* top = Build("sound_test");
    ASSERT_NE(top, nullptr);
    auto* control = dynamic_cast<cSoundControlObject*>(top->childList->FindChild("steps"));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->keys.size(), 2u);
    EXPECT_TRUE(control->keys[1].loop);
    SoundResourceHandle step;
    step.Set("step");
    SoundResourceHandle splash;
    splash.Set("splash");
    ASSERT_TRUE(step);
    ASSERT_TRUE(splash);

    // Per pass of the motion: the key times at which a sound started. The
    // first start of each sound shows which one it was.
    std::vector<std::string> order;
    auto pass = [&]()
    {
        std::vector<float> started;
        top->motionAnimator->Play("walk");
        for (int frame = 0; frame < 50; ++frame)
        {
            const bool stepHeld = player->IsPlaying(step);
            const bool splashHeld = player->IsPlaying(splash);
            const size_t before = player->InstanceCount();
            harness.Frame(0.05f);
            if (player->InstanceCount() == before)
            {
                continue;
            }
            EXPECT_EQ(player->InstanceCount(), before + 1) << "one key at a time";
            started.push_back(control->GetCurrentKeyTime());
            if (!stepHeld && player->IsPlaying(step))
            {
                order.push_back("step");
            }
            if (!splashHeld && player->IsPlaying(splash))
            {
                order.push_back("splash");
            }
        }
        return started;
    };
    harness.Frame(0.05f); // the first update only clears the skip flag
    const std::vector<float> first = pass();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first[0], 0.5f);
    EXPECT_FLOAT_EQ(first[1], 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"step", "splash"}));
    EXPECT_FALSE(control->motionAnimator->IsAnyPlaying());
    EXPECT_FLOAT_EQ(control->previousTime, 1.9f) << "the last frame before the end";

    // Played again from 0, each key plays once more.
    EXPECT_EQ(pass(), first);
    EXPECT_EQ(player->InstanceCount(), 4u);
}

TEST_F(SoundControlTest, NothingPlaysWhileTheMotionIsStopped)
{
    cGameObject* top = Build("sound_test");
    ASSERT_NE(top, nullptr);
    auto* control = dynamic_cast<cSoundControlObject*>(top->childList->FindChild("steps"));
    ASSERT_NE(control, nullptr);
    harness.Frames(60, 0.05f);
    EXPECT_EQ(player->InstanceCount(), 0u);
    EXPECT_EQ(control->GetCurrentKeyTime(), 0.0f);
    EXPECT_EQ(control->previousTime, 0.0f);
}

} // namespace
