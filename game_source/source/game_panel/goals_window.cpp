/*
 * Keeps each goal as a task record in the current profile and draws it twice, in a slot on the
 * panel and in a row of the modal window. A script call changes the record first and then redraws
 * the goal from it; the goal's place in slotTasks is the index into both row lists. Build has to
 * run before there are rows or a window to draw into. Opening the window copies money, points and
 * medal times from the panel at that moment. Update drives the open window and runs the close
 * callback after it has closed.
 */
#include "game_source/source/game_panel/goals_window.h"

#include <algorithm>
#include <string>

#include "engine/source/dsound/sound_player.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/game_panel/status_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"

namespace
{

using game_objects::SetText;
using game_objects::SetTimeText;
using object_steps::ShowAtFirstUpdate;
using object_steps::ShowNow;

// Needed values from here on use the long texts.
constexpr uint32_t kLongValue = 100;

// The profile's task; a script function (`creator`) makes a missing one
// when the script limits let it.
TaskRecord* FindTask(const std::string& name, const char* creator)
{
    if (CurrentGameProfile == nullptr)
    {
        return nullptr;
    }
    auto& tasks = CurrentGameProfile->tasks;
    auto found = tasks.find(name);
    if (found == tasks.end())
    {
        // A null creator makes this a plain lookup. Otherwise the name is checked before the room,
        // and the count is the one before the insertion.
        if (creator == nullptr || !script_limits::AcceptName(creator, name) ||
            !script_limits::HasRoom(creator, tasks.size()))
        {
            return nullptr;
        }
        found = tasks.emplace(name, TaskRecord()).first;
    }
    // The pointer leads into the profile's own container, so what a caller writes through it
    // changes the profile at once. It must not be kept beyond the life of that entry.
    return &found->second;
}

} // namespace

// Parts are found by name through a table of member pointers. Each direct child whose name is not
// in the table is taken for a goal-kind icon, so a part added to the scene needs an entry here, or
// ShowGoalRow would show it only for a task kind of the same name.
void BindGoalRow(GoalRow& row, cGameObject* parent)
{
    if (parent == nullptr)
    {
        return;
    }
    const struct
    {
        const char* name;
        cGameObject* GoalRow::*part;
    } parts[] = {
        {"goal_back", &GoalRow::goalBack},
        {"goal_done_back", &GoalRow::doneBack},
        {"goal_done_check", &GoalRow::doneCheck},
        {"need", &GoalRow::need},
        {"long_need", &GoalRow::longNeed},
        {"cur", &GoalRow::cur},
        {"long_cur", &GoalRow::longCur},
        {"slash", &GoalRow::slash},
        {"long_slash", &GoalRow::longSlash},
        {"star_1", &GoalRow::star1},
        {"star_2", &GoalRow::star2},
        {"star_3", &GoalRow::star3},
    };
    for (const auto& part : parts)
    {
        row.*part.part = parent->childList->FindChild(part.name);
    }
    for (cGameObject* child : parent->GetChildren())
    {
        const bool named = std::any_of(std::begin(parts), std::end(parts),
                                       [child](const auto& part) { return child->GetName() == part.name; });
        if (!named)
        {
            row.icons.push_back(child);
        }
    }
}

cGoalsWindow::cGoalsWindow()
{
    completeSound.Assign("goal_complete");
}

cGoalsWindow::~cGoalsWindow()
{
    completeSound.Release();
}

void cGoalsWindow::CreateGoalList(cGameObject* slot)
{
    goalSlots.push_back(slot);
    auto* goals = new cGameObject("goals", slot);
    BuildFromNamedScene(goals, "goals");
    goals->BindChildEvent("goal_back", "on_click", MakeDelegate(this, &cGoalsWindow::Open));
    GoalRow row;
    // The slot, not the object built into it, is the root, because ShowMedalTargets hides a row
    // through its root.
    row.root = slot;
    BindGoalRow(row, goals);
    panelRows.push_back(row);
}

void cGoalsWindow::Build(cGamePanel* owner)
{
    panel = owner;
    // A missing slot adds no row, so later goals move up: without "goal_2" the second goal is
    // drawn in "goal_3".
    for (const char* name : {"goal_1", "goal_2", "goal_3"})
    {
        if (cGameObject* slot = panel->childList->FindChild(name))
        {
            CreateGoalList(slot);
        }
        else
        {
            LOGF(2, "goals: object[%s] not found", name);
        }
    }
    // The window object exists even when its scene does not. The early return then leaves
    // windowRows empty, while the slots' "goal_back" clicks are already bound to Open; windowBuilt
    // is what stops those.
    window = new cModalWindow("goals", panel, false);
    if (!SceneExists("window_goals"))
    {
        LOGF(2, "goals: no scene \"window_goals\"; the goals window cannot open");
        return;
    }
    windowBuilt = true;
    panel->BindChildEvent("goals", "on_click", MakeDelegate(this, &cGoalsWindow::Open));
    BuildFromNamedScene(window, "window_goals");
    // After the build, which gives the window its scene root's place.
    Matrix4 inFront;
    inFront.SetTranslation(Vector3(0.0f, 0.0f, game_objects::kModalWindowDepth));
    window->transform.SetLocalMatrix(inFront);
    window->BindChildEvent("window_goal/ok", "on_click", MakeDelegate(this, &cGoalsWindow::OnOkClick));
    for (const char* path : {"window_goal/task_1", "window_goal/task_2", "window_goal/task_3"})
    {
        GoalRow row;
        row.root = window->childList->FindByPath(path);
        if (row.root != nullptr)
        {
            BindGoalRow(row, row.root->childList->FindChild("goal_icon"));
            row.text = row.root->childList->FindChild("goal");
        }
        // Unlike a panel slot, a missing window row is still added, with a null root that
        // ShowGoalRow skips. The rows after it therefore keep their numbers.
        windowRows.push_back(row);
    }
}

