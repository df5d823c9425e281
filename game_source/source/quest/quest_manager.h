#pragma once

// The quest manager: runs the quests the player's profile lists, each a Lua
// script of its own named after the quest, and drives them with events (the
// start-up function, "on_timer" once a second, "on_level_start",
// "on_level_complete", "on_demand", "on_character_click"). Quests talk
// through dialog forms (speech bubbles) at the global panel's characters
// and through scene windows placed at marked objects, can wait for a click
// on a marked object and can take control away from the player. Which
// quests run, their progress and their start-up functions live in the
// profile; the manager keeps only what is loaded now.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/script/resource_script.h"
#include "game_source/source/dialog/script_link.h"
#include "game_source/source/player_control/player_control.h"

class cGameObject;
class cMessageBubble;
class cScriptCall;
class cScriptInterface;
class cWindow;

class cQuestManager : public cSingletonOf<cQuestManager>
{
public:
    static constexpr float kTimerPeriod = 1.0f;

    ~cQuestManager() override;

    // The per-frame tick: new quests loaded, removed ones unloaded, the
    // completion of the level just left, the armed click check (with the
    // frame's input pass first, so the armed object alone gets the click
    // that answers it), and "on_timer" once a second. The game object calls
    // it only while no dialog runs and the screens are settled.
    void Update(float dt);

    // "on_level_start" on the loaded quests in order until one answers true;
    // true means a quest claims the start and the level must not start.
    bool OnLevelStart(const std::string& levelName);
    void OnLevelComplete(const std::string& levelName);
    // "on_character_click" on every loaded quest of the character.
    void OnCharacterClick(const std::string& character);
    // The global panel's "on_character_click" (the character object).
    int OnCharacterClicked(intptr_t character);
    // The in-level options' "on_leave": the level is left.
    int OnLevelLeft(intptr_t);
    // "on_demand" of the named quest, when it is loaded.
    void OnDemand(const std::string& questName);

    // The form (with the side the character stands on while the global
    // panel works) shows the text at the character, without callbacks.
    void ShowQuestForm(const std::string& textId, const std::string& character, const std::string& form);
    // Shows a dialog form for a script call: (character, form, text id,
    // callbacks...).
    void DisplayDialog(cScriptCall* call);
    // Shows the scene window at the marked object.
    void PlaceFormAtMarker(const std::string& sceneName, const std::string& marker);
    // Depth first, in child order: the first descendant whose property
    // "marker" is the name.
    static cGameObject* FindMarker(cGameObject* root, const std::string& marker);
    // Arms the click check on the marked object for the calling script.
    void ArmClickCheck(const std::string& marker, const std::string& function, cScriptCall* call);

    // Every form and scene window hidden at once, the click check disarmed.
    void ClearHighlights();
    // Unloads everything and queues the current profile's active quests.
    void ResetForProfile();
    // A game starts: the control is the player's and no click check waits
    // (a quest of the game before, perhaps another player's, may have kept
    // either). The game object calls it before the "main" script runs.
    void ReturnControl();
    // "allow_control": the flag; taken away, the in-level panel's shown
    // hint goes. `caller` is the script that asked (null: unknown).
    void AllowControl(bool allowed, const cScriptInterface* caller = nullptr);
    // A script going (its level left or restarted): the control it took is
    // the player's again; control another script took stays taken.
    void ReturnControlOf(const cScriptInterface* script);
    // Drops the quest scripts and the held sounds while the resources they
    // name still exist; the game object calls it as it goes.
    void ReleaseScripts();

    // True once after an update that ran the frame's input pass itself (it
    // does while a click check is armed): the game object then runs none.
    bool TakeInputPass();

    // Screens take no input while either holds.
    bool IsControlBlocked() const { return CurrentPlayerControl().IsBlocked(); }

    // Null for a name not added.
    cMessageBubble* FindForm(const std::string& name) const;
    cWindow* FindScene(const std::string& name) const;
    // Whether the quest's script is loaded now.
    bool IsLoaded(const std::string& questName) const;

    // The record the screens read whether the player may act in: the
    // manager is its only writer.
    bool& manualStop = CurrentPlayerControl().manualStop;
    bool& controlAllowed = CurrentPlayerControl().allowed;
    // Who took the control away; compared, never called.
    const cScriptInterface* controlTaker = nullptr;
    float timer = kTimerPeriod;

    // Loaded quests in loading order.
    std::vector<std::pair<std::string, ScriptResourceHandle>> activeQuests;
    std::vector<std::string> newQuests;
    std::vector<std::string> removedQuests;
    // Held for the level's ambient sounds.
    std::map<std::string, SoundResourceHandle> sounds;
    std::map<std::string, cMessageBubble*> forms;
    std::map<std::string, cWindow*> scenes;

    bool inputPassRun = false;
    cGameObject*& clickCheck = CurrentPlayerControl().clickCheck;
    cScriptLink checkReceiver;
    std::string checkFunction;

    // The script functions' bodies that need the manager.
    void AddDialogForm(const std::string& name);
    void AddScene(const std::string& name);
    void AddQuest(const std::string& name);
    void RemoveQuest(const std::string& name);

private:
    friend class cSingletonOf<cQuestManager>;
    // Registers the quest script functions.
    cQuestManager();

    void LoadNewQuests();
    void UnloadRemovedQuests();
    void RunClickCheck();
    // The input pass over the GUI root and everything under it.
    void RunInputPass();
    void RunOnInit(const std::string& questName, const ScriptResourceHandle& script);
    int OnFormDeleted(intptr_t window);
    int OnClickCheckDeleted(intptr_t object);
};
