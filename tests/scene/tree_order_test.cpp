// The frame walks over objects of the base class itself, which step through
// the tree's pre-order array instead of recursing: the order and the flags
// they leave must be the recursive walks' own, also when the tree changes
// between frames or in the middle of the update walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

constexpr const char* kStagePath = "root/camera/stage/";

// A step hook that acts on its first call only.
std::function<void()> OnFirstStep(std::function<void()> act)
{
    return [act, done = false]() mutable
    {
        if (!std::exchange(done, true))
        {
            act();
        }
    };
}

class TreeOrder : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        stage = new cGameObject("stage", harness.manager->camera);
    }

    // A plain object that records its steps and draws.
    cGameObject* Plain(const std::string& name, cGameObject* parent)
    {
        cGameObject* object = new cGameObject(name, parent);
        object->graphicNode = new StepProbeNode(object, &recorder);
        return object;
    }

    static StepProbeNode& NodeOf(cGameObject* object)
    {
        return *static_cast<StepProbeNode*>(object->graphicNode.Get());
    }

    // The probe object named h.
    template <class Find>
    static ProbeObject& Hook(const Find& find)
    {
        return *static_cast<ProbeObject*>(find("h"));
    }

    // One frame: "a a/b ..." of the lines ending in `what`, below the stage.
    std::string Frame(const std::string& what)
    {
        recorder.Clear();
        harness.Frame();
        return Lines(what);
    }

    // The update walk's visits: plain objects' steps and other objects' Update.
    std::string Visits() const
    {
        std::string out;
        for (const std::string& line : recorder.Lines())
        {
            if (line.starts_with(kStagePath) && (line.ends_with(":Step") || line.ends_with(":Update")))
            {
                const size_t start = std::string(kStagePath).size();
                out += line.substr(start, line.rfind(':') - start) + " ";
            }
        }
        return out;
    }

    std::string Lines(const std::string& what) const
    {
        const std::string suffix = ":" + what;
        const size_t start = std::string(kStagePath).size();
        std::string out;
        for (const std::string& line : recorder.Lines())
        {
            if (line.starts_with(kStagePath) && line.ends_with(suffix))
            {
                out += line.substr(start, line.size() - start - suffix.size()) + " ";
            }
        }
        return out;
    }

    GameHarness harness{"pl_tree_order_test"};
    EventRecorder recorder;
    cGameObject* stage = nullptr;
};

// a{a1{a11} a2} b(probe){b1} c(hidden){c1} d
TEST_F(TreeOrder, UpdateAndDrawOrderFollowTheTreeAsItChangesBetweenFrames)
{
    cGameObject* a = Plain("a", stage);
    cGameObject* a1 = Plain("a1", a);
    Plain("a11", a1);
    cGameObject* a2 = Plain("a2", a);
    ProbeObject* b = new ProbeObject("b", stage, &recorder);
    b->AddNode();
    cGameObject* b1 = Plain("b1", b);
    cGameObject* c = Plain("c", stage);
    Plain("c1", c);
    c->state.visible = false;
    cGameObject* d = Plain("d", stage);

    struct Change
    {
        const char* what;
        std::function<void()> change;
        const char* updates;
        const char* draws;
    };
    const Change changes[] = {
        {"as built", [] {}, "a a/a1 a/a1/a11 a/a2 b b/b1 d ", "a a/a1 a/a1/a11 a/a2 b b/b1 d "},
        {"a child added", [&] { Plain("e", a1); }, "a a/a1 a/a1/a11 a/a1/e a/a2 b b/b1 d ",
         "a a/a1 a/a1/a11 a/a1/e a/a2 b b/b1 d "},
        {"reordered to the front", [&] { a2->Reorder(true); }, "a a/a2 a/a1 a/a1/a11 a/a1/e b b/b1 d ",
         "a a/a2 a/a1 a/a1/a11 a/a1/e b b/b1 d "},
        {"a subtree moved to another parent", [&] { a1->childList->SetParent(d, false); },
         "a a/a2 b b/b1 d d/a1 d/a1/a11 d/a1/e ", "a a/a2 b b/b1 d d/a1 d/a1/a11 d/a1/e "},
        {"a subtree hidden", [&] { a->state.visible = false; }, "b b/b1 d d/a1 d/a1/a11 d/a1/e ",
         "b b/b1 d d/a1 d/a1/a11 d/a1/e "},
        {"a hidden subtree shown again", [&] { c->state.visible = true; },
         "b b/b1 c c/c1 d d/a1 d/a1/a11 d/a1/e ", "b b/b1 c c/c1 d d/a1 d/a1/a11 d/a1/e "},
        {"an object deleted", [&] { delete b1; }, "b c c/c1 d d/a1 d/a1/a11 d/a1/e ",
         "b c c/c1 d d/a1 d/a1/a11 d/a1/e "},
        {"a subtree detached", [&] { c->childList->SetParent(nullptr, false); }, "b d d/a1 d/a1/a11 d/a1/e ",
         "b d d/a1 d/a1/a11 d/a1/e "},
        {"a detached subtree put back at the front",
         [&]
         {
             c->childList->SetParent(stage, false);
             c->Reorder(true);
         },
         "c c/c1 b d d/a1 d/a1/a11 d/a1/e ", "c c/c1 b d d/a1 d/a1/a11 d/a1/e "},
    };
    for (const Change& step : changes)
    {
        step.change();
        recorder.Clear();
        harness.Frame();
        // b is a probe object: its Update, not a node step, stands for it.
        EXPECT_EQ(Visits(), step.updates) << step.what;
        EXPECT_EQ(Lines("Draw"), step.draws) << step.what;
    }
}

