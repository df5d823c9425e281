// The scene object base driven through the game harness: lookups, walks
// that handlers change, deferred deletion, colours and flags, re-parenting,
// the render order and modal input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

// Runs the scene object tree through a headless-style test harness and checks what it did as text.
// Each test grows a small tree under a "stage" object hung on the manager's camera, so recorded
// paths begin with "root/camera/stage". Probe objects write a line to one shared recorder for the
// hooks called on them, and the helpers clear that recorder, run a frame and return its lines.
// Lookups, flags, colours and logs are likewise turned into short strings, so a table row can hold
// a case and its answer. ModalInput adds a view of the input lines alone.
class SceneTree : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The assertion stops the test here, with the log as the reason, before harness.manager is
        // used on the next line.
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        stage = new cGameObject("stage", harness.manager->camera);
    }

    ProbeObject* Probe(const std::string& name, cGameObject* parent)
    {
        // All probes share the fixture's recorder, so the order of its lines is the order of calls
        // across objects. The object belongs to the tree, and callers keep only a plain pointer.
        return new ProbeObject(name, parent, &recorder);
    }

    // The recorded lines of one frame.
    std::string FrameLines()
    {
        // Without this, lines from earlier frames would mix into the result.
        recorder.Clear();
        harness.Frame();
        return recorder.Text();
    }

    // The lines of one frame that end with `suffix`, each followed by " ".
    std::string FrameLinesEnding(const std::string& suffix)
    {
        // Called for its effect on the recorder; the joined text is not needed. Each call of this
        // helper therefore runs a real frame, and calling it twice advances the scene twice.
        FrameLines();
        std::string out;
        for (const std::string& line : recorder.Lines())
        {
            // With ":Draw", the line "root/camera/stage/shown:Draw" is kept and its ":Update" line
            // is not. When nothing matches the result is an empty string.
            if (line.ends_with(suffix))
            {
                out += line + " ";
            }
        }
        return out;
    }

    static std::string NameOf(const cGameObject* object)
    {
        // A failed lookup becomes the word "null", so it can be compared as text instead of being
        // dereferenced.
        return object != nullptr ? object->GetName() : "null";
    }

    GameHarness harness{"pl_scene_tree_test"};
    EventRecorder recorder;
    // Owned by the tree through the camera. EdgeCases deletes and replaces it after each case, so
    // a pointer to an old stage must not be kept.
    cGameObject* stage = nullptr;
};

// One row of the EdgeCases table: `run` acts on an empty stage and squeezes all it observed into
// one string, which must equal `expected`. `what` names the row when it fails.
struct EdgeCase
{
    const char* what;
    // The lambdas reach the fixture through a SceneTree reference, so its members have to be
    // public: a test class derived from it could not use protected ones through a base reference.
    std::function<std::string(SceneTree&, cGameObject* stage)> run;
    const char* expected;
};

// Builds two siblings named "a"; only the second has a child "b".
void TwoNamedA(cGameObject* stage)
{
    cGameObject* first = new cGameObject("a", stage);
    // The names are equal, so only the tag tells which of the two a lookup found.
    first->state.SetProperty("tag", "first");
    cGameObject* second = new cGameObject("a", stage);
    second->state.SetProperty("tag", "second");
    new cGameObject("b", second);
}

