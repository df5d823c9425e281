/*
 * Holds one player's record and connects it with its file. Activate loads the file and publishes
 * the record through CurrentGameProfile, while ShowInRow loads it only if that has not happened
 * yet. ReadContent parses what it can, then bounds the values, and marks the profile as read in
 * part if either step reports a loss.
 */
#include "game_source/source/profile/game_profile.h"

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_steps.h"
#include "game_source/source/profile/profile_bounds.h"
#include "game_source/source/profile/profile_content.h"

cGameProfile* CurrentGameProfile = nullptr;

cProfile* CreateGameProfile()
{
    return new cGameProfile;
}

cGameProfile::cGameProfile()
{
    Reset();
}

cGameProfile::~cGameProfile()
{
    // Destroying a profile that is not the current one must leave the pointer alone.
    if (CurrentGameProfile == this)
    {
        CurrentGameProfile = nullptr;
    }
}

void cGameProfile::Activate()
{
    LoadFile();
    // From now on the record is newer than its file: a row refresh must not
    // read the file over it, even when the file first appears with a save.
    loaded = true;
    CurrentGameProfile = this;
}

void cGameProfile::WriteContent(cStream& stream)
{
    WriteGameProfileContent(stream, *this);
}

void cGameProfile::ReadContent(cStream& stream)
{
    // Set before the read can fail, so that a row refresh does not try an unreadable file again
    // each time.
    loaded = true;
    const std::string path = GetPath();
    std::vector<uint8_t> bytes;
    if (!ReadRestOfStream(stream, bytes, "The profile file \"" + path + "\""))
    {
        return;
    }
    // A short file does not end the method: the fields already taken still have to pass the bounds
    // below.
    if (!ReadGameProfileContent(bytes.data(), bytes.size(), *this))
    {
        LOGF(1, "The profile file \"%s\" ends early or holds a length past its end; what came before is read",
             path.c_str());
        MarkReadInPart();
    }
    // The file keeps what the record no longer holds.
    if (!profile_bounds::BoundSavedFields(*this, path))
    {
        MarkReadInPart();
    }
}

void cGameProfile::ShowInRow(cGameObject* row)
{
    if (!loaded)
    {
        LoadFile();
    }
    cGameObject* logo = row != nullptr ? row->childList->FindChild("logo") : nullptr;
    if (logo == nullptr)
    {
        LOGF(2, "profile row [%s]: no \"logo\" child to show the avatar in",
             row != nullptr ? row->GetName().c_str() : "");
        return;
    }
    object_steps::ShowAtFirstUpdate(logo, true);
    logo->state.SetProperty("logo", std::to_string(avatarLogo));
}

// Fields not listed here keep the defaults of their declarations, which is enough as long as only
// the constructor calls this.
void cGameProfile::Reset()
{
    wealth = 0;
    researchPoints = 0;
    incomeTimer = 0.0f;
    reserved = 0;
    income = 0;
    levelResults.clear();
    research.clear();
    researchItem.clear();
    researchRunning = false;
    researchElapsed = 0.0f;
    questProgress.clear();
    questStartup.clear();
    characterQuests.clear();
    activeQuests.clear();
    pendingLevel.clear();
    ResetLevelState();
}

// Clears levelTime and tasks, which are saved, along with unsaved counters; maxPeople and
// initialPeople keep their values.
void cGameProfile::ResetLevelState()
{
    levelTime = 0.0f;
    money = 0;
    materials = 0;
    workers = 0;
    busyWorkers = 0;
    tasks.clear();
}