struct MidWalkCase
{
    const char* what;
    // Given the objects by name, arranges what a step does.
    std::function<void(TreeOrder&, std::function<cGameObject*(const char*)>)> arrange;
    const char* firstFrame;
    const char* secondFrame;
};

// Each case on g{p{p1} q} r{r1 r2}, all plain; "|" divides the two frames'
// steps.
TEST_F(TreeOrder, ChangesMadeByAStepFollowTheChildListRules)
{
    const MidWalkCase cases[] = {
        {"a step adding a child to its own object: the child is stepped in the same walk",
         [](TreeOrder& t, auto find)
         {
             cGameObject* p = find("p");
             NodeOf(p).onStep = OnFirstStep([&t, p] { t.Plain("n", p); });
         },
         "g g/p g/p/p1 g/p/n g/q r r/r1 r/r2 ", "g g/p g/p/p1 g/p/n g/q r r/r1 r/r2 "},
        {"a step adding a child to its parent ends the parent's walk after the step's subtree",
         [](TreeOrder& t, auto find)
         {
             cGameObject* g = find("g");
             NodeOf(find("p")).onStep = OnFirstStep([&t, g] { t.Plain("n", g); });
         },
         "g g/p g/p/p1 r r/r1 r/r2 ", "g g/p g/p/p1 g/q g/n r r/r1 r/r2 "},
        {"a step deleting a later object: the walk never reaches it",
         [](TreeOrder&, auto find)
         {
             cGameObject* victim = find("r1");
             NodeOf(find("p1")).onStep = OnFirstStep([victim] { delete victim; });
         },
         "g g/p g/p/p1 g/q r r/r2 ", "g g/p g/p/p1 g/q r r/r2 "},
        {"a step deleting its parent's later sibling ends the grandparent's walk",
         [](TreeOrder&, auto find)
         {
             cGameObject* victim = find("q");
             NodeOf(find("p1")).onStep = OnFirstStep([victim] { delete victim; });
         },
         "g g/p g/p/p1 r r/r1 r/r2 ", "g g/p g/p/p1 r r/r1 r/r2 "},
        {"a step moving a later object to its own object: stepped there in the same walk",
         [](TreeOrder&, auto find)
         {
             cGameObject* p = find("p");
             cGameObject* moved = find("r2");
             NodeOf(p).onStep = OnFirstStep([p, moved] { moved->childList->SetParent(p, false); });
         },
         "g g/p g/p/p1 g/p/r2 g/q r r/r1 ", "g g/p g/p/p1 g/p/r2 g/q r r/r1 "},
        {"a step moving an earlier object after it ends that object's parent's walk",
         [](TreeOrder&, auto find)
         {
             cGameObject* moved = find("p");
             cGameObject* r = find("r");
             NodeOf(find("q")).onStep = OnFirstStep([moved, r] { moved->childList->SetParent(r, false); });
         },
         "g g/p g/p/p1 g/q r r/r1 r/r2 r/p r/p/p1 ", "g g/q r r/r1 r/r2 r/p r/p/p1 "},
        {"a step hiding a later subtree: it is not stepped, and is again once shown",
         [](TreeOrder&, auto find)
         {
             cGameObject* hidden = find("r");
             int frame = 0;
             NodeOf(find("p")).onStep = [hidden, frame]() mutable { hidden->state.visible = frame++ != 0; };
         },
         "g g/p g/p/p1 g/q ", "g g/p g/p/p1 g/q r r/r1 r/r2 "},
        {"a step marking a later object for deletion: it goes when its parent's walk reaches it",
         [](TreeOrder&, auto find)
         {
             cGameObject* marked = find("r1");
             NodeOf(find("p")).onStep = OnFirstStep([marked] { marked->MarkForDelete(); });
         },
         "g g/p g/p/p1 g/q r r/r2 ", "g g/p g/p/p1 g/q r r/r2 "},
        {"a step reordering its own parent's list ends that walk; the next frame has the new order",
         [](TreeOrder&, auto find)
         {
             cGameObject* q = find("q");
             NodeOf(find("p1")).onStep = OnFirstStep([q] { q->Reorder(true); });
         },
         "g g/p g/p/p1 r r/r1 r/r2 ", "g g/q g/p g/p/p1 r r/r1 r/r2 "},
    };
    for (const MidWalkCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        delete stage;
        stage = new cGameObject("stage", harness.manager->camera);
        cGameObject* g = Plain("g", stage);
        cGameObject* p = Plain("p", g);
        Plain("p1", p);
        Plain("q", g);
        cGameObject* r = Plain("r", stage);
        Plain("r1", r);
        Plain("r2", r);
        harness.Frame();
        test.arrange(*this, [this](const char* name) { return stage->childList->FindDescendant(name); });
        const std::string first = Frame("Step");
        const std::string second = Frame("Step");
        EXPECT_EQ(first + "| " + second, std::string(test.firstFrame) + "| " + test.secondFrame);
    }
}

