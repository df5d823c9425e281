// The motion player's poses and clip states, as one table of cases.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/motion/motion_player.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Takes the place of the object that a player moves. It keeps the last matrix and colour and
// counts the calls, which lets a test tell a value that was set again unchanged from one that was
// not set at all.
class cRecordingTarget : public cMotionTarget
{
public:
    Matrix4 GetLocalMatrix() const override { return local; }

    void SetLocalMatrix(const Matrix4& matrix) override
    {
        local = matrix;
        ++localSets;
    }

    void SetOwnColor(const std::array<float, 4>& value) override
    {
        color = value;
        ++colorSets;
    }

    // Public so that a test can put a start matrix here directly, without raising localSets.
    Matrix4 local;
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    int localSets = 0;
    int colorSets = 0;
};

enum class Action
{
    kPlay,
    kUpdate,
    kSetTime,
    kStop,
    kResume,
};

// The value is the seconds given to kUpdate or kSetTime, and the clip name is read only by kPlay.
// The defaults let a step such as kStop be written as the action alone.
struct Step
{
    Action action;
    float value = 0.0f;
    const char* clip = "clip";
};

MotionVector V(float x, float y, float z, float w = 0.0f)
{
    return MotionVector{x, y, z, w};
}

// Replaces the translation row of a copy and keeps the other rows, so it can be wrapped around
// Scaled or RotatedZ. An earlier translation is overwritten, not added to.
Matrix4 Translated(Matrix4 m, float x, float y, float z)
{
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// Like RotatedZ, this counts on a new Matrix4 being the identity, since it writes only the three
// diagonal entries.
Matrix4 Scaled(float s)
{
    Matrix4 m;
    m._11 = m._22 = m._33 = s;
    return m;
}

// Rotation about z by the angle, rows as the row-vector convention has them.
Matrix4 RotatedZ(float angle)
{
    // With an angle of pi / 2 the first row becomes (0, 1, 0), so an offset of 10 along the local
    // x axis ends up as 10 along y.
    Matrix4 m;
    m._11 = std::cos(angle);
    m._12 = std::sin(angle);
    m._21 = -std::sin(angle);
    m._22 = std::cos(angle);
    return m;
}

// Keys at 0, 1 and 2 s moving x from 0 to 10 to 20.
MotionData ThreeKeys()
{
    MotionData data;
    data.times = {0.0f, 1.0f, 2.0f};
    data.translations = {V(0, 0, 0), V(10, 0, 0), V(20, 0, 0)};
    return data;
}

// Keys at 0 and 1 s moving x from 0 to 10.
MotionData TwoKeys()
{
    MotionData data;
    data.times = {0.0f, 1.0f};
    data.translations = {V(0, 0, 0), V(10, 0, 0)};
    return data;
}

// One run of the player: a target starting at start gets a player with the data and the clip, the
// steps run in order, and then the target and the player are compared with the fields after steps.
// Cases() fills the fields by position, so their order matters; the last three have defaults and
// are set by name where needed.
struct Case
{
    const char* name;
    MotionData data;
    Matrix4 start;
    MotionClipDesc clip;
    std::vector<Step> steps;
    Matrix4 local;
    // Measured on the clip's own clock from 0 to its length, not on the time line of the keys.
    float time;
    bool playing;
    // When set, the colour expected; otherwise the colour is never set.
    bool colorSet = false;
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    // -1: not checked.
    int localSets = -1;
};

// Builds the table anew on each call. The clip descriptions give the window's start and end on the
// key time line, then the length in seconds that the window takes to play, and last whether it
// loops.
std::vector<Case> Cases()
{
    constexpr float kPi = 3.14159265f;
    std::vector<Case> cases;
    {
        // The window from 1 to 2 s is played in 0.5 s, so an update of 0.25 s is half way, at key
        // time 1.5, and x is 15. The last quaternion turns by 90 degrees, as s is both the sine
        // and the cosine of half that angle, so the blend from no rotation gives pi / 4.
        MotionData data = ThreeKeys();
        const float s = std::sin(kPi / 4.0f);
        data.rotations = {Quaternion(), Quaternion(), Quaternion(0.0f, 0.0f, s, s)};
        cases.push_back({"half pose inside a window",
                         data,
                         Matrix4(),
                         MotionClipDesc{"clip", 1.0f, 2.0f, 0.5f, "", false},
                         {{Action::kPlay}, {Action::kUpdate, 0.25f}},
                         Translated(RotatedZ(kPi / 4.0f), 15, 0, 0),
                         0.25f,
                         true});
    }
    // 2.5 s into a loop of 1 s is two whole rounds and 0.5 s, so x is 5. The remainder must be
    // kept; starting again from 0 would lose time on every wrap.
    cases.push_back({"a loop continues past its length",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", true},
                     {{Action::kPlay}, {Action::kUpdate, 2.5f}},
                     Translated(Matrix4(), 5, 0, 0),
                     0.5f,
                     true});
    // The step of 1.7 s overshoots the length of 1 s. The time is held at 1, the last pose is
    // shown with x at 10, and the clip is no longer playing.
    cases.push_back({"a clip that does not loop stops at its last key",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay}, {Action::kUpdate, 1.7f}},
                     Translated(Matrix4(), 10, 0, 0),
                     1.0f,
                     false});
    // The second play leaves the time at 0.25, so code may ask for a loop repeatedly without
    // making it jump back.
    cases.push_back({"playing a playing loop does not restart it",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", true},
                     {{Action::kPlay}, {Action::kUpdate, 0.25f}, {Action::kPlay}},
                     Translated(Matrix4(), 2.5f, 0, 0),
                     0.25f,
                     true});
    // The same steps as in the case before, but without the loop flag the second play goes back to
    // time 0 and x is 0 again.
    cases.push_back({"playing a clip that does not loop restarts it",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay}, {Action::kUpdate, 0.25f}, {Action::kPlay}},
                     Matrix4(),
                     0.0f,
                     true});
    {
        MotionData data;
        data.times = {0.0f, 1.0f};
        // Only the fourth component differs between the two keys, so half way the colour is (1,
        // 0.5, 0, 0.5).
        data.colors = {MotionVector{1, 0.5f, 0, 0}, MotionVector{1, 0.5f, 0, 1}};
        const Matrix4 start = Translated(Scaled(2.0f), 3, 4, 5);
        Case fade{"colour keys alone leave the matrix",
                  data,
                  start,
                  MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                  {{Action::kPlay}, {Action::kUpdate, 0.5f}},
                  start,
                  0.5f,
                  true};
        fade.colorSet = true;
        fade.color = {1.0f, 0.5f, 0.0f, 0.5f};
        // The start matrix as a result would not prove enough, since writing it back gives the
        // same values; the count shows that the player did not set the matrix at all.
        fade.localSets = 0;
        cases.push_back(fade);
    }
    {
        MotionData data;
        data.times = {0.0f, 1.0f};
        // Scale keys are offsets: 2 + 0 stays 2. Used as factors, these keys would shrink the
        // object to nothing. The translation of 7 must stay too, as there is no translation track.
        data.scales = {V(0, 0, 0), V(0, 0, 0)};
        const Matrix4 start = Translated(Scaled(2.0f), 7, 0, 0);
        cases.push_back({"zero scale keys keep the rest scale",
                         data,
                         start,
                         MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                         {{Action::kPlay}, {Action::kUpdate, 0.5f}},
                         start,
                         0.5f,
                         true});
    }
    {
        MotionData data;
        data.times = {0.0f, 1.0f};
        data.scales = {V(-1, 0, 0), V(0, 0, 0)};
        Matrix4 half = Scaled(2.0f);
        // Half way between -1 and 0 the x key is -0.5, and added to the rest scale of 2 it gives
        // 1.5. The y and z offsets are 0 and leave 2.
        half._11 = 1.5f;
        cases.push_back({"scale keys are added to the rest scale",
                         data,
                         Scaled(2.0f),
                         MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                         {{Action::kPlay}, {Action::kUpdate, 0.5f}},
                         half,
                         0.5f,
                         true});
    }
    // The rest pose is turned by 90 degrees, so the key's offset (10, 0, 0) points along y and is
    // added to the rest position: (100, 10, 0). The update reaches the length of 1 s exactly,
    // which already counts as the end, so the clip stops.
    cases.push_back({"translation keys are an offset in the rest frame",
                     TwoKeys(),
                     Translated(RotatedZ(kPi / 2.0f), 100, 0, 0),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay}, {Action::kUpdate, 1.0f}},
                     Translated(RotatedZ(kPi / 2.0f), 100, 10, 0),
                     1.0f,
                     false});
    // Setting the time must write the pose at once, without an update, and must not start the clip
    // again.
    cases.push_back({"setting the time of a stopped clip shows its pose",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay}, {Action::kStop}, {Action::kSetTime, 0.5f}},
                     Translated(Matrix4(), 5, 0, 0),
                     0.5f,
                     false});
    // Three updates of 0.25 s are made, but the one between stop and resume does not count, which
    // leaves 0.5 s and x at 5.
    cases.push_back({"resume plays on from the stop",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay},
                      {Action::kUpdate, 0.25f},
                      {Action::kStop},
                      {Action::kUpdate, 0.25f},
                      {Action::kResume},
                      {Action::kUpdate, 0.25f}},
                     Translated(Matrix4(), 5, 0, 0),
                     0.5f,
                     true});
    // With a length of 0 there is no fraction to work out by dividing by the length. The pose is
    // that of the window's last key, at 1 s with x at 10, not the motion's last key at 20, and the
    // loop flag does not keep the clip playing.
    cases.push_back({"a clip of length 0 shows its window's last key and stops",
                     ThreeKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 0.0f, "", true},
                     {{Action::kPlay}, {Action::kUpdate, 0.5f}},
                     Translated(Matrix4(), 10, 0, 0),
                     0.0f,
                     false});
    {
        Case unknown{"an unknown clip does nothing",
                     TwoKeys(),
                     Matrix4(),
                     MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false},
                     {{Action::kPlay, 0.0f, "other"}, {Action::kUpdate, 0.5f}},
                     Matrix4(),
                     0.0f,
                     false};
        // The target already holds the expected matrix, so only the count can show that nothing
        // was written.
        unknown.localSets = 0;
        cases.push_back(unknown);
    }
    {
        // Tracks shorter than the timeline: the rotation stops at key 1.
        MotionData data = ThreeKeys();
        // At 1.5 s the pose lies between keys 1 and 2, and there is no rotation for key 2. The
        // translation still blends to 15 while the rotation of the rest pose stays.
        data.rotations = {Quaternion(), Quaternion()};
        cases.push_back({"a track that ends leaves its component alone",
                         data,
                         Matrix4(),
                         MotionClipDesc{"clip", 0.0f, 2.0f, 2.0f, "", false},
                         {{Action::kPlay}, {Action::kUpdate, 1.5f}},
                         Translated(Matrix4(), 15, 0, 0),
                         1.5f,
                         true});
    }
    return cases;
}

