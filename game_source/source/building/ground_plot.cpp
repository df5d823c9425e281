/*
 * Buying a plot takes two stages: Buy marks it bought and starts the animation, and Update settles
 * the deal on the first frame in which that animation no longer plays. Money and cells stay
 * untouched in between. The flags bought and charged each let their stage run once.
 */
#include "game_source/source/building/ground_plot.h"

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"

cGroundPlot::cGroundPlot(cGameObject* level) : cBuilding("ground", level)
{
    // Also when its scene node is missing.
    owned = false;
}

cGroundPlot::~cGroundPlot() = default;

void cGroundPlot::OnCreated()
{
    cBuilding::OnCreated();
    if (cGameObject* effects = childList->FindByPath("parent/sfx"))
    {
        object_steps::ShowNow(effects, false);
    }
    SetOwned(false);
    offerClosed = true;
}

void cGroundPlot::Buy()
{
    // A second call returns here, so neither the sound nor the animation starts again.
    if (bought)
    {
        return;
    }
    bought = true;
    object_steps::PlayOnBoth(this, "buy");
    if (RunningLevelLink != nullptr)
    {
        RunningLevelLink->PlaySound("money");
    }
    if (Selected() == this)
    {
        CloseBuildingMenu();
    }
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
    for (cGameObject* sign : {cost, saleSign})
    {
        if (sign != nullptr)
        {
            object_steps::ShowNow(sign, false);
        }
    }
}

void cGroundPlot::Update(float dt)
{
    cBuilding::Update(dt);
    if (!bought || charged || object_steps::PlaysOnEither(this, "buy"))
    {
        return;
    }
    // Once: the deletion waits for the parent's next update.
    charged = true;
    MarkForDelete();
    if (RunningLevelLink != nullptr)
    {
        RunningLevelLink->FreeCells(this);
    }
    if (LevelPanelLink != nullptr)
    {
        // The price goes in negated: a plot of 500 changes the money by -500.
        LevelPanelLink->ChangeMoney(-price, false);
    }
}
