// The focus group driven through the game harness: arrow keys and mouse
// movement from the input manager move the focus among small test items
// that record the states played on them, Enter clicks the focused one, and
// a child that leaves the group is forgotten.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/delegate.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/gui/editbox/focus_group.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/support/event_recorder.h"
#include "tests/support/game_harness.h"

namespace
{

// Records "path:play name" for every state played on its owner.
class StateNode : public cDefaultGraphicNode
{
public:
    StateNode(cGameObject* nodeOwner, EventRecorder* recorderValue)
        : cDefaultGraphicNode(nodeOwner), recorder(recorderValue)
    {
    }

    // Only writes a record and leaves the base's Play uncalled. For an item b focused under the
    // group the line reads "root/camera/group/b:play focused".
    void Play(const char* clipName) override
    {
        recorder->RecordObject(owner, std::string("play ") + clipName);
    }

    // Borrowed from the fixture, so the fixture's recorder has to outlive every node that points
    // to it.
    EventRecorder* recorder;
};

// A 20 x 20 item centred at (x, y) under the GUI camera.
class Item : public cGameObject
{
public:
    Item(const std::string& objectName, cGameObject* parent, EventRecorder* recorder, float x, float y)
        : cGameObject(objectName, parent)
    {
        // The node gets the item as its owner, which is where the path in each recorded line comes
        // from.
        SetGraphicNode(new StateNode(this, recorder));
        // The box is symmetric about the local origin, so once the translation is applied the
        // item's centre and its position are the same point, and the distances in the direction
        // tables can be read straight from x and y.
        transform.localBounds = BoundingBox(Vector3(-10.0f, -10.0f, 0.0f), Vector3(10.0f, 10.0f, 0.0f));
        Matrix4 place;
        place.SetTranslation(Vector3(x, y, 0.0f));
        transform.SetLocalMatrix(place);
    }
};

// One row of a test's layout. Build turns the rows into children in the order given, and that
// order is what the order tests walk and what breaks ties in the direction tests.
struct ItemPlace
{
    const char* name;
    float x;
    float y;
    // Written to the item as its "not_focused" property; true means that moves pass over the item.
    bool notFocused;
};

class FocusGroupTest : public ::testing::Test
{
protected:
    // The parameterised fixtures below pass a name built from their case, so each case starts its
    // harness under its own instance name.
    explicit FocusGroupTest(const std::string& instance = "pl_focus_group_test") : harness(instance) {}

    void SetUp() override { ASSERT_TRUE(harness.Ready()) << harness.log.Text(); }

    // The group under the GUI camera with its items, built as a scene
    // would: properties, children, then OnCreated.
    cFocusGroup* Build(const std::vector<ItemPlace>& items,
                       const std::vector<std::pair<const char*, const char*>>& properties)
    {
        // Tests reach the group through this member; it hangs under the camera and no test deletes
        // it.
        group = new cFocusGroup("group", harness.manager->camera);
        // These are written while the group has no children, so a "focus" value names a child that
        // does not exist yet. The group has to keep the name until OnCreated can look it up.
        for (const auto& [name, value] : properties)
        {
            group->state.SetProperty(name, value);
        }
        for (const ItemPlace& place : items)
        {
            Item* item = new Item(place.name, group, &recorder, place.x, place.y);
            item->state.SetProperty("not_focused", place.notFocused ? "true" : "false");
            recorder.Listen(item, "on_click");
        }
        // Must follow the loop above: this is where every child is played "normal" and the child
        // named by "focus" takes the focus.
        group->OnCreated();
        harness.manager->UpdateTransforms(group);
        // Attached after OnCreated, so the initial focus leaves no on_set_focus line; the creation
        // test expects exactly three "play" lines and no event.
        group->SetEventHandler("on_set_focus", recorder.Handler("on_set_focus"));
        return group;
    }

    // One press and release, a frame each.
    void Press(uint8_t key)
    {
        // The second frame lets the release be seen, so the same key pressed again counts as a new
        // press. A table row with Right twice relies on this to move two steps.
        harness.KeyDown(key);
        harness.Frame();
        harness.KeyUp(key);
        harness.Frame();
    }