// A NaN in the actual matrix fails too, because no comparison with NaN holds.
void ExpectNear(const Matrix4& actual, const Matrix4& expected)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_NEAR(actual(row, column), expected(row, column), 1e-4f)
                << "row " << row << " column " << column;
        }
    }
}

// Owns the one motion resource that a test uses, under a fixed name. Assigning a new one destroys
// the old, so a test that calls Motion again has to unregister the resource first, as the loop
// over the cases does.
class MotionPlayerTest : public ::testing::Test
{
protected:
    // A registered motion resource holding the data.
    MotionResourceHandle Motion(const MotionData& data)
    {
        // The data takes the way of a real file: it is written to a stream and the resource gets a
        // source that reads it back.
        cMemoryStream bytes;
        WriteMotionData(bytes, data);
        resource = std::make_unique<cMotionResource>("test_motion",
                                                     ResourceSource(new cMemoryStream(bytes), std::string()));
        // Registering comes first because the handle below is set by name only.
        resource->Register();
        MotionResourceHandle handle;
        handle.Set("test_motion");
        return handle;
    }

    // Also runs after a failed assertion, so the name does not stay registered into the next test.
    // The pointer is null when the test has already released the resource.
    void TearDown() override
    {
        if (resource)
        {
            resource->Unregister();
        }
    }

