/*
 * Builds the counters' hover hints and ties them to the objects the pointer rests on. Each table
 * row makes one popup shared by its four paths, and the warning triangle gets one of its own. What
 * depends on the moment is left to PlaceAt, which reads the panel's bounds and the warning's cause
 * anew on each call.
 */
#include "game_source/source/game_panel/counter_hints.h"

#include "engine/source/core/property_table.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/game_panel/status_panel.h"

namespace
{

// The warning's text ids by cause.
constexpr const char* kBedsText = "warning_beds";
constexpr const char* kBrokenText = "warning_broken";

// A row has to fill all four paths: one left out would be a null pointer handed to the path
// search.
struct CounterHintPlaces
{
    const char* textId;
    // Paths below the panel of the objects the pointer rests on.
    const char* paths[4];
};

const CounterHintPlaces kCounterHintPlaces[] = {
    {"counter_guests",
     {"back_0/tourist/icon", "back_0/tourist/tourist", "page_0/tourist_big_icon/icon",
      "page_0/tourist_big_icon/tourist"}},
    {"counter_bags",
     {"back_1/bag_icon/icon", "back_1/bag_icon/bag", "page_1/bag_big_icon/icon", "page_1/bag_big_icon/bag"}},
    {"counter_income", {"income", "income/icon", "income_track", "income_progress"}},
};

// A path the scene lacks costs only its own hint: it is logged and the other paths are still
// attached.
void AttachHintAt(cGamePanel* panel, cHintManager* hints, const char* path, cPopupWindow* popup)
{
    cGameObject* control = panel->childList->FindByPath(path);
    if (control == nullptr)
    {
        LOGF(2, "game panel: no \"%s\" to give its hint", path);
        return;
    }
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
}

} // namespace

cCounterHint::cCounterHint(const std::string& objectName, const std::string& textId, cGameObject* parent)
    : cPopupWindow(objectName, parent, false)
{
    BuildFromNamedScene(this, "counter_hint");
    text = childList->FindByPath("back/text");
    if (text != nullptr)
    {
        text->state.SetProperty("text_id", textId);
    }
    anchor = kAnchorAbove;
    // Straight above the counter: beside it would cover the next one.
    flip = false;
    object_steps::ShowNow(this, false);
}

void cCounterHint::PlaceAt(cGameObject* target)
{
    // The limits are set before the base call, so that the placing works with the panel's present
    // top edge. Without a published panel the earlier limits stay.
    if (const cGamePanel* panel = GamePanel())
    {
        SetScreenLimits(-1.0f, panel->GetPanelBounds().max.y, -1.0f, -1.0f);
    }
    cPopupWindow::PlaceAt(target);
}

// The beds text is only a start value; PlaceAt chooses the text anew whenever the triangle is lit.
cWarningHint::cWarningHint(const cStatusPanel* statusPanel, cGameObject* parent)
    : cCounterHint("warning_hint", kBedsText, parent), status(statusPanel)
{
}

void cWarningHint::PlaceAt(cGameObject* target)
{
    // The triangle rests clear where it is not lit: nothing to explain.
    if (status == nullptr || !status->shortage)
    {
        return;
    }
    if (text != nullptr)
    {
        // A broken building first: the player can mend it at once.
        text->state.SetProperty("text_id", cStatusPanel::AnyBuildingBroken() ? kBrokenText : kBedsText);
    }
    cCounterHint::PlaceAt(target);
}

void AttachCounterHints(cGamePanel* panel, cHintManager* hints)
{
    if (panel == nullptr || hints == nullptr)
    {
        return;
    }
    for (const CounterHintPlaces& counter : kCounterHintPlaces)
    {
        // The row "counter_bags" makes a popup named "counter_bags_hint", with the hint manager as
        // its parent.
        auto* popup = new cCounterHint(std::string(counter.textId) + "_hint", counter.textId, hints);
        for (const char* path : counter.paths)
        {
            AttachHintAt(panel, hints, path, popup);
        }
    }
    AttachHintAt(panel, hints, "line/minus", new cWarningHint(&panel->status, hints));
}