void cGoalsWindow::ShowGoalRow(GoalRow& row, const TaskRecord& task)
{
    if (row.root == nullptr)
    {
        return;
    }
    ShowAtFirstUpdate(row.root, true);
    for (cGameObject* icon : row.icons)
    {
        // The kind is matched by name, so at a kind without an icon of that name all icons are
        // hidden.
        ShowAtFirstUpdate(icon, icon->GetName() == task.kind);
    }
    ShowAtFirstUpdate(row.goalBack, !task.done);
    ShowAtFirstUpdate(row.doneBack, task.done);
    ShowAtFirstUpdate(row.doneCheck, task.done);
    if (row.text != nullptr)
    {
        row.text->state.SetProperty("text_id", task.textId);
    }
    // A target of 99 uses the short texts and 100 the long ones. The target is unsigned here, so a
    // negative number from the script counts as a large one and also takes the long texts.
    const bool useLong = task.target >= kLongValue;
    cGameObject* value = useLong ? row.longCur : row.cur;
    cGameObject* need = useLong ? row.longNeed : row.need;
    cGameObject* slash = useLong ? row.longSlash : row.slash;
    // The set of the other length is hidden, or a goal whose target moved from 50 to 200 would
    // show both. Only the value text is tested, standing for its need and slash as well.
    if ((useLong ? row.cur : row.longCur) != nullptr)
    {
        ShowAtFirstUpdate(useLong ? row.cur : row.longCur, false);
        ShowAtFirstUpdate(useLong ? row.need : row.longNeed, false);
        ShowAtFirstUpdate(useLong ? row.slash : row.longSlash, false);
    }
    if (value != nullptr)
    {
        // The figures show only for an unfinished goal with a target: 10 of 25 is shown, a target
        // of 0 or a completed goal is not. The texts are written even while hidden.
        const bool shown = task.target != 0 && !task.done;
        for (cGameObject* part : {value, need, slash})
        {
            ShowNow(part, shown);
        }
        // The cast restores the sign of what ModifyTask stored: -5 is held as 4294967291 and
        // printed as -5.
        SetText(value, std::to_string(static_cast<int32_t>(task.current)));
        SetText(need, std::to_string(static_cast<int32_t>(task.target)));
    }
    ShowAtFirstUpdate(row.star1, task.indicator == 1);
    ShowAtFirstUpdate(row.star2, task.indicator == 2);
    ShowAtFirstUpdate(row.star3, task.indicator == 3);
}

void cGoalsWindow::ShowTask(const std::string& name, const TaskRecord& task)
{
    // Drawing is what assigns the slot, so goals take their places in the order in which the
    // script first names them after ShowMedalTargets.
    const size_t index = AddGoalSlot(name);
    if (index >= kSlotCount)
    {
        LOGF(1, "goals: \"%s\" is goal %zu; only %zu are shown", name.c_str(), index + 1, kSlotCount);
        return;
    }
    // The two lists are tested apart because their lengths can differ: the panel may lack a slot,
    // and the window may have no rows.
    if (index < panelRows.size())
    {
        ShowGoalRow(panelRows[index], task);
    }
    if (index < windowRows.size())
    {
        ShowGoalRow(windowRows[index], task);
    }
}

void cGoalsWindow::SetTask(const std::string& name, const std::string& kind, int32_t needed, int32_t stars,
                           const std::string& textId)
{
    if (CurrentGameProfile == nullptr)
    {
        LOGF(2, "set_task: no current profile for \"%s\"", name.c_str());
        return;
    }
    // Both texts are checked before FindTask, so a refused text does not leave a newly made,
    // unfilled record in the profile.
    if (!script_limits::AcceptText("set_task", kind) || !script_limits::AcceptText("set_task", textId))
    {
        return;
    }
    TaskRecord* task = FindTask(name, "set_task");
    if (task == nullptr)
    {
        return;
    }
    task->kind = kind;
    task->target = static_cast<uint32_t>(needed);
    task->indicator = static_cast<uint32_t>(stars);
    task->textId = textId;
    ShowTask(name, *task);
}

