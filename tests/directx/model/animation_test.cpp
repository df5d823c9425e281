/*
 * Runs the sprite, morph and skeleton clip players over small models built in memory and checks
 * the state they report. A test builds or edits its model first, constructs a player from it,
 * starts a clip by name and then moves time with Update or Seek. Frames, keys, blends and track
 * weights are read back directly, while morph and skin results are written into a byte buffer and
 * compared per vertex. Update returns change flags, and 0 once nothing is playing.
 */
#include "engine/source/directx/model/animation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tools/model_writer/model_file_writer.h"

namespace
{

// The sheet has 4 columns and 2 rows, so frames 0 to 7 exist. The clip lasts 1 s, which makes a
// time in seconds equal to the fraction played.
ModelFileData SpriteModel(float start, float end, uint8_t flags)
{
    ModelFileData model = MakeSpriteModel("t", 4, 2);
    model.spriteClips["clip"] = ModelClip{start, end, 1.0f, flags};
    return model;
}

// Expects the position in the first bytes of a vertex. The copy avoids reading floats through a
// byte pointer, and index must be below the vertex count since nothing checks it.
Vector3 PositionOf(const std::vector<uint8_t>& vertices, uint32_t stride, uint32_t index)
{
    Vector3 p;
    std::memcpy(&p, vertices.data() + static_cast<size_t>(index) * stride, sizeof(p));
    return p;
}

void ExpectNear(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(SpriteClipPlayer, FrameAtATimeAndItsTextureOffset)
{
    const ModelFileData model = SpriteModel(0.0f, 7.0f, 0);
    cSpriteClipPlayer player(model);
    player.Play("clip");
    EXPECT_TRUE(player.IsPlaying());
    player.Seek(0.5f); // 3.5 + 0.5 truncated
    EXPECT_EQ(player.GetFrame(), 4);
    // Frame 4 is column 0 of row 1, hence 0/4 across and 1/2 down.
    EXPECT_FLOAT_EQ(player.GetOffsetU(), 0.0f);
    EXPECT_FLOAT_EQ(player.GetOffsetV(), 0.5f);
    player.Seek(0.7f); // 4.9 + 0.5: frame 5 = column 1 of row 1
    EXPECT_EQ(player.GetFrame(), 5);
    EXPECT_FLOAT_EQ(player.GetOffsetU(), 0.25f);
    EXPECT_FLOAT_EQ(player.GetOffsetV(), 0.5f);

    // Unknown names change nothing.
    player.Play("nothing");
    EXPECT_EQ(player.GetClipName(), "clip");
    EXPECT_EQ(player.GetFrame(), 5);
}

TEST(SpriteClipPlayer, EndOfClipLoopsOrStopsAndUpdateClampsToTheSheet)
{
    {
        const ModelFileData model = SpriteModel(0.0f, 7.0f, 0);
        cSpriteClipPlayer player(model);
        player.Play("clip");
        // The step that passes the end still reports a change, because it moves to the last frame
        // and holds the time at 1 s. Only the following update returns 0.
        EXPECT_EQ(player.Update(1.5f), kChangeTexCoords);
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.GetFrame(), 7);
        EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);
        EXPECT_EQ(player.Update(0.1f), 0);
    }
    {
        const ModelFileData model = SpriteModel(0.0f, 7.0f, kClipLoop);
        cSpriteClipPlayer player(model);
        player.Play("clip");
        // 1.25 s wraps to 0.25 s, and 0.25 * 7 gives the 1.75 below.
        player.Update(1.25f);
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_FLOAT_EQ(player.GetTime(), 0.25f);
        EXPECT_EQ(player.GetFrame(), 2); // 1.75 + 0.5
    }
    {
        // A clip past the sheet's eight frames.
        const ModelFileData model = SpriteModel(0.0f, 11.0f, 0);
        cSpriteClipPlayer player(model);
        player.Play("clip");
        player.Seek(1.0f);
        // Seek takes the clip's range as it is, so the frame may lie outside the sheet; Update
        // limits it to 7, the last frame.
        EXPECT_EQ(player.GetFrame(), 11);
        // Back to the start, so that the update runs through the whole clip again.
        player.Seek(0.0f);
        player.Update(2.0f);
        EXPECT_EQ(player.GetFrame(), 7);
    }
    {
        // Overrides by clip name: loop and duration.
        const ModelFileData model = SpriteModel(0.0f, 7.0f, 0);
        cSpriteClipPlayer player(model);
        player.overrides.loops["clip"] = true;
        player.overrides.durations["clip"] = 2.0f;
        // The overrides are in place before the clip starts. With 2 s in total, 1 s is half way:
        // 3.5 + 0.5 gives frame 4.
        player.Play("clip");
        EXPECT_TRUE(player.IsLooped());
        EXPECT_FLOAT_EQ(player.GetDuration(), 2.0f);
        player.Update(1.0f);
        EXPECT_EQ(player.GetFrame(), 4);
    }
}