struct HookCase
{
    const char* what;
    // What the Update of h, of a class of its own, does first, given the
    // objects by name.
    std::function<void(TreeOrder&, std::function<cGameObject*(const char*)>)> arrange;
    const char* firstFrame;
    const char* secondFrame;
};

// Each case on g{h{h1 h2} q s} r{r1 r2 r3}, all plain but h; "|" divides
// the two frames' visits. The walk over the order goes on after a hook that
// only took objects out of lists it is not walking.
TEST_F(TreeOrder, ChangesMadeByAHookFollowTheChildListRules)
{
    const HookCase cases[] = {
        {"its own walk deleting its marked child: the walk goes on after it",
         [](TreeOrder&, auto find) { find("h1")->MarkForDelete(); }, "g g/h g/h/h2 g/q g/s r r/r1 r/r2 r/r3 ",
         "g g/h g/h/h2 g/q g/s r r/r1 r/r2 r/r3 "},
        {"deleting its own child before its walk: the walk goes on after it",
         [](TreeOrder&, auto find)
         {
             cGameObject* victim = find("h2");
             Hook(find).onUpdate = OnFirstStep([victim] { delete victim; });
         },
         "g g/h g/h/h1 g/q g/s r r/r1 r/r2 r/r3 ", "g g/h g/h/h1 g/q g/s r r/r1 r/r2 r/r3 "},
        {"deleting its later sibling ends its parent's walk",
         [](TreeOrder&, auto find)
         {
             cGameObject* victim = find("q");
             Hook(find).onUpdate = OnFirstStep([victim] { delete victim; });
         },
         "g g/h g/h/h1 g/h/h2 r r/r1 r/r2 r/r3 ", "g g/h g/h/h1 g/h/h2 g/s r r/r1 r/r2 r/r3 "},
        {"adding a child to its parent ends the parent's walk",
         [](TreeOrder& t, auto find)
         {
             cGameObject* g = find("g");
             Hook(find).onUpdate = OnFirstStep([&t, g] { t.Plain("n", g); });
         },
         "g g/h g/h/h1 g/h/h2 r r/r1 r/r2 r/r3 ", "g g/h g/h/h1 g/h/h2 g/q g/s g/n r r/r1 r/r2 r/r3 "},
        {"deleting an object of a later list, whose walk has not begun: that walk starts from the list as "
         "it is, and a later change does not end it",
         [](TreeOrder& t, auto find)
         {
             cGameObject* victim = find("r1");
             Hook(find).onUpdate = OnFirstStep([victim] { delete victim; });
             cGameObject* r2 = find("r2");
             NodeOf(r2).onStep = OnFirstStep([&t, r2] { t.Plain("n", r2); });
         },
         "g g/h g/h/h1 g/h/h2 g/q g/s r r/r2 r/r2/n r/r3 ",
         "g g/h g/h/h1 g/h/h2 g/q g/s r r/r2 r/r2/n r/r3 "},
    };
    for (const HookCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        delete stage;
        stage = new cGameObject("stage", harness.manager->camera);
        cGameObject* g = Plain("g", stage);
        ProbeObject* h = new ProbeObject("h", g, &recorder);
        Plain("h1", h);
        Plain("h2", h);
        Plain("q", g);
        Plain("s", g);
        cGameObject* r = Plain("r", stage);
        for (const char* name : {"r1", "r2", "r3"})
        {
            Plain(name, r);
        }
        harness.Frame();
        test.arrange(*this, [this](const char* name) { return stage->childList->FindDescendant(name); });
        recorder.Clear();
        harness.Frame();
        const std::string first = Visits();
        recorder.Clear();
        harness.Frame();
        EXPECT_EQ(first + "| " + Visits(), std::string(test.firstFrame) + "| " + test.secondFrame);
    }
}