void cGoalsWindow::ModifyTask(const std::string& name, int32_t value)
{
    if (CurrentGameProfile == nullptr)
    {
        LOGF(2, "modify_task: no current profile for \"%s\"", name.c_str());
        return;
    }
    TaskRecord* task = FindTask(name, "modify_task");
    if (task == nullptr)
    {
        return;
    }
    // Completion is final here: later values are dropped. With a target of 50, a value of 49 is
    // stored as progress, 50 completes the goal and plays the sound, and a following 30 changes
    // nothing.
    if (task->done)
    {
        return;
    }
    task->current = static_cast<uint32_t>(value);
    // Level money may be negative: compared as the signed numbers the
    // script passed, and a negative value never reaches a goal.
    task->done = value >= 0 && value >= static_cast<int32_t>(task->target);
    if (task->done)
    {
        PlayOnce(completeSound);
    }
    ShowTask(name, *task);
}

bool cGoalsWindow::AllGoalsComplete() const
{
    if (CurrentGameProfile != nullptr)
    {
        const auto& tasks = CurrentGameProfile->tasks;
        // An empty task list counts as complete, since all_of is true for an empty range. Without
        // a profile only forceComplete decides.
        if (std::all_of(tasks.begin(), tasks.end(), [](const auto& entry) { return entry.second.done; }))
        {
            return true;
        }
    }
    return forceComplete;
}

cGameObject* cGoalsWindow::WindowChild(const char* path) const
{
    return window != nullptr ? window->childList->FindByPath(path) : nullptr;
}

void cGoalsWindow::ShowMedalTargets()
{
    // Names and rows are cleared together. A name left behind would hold a place for a goal of the
    // last level, and a row left visible would show that goal until a new one took its place.
    forceComplete = false;
    slotTasks.clear();
    for (std::vector<GoalRow>* rows : {&panelRows, &windowRows})
    {
        for (GoalRow& row : *rows)
        {
            ShowAtFirstUpdate(row.root, false);
        }
    }
    ShowMedalTimes();
}

void cGoalsWindow::ShowMedalTimes()
{
    if (panel != nullptr)
    {
        SetTimeText(WindowChild("window_goal/gold_time"), panel->status.goldTime);
        SetTimeText(WindowChild("window_goal/silver_time"), panel->status.silverTime);
        SetTimeText(WindowChild("window_goal/bronze_time"), panel->status.bronzeTime);
    }
}

int cGoalsWindow::Open(intptr_t)
{
    if (window == nullptr || panel == nullptr)
    {
        return 0;
    }
    if (!windowBuilt)
    {
        LOGF(1, "goals: no goals window to show; the level goes on without it");
        return 0;
    }
    // The indices below run against those of cStatusPanel::GetMedal, where 1 is gold and 3 is
    // bronze, so a medal number cannot be used as a result index directly.
    const LevelInfo& info = panel->levelInfo;
    // Result indices: 1 without a medal, 2 bronze, 3 silver, 4 gold.
    const struct
    {
        const char* path;
        int32_t value;
    } figures[] = {
        {"window_goal/gold_money", info.moneyByResult[4]},
        {"window_goal/silver_money", info.moneyByResult[3]},
        {"window_goal/bronze_money", info.moneyByResult[2]},
        {"window_goal/common_money", info.moneyByResult[1]},
        {"window_goal/common_rp", info.ratingByResult[1]},
        {"window_goal/bronze_rp", info.ratingByResult[2]},
        {"window_goal/silver_rp", info.ratingByResult[3]},
        {"window_goal/gold_rp", info.ratingByResult[4]},
    };
    for (const auto& figure : figures)
    {
        SetText(WindowChild(figure.path), std::to_string(figure.value));
    }
    // The panel starts before the level's script has read its description
    // and the level has added its bonus: the times are known only now.
    ShowMedalTimes();
    window->Show();
    return 0;
}

int cGoalsWindow::OnOkClick(intptr_t)
{
    if (window != nullptr)
    {
        window->Hide();
    }
    return 0;
}

bool cGoalsWindow::IsVisible() const
{
    return window != nullptr && window->state.visible;
}

void cGoalsWindow::Update(float dt)
{
    if (IsVisible())
    {
        window->Update(dt);
    }
    if (closePending)
    {
        // Visibility is read after the window's own update, so a close that happens inside it is
        // noticed in the same call.
        closePending = IsVisible();
        if (!closePending && closeCallback)
        {
            // Cleared first: the callback may set the next one.
            SharedPointer<cDelegate> callback = closeCallback;
            closeCallback = SharedPointer<cDelegate>();
            callback->Invoke(0);
        }
    }
}

void cGoalsWindow::SetAwardsHidden(bool hidden)
{
    // The awards are not touched: hiding them means showing the object "blank".
    ShowAtFirstUpdate(WindowChild("window_goal/blank"), hidden);
}

size_t cGoalsWindow::AddGoalSlot(const std::string& name)
{
    // A known name keeps its index, so repeated script calls redraw the same row. The list grows
    // with each new name until ShowMedalTargets empties it.
    auto found = std::find(slotTasks.begin(), slotTasks.end(), name);
    if (found != slotTasks.end())
    {
        return static_cast<size_t>(found - slotTasks.begin());
    }
    slotTasks.push_back(name);
    return slotTasks.size() - 1;
}
