#pragma once

// The hint popup of a location on the world map: while the cursor rests on
// a location whose island can be reached, it lists the location's opening
// criteria (money, tourists, income, researched buildings, a location to
// finish first), each row with a tick when the player already has more
// than it asks for (or the research, or a result there).

#include <string>
#include <vector>

#include "engine/source/gui/popup/popup_window.h"
#include "game_source/source/level_info/level_info.h"

class cWorldMap;

class cCriteriaWindow : public cPopupWindow
{
public:
    // One "root/slot_N" of the scene.
    struct Row
    {
        cGameObject* completeBack = nullptr;
        cGameObject* check = nullptr;
        // One object per criterion kind, named after it.
        std::vector<cGameObject*> kinds;
    };

    // Built from the scene of that name as a child of the map, with a copy
    // of the location's record.
    cCriteriaWindow(const std::string& sceneName, cGameObject* location, cWorldMap* map);
    ~cCriteriaWindow() override;

    // Nothing while the location's island cannot be reached; else shown and
    // filled from the location's "check1", "check2", ... properties.
    void PlaceAt(cGameObject* target) override;

    // "kind, argument" split at the first comma, both trimmed.
    static void SplitCriterion(const std::string& text, std::string& kind, std::string& argument);

    LevelInfo info;
    cGameObject* location;
    cWorldMap* map;
    std::vector<Row> rows;

private:
    // Shows the row's kind and answers its tick.
    bool FillRow(const Row& row, const std::string& kind, const std::string& argument);
};