TEST(MorphClipPlayer, LinearBlendAndStepModeBetweenKeyframes)
{
    const ModelFileData model = MakeMorphModel("t");
    // Keys at 0, 0.5, 1; the top vertices move to z = -0.5 at the middle key.
    const struct
    {
        const char* clip;
        float time;
        float blend;
        int previous;
        int next;
    } cases[] = {
        {"wave", 0.0f, 0.0f, 0, 0}, {"wave", 0.25f, 0.5f, 0, 1}, {"wave", 0.75f, 0.5f, 1, 2},
        {"step", 0.2f, 0.0f, 0, 1}, {"step", 0.3f, 1.0f, 0, 1},  {"step", 0.8f, 1.0f, 1, 2},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.clip) + " at " + std::to_string(test.time));
        // A new player for each case starts at time 0, so the step passed to Update is also the
        // clip time.
        cMorphClipPlayer player(model);
        player.Play(test.clip);
        ASSERT_TRUE(player.HasKeys());
        EXPECT_EQ(player.Update(test.time), kChangePositions);
        EXPECT_FLOAT_EQ(player.GetBlend(), test.blend);
        EXPECT_EQ(player.GetPreviousKey(), test.previous);
        EXPECT_EQ(player.GetNextKey(), test.next);
    }

    cMorphClipPlayer player(model);
    player.Play("wave");
    player.Update(0.25f);
    // Starts as a copy of the model's vertices, so bytes that Write skips keep their old values
    // for the comparison at the end.
    std::vector<uint8_t> vertices = model.vertices;
    player.Write(vertices.data(), model.vertexCount);
    // Half of the way from 0 to -0.5.
    EXPECT_FLOAT_EQ(PositionOf(vertices, model.vertexStride, 0).z, -0.25f); // top
    EXPECT_FLOAT_EQ(PositionOf(vertices, model.vertexStride, 2).z, 0.0f);   // bottom
    // The rest of the vertex (normal, texture coordinates) is left alone.
    EXPECT_EQ(std::memcmp(vertices.data() + 12, model.vertices.data() + 12, 20), 0);
}

TEST(MorphClipPlayer, ClipStartingAfterTheLastKeyHasNoKeys)
{
    ModelFileData model = MakeMorphModel("t");
    // The range 5 to 6 begins after the last key at 1, leaving nothing to blend. Play accepts the
    // name, but neither it nor Resume makes the clip run.
    model.morphClips["late"] = ModelClip{5.0f, 6.0f, 1.0f, 0};
    cMorphClipPlayer player(model);
    player.Play("late");
    EXPECT_FALSE(player.HasKeys());
    player.Stop();
    player.Resume();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Update(0.1f), 0);
}