TEST_F(SceneTree, EdgeCases)
{
    const EdgeCase cases[] = {
        {"a/b finds no b under the first a: no backtracking",
         [](SceneTree&, cGameObject* s)
         {
             TwoNamedA(s);
             // The first "a" is taken for the first part and has no child "b". The search does not
             // go on to the second "a", which has one.
             return NameOf(s->childList->FindByPath("a/b"));
         },
         "null"},
        {"a/ finds the first child a",
         [](SceneTree&, cGameObject* s)
         {
             TwoNamedA(s);
             return s->childList->FindByPath("a/")->state.GetProperty("tag");
         },
         "first"},
        {"a missing name gives null",
         [](SceneTree&, cGameObject* s)
         {
             TwoNamedA(s);
             return NameOf(s->childList->FindByPath("x"));
         },
         "null"},
        {"empty parts look for empty names and find nothing here",
         [](SceneTree&, cGameObject* s)
         {
             TwoNamedA(s);
             // The empty part stands in the middle, at the front and alone; no object here has an
             // empty name to match it.
             return NameOf(s->childList->FindByPath("a//b")) + " " + NameOf(s->childList->FindByPath("/a")) +
                    " " + NameOf(s->childList->FindByPath(""));
         },
         "null null null"},
        {"FindDescendant is pre-order: a child before its own subtree's match",
         [](SceneTree&, cGameObject* s)
         {
             // The tree is p{x} x. A walk level by level would meet the outer "x" first and return
             // "sibling"; going down into p first returns "deep".
             cGameObject* p = new cGameObject("p", s);
             cGameObject* deep = new cGameObject("x", p);
             deep->state.SetProperty("tag", "deep");
             cGameObject* later = new cGameObject("x", s);
             later->state.SetProperty("tag", "sibling");
             return s->childList->FindDescendant("x")->state.GetProperty("tag");
         },
         "deep"},
        {"CollectNumbered stops at the first gap",
         [](SceneTree&, cGameObject* s)
         {
             // Counting from 1 finds item1 and item2, then misses item3, so item4 is not reached
             // and the count is 2.
             for (const char* name : {"item1", "item2", "item4"})
             {
                 new cGameObject(name, s);
             }
             std::vector<cGameObject*> found;
             s->childList->CollectNumbered(found, "item", 1);
             return std::to_string(found.size());
         },
         "2"},
        {"FindChildren keeps a place for a missing name",
         [](SceneTree&, cGameObject* s)
         {
             new cGameObject("ok", s);
             std::vector<cGameObject*> found;
             s->childList->FindChildren(found, {"missing", "ok"});
             // Results line up with the requested names, so "ok" stays at index 1 behind the null.
             // If the missing name were dropped, at(1) would throw instead of reading past the
             // end.
             return NameOf(found.at(0)) + " " + NameOf(found.at(1));
         },
         "null ok"},
        {"FindByProperty matches the text exactly",
         [](SceneTree&, cGameObject* s)
         {
             new cGameObject("one", s);
             cGameObject* two = new cGameObject("two", s);
             two->state.SetProperty("object", "button");
             // The second lookup differs only in the case of one letter, and that is enough to
             // find nothing.
             return NameOf(s->childList->FindByProperty("object", "button")) + " " +
                    NameOf(s->childList->FindByProperty("object", "Button"));
         },
         "two null"},
        {"alpha 0.00005 keeps the object and its opaque child out of the render list",
         [](SceneTree& t, cGameObject* s)
         {
             ProbeObject* faint = t.Probe("faint", s);
             // Each of the three gets a node, since an object without one has nothing to draw and
             // its absence would prove nothing.
             faint->AddNode();
             faint->transform.SetOwnColor({1, 1, 1, 0.00005f});
             // The child's own alpha is left alone; it goes missing only because of its parent.
             t.Probe("child", faint)->AddNode();
             t.Probe("shown", s)->AddNode();
             return t.FrameLinesEnding(":Draw");
         },
         "root/camera/stage/shown:Draw "},
        {"a hidden child is neither updated nor drawn; DrawImmediate still draws its siblings",
         [](SceneTree& t, cGameObject* s)
         {
             ProbeObject* hidden = t.Probe("hidden", s);
             hidden->AddNode();
             hidden->state.visible = false;
             t.Probe("seen", s)->AddNode();
             // These are two separate frames, one filtered for updates and one for draws. Nothing
             // changes between them, so it does not matter which runs first.
             std::string lines = t.FrameLinesEnding(":Update") + t.FrameLinesEnding(":Draw") + "| ";
             // What follows must hold only the lines DrawImmediate causes, not those of the frames
             // above.
             t.recorder.Clear();
             s->DrawImmediate();
             return lines + t.recorder.Text();
         },
         "root/camera/stage/seen:Update root/camera/stage/seen:Draw | root/camera/stage/seen:Draw\n"},
        {"a child marked under a hidden parent lives until the parent is shown and updated",
         [](SceneTree& t, cGameObject* s)
         {
             cGameObject* parent = new cGameObject("parent", s);
             t.recorder.Listen(new cGameObject("marked", parent), "on_delete");
             parent->state.visible = false;
             parent->childList->FindChild("marked")->MarkForDelete();
             // The update walk does not enter the hidden parent, so the mark is not acted on
             // however many frames pass: no event is recorded and one child remains, giving "1".
             t.harness.Frames(3);
             std::string before = t.recorder.Text() + std::to_string(parent->GetChildren().size());
             parent->state.visible = true;
             t.harness.Frame();
             return before + " " + t.recorder.Text() + std::to_string(parent->GetChildren().size());
         },
         "1 root/camera/stage/parent/marked:on_delete\n0"},
        {"marking twice deletes once",
         [](SceneTree& t, cGameObject* s)
         {
             cGameObject* twice = new cGameObject("twice", s);
             t.recorder.Listen(twice, "on_delete");
             twice->MarkForDelete();
             twice->MarkForDelete();
             // The second frame gives a repeated deletion the chance to show as another event
             // line.
             t.harness.Frames(2);
             return t.recorder.Text() + std::to_string(s->GetChildren().size());
         },
         "root/camera/stage/twice:on_delete\n0"},
        {"a deletion mark does not end the update walk",
         [](SceneTree& t, cGameObject* s)
         {
             // Marked before the frame, so the walk deletes it instead of updating it, and it
             // leaves no Update line.
             t.Probe("first", s)->MarkForDelete();
             t.Probe("second", s);
             // A statement of its own, so the frame is over before the children are counted.
             const std::string lines = t.FrameLinesEnding(":Update");
             return lines + std::to_string(s->GetChildren().size());
         },
         "root/camera/stage/second:Update 1"},
        {"reordering from a handler ends the update walk; the rest follow next frame",
         [](SceneTree& t, cGameObject* s)
         {
             ProbeObject* first = t.Probe("first", s);
             ProbeObject* second = t.Probe("second", s);
             t.Probe("third", s);
             bool once = true;
             first->onUpdate = [second, &once]
             {
                 if (once)
                 {
                     once = false;
                     // Moves second to the back, making the list first, third, second. The walk in
                     // progress stops after first, and the next frame visits all three in the new
                     // order.
                     second->Reorder(false);
                 }
             };
             // Held in a variable because the operands of + have no fixed order of evaluation, and
             // this frame must come before the one in the return.
             std::string frame1 = t.FrameLinesEnding(":Update");
             return frame1 + "| " + t.FrameLinesEnding(":Update");
         },
         "root/camera/stage/first:Update | root/camera/stage/first:Update root/camera/stage/third:Update "
         "root/camera/stage/second:Update "},
        {"a handler that deletes a sibling ends the walk without touching it",
         [](SceneTree& t, cGameObject* s)
         {
             ProbeObject* first = t.Probe("first", s);
             ProbeObject* second = t.Probe("second", s);
             cGameObject* victim = second;
             first->onUpdate = [&victim]
             {
                 delete victim;
                 // Captured by reference and set to null, so another call of the handler would
                 // delete a null pointer, which does nothing.
                 victim = nullptr;
             };
             std::string frame1 = t.FrameLinesEnding(":Update");
             // The handler refers to a local of this case, so it is removed before that local goes
             // out of scope.
             first->onUpdate = nullptr;
             return frame1 + std::to_string(s->GetChildren().size());
         },
         "root/camera/stage/first:Update 1"},
        {"detaching from an input handler ends the input walk for the frame",
         [](SceneTree& t, cGameObject* s)
         {
             ProbeObject* first = t.Probe("first", s);
             ProbeObject* second = t.Probe("second", s);
             t.Probe("third", s);
             first->onHandleInput = [second, s]
             {
                 // Afterwards second is under the stage again, so the list has the same members as
                 // before. That it was changed at all is what ends the walk, and neither second
                 // nor third handles input.
                 if (second->GetParent() == s)
                 {
                     second->childList->SetParent(nullptr, false);
                     second->childList->SetParent(s, false);
                 }
             };
             std::string lines = t.FrameLinesEnding(":HandleInput");
             first->onHandleInput = nullptr;
             return lines;
         },
         "root/camera/stage/first:HandleInput "},
        {"a child of a parent faded to 0.5 is at most 0.5; its own colour stays",
         [](SceneTree& t, cGameObject* s)
         {
             cGameObject* parent = new cGameObject("parent", s);
             cGameObject* child = new cGameObject("child", parent);
             // Alpha is limited, not multiplied: the smaller of 0.8 and 0.5 is 0.5, where a
             // product would give 0.4. The child's own 0.8 is printed as 0.800000.
             child->transform.SetOwnColor({1, 0.25f, 1, 0.8f});
             parent->transform.SetOwnColor({1, 1, 1, 0.5f});
             t.harness.Frame();
             return DumpSceneLine(*child) + " own=" + std::to_string(child->transform.ownColor.alpha);
         },
         "root/camera/stage/parent/child object e=1/1 v=1/1 wait=0 del=0 color=1,0.25,1,0.5 own=0.800000"},
        {"visible \"True\" hides: only 1 and true are true",
         [](SceneTree&, cGameObject* s)
         {
             cGameObject* object = new cGameObject("o", s);
             object->state.SetProperty("visible", "True");
             // A bool goes to std::to_string as 0 or 1. "True" leaves 0, "1" gives 1, and the
             // property reads back as the word "true", which together make "01true".
             std::string first = std::to_string(object->state.visible);
             object->state.SetProperty("visible", "1");
             return first + std::to_string(object->state.visible) + object->state.GetProperty("visible");
         },
         "01true"},
        {"uid accepts writes and changes nothing",
         [](SceneTree&, cGameObject* s)
         {
             cGameObject* object = new cGameObject("o", s);
             object->state.SetProperty("uid", "{1234}");
             // The uid reads back empty between the brackets, and the sort key still has its 0.
             return "[" + object->state.GetProperty("uid") + "]" + object->state.GetProperty("sort");
         },
         "[]0"},
        {"a cycle through SetParent is refused and logged",
         [](SceneTree& t, cGameObject* s)
         {
             cGameObject* top = new cGameObject("top", s);
             cGameObject* below = new cGameObject("below", new cGameObject("mid", top));
             // Only messages from the two refused moves may count.
             t.harness.log.Clear();
             // The first call tries to move top below its own grandchild, the second below itself.
             // Both leave it under the stage.
             top->childList->SetParent(below, true);
             top->childList->SetParent(top, false);
             const bool logged = t.harness.log.Contains("object[top] cannot become a child of [below]") &&
                                 t.harness.log.Contains("object[top] cannot become a child of [top]");
             return NameOf(top->GetParent()) + (logged ? " logged" : " silent");
         },
         "stage logged"},
    };
    for (const EdgeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        // An EXPECT, so one failing row does not keep the later rows from running.
        EXPECT_EQ(c.run(*this, stage), c.expected);
        // Takes everything the case built with it, so each row starts from an empty stage and the
        // order of rows does not matter.
        delete stage;
        stage = new cGameObject("stage", harness.manager->camera);
    }
}