struct PassedOverCase
{
    const char* what;
    std::function<void(TreeOrder&, cGameObject* host, cGameObject* x, cGameObject* y)> change;
    const char* steps;
    const char* draws;
    const char* collects;
};

// Says when its collection hook is called.
class CollectProbe : public ProbeObject
{
public:
    using ProbeObject::ProbeObject;

    void CollectRenderList(RenderList& list, cViewCamera* camera) override
    {
        Note("Collect");
        ProbeObject::CollectRenderList(list, camera);
    }
};

// The walks pass over shown plain objects with nothing to do (x and y
// here, with no node); a write that gives one something to do, made
// between frames or by an earlier step, is seen by the walks that follow.
// host x{x1 x2} y: host and x1 plain with nodes, x2 of a class of its own.
TEST_F(TreeOrder, WritesToObjectsTheWalksPassOverReachTheWalksAfterThem)
{
    using Objects = cGameObject*;
    const PassedOverCase cases[] = {
        {"nothing changed", [](TreeOrder&, Objects, Objects, Objects) {}, "host x/x1 ", "host x/x1 ",
         "x/x2 "},
        {"a node given",
         [](TreeOrder& t, Objects, Objects, Objects y)
         { y->graphicNode = new StepProbeNode(y, &t.recorder); },
         "host x/x1 y ", "host x/x1 y ", "x/x2 "},
        {"hidden", [](TreeOrder&, Objects, Objects x, Objects) { x->state.visible = false; }, "host ",
         "host ", ""},
        {"hidden through its property",
         [](TreeOrder&, Objects, Objects x, Objects) { x->state.SetProperty("visible", "false"); }, "host ",
         "host ", ""},
        {"drawing suppressed", [](TreeOrder&, Objects, Objects x, Objects) { x->suppressDraw = true; },
         "host x/x1 ", "host ", ""},
        {"made fully transparent",
         [](TreeOrder&, Objects, Objects x, Objects) {
             x->transform.SetOwnColor({1, 1, 1, 0});
         },
         "host x/x1 ", "host ", ""},
        {"marked for deletion", [](TreeOrder&, Objects, Objects x, Objects) { x->MarkForDelete(); }, "host ",
         "host ", ""},
        {"hidden by an earlier step",
         [](TreeOrder&, Objects host, Objects x, Objects)
         { NodeOf(host).onStep = OnFirstStep([x] { x->state.visible = false; }); },
         "host ", "host ", ""},
        {"given a node by an earlier step",
         [](TreeOrder& t, Objects host, Objects, Objects y) {
             NodeOf(host).onStep =
                 OnFirstStep([&t, y] { y->graphicNode = new StepProbeNode(y, &t.recorder); });
         },
         "host x/x1 y ", "host x/x1 y ", "x/x2 "},
        {"made transparent by an earlier step, opaque again by a later one",
         [](TreeOrder&, Objects host, Objects x, Objects)
         {
             NodeOf(host).onStep = OnFirstStep([x] { x->transform.SetOwnColor({1, 1, 1, 0}); });
             cGameObject* x1 = x->GetChildren().front();
             NodeOf(x1).onStep = OnFirstStep([x] { x->transform.SetOwnColor({1, 1, 1, 1}); });
         },
         "host x/x1 ", "host x/x1 ", "x/x2 "},
    };
    for (const PassedOverCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        delete stage;
        stage = new cGameObject("stage", harness.manager->camera);
        cGameObject* host = Plain("host", stage);
        cGameObject* x = new cGameObject("x", stage);
        Plain("x1", x);
        new CollectProbe("x2", x, &recorder);
        cGameObject* y = new cGameObject("y", stage);
        // The lists made, and made again once every object's class is known.
        harness.Frame();
        harness.Frame();
        test.change(*this, host, x, y);
        EXPECT_EQ(Frame("Step"), test.steps);
        EXPECT_EQ(Lines("Draw"), test.draws);
        EXPECT_EQ(Lines("Collect"), test.collects);
    }

    // Waiting for its first update: the update walk lets it go, and it is
    // drawn from then on.
    cGameObject* waiting = stage->childList->FindChild("x");
    object_steps::ShowNow(waiting, false);
    harness.Frame();
    object_steps::ShowAtFirstUpdate(waiting);
    EXPECT_EQ(Frame("Step"), "host x/x1 ");
    EXPECT_FALSE(waiting->state.waitingForFirstUpdate);
    EXPECT_EQ(Frame("Step"), "host x/x1 ");
    EXPECT_EQ(Lines("Draw"), "host x/x1 ");
}

