// Device resources and the vertex and index buffer wrappers: the list, the
// growth rule, lock bounds, binds and element offsets.
#include <cstring>
#include <vector>

#include "tests/directx/device/renderer_fixture.h"

namespace renderer_test
{
namespace
{

// Drives the device resource list and the two buffer wrappers and checks what they leave behind.
// The list test needs no device: it registers small resources that write each notice into a shared
// log. The buffer tests first create a 1024 x 768 device, then change counts, locks, formats and
// binds, and read the outcome from the wrappers' fields, the device buffer's description or the
// recorded calls. A buffer that grows for n elements gets n + n / 10 + 2 of them in whole numbers,
// which is where the expected capacities come from.
class Member : public cDeviceResource
{
public:
    explicit Member(std::vector<std::string>* eventLog, std::string memberName)
        : log(eventLog), name(std::move(memberName))
    {
    }
    void OnLostDevice() override { log->push_back("lost " + name); }
    void OnResetDevice() override { log->push_back("reset " + name); }

    // Borrowed: the vector must outlive the member, so the test declares it outside the members'
    // block.
    std::vector<std::string>* log;
    std::string name;
};

TEST(DeviceResourceList, JoinsOnceInOrderAndLeavesOnDestruction)
{
    // The list is global, so the exact sizes below hold only if nothing else is registered when
    // the test starts.
    cDeviceResourceList& list = gDeviceBlock.DeviceResourceList;
    std::vector<std::string> log;
    {
        Member a(&log, "a");
        Member b(&log, "b");
        Member never(&log, "never");
        EXPECT_TRUE(list.Add(&a));
        EXPECT_TRUE(list.Add(&b));
        // A second entry for a would notify it twice and break the exact log compared below.
        EXPECT_FALSE(list.Add(&a)) << "already listed";
        EXPECT_EQ(list.Size(), 2u);
        list.NotifyLost();
        list.NotifyReset();
        EXPECT_EQ(log, (std::vector<std::string>{"lost a", "lost b", "reset a", "reset b"}));
        EXPECT_FALSE(list.Remove(&never));
        EXPECT_EQ(list.Size(), 2u) << "a resource that never joined leaves the list alone";
    }
    EXPECT_TRUE(list.IsEmpty()) << "members leave when they die";
}

// One buffer goes through all the steps, so each expectation depends on the count and capacity
// that the steps before it left.
TEST_F(RendererTest, VertexBufferGrowthKeepsATenthPlusTwo)
{
    Created(FullScreen(1024, 768));
    cVertexBuffer vertices(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    // 12 bytes of position plus 8 for one pair of texture coordinates. No device buffer exists
    // until room is asked for.
    EXPECT_EQ(vertices.stride, 20u);
    EXPECT_EQ(vertices.buffer.Get(), nullptr);

    vertices.SetCount(10);
    // 10 + 10 / 10 + 2 = 13.
    EXPECT_EQ(vertices.capacity, 13u);
    ASSERT_TRUE(vertices.buffer);
    EXPECT_EQ(vertices.buffer->GetDesc().size, 13u * 20u);
    EXPECT_EQ(vertices.buffer->GetDesc().pool, gfx::Pool::Managed);
    const gfx::VertexBuffer* first = vertices.buffer.Get();
    vertices.SetCount(13);
    EXPECT_EQ(vertices.buffer.Get(), first) << "13 fits: the buffer stays";
    // One more than fits: 14 + 1 + 2 = 17.
    vertices.SetCount(14);
    EXPECT_EQ(vertices.capacity, 17u);
    ASSERT_TRUE(vertices.buffer);
    EXPECT_EQ(vertices.buffer->GetDesc().size, 17u * 20u) << "made again";
    vertices.SetCount(5);
    EXPECT_EQ(vertices.capacity, 17u) << "shrinking the count keeps the capacity";

    // Locks: first below the count in use, count 0 to the end, clamped otherwise.
    EXPECT_EQ(vertices.Lock(5, 0), nullptr);
    // Vertex 9 lies inside the capacity of 17 but past the count of 5, so the count is what bounds
    // a lock.
    EXPECT_EQ(vertices.Lock(9, 1), nullptr);
    auto* all = static_cast<uint8_t*>(vertices.Lock(0, 0));
    ASSERT_NE(all, nullptr);
    UnlockBuffer(vertices);
    // Only vertices 3 and 4 are left from here, so the 100 is cut down rather than refused. The
    // start lies 3 * 20 = 60 bytes in.
    auto* tail = static_cast<uint8_t*>(vertices.Lock(3, 100));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail - all, 3 * 20);
    UnlockBuffer(vertices);

    // Append past the capacity grows and keeps only the new vertices valid.
    std::vector<float> data(5 * 13, 1.5f);
    // The data holds 13 vertices of five floats, which matches the 20-byte stride.
    vertices.Assign(data.data(), 13);
    EXPECT_EQ(vertices.count, 13u);
    EXPECT_EQ(vertices.capacity, 17u) << "Assign keeps a capacity that suffices";
    // 13 + 5 = 18 no longer fits in 17, so the buffer is made again with 18 + 1 + 2 = 21.
    vertices.Append(data.data(), 5);
    EXPECT_EQ(vertices.count, 18u);
    EXPECT_EQ(vertices.capacity, 21u);
    const auto* appended = static_cast<const float*>(vertices.Lock(13, 5));
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended[0], 1.5f);
    // Five vertices of five floats: index 24 is the last float appended.
    EXPECT_EQ(appended[5 * 5 - 1], 1.5f);
    UnlockBuffer(vertices);

