// The graphic node's default slots and the colour packing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/packed_color.h"

namespace
{

// A node that overrides nothing but the owner.
class PlainNode : public cDefaultGraphicNode
{
public:
    using cDefaultGraphicNode::cDefaultGraphicNode;
};

TEST(GraphicNode, DefaultSlotsAnswerNothing)
{
    // A made-up address. The node may store and return it, but any slot that read through it would
    // crash the test.
    auto* owner = reinterpret_cast<cGameObject*>(0x1000);
    PlainNode node(owner);
    // Calls go through the base class, as engine code would make them, so the defaults are reached
    // by virtual dispatch.
    cGraphicNode& slots = node;
    EXPECT_EQ(slots.GetOwner(), owner);
    EXPECT_EQ(slots.GetLength(), 0.0f);
    EXPECT_EQ(slots.GetTime(), 0.0f);
    slots.Play("walk");
    slots.SetMode("walk", 1);
    slots.SetTime(2.0f);
    slots.SetPosition(0.5f);
    slots.Resume();
    slots.Pause();
    EXPECT_FALSE(slots.IsPlaying());
    EXPECT_FALSE(slots.IsPlayingNamed("walk"));
    EXPECT_FALSE(slots.IsCurrent("walk"));
    EXPECT_EQ(slots.GetCurrentName(), "") << "nothing the default Play could have set";
    EXPECT_FALSE(slots.GetLoop());
    Vector3 point(1, 2, 3);
    const NodeRay ray{Vector3(0, 0, -1), Vector3(0, 0, 1)};
    EXPECT_FALSE(slots.Pick(ray, point));
    // A miss must leave the caller's point as it was.
    EXPECT_EQ(point, Vector3(1, 2, 3));
    EXPECT_FALSE(slots.HitTest(ray));
    EXPECT_EQ(slots.GetMesh(), nullptr);
    EXPECT_EQ(slots.GetMeshSecond(), nullptr);
    EXPECT_EQ(slots.GetParticleSystem(), nullptr);
    EXPECT_EQ(slots.GetTextLayout(), nullptr);
    EXPECT_EQ(slots.GetEmitterSystem(), nullptr);
    EXPECT_EQ(slots.GetLocalTransform(), Matrix4());
    // The address is compared, not the contents: nodes without bounds of their own hand out the
    // same static object, so nobody may write to it.
    EXPECT_EQ(&slots.GetLocalBounds(), &cGraphicNode::DefaultBox) << "one shared empty box";
    PlainNode other(owner);
    EXPECT_EQ(&other.GetLocalTransform(), &slots.GetLocalTransform()) << "one shared identity";
    // Nothing is checked from here on; the calls only have to return without touching the owner.
    slots.Draw();
    slots.Update(0.1f);
    slots.UpdateOwnerBounds();
    slots.SetModel("tree");
    slots.SetAnimationSpeed("walk", 2.0f);
    slots.SetTextureOffset(0.5f, 0.5f);
    slots.CompleteLoading();
}

// Arguments come as alpha, red, green, blue and are packed in that order from the highest byte
// down.
TEST(GraphicNode, PackColorTruncatesAndClampsEachChannel)
{
    struct Case
    {
        float a, r, g, b;
        uint32_t packed;
    };
    // NaN compares false with everything, so a careless clamp lets it through to an integer
    // conversion that C++ leaves undefined. The expected result is 0 for that channel.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
        {0.0f, 0.0f, 0.0f, 0.0f, 0x00000000u},
        {1.0f, 0.5f, 0.25f, 0.0f, 0xFF7F3F00u}, // truncated: 127.5 -> 127, 63.75 -> 63
        {0.5f, 0.0f, 0.0f, 1.0f, 0x7F0000FFu},
        {2.0f, 0.0f, 0.0f, 0.0f, 0xFF000000u},  // above 1 stays in its byte
        {1.0f, 0.0f, 0.0f, 1.5f, 0xFF0000FFu},  // blue does not carry into green
        {1.0f, -0.5f, 0.0f, 0.0f, 0xFF000000u}, // below 0 is 0, not a borrow
        {nan, 1.0f, nan, 0.0f, 0x00FF0000u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PackColor(c.a, c.r, c.g, c.b), c.packed) << c.a << " " << c.r << " " << c.g << " " << c.b;
    }
}

} // namespace
