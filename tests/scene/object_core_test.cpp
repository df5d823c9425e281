// The flags, colours and matrices the frame walks read live in each object's
// core, and the object's public fields are references into it: whatever
// writes the fields, directly or through the property table, the walks must
// see it, and a core handed out again must start as a new one.

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/scene/game_object.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/event_recorder.h"

namespace
{

// root{a{b{c}} d}: a, b and c draw; d has no node.
struct CoreTree
{
    CoreTree()
    {
        for (cGameObject* object : {a, b, c})
        {
            object->graphicNode = new StepProbeNode(object, &recorder);
        }
        Frame(nullptr);
    }

    // The update and world passes, `between` them and the collection, then
    // the collected list: "name:key:depth ...".
    std::string Frame(const std::function<void()>& between)
    {
        recorder.Clear();
        root->Update(1.0f / 60.0f);
        root->UpdateWorld(false, false);
        if (between)
        {
            between();
        }
        RenderList list;
        root->CollectRenderList(list, nullptr);
        std::string out;
        for (const RenderEntry& entry : list)
        {
            out += entry.object->GetName() + ":" + std::to_string(entry.sortKey) + ":" +
                   std::to_string(static_cast<int>(entry.depth)) + " ";
        }
        return out;
    }

    EventRecorder recorder;
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    cGameObject* a = new cGameObject("a", root.get());
    cGameObject* b = new cGameObject("b", a);
    cGameObject* c = new cGameObject("c", b);
    cGameObject* d = new cGameObject("d", root.get());
};

Matrix4 Depth(float z)
{
    Matrix4 matrix;
    matrix._43 = z;
    return matrix;
}

TEST(ObjectCore, WritesToThePublicFieldsReachTheWalks)
{
    struct Case
    {
        const char* what;
        // Before the frame, and between the world pass and the collection.
        std::function<void(CoreTree&)> before;
        std::function<void(CoreTree&)> between;
        const char* drawn;
    };
    const Case cases[] = {
        {"as built", [](CoreTree&) {}, nullptr, "a:0:0 b:0:0 c:0:0 "},
        {"a local matrix written directly and marked",
         [](CoreTree& t)
         {
             t.b->transform.local = Depth(4.0f);
             t.b->transform.localDirty = true;
         },
         nullptr, "a:0:0 b:0:4 c:0:4 "},
        {"hidden through the property table", [](CoreTree& t) { t.b->state.SetProperty("visible", "false"); },
         nullptr, "a:0:0 "},
        {"a sort key through the property table", [](CoreTree& t) { t.c->state.SetProperty("sort", "7"); },
         nullptr, "a:0:0 b:0:0 c:7:0 "},
        {"drawing suppressed directly", [](CoreTree& t) { t.b->suppressDraw = true; }, nullptr, "a:0:0 "},
        {"a node given directly", [](CoreTree& t) { t.d->graphicNode = new StepProbeNode(t.d, &t.recorder); },
         nullptr, "a:0:0 b:0:0 c:0:0 d:0:0 "},
        {"drawn without a node", [](CoreTree& t) { t.d->customDraw = true; }, nullptr,
         "a:0:0 b:0:0 c:0:0 d:0:0 "},
        {"the world matrix written after the world pass", nullptr,
         [](CoreTree& t) { t.c->transform.world._43 = 9.0f; }, "a:0:0 b:0:0 c:0:9 "},
        {"the inherited alpha written after the world pass", nullptr,
         [](CoreTree& t) { t.b->transform.effectiveColor.alpha = 0.0f; }, "a:0:0 "},
        {"the waiting flag set after the world pass", nullptr,
         [](CoreTree& t) { t.b->state.waitingForFirstUpdate = true; }, "a:0:0 "},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        CoreTree tree;
        if (test.before)
        {
            test.before(tree);
        }
        const std::function<void()> between =
            test.between ? [&] { test.between(tree); } : std::function<void()>();
        EXPECT_EQ(tree.Frame(between), test.drawn);
    }
}

// What the world pass leaves, read through the fields.
TEST(ObjectCore, TheWorldPassWritesThroughTheFields)
{
    CoreTree tree;
    tree.a->transform.SetLocalMatrix(Depth(2.0f));
    tree.b->transform.SetOwnColor({1, 1, 1, 0.5f});
    tree.b->state.visible = false;
    tree.c->transform.worldChanged = false;
    tree.Frame(nullptr);
    EXPECT_FLOAT_EQ(tree.c->transform.world._43, 2.0f);
    EXPECT_TRUE(tree.c->transform.worldChanged);
    EXPECT_FALSE(tree.c->transform.localDirty);
    EXPECT_FLOAT_EQ(tree.c->transform.effectiveColor.alpha, 0.5f);
    EXPECT_TRUE(tree.a->state.effectivelyVisible);
    EXPECT_FALSE(tree.c->state.effectivelyVisible);
    // The update walk skipped the hidden subtree.
    tree.recorder.Clear();
    tree.root->Update(0.0f);
    std::string stepped;
    for (const std::string& line : tree.recorder.Lines())
    {
        stepped += line + " ";
    }
    EXPECT_EQ(stepped, "root/a:Step ");
}

// The last core given back is the next one handed out: a new object in it
// starts with every default, and of its own class.
TEST(ObjectCore, AReusedCoreStartsAfresh)
{
    EventRecorder recorder;
    cGameObject root("root", nullptr);
    new cGameObject("keep", &root);

    cGameObject* plain = new cGameObject("plain", &root);
    plain->graphicNode = new StepProbeNode(plain, &recorder);
    plain->sortKey = 3;
    plain->suppressDraw = true;
    plain->transform.SetLocalMatrix(Depth(5.0f));
    root.Update(0.0f);
    root.UpdateWorld(false, false);
    plain->state.visible = false;
    const int32_t* oldCore = &plain->sortKey;
    delete plain;

    ProbeObject* probe = new ProbeObject("probe", &root, &recorder);
    ASSERT_EQ(&probe->sortKey, oldCore) << "the freed core is handed out again";
    EXPECT_TRUE(probe->state.visible);
    EXPECT_EQ(probe->graphicNode, nullptr);
    EXPECT_EQ(probe->sortKey, 0);
    EXPECT_FALSE(probe->suppressDraw);
    EXPECT_FLOAT_EQ(probe->transform.local._43, 0.0f);
    EXPECT_FLOAT_EQ(probe->transform.world._43, 0.0f);

    // Its own Update is called, not the plain object's step in place.
    recorder.Clear();
    root.Update(0.0f);
    ASSERT_EQ(recorder.Lines().size(), 1u);
    EXPECT_EQ(recorder.Lines()[0], "root/probe:Update");
}

// Objects made and destroyed on several threads at once each get a core of
// their own.
TEST(ObjectCore, ThreadsTakeCoresOfTheirOwn)
{
    constexpr int kThreads = 4;
    constexpr int kObjects = 300;
    std::vector<std::vector<const int32_t*>> taken(kThreads);
    // Every thread's objects are alive at once before any is destroyed.
    std::latch made(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index)
    {
        threads.emplace_back(
            [&taken, &made, index]
            {
                cGameObject top("top", nullptr);
                for (int i = 0; i < kObjects; ++i)
                {
                    cGameObject* object = new cGameObject("o", &top);
                    object->state.visible = (i % 2) == 0;
                    taken[static_cast<size_t>(index)].push_back(&object->sortKey);
                    if (i % 3 == 0)
                    {
                        delete new cGameObject("brief", nullptr);
                    }
                }
                made.arrive_and_wait();
                top.UpdateWorld(true, true);
                for (size_t i = 0; i < top.GetChildren().size(); ++i)
                {
                    EXPECT_EQ(top.GetChildren()[i]->state.effectivelyVisible, (i % 2) == 0);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<const int32_t*> distinct;
    for (const std::vector<const int32_t*>& list : taken)
    {
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kObjects));
}

} // namespace