    // Gives "none" for no focus, so a table can expect that outcome as plain text and a null child
    // is never dereferenced. Build must have run first.
    std::string FocusedName()
    {
        cGameObject* focused = group->GetFocused();
        return focused != nullptr ? focused->GetName() : "none";
    }

    // Declared before the harness and therefore destroyed after it, so items that go down with the
    // harness never hold a dangling recorder.
    EventRecorder recorder;
    GameHarness harness;
    // Null until Build sets it.
    cFocusGroup* group = nullptr;
};

// ---- moves in child order ----

struct OrderCase
{
    const char* name;
    bool loop;
    // Chooses which pair of keys moves the focus: Up and Down when true, Left and Right when
    // false. The other pair is ignored.
    bool vertical;
    // Children a, b, c, d; the letters listed are "not_focused".
    const char* skipped;
    // Written as "focus" before the children exist; "" for none.
    const char* start;
    // Pressed one after another; an empty list checks the starting focus alone.
    std::vector<uint8_t> keys;
    const char* expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const OrderCase& test, std::ostream* out)
{
    *out << test.name;
}

class FocusOrderCases : public FocusGroupTest, public ::testing::WithParamInterface<OrderCase>
{
protected:
    // GetParam can already be used here because the framework sets the parameter before it
    // constructs the fixture.
    FocusOrderCases() : FocusGroupTest(std::string("pl_focus_") + GetParam().name) {}
};

// Two rows traced: with a loop and "a" skipped, Down on d runs off the end, passes a and lands on
// b. In the horizontal row, Right, Right, Left from b goes to c, d and back to c.
const OrderCase kOrderCases[] = {
    {"down_moves_to_the_next", false, true, "", "a", {plat::kKeyDown}, "b"},
    {"up_moves_to_the_previous", false, true, "", "c", {plat::kKeyUp}, "b"},
    {"next_on_the_last_stays_without_loop", false, true, "", "d", {plat::kKeyDown}, "d"},
    {"next_on_the_last_wraps_with_loop", true, true, "", "d", {plat::kKeyDown}, "a"},
    {"previous_on_the_first_stays_without_loop", false, true, "", "a", {plat::kKeyUp}, "a"},
    {"previous_on_the_first_wraps_with_loop", true, true, "", "a", {plat::kKeyUp}, "d"},
    {"next_skips_a_child_not_focused", false, true, "b", "a", {plat::kKeyDown}, "c"},
    {"previous_skips_children_not_focused", false, true, "bc", "d", {plat::kKeyUp}, "a"},
    {"the_wrap_skips_too", true, true, "a", "d", {plat::kKeyDown}, "b"},
    {"a_skipped_last_child_ends_the_walk_without_loop", false, true, "d", "c", {plat::kKeyDown}, "c"},
    {"next_with_nothing_focused_takes_the_first", false, true, "a", "", {plat::kKeyDown}, "b"},
    {"previous_with_nothing_focused_takes_the_last", false, true, "", "", {plat::kKeyUp}, "d"},
    {"a_focus_name_not_focusable_focuses_nothing", false, true, "b", "b", {}, "none"},
    {"a_focus_name_of_no_child_focuses_nothing", false, true, "", "x", {}, "none"},
    {"nothing_focusable_stays_unfocused", true, true, "abcd", "", {plat::kKeyDown, plat::kKeyUp}, "none"},
    {"horizontal_uses_left_and_right",
     false,
     false,
     "",
     "b",
     {plat::kKeyRight, plat::kKeyRight, plat::kKeyLeft},
     "c"},
    {"horizontal_ignores_up_and_down", false, false, "", "b", {plat::kKeyDown, plat::kKeyUp}, "b"},
    {"vertical_ignores_left_and_right", false, true, "", "b", {plat::kKeyRight, plat::kKeyLeft}, "b"},
};

TEST_P(FocusOrderCases, ArrowKeysMoveInChildOrder)
{
    const OrderCase& test = GetParam();
    std::vector<ItemPlace> items;
    for (const char* name : {"a", "b", "c", "d"})
    {
        // The names are single letters, so a substring search is a membership test: "bc" contains
        // "b" and "c", and an empty string contains none of them.
        const bool skipped = std::string(test.skipped).find(name) != std::string::npos;
        // All four sit on the same point, so position cannot influence the result and only child
        // order can.
        items.push_back({name, 100.0f, 100.0f, skipped});
    }
    Build(items, {{"loop", test.loop ? "true" : "false"},
                  {"vertical", test.vertical ? "true" : "false"},
                  {"focus", test.start}});
    for (uint8_t key : test.keys)
    {
        Press(key);
    }
    EXPECT_EQ(FocusedName(), test.expected);
}

// The case name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FocusGroup, FocusOrderCases, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& param)
                         { return std::string(param.param.name); });