    vertices.SetFormat(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    EXPECT_EQ(vertices.capacity, 21u) << "the same format changes nothing";
    // A 4-byte diffuse colour makes the stride 12 + 4 + 8 = 24. Old vertices would be misread in
    // the new layout, so buffer, count and capacity go together.
    vertices.SetFormat(gfx::kFvfXyz | gfx::kFvfDiffuse | gfx::kFvfTex1, nullptr, 0);
    EXPECT_EQ(vertices.stride, 24u);
    EXPECT_EQ(vertices.capacity, 0u);
    EXPECT_EQ(vertices.count, 0u);
    EXPECT_EQ(vertices.buffer.Get(), nullptr);
}

// Unlike the vertex buffer, which keeps a capacity that suffices, an index buffer is cut to the
// exact number on Assign, even from 13 down to 6.
TEST_F(RendererTest, IndexBufferAssignTakesExactlyTheNumber)
{
    Created(FullScreen(1024, 768));
    cIndexBuffer indices;
    indices.SetCount(10);
    EXPECT_EQ(indices.capacity, 13u);
    const uint16_t six[6] = {0, 1, 2, 2, 3, 0};
    indices.Assign(six, 6);
    EXPECT_EQ(indices.capacity, 6u);
    EXPECT_EQ(indices.count, 6u);
    ASSERT_TRUE(indices.buffer);
    EXPECT_EQ(indices.buffer->GetDesc().size, 12u);
    const auto* read = static_cast<const uint16_t*>(indices.Lock(0, 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, six, sizeof(six)), 0);
    UnlockBuffer(indices);
    // A first index equal to the count is already out of range, even with count 0.
    EXPECT_EQ(indices.Lock(6, 0), nullptr);
    // 8 indices do not fit in the exact 6, so the growth rule with its spare room applies again.
    indices.Append(six, 2);
    EXPECT_EQ(indices.capacity, 10u) << "8 + 0 + 2";
}

TEST_F(RendererTest, BindsReachTheDeviceOncePerFrame)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    cVertexBuffer vertices(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    vertices.SetCount(4);
    cIndexBuffer indices;
    indices.SetCount(6);
    // The frame start clears the bind caches, so it has to come before the log is emptied and the
    // binds are counted.
    graphics->BeginFrame();
    Calls().Clear();
    vertices.Bind();
    vertices.Bind();
    indices.Bind();
    indices.Bind();
    EXPECT_EQ(CountCalls("SetStreamSource("), 1u);
    // 258 is 0x102, position plus one texture set.
    EXPECT_EQ(CountCalls("SetFVF(258)"), 1u);
    EXPECT_EQ(CountCalls("SetIndices("), 1u);
    // A grow after the bind must be bound again.
    vertices.SetCount(100);
    // A count of 4 gave room for 6, so 100 forces a new device buffer. The cached bind of the old
    // one must not suppress this call.
    vertices.Bind();
    EXPECT_EQ(CountCalls("SetStreamSource("), 2u);
    graphics->EndFrame();
    graphics->BeginFrame();
    vertices.Bind();
    EXPECT_EQ(CountCalls("SetStreamSource("), 3u) << "the caches are cleared at frame start";
    graphics->EndFrame();
}

TEST_F(RendererTest, ElementOffsetsOfFvfAndDeclarationFormats)
{
    Created(FullScreen(1024, 768));
    struct Case
    {
        uint32_t fvf;
        uint32_t component;
        uint32_t offset;
    };
    const uint32_t xyzNormalTex = gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfTex1; // 0x112
    const uint32_t xyzDiffuseTex2 = gfx::kFvfXyz | gfx::kFvfDiffuse | gfx::kFvfTex2;
    // An offset is the sum of the fields in front of the component: the second set of
    // xyzDiffuseTex2 starts at 12 + 4 + 8 = 24. A missing component gives the place where it would
    // start, so diffuse in xyzNormalTex yields 12 + 12 = 24.
    const Case cases[] = {
        {xyzNormalTex, gfx::kFvfXyz, 0},      {xyzNormalTex, gfx::kFvfNormal, 12},
        {xyzNormalTex, gfx::kFvfTex1, 24},    {xyzNormalTex, gfx::kFvfTex2, 24}, // never past the last set
        {xyzNormalTex, gfx::kFvfDiffuse, 24}, {xyzDiffuseTex2, gfx::kFvfDiffuse, 12},
        {xyzDiffuseTex2, gfx::kFvfTex2, 24},  {xyzDiffuseTex2, 0x4000, 32}, // past every set
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.fvf << " " << c.component);
        cVertexBuffer vertices(static_cast<int32_t>(c.fvf), nullptr, 0);
        EXPECT_EQ(vertices.GetElementOffset(c.component), c.offset);
    }
    EXPECT_EQ(cVertexBuffer(static_cast<int32_t>(xyzNormalTex), nullptr, 0).stride, 32u);