TEST_F(TreeOrder, WorldAndFlagsFollowAnObjectMovedOrHiddenDuringTheWalk)
{
    cGameObject* left = Plain("left", stage);
    cGameObject* right = Plain("right", stage);
    cGameObject* moved = Plain("moved", right);
    cGameObject* inner = Plain("inner", moved);
    Matrix4 shift;
    shift._41 = 10.0f;
    left->transform.SetLocalMatrix(shift);
    Matrix4 up;
    up._42 = 3.0f;
    moved->transform.SetLocalMatrix(up);
    right->transform.SetOwnColor({1, 1, 1, 0.5f});
    harness.Frame();
    EXPECT_FLOAT_EQ(inner->transform.world._41, 0.0f);
    EXPECT_FLOAT_EQ(inner->transform.effectiveColor.alpha, 0.5f);

    NodeOf(left).onStep = OnFirstStep(
        [&]
        {
            moved->childList->SetParent(left, false);
            right->state.visible = false;
        });
    EXPECT_EQ(Frame("Step"), "left left/moved left/moved/inner ");
    EXPECT_FLOAT_EQ(moved->transform.world._41, 10.0f);
    EXPECT_FLOAT_EQ(inner->transform.world._41, 10.0f);
    EXPECT_FLOAT_EQ(inner->transform.world._42, 3.0f);
    EXPECT_FLOAT_EQ(inner->transform.effectiveColor.alpha, 1.0f);
    EXPECT_TRUE(inner->state.effectivelyVisible);
    EXPECT_FALSE(right->state.effectivelyVisible);
    EXPECT_EQ(Lines("Draw"), "left left/moved left/moved/inner ");

    // Hiding the new parent hides the moved subtree from the flags and
    // from both walks.
    left->state.visible = false;
    EXPECT_EQ(Frame("Step"), "");
    EXPECT_FALSE(inner->state.effectivelyVisible);
    EXPECT_EQ(Lines("Draw"), "");
}

// A tree of plain objects (most with a node that records its steps) and a
// few of a class of their own, changed at random between frames and by
// steps during the update walk: leaves and subtrees added, deleted, marked
// for the update pass to delete, moved, reordered, detached and put back,
// hidden, given or robbed of a node, faded out, set waiting. Each frame's
// draws, world matrices and flags, and its steps when no step changed the
// tree, must be what the tree's own child lists give.
class InPlaceTree
{
public:
    explicit InPlaceTree(uint32_t seed) : random(seed)
    {
        for (int i = 0; i < 60; ++i)
        {
            std::vector<cGameObject*> objects = InTree();
            Make(objects.empty() || Chance(15) ? root.get() : objects[Pick(objects.size())]);
        }
    }
    ~InPlaceTree()
    {
        for (cGameObject* top : detached)
        {
            delete top;
        }
    }
    InPlaceTree(const InPlaceTree&) = delete;
    InPlaceTree& operator=(const InPlaceTree&) = delete;