// ---- directional moves ----

struct DirectionCase
{
    const char* name;
    // Listed in child order, often with the wrong candidate ahead of the right one so that taking
    // the first child would fail the case.
    std::vector<ItemPlace> items;
    // "" keeps the default of 40.
    const char* maxDist;
    // Focus written first; "" for none.
    const char* start;
    uint8_t key;
    const char* expected;
};

void PrintTo(const DirectionCase& test, std::ostream* out)
{
    *out << test.name;
}

class FocusDirectionCases : public FocusGroupTest, public ::testing::WithParamInterface<DirectionCase>
{
protected:
    FocusDirectionCases() : FocusGroupTest(std::string("pl_focus_dir_") + GetParam().name) {}
};

// Offsets are taken from the focused item. (141, 100) is 41 from (100, 100), just past the default
// 40 but within 50. (130, 120) is offset by 30 and 20, so it counts as right and not as up, at a
// distance of about 36. The tied pair at (130, 110) and (130, 90) are both about 31.6 away. Up and
// Down fall back to the left only, so an item on the right is not reached by them.
const DirectionCase kDirectionCases[] = {
    {"right_goes_to_the_nearest_on_the_right",
     {{"c", 100, 100, false}, {"far", 135, 100, false}, {"near", 130, 100, false}, {"l", 70, 100, false}},
     "",
     "c",
     plat::kKeyRight,
     "near"},
    {"left_goes_left",
     {{"c", 100, 100, false}, {"r", 130, 100, false}, {"l", 70, 100, false}},
     "",
     "c",
     plat::kKeyLeft,
     "l"},
    {"up_is_towards_higher_y",
     {{"c", 100, 100, false}, {"below", 100, 70, false}, {"above", 100, 130, false}},
     "",
     "c",
     plat::kKeyUp,
     "above"},
    {"down_is_towards_lower_y",
     {{"c", 100, 100, false}, {"above", 100, 130, false}, {"below", 100, 70, false}},
     "",
     "c",
     plat::kKeyDown,
     "below"},
    {"beyond_max_dist_finds_nothing",
     {{"c", 100, 100, false}, {"r", 141, 100, false}},
     "",
     "c",
     plat::kKeyRight,
     "c"},
    {"a_wider_max_dist_reaches_it",
     {{"c", 100, 100, false}, {"r", 141, 100, false}},
     "50",
     "c",
     plat::kKeyRight,
     "r"},
    {"a_child_not_focused_is_passed_over",
     {{"c", 100, 100, false}, {"skip", 125, 100, true}, {"r", 135, 100, false}},
     "",
     "c",
     plat::kKeyRight,
     "r"},
    {"up_with_nothing_above_tries_left",
     {{"c", 100, 100, false}, {"l", 75, 100, false}, {"r", 125, 100, false}},
     "",
     "c",
     plat::kKeyUp,
     "l"},
    {"down_with_nothing_below_tries_left",
     {{"c", 100, 100, false}, {"r", 125, 100, false}},
     "",
     "c",
     plat::kKeyDown,
     "c"},
    {"the_larger_offset_decides_the_direction",
     {{"c", 100, 100, false}, {"diagonal", 130, 120, false}},
     "",
     "c",
     plat::kKeyRight,
     "diagonal"},
    {"a_diagonal_mostly_sideways_is_not_above",
     {{"c", 100, 100, false}, {"diagonal", 130, 120, false}},
     "",
     "c",
     plat::kKeyUp,
     "c"},
    {"a_tie_keeps_the_first_in_child_order",
     {{"c", 100, 100, false}, {"upper", 130, 110, false}, {"lower", 130, 90, false}},
     "",
     "c",
     plat::kKeyRight,
     "upper"},
    {"with_nothing_focused_a_move_focuses_the_first",
     {{"skip", 100, 100, true}, {"first", 300, 300, false}, {"second", 110, 100, false}},
     "",
     "",
     plat::kKeyRight,
     "first"},
};

