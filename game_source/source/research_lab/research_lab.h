#pragma once

// The research lab "research_lab": the player buys researches with research
// points, watches the running one and may finish it at once for its second
// price. Every research item is a child of "back" named like its research
// record (children without a record are no items); its "hint" picks its
// hover popup. The game object's timer completes a running research, also
// during levels; the lab only shows it. The world map buys its routes here.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/gui/window/window.h"

class cHintManager;
struct ResearchConfig;

// Over the lab's finish button: the price of finishing the running research.
class cResearchPriceBubble : public cPopupWindow
{
public:
    cResearchPriceBubble(const std::string& sceneName, const std::string& research, cGameObject* parent);
    void PlaceAt(cGameObject* target) override;

    std::string researchName;
    // The panel the bubble stays inside across (null: the screen).
    const cGameObject* frame = nullptr;
};

// The world map's route bubble is cMoneyPriceBubble (world_map/route_bubble.h).

class cResearchLab : public cModalWindow
{
public:
    // Built from the scene "research_lab", queued for attachment under the
    // parent.
    cResearchLab(cGameObject* parent, const std::string& objectName);
    ~cResearchLab() override;

    bool HandleInput() override;
    void Update(float dt) override;
    bool IsAppearDone(float dt) override;
    bool IsDisappearDone(float dt) override;
    void Show() override;
    void Hide() override;

    // Every item and the points text again.
    void Refresh();
    // The world map's "on_buy_route": the object's name is the route's
    // research.
    int OnBuyRoute(intptr_t object);

    static bool ArePrerequisitesDone(const ResearchConfig& record);

    cGameObject* back = nullptr;
    cGameObject* leftLabel = nullptr;
    cGameObject* timeText = nullptr;
    cGameObject* pointsText = nullptr;
    cGameObject* nameText = nullptr;
    cGameObject* finishButton = nullptr;
    cGameObject* progressSign = nullptr;
    cHintManager* hints = nullptr;
    cResearchPriceBubble* priceBubble = nullptr;
    std::vector<cGameObject*> items;
    std::vector<cGameObject*> pictures;
    int32_t shownPoints = -1;
    bool pointsShown = false;
    bool wasRunning = false;
    std::string shownName;

private:
    int OnBuyClick(intptr_t item);
    int OnFinishClick(intptr_t);
    int OnBackClick(intptr_t);
    void BuildItems();
};

// The lab once it is built, from any thread; null before and after.
cResearchLab* ResearchLab();
