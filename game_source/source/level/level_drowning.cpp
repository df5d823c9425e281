// The level's drowning step: the safe cells, the level's own drowning test,
// the rescue sequence and its floating reward, and the rescue click.
//
// Both ways into the water (the "drown_tourist" event and the level's own
// probability test) prepare the swimmer the same way; neither starts while
// a swimmer is in the water or the helicopter is out, so a running rescue
// is never cut short.

#include <cmath>

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/math/random.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/script_api/game_script_api.h"

namespace
{

using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;

// Where the helicopter comes from, and how fast it flies (units a second).
constexpr float kHelicopterStartX = 1200.0f;
constexpr float kHelicopterStartY = 384.0f;
constexpr float kHelicopterSpeed = 400.0f;

void MoveTo(cGameObject* object, const Vector3& position)
{
    Matrix4 world = object->transform.world;
    game_objects::SetTranslationKeepingTurn(world, position);
    object->transform.SetWorldMatrix(world);
    object->UpdateWorld(true, true);
}

bool Overlaps(const BoundingBox& a, const BoundingBox& b)
{
    return a.max.x >= b.min.x && a.min.x <= b.max.x && a.max.y >= b.min.y && a.min.y <= b.max.y;
}

} // namespace

void cLevel::ClearSafeCells()
{
    for (MapCell& cell : grid.cells)
    {
        cell.safe = 0;
    }
}

cGameObject* cLevel::CurrentSwimmer() const
{
    if (rescueIndex < 0 || rescueIndex >= 4)
    {
        return nullptr;
    }
    return rescueTourists[rescueIndex];
}

cGameObject* cLevel::SwimmerFocus() const
{
    cGameObject* swimmer = CurrentSwimmer();
    return swimmer != nullptr ? swimmer->childList->FindByPath("tourist/focus") : nullptr;
}

bool cLevel::IsDrowningRunning() const
{
    const cGameObject* swimmer = CurrentSwimmer();
    return rescueState != 0 || (swimmer != nullptr && swimmer->state.visible);
}

bool cLevel::PutSwimmerInWater(int32_t index)
{
    if (index < 0 || index >= 4 || rescueTourists[index] == nullptr || grid.width == 0)
    {
        return false;
    }
    const int32_t cell = grid.RandomCell();
    if (cell < 0)
    {
        return false;
    }
    const int32_t columns = static_cast<int32_t>(grid.width);
    const int32_t column = cell % columns;
    const int32_t row = cell / columns;
    drownRect = CellRect{column, row, column + 1, row + 1};
    sinking = false;
    rescueIndex = index;
    cGameObject* swimmer = rescueTourists[index];
    Vector3 position = grid.CellCenter(column, row);
    position.z = -1000.0f;
    // A pure translation: the swimmer stands upright wherever it was built.
    Matrix4 world;
    world.SetTranslation(position);
    swimmer->transform.SetWorldMatrix(world);
    swimmer->UpdateWorld(true, true);
    // In the water in this frame: the drowning test runs after the island's update.
    object_steps::ShowNow(swimmer, true);
    PlayOnBoth(swimmer, "build");
    PlayOnBoth(swimmer, "working");
    object_steps::ShowNow(swimmer->childList->FindByPath("tourist"), true);
    object_steps::ShowNow(swimmer->childList->FindByPath("rescue"), false);
    rescueState = 0;
    return true;
}

void cLevel::TestDrowning()
{
    if (drownTimer < drownCheck)
    {
        return;
    }
    drownTimer = 0.0f;
    const cGamePanel* panel = Panel();
    if (panel == nullptr || panel->status.tourists <= 0 || IsDrowningRunning())
    {
        return;
    }
    const float roll = RandomUnit() * 100.0f;
    if (drownProbability > roll)
    {
        // Silent, and without the script's event: only the drowning event
        // announces itself.
        PutSwimmerInWater(rescueIndex);
    }
}

void cLevel::OnTouristDrown()
{
    if (!allowDrown || IsDrowningRunning())
    {
        return;
    }
    const int32_t models = rescueModels < 1 ? 1 : (rescueModels > 4 ? 4 : rescueModels);
    int32_t index = Random() % models;
    // A rescue model whose scene is missing falls back to the first.
    if (rescueTourists[index] == nullptr)
    {
        index = 0;
    }
    if (rescueTourists[index] == nullptr || grid.RandomCell() < 0)
    {
        return;
    }
    PlaySound("drown");
    if (!PutSwimmerInWater(index))
    {
        return;
    }
    if (cScriptInterface* scriptInterface = Script())
    {
        PushGameObject(scriptInterface, rescueTourists[index]);
        scriptInterface->CallFunction("OnTouristDrow");
    }
}