    // `changes` random changes, and `during` by a step of the frame that
    // follows: "" when the frame walked as the tree itself, else what differed.
    std::string ChangeAndWalk(int changes, int during)
    {
        for (int i = 0; i < changes; ++i)
        {
            Change(nullptr);
        }
        ArmStep(during);
        std::string expectedSteps;
        std::vector<cGameObject*> updated;
        ExpectUpdates(root.get(), expectedSteps, updated);
        std::map<const cGameObject*, bool> waitingAfter;
        for (cGameObject* object : InTree())
        {
            waitingAfter[object] = object->state.waitingForFirstUpdate;
        }
        for (cGameObject* object : updated)
        {
            waitingAfter[object] = false;
        }

        recorder.Clear();
        root->Update(1.0f / 60.0f);
        root->UpdateWorld(false, false);
        RenderList list;
        root->CollectRenderList(list, nullptr);
        SortRenderList(list);

        std::string steps;
        for (const std::string& line : recorder.Lines())
        {
            if (line.ends_with(":Step") || line.ends_with(":Update"))
            {
                steps += line.substr(line.rfind('/') + 1) + " ";
            }
        }
        // A walk a step changed follows the child list rules (the
        // TreeOrder tests); what it leaves is checked all the same.
        if (std::exchange(changedByStep, false))
        {
            for (cGameObject* object : InTree())
            {
                waitingAfter[object] = object->state.waitingForFirstUpdate;
            }
        }
        else if (steps != expectedSteps)
        {
            return "steps " + steps + "\nwanted " + expectedSteps;
        }
        std::string drawn;
        for (const RenderEntry& entry : list)
        {
            drawn += entry.object->GetName() + " ";
        }
        std::string expectedDrawn;
        ExpectDraws(root.get(), 1.0f, waitingAfter, expectedDrawn);
        if (drawn != expectedDrawn)
        {
            return "drawn " + drawn + "\nwanted " + expectedDrawn;
        }
        for (cGameObject* object : InTree())
        {
            const cGameObject* parent = object->GetParent();
            const bool placed =
                object->transform.world._41 == parent->transform.world._41 + object->transform.local._41 &&
                object->transform.world._42 == parent->transform.world._42 + object->transform.local._42;
            const float alpha =
                std::min(parent->transform.effectiveColor.alpha, object->transform.ownColor.alpha);
            const bool flags = object->state.effectivelyVisible ==
                                   (object->state.visible && parent->state.effectivelyVisible) &&
                               object->transform.effectiveColor.alpha == alpha &&
                               object->state.waitingForFirstUpdate == waitingAfter[object];
            if (!placed || !flags)
            {
                return "world or flags of " + object->GetPath();
            }
        }
        return "";
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    cGameObject* Make(cGameObject* parent)
    {
        std::string name = "o";
        name += std::to_string(made);
        cGameObject* object = nullptr;
        if (Chance(12))
        {
            object = new ProbeObject(name, parent, &recorder);
        }
        else
        {
            object = new cGameObject(name, parent);
            if (Chance(70))
            {
                object->graphicNode = new StepProbeNode(object, &recorder);
            }
        }
        Matrix4 local;
        local._41 = static_cast<float>(made % 5 + 1);
        local._42 = static_cast<float>(made % 3);
        object->transform.SetLocalMatrix(local);
        ++made;
        return object;
    }

    std::vector<cGameObject*> InTree() const
    {
        std::vector<cGameObject*> objects;
        const std::function<void(const cGameObject*)> below = [&](const cGameObject* object)
        {
            for (cGameObject* child : object->GetChildren())
            {
                objects.push_back(child);
                below(child);
            }
        };
        below(root.get());
        return objects;
    }

    static bool Inside(const cGameObject* object, const cGameObject* top)
    {
        for (; object != nullptr; object = object->GetParent())
        {
            if (object == top)
            {
                return true;
            }
        }
        return false;
    }

    // Gives a random node of the tree a step that makes `changes` changes, once.
    void ArmStep(int changes)
    {
        std::vector<cGameObject*> stepping;
        for (cGameObject* object : InTree())
        {
            if (dynamic_cast<StepProbeNode*>(object->graphicNode.Get()) != nullptr)
            {
                stepping.push_back(object);
            }
        }
        if (changes == 0 || stepping.empty())
        {
            return;
        }
        cGameObject* running = stepping[Pick(stepping.size())];
        static_cast<StepProbeNode*>(running->graphicNode.Get())->onStep =
            [this, running, changes, done = false]() mutable
        {
            if (!std::exchange(done, true))
            {
                changedByStep = true;
                for (int i = 0; i < changes; ++i)
                {
                    Change(running);
                }
            }
        };
    }

    // One random change; by the step of `running` when it is not null,
    // which then deletes neither it, its node nor an object it lies in.
    void Change(const cGameObject* running)
    {
        const std::vector<cGameObject*> objects = InTree();
        cGameObject* parent = objects.empty() || Chance(10) ? root.get() : objects[Pick(objects.size())];
        if (objects.empty())
        {
            Make(parent);
            return;
        }
        cGameObject* object = objects[Pick(objects.size())];
        // Grows towards a hundred objects and stays about there.
        const int adds = objects.size() < 80 ? 35 : 20;
        const int what = static_cast<int>(Pick(100));
        if (what < adds)
        {
            Make(parent);
        }
        else if (what < adds + 8)
        {
            if (!Inside(running, object))
            {
                delete object;
            }
        }
        else if (what < adds + 18)
        {
            object->MarkForDelete();
        }
        else if (what < adds + 28)
        {
            if (!Inside(parent, object))
            {
                object->childList->SetParent(parent, false);
            }
        }
        else if (what < adds + 36)
        {
            object->Reorder(Chance(50));
        }
        else if (what < adds + 40)
        {
            object->childList->SetParent(nullptr, false);
            detached.push_back(object);
        }
        else if (what < adds + 44)
        {
            if (!detached.empty())
            {
                const size_t index = Pick(detached.size());
                cGameObject* top = detached[index];
                detached.erase(detached.begin() + static_cast<std::ptrdiff_t>(index));
                // Sometimes with an order of its own, walked before it joins.
                if (Chance(50))
                {
                    top->UpdateWorld(true, true);
                }
                top->childList->SetParent(parent, false);
            }
        }
        else if (what < adds + 52)
        {
            object->state.visible = !object->state.visible;
        }
        else if (what < adds + 60)
        {
            if (dynamic_cast<ProbeObject*>(object) == nullptr && object != running)
            {
                if (object->graphicNode != nullptr)
                {
                    delete object->graphicNode.Get();
                    object->graphicNode = nullptr;
                }
                else
                {
                    object->graphicNode = new StepProbeNode(object, &recorder);
                }
            }
        }
        else if (what < adds + 66)
        {
            const float alpha = object->transform.ownColor.alpha > 0.5f ? 0.0f : 1.0f;
            object->transform.SetOwnColor({1, 1, 1, alpha});
        }
        else if (what < adds + 70)
        {
            object->state.waitingForFirstUpdate = true;
        }
    }

    // The update walk as the child lists give it: marked children deleted,
    // hidden ones passed over with their subtrees.
    static void ExpectUpdates(const cGameObject* object, std::string& steps,
                              std::vector<cGameObject*>& updated)
    {
        for (cGameObject* child : object->GetChildren())
        {
            if (child->IsMarkedForDelete() || !child->state.visible)
            {
                continue;
            }
            updated.push_back(child);
            if (dynamic_cast<ProbeObject*>(child) != nullptr)
            {
                steps += child->GetName() + ":Update ";
            }
            else if (child->graphicNode != nullptr)
            {
                steps += child->GetName() + ":Step ";
            }
            ExpectUpdates(child, steps, updated);
        }
    }

    static void ExpectDraws(const cGameObject* object, float above,
                            const std::map<const cGameObject*, bool>& waiting, std::string& drawn)
    {
        const float alpha = std::min(above, object->transform.ownColor.alpha);
        if (alpha <= cGameObject::kMinimumAlpha)
        {
            return;
        }
        if (object->graphicNode != nullptr)
        {
            drawn += object->GetName() + " ";
        }
        for (const cGameObject* child : object->GetChildren())
        {
            if (child->state.visible && !waiting.at(child))
            {
                ExpectDraws(child, alpha, waiting, drawn);
            }
        }
    }

    std::mt19937 random;
    EventRecorder recorder;
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    std::vector<cGameObject*> detached;
    int made = 0;
    bool changedByStep = false;
};

// A few changes between most frames, in some many more than splicing them
// in place is worth (the order is then built again); in every fifth frame a
// step changes the tree too.
TEST(TreeOrderInPlace, RandomLeafChangesWalkAsTheTreeItself)
{
    for (const uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        InPlaceTree tree(seed);
        for (int frame = 0; frame < 1500; ++frame)
        {
            const int changes = frame % 97 == 50 ? 60 : 1 + frame % 3;
            const int during = frame % 5 == 4 ? 1 + frame % 2 : 0;
            ASSERT_EQ(tree.ChangeAndWalk(changes, during), "") << "frame " << frame;
        }
    }
}

// A tree of its own, walked from its top as the object manager walks root.
class WalkedTree : public ::testing::Test
{
public:
    cGameObject* Plain(const std::string& name, cGameObject* parent)
    {
        cGameObject* object = new cGameObject(name, parent);
        object->graphicNode = new StepProbeNode(object, &recorder);
        return object;
    }