    std::unique_ptr<cMotionResource> resource;
};

TEST_F(MotionPlayerTest, PosesAndStatesFollowTheClip)
{
    for (const Case& entry : Cases())
    {
        SCOPED_TRACE(entry.name);
        cRecordingTarget target;
        // Has to happen before the player is built, because the expected poses are relative to the
        // matrix the target has at that moment.
        target.local = entry.start;
        {
            // The inner scope ends the player before the resource it was given is unregistered and
            // destroyed below.
            cMotionPlayer player(&target, Motion(entry.data));
            player.AddClips({entry.clip});
            for (const Step& step : entry.steps)
            {
                switch (step.action)
                {
                case Action::kPlay:
                    player.Play(step.clip);
                    break;
                case Action::kUpdate:
                    player.Update(step.value);
                    break;
                case Action::kSetTime:
                    player.SetTime(step.value);
                    break;
                case Action::kStop:
                    player.Stop();
                    break;
                case Action::kResume:
                    player.Resume();
                    break;
                }
            }
            ExpectNear(target.local, entry.local);
            EXPECT_NEAR(player.GetTime(), entry.time, 1e-5f);
            EXPECT_EQ(player.IsPlaying(), entry.playing);
            if (entry.colorSet)
            {
                for (int channel = 0; channel < 4; ++channel)
                {
                    EXPECT_NEAR(target.color[channel], entry.color[channel], 1e-5f) << "channel " << channel;
                }
            }
            else
            {
                // A case without colour keys must not touch the colour at all; setting it to white
                // would be a fault that comparing values misses.
                EXPECT_EQ(target.colorSets, 0);
            }
            if (entry.localSets >= 0)
            {
                EXPECT_EQ(target.localSets, entry.localSets);
            }
        }
        // Frees the fixed name for the next case and leaves a null pointer, so that TearDown does
        // not unregister twice.
        resource->Unregister();
        resource.reset();
    }
}