TEST_F(SceneTree, SetParentKeepsTheWorldMatrixOrLeavesItAlone)
{
    cGameObject* from = new cGameObject("from", stage);
    cGameObject* to = new cGameObject("to", stage);
    Matrix4 place;
    place.SetTranslation(Vector3(10, 20, 30));
    from->transform.SetLocalMatrix(place);
    Matrix4 turn;
    turn.SetRotationZ(0.5f);
    // The new parent is both turned and shifted, so a move that merely kept the local matrix could
    // not end up with the right world matrix.
    turn._41 = -4.0f;
    to->transform.SetLocalMatrix(turn);
    cGameObject* mover = new cGameObject("mover", from);
    Matrix4 own;
    own.SetTranslation(Vector3(1, 2, 3));
    mover->transform.SetLocalMatrix(own);
    // The world matrices have to be worked out before they are copied below. Relative to the
    // stage, mover is then at (10+1, 20+2, 30+3) = (11, 22, 33).
    harness.manager->UpdateTransforms(stage);
    const Matrix4 world = mover->transform.world;
    const Matrix4 local = mover->transform.local;

    mover->childList->SetParent(from, true);
    // Compared exactly: moving to the parent it already has must not even bring in rounding.
    EXPECT_EQ(mover->transform.local, local) << "the current parent: nothing changes";

    mover->childList->SetParent(to, true);
    // The world matrix compared below is worked out afresh from the new parent and the new local
    // matrix, not the value left from before the move.
    harness.Frame();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // A tolerance, because the new local matrix and the world matrix made from it go
            // through rounded float arithmetic.
            EXPECT_NEAR(mover->transform.world(r, c), world(r, c), 1e-4f) << r << "," << c;
        }
    }
    // The local matrix has to differ, or the object was not really fitted to its new parent.
    EXPECT_NE(mover->transform.local, local);
    EXPECT_EQ(to->GetChildren().size(), 1u);
    EXPECT_TRUE(from->GetChildren().empty());
}

