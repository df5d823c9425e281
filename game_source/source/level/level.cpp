#include "game_source/source/level/level.h"

#include "engine/source/core/property_table.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"

cLevel::cLevel(const std::string& levelName, const LevelInfo& info)
    : cWindow(levelName, nullptr, false), levelInfo(info)
{
    events["on_level_stop"];
    BuildFromNamedScene(this, levelName);
    BindChildEvent("exit", "on_click", SharedPointer<cDelegate>(NewMethodDelegate(this, &cLevel::Finish)));
    script.Assign(levelName);
    CallScript("OnLoading");
}

cLevel::~cLevel() = default;

void cLevel::Show()
{
    Start();
}

void cLevel::Start()
{
    if (GetState() == kAppearing || GetState() == kWorking)
    {
        return;
    }
    ++startCount;
    // The window's show plays the music.
    cWindow::Show();
    motionAnimator->Play("start");
    modelAnimator->Play("start");
    RebuildPeriodicEvents();
    CallScript("Initialize");
}

void cLevel::Hide()
{
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->Save();
    }
    cQuestManager::Instance()->ClearHighlights();
    cWindow::Hide();
}

int cLevel::Finish(intptr_t)
{
    FireEvent("on_level_stop");
    return 0;
}

void cLevel::RebuildPeriodicEvents()
{
    periodicEvents.clear();
    if (!levelInfo.xml)
    {
        return;
    }
    const cXmlNode& root = levelInfo.xml->GetDocument().GetRoot();
    for (const cXmlNode* element = root.firstChild; element != nullptr; element = element->next)
    {
        if (element->name != "event")
        {
            continue;
        }
        cLevelEvent* event = cEventActionFactory::Instance().Create(GetXmlAttribute(element, "type", ""), this);
        if (event != nullptr)
        {
            event->periodic = true;
            periodicEvents.emplace_back(event);
        }
    }
}

void cLevel::CallScript(const char* functionName)
{
    if (script && script->GetInterface() != nullptr)
    {
        script->GetInterface()->CallFunction(functionName);
    }
}
