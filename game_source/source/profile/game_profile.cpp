#include "game_source/source/profile/game_profile.h"

#include "engine/source/log/log.h"
#include "engine/source/profile/profile_files.h"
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
    if (CurrentGameProfile == this)
    {
        CurrentGameProfile = nullptr;
    }
}

void cGameProfile::Activate()
{
    LoadFile();
    CurrentGameProfile = this;
}

void cGameProfile::WriteContent(cStream& stream)
{
    WriteGameProfileContent(stream, *this);
}

void cGameProfile::ReadContent(cStream& stream)
{
    loaded = true;
    const std::string path = GetPath();
    std::vector<uint8_t> bytes;
    if (!ReadRestOfStream(stream, bytes, "The profile file \"" + path + "\""))
    {
        return;
    }
    if (!ReadGameProfileContent(bytes.data(), bytes.size(), *this))
    {
        LOGF(1, "The profile file \"%s\" ends early or holds a length past its end; what came before is read",
             path.c_str());
    }
}

void cGameProfile::ShowInRow(cGameObject*)
{
    if (!loaded)
    {
        LoadFile();
    }
    // The row's "logo" child shows avatarLogo once the scene objects exist.
}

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

void cGameProfile::ResetLevelState()
{
    levelTime = 0.0f;
    money = 0;
    materials = 0;
    workers = 0;
    busyWorkers = 0;
    tasks.clear();
}