TEST_F(SceneTree, SetSortKeyReachesHiddenDescendants)
{
    cGameObject* top = new cGameObject("top", stage);
    cGameObject* hidden = new cGameObject("hidden", top);
    // Being hidden must not stop the key on its way down to "below".
    hidden->state.visible = false;
    cGameObject* below = new cGameObject("below", hidden);
    top->SetSortKey(7);
    EXPECT_EQ(below->sortKey, 7);
    EXPECT_EQ(hidden->state.GetProperty("sort"), "7");
}

// Keys ascending, then the larger world depth first.
TEST_F(SceneTree, RenderOrderIsKeyThenFartherFirst)
{
    struct Placed
    {
        const char* name;
        int key;
        float z;
    };
    // Built in an order unlike the expected one, so plain tree order would fail. Key 4 comes
    // before key 5; within 4, depth 50 precedes -3, and within 5, depth 10 precedes 2.
    for (const Placed& p : {Placed{"near5", 5, 2.0f}, Placed{"far5", 5, 10.0f}, Placed{"key4", 4, 50.0f},
                            Placed{"key4b", 4, -3.0f}})
    {
        ProbeObject* object = Probe(p.name, stage);
        object->AddNode();
        // Silences the probe's own hooks and leaves the node's Draw lines, so the whole frame's
        // text can be compared.
        object->recording = false;
        object->sortKey = p.key;
        Matrix4 place;
        place.SetTranslation(Vector3(0, 0, p.z));
        object->transform.SetLocalMatrix(place);
    }
    EXPECT_EQ(FrameLines(), "root/camera/stage/key4:Draw\nroot/camera/stage/key4b:Draw\n"
                            "root/camera/stage/far5:Draw\nroot/camera/stage/near5:Draw\n");
}