    // One update walk: the names of the objects stepped or updated.
    std::string Walk()
    {
        recorder.Clear();
        top->Update(1.0f / 60.0f);
        top->UpdateWorld(false, false);
        std::string out;
        for (const std::string& line : recorder.Lines())
        {
            if (line.ends_with(":Step") || line.ends_with(":Update"))
            {
                const size_t start = line.rfind('/') + 1;
                out += line.substr(start, line.rfind(':') - start) + " ";
            }
        }
        return out;
    }

    EventRecorder recorder;
    std::unique_ptr<cGameObject> top = std::make_unique<cGameObject>("top", nullptr);
};

// A child added to a list and taken out again in one walk ends that walk of
// the list, and only that one: later frames' walks of it go on after a hook
// that changed another list.
TEST_F(WalkedTree, AListChangedAndChangedBackEndsNoLaterWalkOfIt)
{
    cGameObject* parent = Plain("parent", top.get());
    ProbeObject* hooked = new ProbeObject("hooked", parent, &recorder);
    Plain("after", parent);
    cGameObject* elsewhere = Plain("elsewhere", top.get());
    int frame = 0;
    hooked->onUpdate = [&]
    {
        if (frame == 0)
        {
            delete new cGameObject("spawned", parent);
        }
        else
        {
            new cGameObject("spawned", elsewhere);
        }
    };
    EXPECT_EQ(Walk(), "parent hooked elsewhere ");
    for (frame = 1; frame < 3; ++frame)
    {
        EXPECT_EQ(Walk(), "parent hooked after elsewhere ") << "frame " << frame;
    }
}

// An object whose own Update takes one of its children out before its base
// Update walks its list from there: a later change elsewhere does not end it.
TEST_F(WalkedTree, AnObjectChangingItsChildrenBeforeItsBaseUpdateWalksThemAll)
{
    ProbeObject* x = new ProbeObject("x", top.get(), &recorder);
    cGameObject* first = Plain("x1", x);
    cGameObject* x2 = Plain("x2", x);
    Plain("x3", x);
    cGameObject* elsewhere = Plain("elsewhere", top.get());
    EXPECT_EQ(Walk(), "x x1 x2 x3 elsewhere ");
    x->onUpdate = OnFirstStep([first] { delete first; });
    static_cast<StepProbeNode*>(x2->graphicNode.Get())->onStep =
        OnFirstStep([elsewhere] { new cGameObject("spawned", elsewhere); });
    EXPECT_EQ(Walk(), "x x2 x3 elsewhere ");
    EXPECT_EQ(Walk(), "x x2 x3 elsewhere ");
}

// Made in a few places of its own and scribbled over when it is deleted,
// never reused: a read of the object after its deletion crashes in every
// build.
class ScribbledObject : public cGameObject
{
public:
    using cGameObject::cGameObject;