TEST_P(FocusDirectionCases, FreeControlMovesByDirection)
{
    const DirectionCase& test = GetParam();
    // The start is written even when it is an empty string, which leaves nothing focused.
    std::vector<std::pair<const char*, const char*>> properties = {{"free_control", "true"},
                                                                   {"focus", test.start}};
    // An empty limit is not written at all, so the group's own default stays in force.
    if (test.maxDist[0] != '\0')
    {
        properties.emplace_back("max_dist", test.maxDist);
    }
    Build(test.items, properties);
    Press(test.key);
    EXPECT_EQ(FocusedName(), test.expected);
}

INSTANTIATE_TEST_SUITE_P(FocusGroup, FocusDirectionCases, ::testing::ValuesIn(kDirectionCases),
                         [](const ::testing::TestParamInfo<DirectionCase>& param)
                         { return std::string(param.param.name); });

// ---- states, events and clicks ----

TEST_F(FocusGroupTest, CreationPlaysNormalOnEveryItemThenFocusesTheNamedOne)
{
    Build({{"a", 100, 100, false}, {"b", 100, 100, false}}, {{"focus", "b"}});
    EXPECT_EQ(recorder.Text(), "root/camera/group/a:play normal\n"
                               "root/camera/group/b:play normal\n"
                               "root/camera/group/b:play focused\n");
    recorder.Clear();
    // Up from b reaches a. The order is part of the check: the old child returns to "normal", the
    // new one is "focused", and only then the event fires.
    Press(plat::kKeyUp);
    EXPECT_EQ(recorder.Text(), "root/camera/group/b:play normal\n"
                               "root/camera/group/a:play focused\n"
                               "root/camera/group/a:on_set_focus\n")
        << "the event's argument is the child, not the group";
    recorder.Clear();
    // Writing "focus" focuses at once, and the same child again replays.
    group->state.SetProperty("focus", "a");
    // Here a is both the child losing the focus and the one gaining it, so it gets both states and
    // the event again.
    EXPECT_EQ(recorder.Text(), "root/camera/group/a:play normal\n"
                               "root/camera/group/a:play focused\n"
                               "root/camera/group/a:on_set_focus\n");
    EXPECT_EQ(group->state.GetProperty("focus"), "") << "write-only";
    EXPECT_STREQ(group->GetTypeName(), "focus_group");
}

TEST_F(FocusGroupTest, EnterPushesAndClicksTheFocusedChild)
{
    Build({{"a", 100, 100, false}, {"b", 100, 100, false}}, {});
    Press(plat::kKeyEnter);
    // Searches for the click alone, because the record still holds the "normal" states played at
    // creation.
    EXPECT_EQ(recorder.Text().find("on_click"), std::string::npos) << "nothing focused, nothing clicked";
    // With nothing focused, Down takes the first child, a. The clear that follows drops the lines
    // of that move.
    Press(plat::kKeyDown);
    recorder.Clear();
    harness.KeyDown(plat::kKeyEnter);
    // Holding the key over several frames must not repeat the click.
    harness.Frames(5);
    EXPECT_EQ(recorder.Text(), "root/camera/group/a:play pushed\n"
                               "root/camera/group/a:on_click\n")
        << "once per press";
    // Enter is released and the record emptied before the keypad key is tried, so the lines
    // checked next belong to that key alone.
    harness.KeyUp(plat::kKeyEnter);
    harness.Frame();
    recorder.Clear();
    Press(plat::kKeyPadEnter);
    EXPECT_EQ(recorder.Text(), "root/camera/group/a:play pushed\n"
                               "root/camera/group/a:on_click\n");
}

