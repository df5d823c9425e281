#pragma once

// The game's profile: everything of one player that lasts from one run to
// the next, plus the counters of the level that is running. The game's
// screens, the level, the quest manager and the script functions read and
// write the fields directly through CurrentGameProfile.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/profile/profile.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/profile/saturating.h"

// Stored raw, 8 bytes.
struct LevelResult
{
    // 0 no result, 1 completed without a medal, 2 bronze, 3 silver, 4 gold.
    int32_t medal = 0;
    // The level's tourists when the result was achieved.
    int32_t tourists = 0;

    bool operator==(const LevelResult&) const = default;
};

// One goal of a running level as the progress record stores it.
struct TaskRecord
{
    std::string kind;
    bool done = false;
    uint32_t current = 0;
    uint32_t target = 0;
    uint32_t indicator = 0;
    std::string textId;
};

class cGameProfile : public cProfile
{
public:
    cGameProfile();
    // Leaves CurrentGameProfile null when it pointed here.
    ~cGameProfile() override;

    // Loads the file, then becomes CurrentGameProfile.
    void Activate() override;
    void WriteContent(cStream& stream) override;
    // Replaces the saved fields with the file's; the others keep their
    // values. A file cut short keeps what came before the cut (logged).
    void ReadContent(cStream& stream) override;
    void ShowInRow(cGameObject* row) override;

    // The state of a new player; only the constructor calls it.
    void Reset();
    // The counters of a level; the level calls it when it initialises.
    void ResetLevelState();

    // Saved, in file order.
    float levelTime = 0.0f;
    // Seconds since the last income payment on the world map.
    float incomeTimer = 0.0f;
    // Kept unchanged; nothing reads it.
    uint32_t reserved = 0;
    int32_t wealth = 0;
    // By level name ("location" + number).
    std::map<std::string, LevelResult> levelResults;
    // Research item -> researched; an entry with false is offered only.
    std::map<std::string, bool> research;
    bool researchRunning = false;
    std::string researchItem;
    float researchElapsed = 0.0f;
    bool avatarMale = true;
    int32_t avatarLogo = 0;
    std::vector<std::string> appliedBonuses;
    // Goals of the running level by task id.
    std::map<std::string, TaskRecord> tasks;
    // Quest -> progress text.
    std::map<std::string, std::string> questProgress;
    std::vector<std::string> activeQuests;
    // Character -> the quests that character offers.
    std::map<std::string, std::vector<std::string>> characterQuests;
    std::vector<std::string> enabledCharacters;
    int32_t researchPoints = 0;
    // Quest -> the script function that starts it in place of "on_init".
    std::map<std::string, std::string> questStartup;

    // Not saved.
    // Set once the profile file was read, or the record became current.
    bool loaded = false;
    // Both recomputed by the world map from the level results.
    int32_t touristsTotal = 0;
    int32_t income = 0;
    // The level just left for the world map, until the quest manager has
    // raised its completion.
    std::string pendingLevel;
    // The running level's counters; the level binds its settings to them.
    int32_t maxPeople = 0;
    int32_t initialPeople = 0;
    int32_t money = 0;
    int32_t materials = 0;
    int32_t workers = 0;
    int32_t busyWorkers = 0;
};

// The current player's record, or null.
extern cGameProfile* CurrentGameProfile;

// The profile factory handed to the profile manager.
cProfile* CreateGameProfile();