    const gfx::VertexElement elements[] = {
        {0, 0, gfx::kDeclFloat3, 0, gfx::kUsagePosition, 0},
        {0, 12, gfx::kDeclFloat3, 0, gfx::kUsageNormal, 0},
        {0, 24, gfx::kDeclFloat2, 0, gfx::kUsageTexCoord, 0},
        {0, 32, gfx::kDeclFloat2, 0, gfx::kUsageTexCoord, 1},
        gfx::kDeclEnd,
    };
    // The layout comes from the elements here, and the 5 counts the end marker too. The last
    // element starts at 32 and takes 8 bytes, hence a stride of 40.
    cVertexBuffer declared(-1, elements, 5);
    EXPECT_EQ(declared.stride, 40u);
    ASSERT_TRUE(declared.declaration);
    EXPECT_EQ(declared.GetElementOffset(gfx::kFvfNormal), 12u);
    // The second texture set is matched by usage index 1, not by its position in the array.
    EXPECT_EQ(declared.GetElementOffset(gfx::kFvfTex2), 32u);
    EXPECT_EQ(declared.GetElementOffset(gfx::kFvfDiffuse), 40u) << "diffuse never matches: the total";
    declared.SetCount(3);
    ASSERT_TRUE(declared.buffer);
    // 3 + 0 + 2 = 5 vertices of 40 bytes.
    EXPECT_EQ(declared.buffer->GetDesc().size, 5u * 40u);
    cVertexBuffer copy;
    copy.CopyFormat(declared);
    EXPECT_EQ(copy.declaration, declared.declaration);
    EXPECT_EQ(copy.stride, 40u);
}

// Direct3D 9 demands that default-pool resources are released before a device reset, so a dynamic
// buffer has to be in the list to hear of it.
TEST_F(RendererTest, DynamicBuffersLiveInTheDefaultPoolAndInTheList)
{
    Created(FullScreen(1024, 768));
    cVertexBuffer vertices(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    vertices.SetDynamic(true);
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.Contains(&vertices));
    vertices.Reserve(8);
    ASSERT_TRUE(vertices.buffer);
    EXPECT_EQ(vertices.buffer->GetDesc().pool, gfx::Pool::Default);
    EXPECT_EQ(vertices.buffer->GetDesc().usage & gfx::kUsageDynamic,
              static_cast<uint32_t>(gfx::kUsageDynamic));
    // Pool and usage are fixed when a device buffer is created, so switching back gives up the
    // reserved room as well as the place in the list.
    vertices.SetDynamic(false);
    EXPECT_FALSE(gDeviceBlock.DeviceResourceList.Contains(&vertices));
    EXPECT_EQ(vertices.capacity, 0u);
}

} // namespace
} // namespace renderer_test