    static void* operator new(size_t size)
    {
        EXPECT_LE(size, sizeof(Place));
        EXPECT_LT(made, kPlaces);
        return &places[made++];
    }
    static void operator delete(void* place, size_t size)
    {
        std::memset(place, 0xa5, size);
        ++deleted;
    }

    static int deleted;

private:
    static constexpr int kPlaces = 8;
    struct alignas(64) Place
    {
        unsigned char bytes[1024];
    };
    static Place places[kPlaces];
    static int made;
};
int ScribbledObject::deleted = 0;
int ScribbledObject::made = 0;
ScribbledObject::Place ScribbledObject::places[kPlaces];

// Makes objects of its own below the object being deleted and below one of
// its children, as an "on_delete" that makes a replacement may.
struct ReplacingHandler
{
    int OnDelete(intptr_t argument)
    {
        cGameObject* dying = reinterpret_cast<cGameObject*>(argument);
        new ScribbledObject("below_dying", dying);
        new ScribbledObject("below_child", dying->GetChildren().front());
        return 0;
    }
};

// The update walk deletes a marked object whose "on_delete" puts objects
// below it; they go with it, and the walk reads none of them afterwards.
TEST_F(WalkedTree, ObjectsPutBelowOneTheWalkDeletesGoWithIt)
{
    cGameObject* parent = Plain("parent", top.get());
    cGameObject* dying = Plain("dying", parent);
    Plain("child", dying);
    Plain("after", parent);
    Plain("later", top.get());
    ReplacingHandler handler;
    dying->SetEventHandler("on_delete", MakeDelegate(&handler, &ReplacingHandler::OnDelete));
    EXPECT_EQ(Walk(), "parent dying child after later ");
    dying->MarkForDelete();
    EXPECT_EQ(Walk(), "parent after later ");
    EXPECT_EQ(ScribbledObject::deleted, 2);
    EXPECT_EQ(Walk(), "parent after later ");
}

} // namespace
