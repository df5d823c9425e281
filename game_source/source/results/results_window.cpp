/*
 * Builds a modal from its scene, fills it with the medal, time, points and money figures, and
 * paces its clips with a stage counter that runs from 0 to 6. `levelInfo` and `medal` have to be
 * set before Show, which reads them once and puts the counter back to 0. Update then moves the
 * counter on as clips end, HandleInput can jump it to the end, and OnOkClick closes the window
 * only there.
 */
#include "game_source/source/results/results_window.h"

#include "engine/source/core/property_table.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

std::atomic<cResultsWindow*> gResultsWindow{nullptr};

namespace
{

using game_objects::SetText;
using game_objects::SetTimeText;

constexpr int32_t kSortKey = 50;
// The fonts of a medal's bonus and of no bonus at all.
constexpr const char* kBonusFont = "39";
constexpr const char* kPlainFont = "0";

// Value text -> the line it is moved into.
struct TextLine
{
    const char* text;
    const char* line;
};
// Show looks the values up by the paths these moves create, such as "line_4/time", so a pair
// changed here has to change there too. Two values share "line_5": the points total and the money
// total.
constexpr TextLine kTextLines[] = {{"time", "line_4"},  {"rp", "line_3"},        {"rp_sum", "line_5"},
                                   {"money", "line_1"}, {"money_sum", "line_5"}, {"bonus", "line_2"}};

} // namespace

cResultsWindow::cResultsWindow(const std::string& objectName, cGameObject* parent)
    : cModalWindow(objectName, nullptr, false)
{
    events["on_close"];
    BuildFromNamedScene(this, "level_done");
    BindChildEvent("window_results/ok", "on_click", MakeDelegate(this, &cResultsWindow::OnOkClick));
    SetSortKey(kSortKey);
    Matrix4 inFront;
    inFront.SetTranslation(Vector3(0.0f, 0.0f, game_objects::kModalWindowDepth));
    transform.SetLocalMatrix(inFront);
    cGameObject* window = childList->FindChild("window_results");
    if (window != nullptr)
    {
        UpdateWorld(true, true);
        for (const TextLine& entry : kTextLines)
        {
            cGameObject* text = childList->FindChild(entry.text);
            cGameObject* line = window->childList->FindChild(entry.line);
            if (text != nullptr && line != nullptr)
            {
                text->childList->SetParent(line, true);
            }
        }
    }
    // Published before the attachment is queued, so a reader can get the window while it is not
    // yet under its parent.
    gResultsWindow.store(this, std::memory_order_release);
    QueueAttach(this, parent);
}

cResultsWindow::~cResultsWindow()
{
    // The pointer is cleared only while it still names this window; if another one has been
    // published since, that one stays. The local copy is needed because a failed exchange writes
    // the value it found into it.
    cResultsWindow* self = this;
    gResultsWindow.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

cGameObject* cResultsWindow::Find(const char* path) const
{
    cGameObject* window = childList->FindChild("window_results");
    return window != nullptr ? window->childList->FindByPath(path) : nullptr;
}

void cResultsWindow::Show()
{
    cModalWindow::Show();
    // The record's slots run opposite to the medal numbers: gold 1 reads slot 4, silver 2 slot 3,
    // bronze 3 slot 2, and no medal reads slot 1.
    const int32_t result = medal == 1 ? 4 : medal == 2 ? 3 : medal == 3 ? 2 : 1;
    static const char* const kSigns[] = {"done", "gold", "silver", "bronze"};
    for (int32_t sign = 0; sign < 4; ++sign)
    {
        if (cGameObject* object = Find(kSigns[sign]))
        {
            object_steps::ShowAtFirstUpdate(object, sign == medal);
        }
    }
    const float time = CurrentGameProfile != nullptr ? CurrentGameProfile->levelTime : 0.0f;
    SetTimeText(Find("line_4/time"), time);
    const int32_t points = levelInfo.ratingByResult[static_cast<size_t>(result)];
    // Slot 1 is the result without a medal, so without one the sum equals the base and the bonus
    // is 0.
    const int32_t base = levelInfo.moneyByResult[1];
    const int32_t sum = levelInfo.moneyByResult[static_cast<size_t>(result)];
    SetText(Find("line_3/rp"), std::to_string(points));
    SetText(Find("line_5/rp_sum"), std::to_string(points));
    SetText(Find("line_1/money"), std::to_string(base));
    SetText(Find("line_5/money_sum"), std::to_string(sum));
    // Taken in 64 bits: the difference of two large sums must not wrap round
    // to a "+-" line; a medal never shows less than nothing extra.
    const int32_t bonus = SaturatedInt(static_cast<double>(sum) - static_cast<double>(base));
    // A base of 100 with a sum of 150 reads "+50"; a sum of 80 would still read "+0".
    std::string bonusText = "+";
    bonusText += std::to_string(bonus > 0 ? bonus : 0);
    // Green says something was won: nothing extra reads in the plain font.
    if (cGameObject* bonusLine = Find("line_2/bonus"))
    {
        bonusLine->state.SetProperty("font_id", bonus > 0 ? kBonusFont : kPlainFont);
    }
    SetText(Find("line_2/bonus"), bonusText);
    stage = 0;
    object_steps::PlayOnBoth(this, "start");
}

void cResultsWindow::Update(float dt)
{
    cModalWindow::Update(dt);
    if (stage == 0)
    {
        // Stage 0 waits here until the modal is working, so "show_1" does not start while the
        // window is still coming up.
        if (GetState() == kWorking)
        {
            object_steps::PlayOnBoth(this, "show_1");
            stage = 1;
        }
        return;
    }
    if (stage >= kLastStage)
    {
        return;
    }
    // Stages 1 to 5 each wait for the clip of their own number. When "show_2" has ended at stage
    // 2, "show_3" starts and the stage becomes 3; after "show_5" comes "show_all" and stage 6.
    const std::string current = "show_" + std::to_string(stage);
    if (!object_steps::PlaysOnEither(this, current))
    {
        object_steps::PlayOnBoth(this,
                                 stage == 5 ? std::string("show_all") : "show_" + std::to_string(stage + 1));
        ++stage;
    }
}

bool cResultsWindow::HandleInput()
{
    if (GetState() == kWorking && cInputManager::IsAlive() &&
        cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        // The press is not used up: it goes on to the base handler below, and by then the stage
        // already lets OnOkClick through.
        object_steps::PlayOnBoth(this, "show_all");
        stage = kLastStage;
    }
    if (GetState() != kWorking)
    {
        return true;
    }
    return cModalWindow::HandleInput();
}

int cResultsWindow::OnOkClick(intptr_t)
{
    if (stage != kLastStage)
    {
        return 0;
    }
    FireEvent("on_close");
    Hide();
    return 0;
}