TEST_F(MotionPlayerTest, ClipsByNameAndPlayersWithoutMotion)
{
    cRecordingTarget target;
    cMotionPlayer player(&target, Motion(TwoKeys()));
    player.AddClips({MotionClipDesc{"appear", 0.0f, 1.0f, 0.5f, "", false},
                     MotionClipDesc{"working", 0.0f, 1.0f, 2.0f, "", true}});
    EXPECT_FLOAT_EQ(player.GetLength("working"), 2.0f);
    EXPECT_FLOAT_EQ(player.GetLength("missing"), 0.0f);
    player.SetLength("appear", 3.0f);
    // Setting the length of an unknown clip neither fails nor creates the clip: its length still
    // reads as 0 below.
    player.SetLength("missing", 3.0f);
    EXPECT_FLOAT_EQ(player.GetLength("appear"), 3.0f);
    EXPECT_FLOAT_EQ(player.GetLength("missing"), 0.0f);
    // A later description of the same name overwrites the clip.
    player.AddClips({MotionClipDesc{"appear", 0.0f, 1.0f, 0.25f, "", false}});
    EXPECT_FLOAT_EQ(player.GetLength("appear"), 0.25f);
    // Clips are known here but none has been played, so there is nothing to resume.
    player.Resume();
    EXPECT_FALSE(player.IsPlaying());
    player.Play("appear");
    EXPECT_EQ(player.GetCurrentName(), "appear");
    EXPECT_TRUE(player.IsPlaying());

    // Without a motion resource nothing plays.
    cRecordingTarget still;
    cMotionPlayer empty(&still, MotionResourceHandle());
    empty.AddClips({MotionClipDesc{"appear", 0.0f, 1.0f, 0.5f, "", false}});
    // The clip is known, yet without key data Play does not even make it the current one: the name
    // stays empty and the target's matrix is not written.
    empty.Play("appear");
    empty.Update(0.25f);
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(empty.GetCurrentName(), "");
    EXPECT_EQ(still.localSets, 0);
}