bool cLevel::ClickRescue()
{
    cGameObject* swimmer = CurrentSwimmer();
    if (swimmer == nullptr || !swimmer->state.visible || rescueState != 0 || helicopter == nullptr)
    {
        return false;
    }
    cGameObject* area = swimmer->childList->FindByPath("tourist/click_area");
    if (area == nullptr || !area->NodeHitTest(area->GetMouseRay()))
    {
        return false;
    }
    object_steps::HoldOnBoth(swimmer, "build");
    object_steps::ShowNow(swimmer->childList->FindByPath("tourist"), false);
    object_steps::ShowNow(swimmer->childList->FindByPath("rescue"), true);
    Matrix4 world;
    if (const cGameObject* focus = SwimmerFocus())
    {
        world = focus->transform.world;
    }
    game_objects::SetTranslationKeepingTurn(world, Vector3(kHelicopterStartX, kHelicopterStartY, world._43));
    helicopter->transform.SetWorldMatrix(world);
    helicopter->UpdateWorld(true, true);
    // Drawn from its first update, with the pose held below; the click comes before it.
    object_steps::ShowAtFirstUpdate(helicopter, true);
    // It holds the first frame of "safe" while it flies.
    object_steps::HoldFirstFrameOnBoth(helicopter, "safe");
    rescueState = 1;
    PlaySound("helicopter");
    PlaySound("save_tourist");
    // Nothing under the swimmer reacts to the same click.
    cObjectManager::inputConsumed = true;
    return true;
}

void cLevel::FlyHelicopterIn(float step)
{
    const cGameObject* focus = SwimmerFocus();
    if (focus == nullptr)
    {
        // Nothing to fly to: the lift starts where the helicopter is.
        rescueState = 2;
        return;
    }
    const Vector3 from = GetTranslationOf(helicopter->transform.world);
    const Vector3 to = GetTranslationOf(focus->transform.world);
    Vector3 direction(to.x - from.x, to.y - from.y, 0.0f);
    const float distance = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const float move = std::fmin(kHelicopterSpeed * step, distance);
    if (distance > 0.00001f)
    {
        direction = direction * (1.0f / distance);
    }
    MoveTo(helicopter, from + direction * move);
    if (std::fabs(move - distance) >= 0.0001f)
    {
        return;
    }
    rescueState = 2;
    PlayOnBoth(helicopter, "safe");
    if (incomeTourist != nullptr)
    {
        // Out in the frame the helicopter arrives, after the island's update.
        object_steps::ShowNow(incomeTourist, true);
        incomeTourist->transform.SetWorldMatrix(helicopter->transform.world);
        incomeTourist->UpdateWorld(true, true);
        PlayOnBoth(incomeTourist, "income_tourist");
        // The text lies below the reward object, as in the reward's scene.
        if (cGameObject* money = incomeTourist->childList->FindByPath("income/money"))
        {
            std::string text = "+";
            text += std::to_string(rescueRewards[rescueIndex]);
            money->state.SetProperty("text", text);
        }
    }
}

void cLevel::UpdateRescue(float step)
{
    cGameObject* swimmer = CurrentSwimmer();
    if (swimmer == nullptr || helicopter == nullptr)
    {
        return;
    }
    if (swimmer->state.visible && !paused)
    {
        switch (rescueState)
        {
        case 0:
            if (!sinking)
            {
                if (!PlaysOnEither(swimmer, "build"))
                {
                    sinking = true;
                    PlayOnBoth(swimmer, "disappear");
                }
            }
            else if (!PlaysOnEither(swimmer, "disappear"))
            {
                // Lost: nothing is paid.
                object_steps::ShowNow(swimmer, false);
            }
            break;
        case 1:
            FlyHelicopterIn(step);
            break;
        case 2:
            if (!PlaysOnEither(helicopter, "safe"))
            {
                PlayOnBoth(helicopter, "up");
                rescueState = 3;
                object_steps::ShowNow(swimmer, false);
                if (cGamePanel* panel = Panel())
                {
                    panel->status.ChangeMoney(rescueRewards[rescueIndex], false);
                }
            }
            break;
        default:
            break;
        }
        return;
    }
    if (rescueState == 3)
    {
        if (!PlaysOnEither(helicopter, "up"))
        {
            rescueState = 4;
        }
    }
    else if (rescueState == 4)
    {
        MoveTo(helicopter,
               GetTranslationOf(helicopter->transform.world) + Vector3(-kHelicopterSpeed * step, 0.0f, 0.0f));
        cGameObject* machine = helicopter->childList->FindChild("helicopter");
        cGameObject* bounded = machine != nullptr ? machine : helicopter;
        if (bounded->transform.boundsDirty)
        {
            bounded->transform.UpdateBounds();
        }
        const bool onScreen =
            !cDirectXGraphics::IsAlive() ||
            Overlaps(bounded->transform.worldBounds, cDirectXGraphics::Instance()->GetViewportBox());
        if (!onScreen)
        {
            object_steps::ShowNow(helicopter, false);
            rescueState = 0;
        }
    }
}

void cLevel::UpdateIncomeTourist()
{
    if (incomeTourist != nullptr && incomeTourist->state.visible &&
        !incomeTourist->motionAnimator->IsAnyPlaying())
    {
        object_steps::ShowNow(incomeTourist, false);
    }
}