TEST_F(FocusGroupTest, MouseMovementNavigatesAtMostEveryHalfSecond)
{
    // The items share one point and free control is off, so a mouse move can only step through the
    // child order.
    Build({{"a", 100, 100, false}, {"b", 100, 100, false}, {"c", 100, 100, false}}, {{"focus", "a"}});
    harness.Frame();
    // Downwards on the screen: the next child.
    harness.MoveMouse(200, 300);
    harness.Frame();
    harness.MoveMouse(200, 310);
    harness.Frame();
    // Two mouse moves a frame apart have advanced the focus by a single step.
    EXPECT_EQ(FocusedName(), "b");
    harness.MoveMouse(200, 320);
    harness.Frame();
    EXPECT_EQ(FocusedName(), "b") << "the repeat timer is not free yet";
    // Keys are not held back by the timer.
    Press(plat::kKeyDown);
    EXPECT_EQ(FocusedName(), "c");
    // At about 60 frames a second this is roughly two thirds of a second, enough for the
    // half-second timer to run out.
    harness.Frames(40);
    // Screen y grows downwards, unlike the items' y, so going from 320 to 300 is an upward move
    // and steps from c back to b.
    harness.MoveMouse(200, 300);
    harness.Frame();
    EXPECT_EQ(FocusedName(), "b") << "upwards: the previous child";
}

// ---- a child that leaves ----

TEST_F(FocusGroupTest, ADeletedFocusedChildIsForgotten)
{
    Build({{"a", 100, 100, false}, {"b", 100, 100, false}, {"c", 100, 100, false}}, {{"focus", "b"}});
    // Only marks the child; it is gone after the next frame.
    group->childList->FindChild("b")->MarkForDelete();
    harness.Frame();
    EXPECT_EQ(group->GetFocused(), nullptr);
    recorder.Clear();
    Press(plat::kKeyEnter);
    EXPECT_EQ(recorder.Text(), "") << "no click and no state for a deleted child";
    Press(plat::kKeyDown);
    EXPECT_EQ(FocusedName(), "a") << "with nothing focused, Next starts at the first";

    // Deleted outright, outside any pass.
    delete group->childList->FindChild("a");
    // a held the focus when it was deleted, and b went earlier, so the next Down finds c as the
    // first child left.
    recorder.Clear();
    Press(plat::kKeyDown);
    EXPECT_EQ(FocusedName(), "c");
    EXPECT_EQ(recorder.Text(), "root/camera/group/c:play focused\n"
                               "root/camera/group/c:on_set_focus\n")
        << "no \"normal\" for the deleted child";
}

TEST_F(FocusGroupTest, AFocusedChildMovedElsewhereIsForgotten)
{
    Build({{"a", 100, 100, false}, {"b", 100, 100, false}}, {{"focus", "a"}});
    cGameObject* a = group->childList->FindChild("a");
    // The item stays alive under the camera, so the group has to drop its focus because the child
    // left and not because it was destroyed.
    a->childList->SetParent(harness.manager->camera, false);
    EXPECT_EQ(group->GetFocused(), nullptr);
    EXPECT_FALSE(group->SetFocus(a)) << "only children take the focus";
    EXPECT_FALSE(group->SetFocus(nullptr));
}

TEST_F(FocusGroupTest, ByDefaultItIsVerticalWithoutLoopWithin40)
{
    // Has no parent and never gets OnCreated, so the values read are those the constructor set.
    // Floats read back as text with six decimals.
    cFocusGroup made("defaults", nullptr);
    EXPECT_EQ(made.state.GetProperty("max_dist"), "40.000000");
    EXPECT_EQ(made.state.GetProperty("vertical"), "true");
    EXPECT_EQ(made.state.GetProperty("loop"), "false");
    EXPECT_EQ(made.state.GetProperty("free_control"), "false");
}

} // namespace