TEST(SkeletonPlayer, CrossFadeWeightsSumToOneAndTheOldClipLeaves)
{
    const ModelFileData model = MakeSkinnedModel("t", 4, 4);
    cSkeletonPlayer player(model);
    PlayRequest bend;
    bend.name = "bend";
    player.Play(0, bend);
    // Long enough for the fade-in to finish, so the track has left its fading state.
    player.Update(0.5f);
    ASSERT_EQ(player.GetActiveTracks().size(), 1u);
    EXPECT_EQ(player.GetActiveTracks()[0]->GetState(), cAnimTrack::kPlaying);
    // A clip without a duration override plays its key range in 1 s.
    EXPECT_FLOAT_EQ(player.GetLayerLength(0), 1.0f);

    PlayRequest rest;
    rest.name = "rest";
    player.Play(0, rest);
    // The second track exists as soon as Play returns, before any update. The older one stays
    // first in the list.
    ASSERT_EQ(player.GetActiveTracks().size(), 2u);
    for (int step = 0; step < 2; ++step)
    {
        player.Update(0.1f);
        // Must stop the test on failure, as both entries are indexed next.
        ASSERT_EQ(player.GetActiveTracks().size(), 2u) << step;
        const cAnimTrack& fadingOut = *player.GetActiveTracks()[0];
        const cAnimTrack& fadingIn = *player.GetActiveTracks()[1];
        EXPECT_EQ(fadingOut.GetState(), cAnimTrack::kFadingOut);
        EXPECT_GT(fadingOut.GetWeight(), 0.0f);
        EXPECT_LT(fadingIn.GetWeight(), 1.0f);
        // The normalized weights are the ones that share out the pose, so their sum has to hold at
        // every step of the fade.
        EXPECT_NEAR(fadingOut.GetNormalizedWeight() + fadingIn.GetNormalizedWeight(), 1.0f, 1e-6f);
    }
    // Brings the time since the request to 0.35 s. The fade was still running at 0.2 s and is over
    // now, which removes the old track.
    player.Update(0.15f);
    ASSERT_EQ(player.GetActiveTracks().size(), 1u);
    EXPECT_EQ(player.GetActiveTracks()[0]->GetClip().name, "rest");
    EXPECT_TRUE(player.IsLayerPlaying(0));

    // Playing the active clip again, or an unknown one, changes nothing.
    player.Play(0, rest);
    player.Play(0, PlayRequest{1.0f, "unknown", 0.3f, 0.3f, 0});
    EXPECT_EQ(player.GetActiveTracks().size(), 1u);

    player.Stop(0);
    player.Update(0.31f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Update(0.1f), 0);
}

TEST(SkeletonPlayer, SkinsPositionsAndNormalsOnTheCpu)
{
    const ModelFileData model = MakeSkinnedModel("t", 5, 4);
    cSkeletonPlayer player(model);
    player.overrides.durations["bend"] = 2.0f;
    PlayRequest bend;
    bend.name = "bend";
    // Without a fade the clip has its full weight from the first update, so the pose can be
    // compared with exact values.
    bend.fadeIn = 0.0f;
    player.Play(0, bend);

    // At the clip's start the skeleton is in its rest pose.
    ASSERT_EQ(player.Update(0.0f), kChangePositions);
    // Zeros instead of a copy, to show which bytes the skinning writes. The 12 passed below is the
    // normal's offset within a vertex.
    std::vector<uint8_t> skinned(model.vertices.size(), 0);
    player.SkinVertices(model.vertices.data(), skinned.data(), model.vertexCount, model.vertexStride, 12);
    for (uint32_t v = 0; v < model.vertexCount; ++v)
    {
        ExpectNear(PositionOf(skinned, model.vertexStride, v),
                   PositionOf(model.vertices, model.vertexStride, v));
    }

    // Half way through "bend" (key 1): the tip bone turned 45 degrees about
    // Z round (0, 1, 0), so the top ring's centre moves from (0, 2, 0).
    player.Update(1.0f);
    player.SkinVertices(model.vertices.data(), skinned.data(), model.vertexCount, model.vertexStride, 12);
    Vector3 centre;
    const uint32_t segments = 4;
    for (uint32_t s = 0; s < segments; ++s)
    {
        // The last vertices form the top ring. Averaging them cancels the ring's radius and leaves
        // its centre.
        centre +=
            PositionOf(skinned, model.vertexStride, model.vertexCount - segments + s) * (1.0f / segments);
    }
    // The centre lies 1 above the pivot (0, 1, 0). Turned by 45 degrees, that offset becomes
    // (-0.7071, 0.7071, 0), so the centre ends at (-0.7071, 1.7071, 0).
    const float half = std::sqrt(0.5f);
    ExpectNear(centre, Vector3(-half, 1.0f + half, 0.0f));
    // The base ring belongs to the root bone alone and stays.
    ExpectNear(PositionOf(skinned, model.vertexStride, 0), PositionOf(model.vertices, model.vertexStride, 0));
    // Normals of the top ring turned with it: unit length, off the XZ plane.
    Vector3 normal;
    std::memcpy(&normal,
                skinned.data() + static_cast<size_t>(model.vertexCount - segments) * model.vertexStride + 12,
                sizeof(normal));
    EXPECT_NEAR(normal.Length(), 1.0f, 1e-4f);
    EXPECT_GT(std::fabs(normal.y), 0.1f);

    // Texture coordinates are not touched (the output kept its zeros).
    float uv[2];
    // Position and normal take 12 bytes each, so the texture coordinates begin at 24.
    std::memcpy(uv, skinned.data() + 24, sizeof(uv));
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.0f);
}

