#pragma once

// The level's goals: up to three slots on the in-level panel and the modal
// window "goals" with one row per goal, the medal times and what each
// result earns. The goals themselves are task records of the current
// profile, created and advanced by the level script through "set_task" and
// "modify_task".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/dsound/resource_sound.h"

class cGameObject;
class cGamePanel;
class cModalWindow;
struct TaskRecord;

// One goal's display: a slot on the panel or a row of the window.
struct GoalRow
{
    cGameObject* root = nullptr;
    cGameObject* goalBack = nullptr;
    cGameObject* doneBack = nullptr;
    cGameObject* doneCheck = nullptr;
    cGameObject* need = nullptr;
    cGameObject* longNeed = nullptr;
    cGameObject* cur = nullptr;
    cGameObject* longCur = nullptr;
    cGameObject* slash = nullptr;
    cGameObject* longSlash = nullptr;
    // The window row's goal text; none on the panel.
    cGameObject* text = nullptr;
    cGameObject* star1 = nullptr;
    cGameObject* star2 = nullptr;
    cGameObject* star3 = nullptr;
    // The goal-kind icons, named after the kinds.
    std::vector<cGameObject*> icons;
};

class cGoalsWindow
{
public:
    // Slots and rows on the panel and in the window.
    static constexpr size_t kSlotCount = 3;

    cGoalsWindow();
    ~cGoalsWindow();
    cGoalsWindow(const cGoalsWindow&) = delete;
    cGoalsWindow& operator=(const cGoalsWindow&) = delete;

    // Inside the panel's constructor: the slots, the window and the rows.
    void Build(cGamePanel* owner);

    // "set_task": kind, needed, stars and text id of the named goal (made
    // when missing); its progress stays.
    void SetTask(const std::string& name, const std::string& kind, int32_t needed, int32_t stars,
                 const std::string& textId);
    // "modify_task": a goal not yet complete takes the value and completes
    // once it reaches the needed value (compared signed: a negative value
    // never completes a goal).
    void ModifyTask(const std::string& name, int32_t value);
    bool AllGoalsComplete() const;
    // Level start: no slot assigned, every row hidden, the medal times.
    void ShowMedalTargets();
    // The status panel's medal times in the window.
    void ShowMedalTimes();
    // The money and points of each result from the panel's level
    // information, then the window shows; without its scene it stays
    // hidden, so a close callback runs at the next update.
    int Open(intptr_t = 0);
    int OnOkClick(intptr_t);
    // From the panel's update while the panel stands still.
    void Update(float dt);
    void SetAwardsHidden(bool hidden);
    // The goal's slot, a new one when it has none; a fourth goal gets an
    // index past the rows and is kept but not shown.
    size_t AddGoalSlot(const std::string& name);
    bool IsVisible() const;

    cGamePanel* panel = nullptr;
    std::vector<cGameObject*> goalSlots;
    std::vector<GoalRow> panelRows;
    std::vector<GoalRow> windowRows;
    // The goals' names in slot order: the profile's records may be replaced
    // while a slot still names them.
    std::vector<std::string> slotTasks;
    SoundResourceHandle completeSound;
    // Set by the level in cheat mode; cleared at every level start.
    bool forceComplete = false;
    bool closePending = false;
    // Run once when the window has closed; set by the level with
    // closePending.
    SharedPointer<cDelegate> closeCallback;
    cModalWindow* window = nullptr;
    // The window was built from its scene: without it there is nothing to
    // show and no button to close it, so it never opens.
    bool windowBuilt = false;

private:
    void CreateGoalList(cGameObject* slot);
    void ShowGoalRow(GoalRow& row, const TaskRecord& task);
    void ShowTask(const std::string& name, const TaskRecord& task);
    cGameObject* WindowChild(const char* path) const;
};

// Binds a row's parts from the direct children of `parent`.
void BindGoalRow(GoalRow& row, cGameObject* parent);
