/*
 * Plays sounds through the player, which pairs each started sound with a manager channel and holds
 * both until RemoveFinished finds the channel ended. Time moves through the fixture's Pass, and a
 * full frame is Pass, then Update, then RemoveFinished. Stopping or ending a sound therefore shows
 * in the manager's channels first and in the player's instances only at the next RemoveFinished.
 * The tests follow this through reference counts, instance counts and played bytes.
 */
#include "tests/dsound/sound_manager_fixture.h"

#include "engine/source/dsound/sound_player.h"

namespace soundtest
{
namespace
{

class SoundPlayerTest : public SoundManagerTest
{
protected:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        player = cSoundPlayer::Instance();
    }

    void TearDown() override
    {
        // The player goes first: its instances hold channels that belong to the manager.
        delete player;
        SoundManagerTest::TearDown();
    }

    // One frame of the game: the sound thread's pass, then the main thread's
    // checks in the game object's order.
    void Frame(double seconds = 0.2)
    {
        Pass(seconds);
        manager->Update(float(seconds));
        player->RemoveFinished();
    }

    cSoundPlayer* player = nullptr;
};

TEST_F(SoundPlayerTest, AOneShotIsHeldUntilTheFrameAfterItEnds)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.1));
    player->Play(sound, false, false);
    EXPECT_TRUE(player->IsPlaying(sound));
    EXPECT_EQ(sound->GetReferenceCount(), 3); // the test, the instance, the channel
    Pass();
    manager->Update(0.2f);
    EXPECT_TRUE(player->IsPlaying(sound)); // ended, but still held
    player->RemoveFinished();
    EXPECT_FALSE(player->IsPlaying(sound));
    EXPECT_EQ(player->InstanceCount(), 0u);
    EXPECT_TRUE(manager->GetSoundChannels().empty());
    EXPECT_EQ(sound->GetReferenceCount(), 1);
}

TEST_F(SoundPlayerTest, StopIsSeenAtTheNextRemoveFinished)
{
    cStreamSound* loop = Sound(SineWav(44100, 2, 0.5));
    cStreamSound* other = Sound(SineWav(44100, 2, 0.5, 300.0));
    player->Play(loop, true, false);
    player->Play(loop, true, true);
    player->Play(other, true, false);
    Frame();
    EXPECT_EQ(player->InstanceCount(), 3u);
    player->Stop(loop);
    EXPECT_TRUE(player->IsPlaying(loop));
    // Stop ends both instances of this sound at once, taking the channels from three to one, while
    // the player still counts three instances.
    EXPECT_EQ(manager->GetSoundChannels().size(), 1u);
    Frame();
    EXPECT_FALSE(player->IsPlaying(loop));
    EXPECT_TRUE(player->IsPlaying(other));
    EXPECT_EQ(player->InstanceCount(), 1u);
    EXPECT_FALSE(player->IsPlaying(nullptr));
    player->Play(nullptr, false, false);
    EXPECT_EQ(player->InstanceCount(), 1u);
}

TEST_F(SoundPlayerTest, PausedSoundsSurviveInactivity)
{
    cStreamSound* sound = Sound(SineWav(44100, 2, 0.5));
    player->Play(sound, true, false);
    Frame();
    manager->OnActivate(0);
    Frame(); // the player runs while the application is inactive too
    Frame();
    // Paused channels report that they are not playing, and RemoveFinished must not take that for
    // an end.
    EXPECT_TRUE(player->IsPlaying(sound));
    manager->OnActivate(1);
    Frame();
    ASSERT_EQ(manager->GetSoundChannels().size(), 1u);
    EXPECT_TRUE(manager->GetSoundChannels()[0]->IsPlaying());
}

TEST_F(SoundPlayerTest, InstancesOfOneOggPlayFromTheirOwnPlace)
{
    cStreamSound* sound = Sound(MakeOgg(44100, 2, 2.0, 440.0, 9000.0), false);
    player->Play(sound, false, false);
    Frame(0.25);
    Frame(0.25);
    player->Play(sound, false, false);
    ASSERT_EQ(manager->GetSoundChannels().size(), 2u);
    cSoundChannel* first = manager->GetSoundChannels()[0];
    cSoundChannel* second = manager->GetSoundChannels()[1];
    for (int i = 0; i < 5; ++i)
    {
        Frame();
    }
    // The second started 0.5 s later, which is 88200 bytes at 176400 a second. This is compared
    // while both still run, since a finished one stops counting.
    EXPECT_EQ(first->GetPlayed() - second->GetPlayed(), 88200u);
    // The first is at 1.5 s and the second at 1.0 s. Three frames take them to 2.1 s and 1.6 s,
    // and three more bring the second to 2.2 s, past its end.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
    }
    // The first has played its 2 s, the second is half a second behind.
    EXPECT_EQ(player->InstanceCount(), 1u);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(player->InstanceCount(), 0u);
}

} // namespace
} // namespace soundtest