TEST(SkeletonPlayer, BonesWhoseSkinIndexIsOutOfRangeDriveNoSkin)
{
    // With two skins the valid indices are 0 and 1. These are the first value past them and the
    // largest a uint32_t holds.
    for (uint32_t skinIndex : {2u, 0xFFFFFFFFu})
    {
        ModelFileData model = MakeSkinnedModel("t", 3, 3);
        model.boneTree[0].children[0].skinIndex = skinIndex; // the tip; two skins
        cSkeletonPlayer player(model);
        PlayRequest bend;
        bend.name = "bend";
        bend.fadeIn = 0.0f;
        player.Play(0, bend);
        player.Update(0.5f);
        // The skin matrix stays at its default, the same answer as for an unknown name, yet the
        // bone itself still moves in the hierarchy.
        EXPECT_EQ(player.GetBoneMatrix("tip"), Matrix4()) << skinIndex;
        EXPECT_NE(player.GetBoneWorld("tip"), player.GetBoneWorld("root"));
        EXPECT_EQ(player.GetBoneMatrix("no such skin"), Matrix4());
    }
}

TEST(SkeletonPlayer, WrappedClipBlendsBetweenTheKeysAroundItsKeyTime)
{
    // Keys 0.1 apart, a clip over the first two spans played in 1 s: after
    // the wrap at 1.3 s the key time is 0.06, between keys 0 and 1.
    ModelFileData model = MakeSkinnedModel("t", 3, 3);
    // The 1.3 s wrap to 0.3 of the clip, and 0.3 * 0.2 is key time 0.06. That is 0.6 of the span
    // from 0 to 0.1.
    model.skeletalKeyTimes = {0.0f, 0.1f, 0.2f, 0.3f};
    model.skeletalClips["bend"] = SkeletalClip{"bend", 0.0f, 0.2f};
    cSkeletonPlayer player(model);
    PlayRequest bend;
    bend.name = "bend";
    bend.fadeIn = 0.0f;
    player.Play(0, bend);
    player.Update(0.0f);
    player.Update(1.3f);
    const cAnimTrack& track = *player.GetActiveTracks().at(0);
    EXPECT_EQ(track.GetPreviousKey(), 0);
    EXPECT_EQ(track.GetNextKey(), 1);
    // The tip turns 0.6 of the way from key 0 (0) to key 1 (45 degrees).
    EXPECT_NEAR(player.GetBoneWorld("tip")._11, std::cos(0.6f * 3.14159265f / 4.0f), 1e-4f);
}