TEST_F(SceneTree, EqualKeyAndDepthKeepTreeOrder)
{
    // The names are not in alphabetical order, so the expected result can come only from the order
    // in which the children were added.
    for (const char* name : {"c", "a", "b"})
    {
        ProbeObject* object = Probe(name, stage);
        object->AddNode();
        object->recording = false;
    }
    EXPECT_EQ(FrameLines(), "root/camera/stage/c:Draw\nroot/camera/stage/a:Draw\nroot/camera/stage/b:Draw\n");
}

TEST_F(SceneTree, LitObjectIsDrawnUnlitWithoutEnabledLights)
{
    ProbeObject* lit = Probe("lit", stage);
    ProbeNode* node = lit->AddNode();
    lit->lightRec = true;
    // Starts as true, so the check also fails if the node is never drawn.
    bool lightingWhenDrawn = true;
    node->onDraw = [&] { lightingWhenDrawn = harness.graphics->lighting; };
    // Switched on beforehand, so that restoring the old state can be told from leaving lighting
    // off after the unlit draw.
    harness.graphics->SetLighting(true);
    harness.manager->Render();
    EXPECT_FALSE(lightingWhenDrawn);
    EXPECT_TRUE(harness.graphics->lighting) << "the pass ends with the lighting it began with";
}

TEST_F(SceneTree, WaitingObjectTakesNoInputAndIsNotDrawnUntilUpdated)
{
    ProbeObject* fresh = Probe("fresh", stage);
    fresh->AddNode();
    fresh->state.waitingForFirstUpdate = true;
    // Input and rendering are called by hand because a whole frame would include the update that
    // ends the waiting.
    harness.manager->ProcessInput();
    harness.manager->Render();
    // Not even PreInput reaches the waiting object.
    EXPECT_EQ(recorder.Text(), "");
    harness.manager->Update(GameHarness::kStep);
    EXPECT_FALSE(fresh->state.waitingForFirstUpdate);
    // The update above added a line of its own, which FrameLines clears. What is left shows the
    // order within a frame: input, update, draw.
    EXPECT_EQ(FrameLines(), "root/camera/stage/fresh:PreInput\nroot/camera/stage/fresh:HandleInput\n"
                            "root/camera/stage/fresh:Update\nroot/camera/stage/fresh:Draw\n");
}

