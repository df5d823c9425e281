#pragma once

// The results window "level_complete", built from the scene "level_done":
// the medal won (or the plain "done" sign), the level time, the research
// points earned and the location's world-map income (the base, the medal's
// extra and their sum). Its lines come one after another with the scene's
// clips "show_1" to "show_5"; a click shows everything at once, and OK,
// once everything shows, raises "on_close" and hides the window. It pays
// nothing: the level has stored the result already.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/source/gui/window/window.h"
#include "game_source/source/level_info/level_info.h"

class cResultsWindow : public cModalWindow
{
public:
    static constexpr int kLastStage = 6;

    // Queued for attachment under the parent; published as the current one.
    cResultsWindow(const std::string& objectName, cGameObject* parent);
    ~cResultsWindow() override;

    // A press while working shows everything; the children get input only
    // while the window works.
    bool HandleInput() override;
    // The presentation's stages.
    void Update(float dt) override;
    // Fills the values from `levelInfo`, `medal` and the profile's level
    // time, then starts the presentation.
    void Show() override;

    // The completed location's record and the status panel's medal for the
    // level time (1 gold, 2 silver, 3 bronze, 0 none), both set by the level
    // before it shows the window.
    LevelInfo levelInfo;
    int32_t medal = 0;
    int32_t stage = 0;

private:
    int OnOkClick(intptr_t);
    cGameObject* Find(const char* path) const;
};

// The results window once built, else null; the level reaches it here.
extern std::atomic<cResultsWindow*> gResultsWindow;