TEST_F(MotionPlayerTest, RestPoseCanBeTakenAgain)
{
    cRecordingTarget target;
    cMotionPlayer player(&target, Motion(TwoKeys()));
    player.AddClips({MotionClipDesc{"clip", 0.0f, 1.0f, 1.0f, "", false}});
    // The object was moved by code after the motion was attached.
    player.SetRestPose(Translated(Matrix4(), 0, 50, 0));
    player.Play("clip");
    player.Update(1.0f);
    ExpectNear(target.local, Translated(Matrix4(), 10, 50, 0));
    // A degenerate matrix: no rotation, zero scale.
    player.SetRestPose(Scaled(0.0f));
    // The clip ended with the update above and is still the current one, so its time can be set
    // without another Play.
    player.SetTime(0.5f);
    ExpectNear(target.local, Translated(Scaled(0.0f), 5, 0, 0));
}

} // namespace

namespace
{

// A clip whose ends lie between keys: setting the time shows the pose that
// playing to the same time shows, at every time of the clip.
TEST_F(MotionPlayerTest, SettingTheTimeShowsThePoseOfPlayingThere)
{
    MotionData data;
    data.times = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    // Uneven steps, so a pose outside its key pair shows.
    data.translations = {V(0, 0, 0), V(10, 0, 0), V(20, 0, 0), V(50, 0, 0), V(90, 0, 0)};
    // The window's ends lie between keys, so the clip uses the keys inside it, 1 to 3, and
    // stretches those over its length of 1 s.
    const MotionClipDesc clip{"clip", 0.5f, 3.9f, 1.0f, "", false};
    // Made once for all rounds, as a second call would destroy the resource that the handle stands
    // for.
    const MotionResourceHandle handle = Motion(data);
    // 0.45, 0.47 and 0.49 come just before key 2, at key times 1.9 to 1.98. Measured on the raw
    // window from 0.5 to 3.9 they would be past 2, for example 0.5 + 3.4 * 0.45 = 2.03, and pick
    // the pair 2 and 3. Extending that pair back to 1.9 gives x = 17 instead of 19, which the
    // uneven steps make visible.
    for (const float at : {0.0f, 0.2f, 0.45f, 0.47f, 0.49f, 0.75f, 1.0f})
    {
        SCOPED_TRACE(at);
        cRecordingTarget played;
        cMotionPlayer player(&played, handle);
        player.AddClips({clip});
        player.Play("clip");
        player.Update(at);

        cRecordingTarget set;
        cMotionPlayer setter(&set, handle);
        setter.AddClips({clip});
        // Play makes the clip the current one at time 0; SetTime then jumps straight to the time
        // that the other player reached by an update.
        setter.Play("clip");
        setter.SetTime(at);

        // The window holds keys 1 to 3: the key time runs from 1 to 3.
        const float keyTime = 1.0f + 2.0f * at;
        const float x = keyTime <= 2.0f ? 10.0f * keyTime : 20.0f + 30.0f * (keyTime - 2.0f);
        ExpectNear(played.local, Translated(Matrix4(), x, 0, 0));
        ExpectNear(set.local, played.local);
    }
}

} // namespace