TEST_F(SceneTree, TreeDumpShowsFlagsAfterPropagation)
{
    cGameObject* panel = new cGameObject("panel", stage);
    cGameObject* label = new cGameObject("label", panel);
    panel->state.SetEnabled(false);
    label->state.visible = false;
    harness.Frame();
    // Each pair is the object's own flag, then the one in effect. The label is enabled itself but
    // sits in a disabled panel, so it shows e=1/0; hiding the label leaves the panel at v=1/1.
    EXPECT_EQ(DumpSceneTree(*stage),
              "root/camera/stage object e=1/1 v=1/1 wait=0 del=0 color=1,1,1,1\n"
              "root/camera/stage/panel object e=0/0 v=1/1 wait=0 del=0 color=1,1,1,1\n"
              "root/camera/stage/panel/label object e=1/0 v=0/0 wait=0 del=0 color=1,1,1,1\n");
}

// PreInput reaches everything; HandleInput only the active modal object
// (and its subtree while it does not block).
class ModalInput : public SceneTree
{
protected:
    // "name:PreInput name:HandleInput ..." of one frame.
    std::string InputLines()
    {
        std::string lines;
        FrameLines();
        for (const std::string& line : recorder.Lines())
        {
            // Matches both PreInput and HandleInput.
            if (line.ends_with("Input"))
            {
                // Cuts "root/camera/stage/first:HandleInput" down to "first:HandleInput". The
                // parents are lost, so names within one test have to be distinct.
                lines += line.substr(line.rfind('/') + 1) + " ";
            }
        }
        return lines;
    }
};

TEST_F(ModalInput, OnlyTheActiveModalHandlesAndHidingTheSecondReactivatesTheFirst)
{
    Probe("button", stage);
    ProbeObject* first = Probe("first", stage);
    Probe("inside", first);
    ProbeObject* second = Probe("second", stage);

    // Each object gets its PreInput and HandleInput together before the pass moves on, a parent
    // before its children.
    EXPECT_EQ(InputLines(), "button:PreInput button:HandleInput first:PreInput first:HandleInput "
                            "inside:PreInput inside:HandleInput second:PreInput second:HandleInput ");

    first->SetModal(true);
    // The modal set last is the active one, so first, though still modal, stops handling input.
    second->SetModal(true);
    EXPECT_EQ(InputLines(),
              "button:PreInput first:PreInput inside:PreInput second:PreInput second:HandleInput ");

    // Hidden, second drops out of PreInput as well. Once it is no longer modal, first is active
    // again and its child handles input with it.
    second->state.visible = false;
    second->SetModal(false);
    EXPECT_EQ(InputLines(),
              "button:PreInput first:PreInput first:HandleInput inside:PreInput inside:HandleInput ");

    // Blocking stops HandleInput below first but not first's own, and "inside" still gets
    // PreInput.
    first->blocks = true;
    EXPECT_EQ(InputLines(), "button:PreInput first:PreInput first:HandleInput inside:PreInput ");

    first->SetModal(false);
    // Reset so that "inside" can handle input again. second is still hidden and therefore missing
    // from the lines.
    first->blocks = false;
    EXPECT_EQ(InputLines(), "button:PreInput button:HandleInput first:PreInput first:HandleInput "
                            "inside:PreInput inside:HandleInput ");
}

TEST_F(ModalInput, DeletedModalLeavesTheList)
{
    Probe("button", stage);
    ProbeObject* modal = Probe("modal", stage);
    modal->SetModal(true);
    modal->MarkForDelete();
    // The mark is acted on in this frame's update, so the list of modals is checked only
    // afterwards.
    harness.Frame();
    EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
    // With no modal left, the button handles input again.
    EXPECT_EQ(InputLines(), "button:PreInput button:HandleInput ");
}

TEST_F(ModalInput, ConsumedInputEndsThePass)
{
    ProbeObject* clicker = Probe("clicker", stage);
    Probe("after", stage);
    // The flag is a static of the manager, so a handler can set it without a pointer to the
    // manager.
    clicker->onHandleInput = [] { cObjectManager::inputConsumed = true; };
    // "after" gets not even PreInput, because the pass stops before it comes to that object.
    EXPECT_EQ(InputLines(), "clicker:PreInput clicker:HandleInput ");
}

} // namespace
