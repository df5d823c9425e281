#include "game_source/source/building/support_building.h"

#include <algorithm>

#include "game_source/source/building/building_links.h"
#include "game_source/source/map_grid/map_grid.h"

namespace
{

// Ranges and buildings meet only when they overlap by more than this.
constexpr float kRangeShrink = 2.0f;
// The range is drawn at this depth, above the island's buildings.
constexpr float kRangeDepth = -100.0f;

BoundingBox RangeBox(const cGameObject& object)
{
    const cTransform& transform = object.transform;
    BoundingBox box = transform.localBounds;
    const Vector3 at(transform.world._41, transform.world._42, 0.0f);
    box.min = Vector3(box.min.x + at.x + kRangeShrink, box.min.y + at.y + kRangeShrink, 0.0f);
    box.max = Vector3(box.max.x + at.x - kRangeShrink, box.max.y + at.y - kRangeShrink, 0.0f);
    return box;
}

bool Meet(const BoundingBox& a, const BoundingBox& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

} // namespace

std::vector<cSupportBuilding*>& SupportBuildings()
{
    static std::vector<cSupportBuilding*> buildings;
    return buildings;
}

bool IsInRange(const cGameObject& building, const cGameObject* rangeHolder)
{
    if (rangeHolder == nullptr)
    {
        return false;
    }
    const BoundingBox own = RangeBox(building);
    const std::vector<cGameObject*>& boxes = rangeHolder->GetChildren();
    return std::any_of(boxes.begin(), boxes.end(),
                       [&own](const cGameObject* child) { return Meet(own, RangeBox(*child)); });
}

bool IsHeldFromBreakdown(const cGameObject& building)
{
    const std::vector<cSupportBuilding*>& buildings = SupportBuildings();
    return std::any_of(buildings.begin(), buildings.end(),
                       [&building](const cSupportBuilding* support)
                       {
                           return support->GetName() == "help_button_0" && support->Acts() &&
                                  IsInRange(building, support->range);
                       });
}

cSupportBuilding::cSupportBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level)
{
    SupportBuildings().push_back(this);
}

cSupportBuilding::~cSupportBuilding()
{
    std::vector<cSupportBuilding*>& buildings = SupportBuildings();
    buildings.erase(std::remove(buildings.begin(), buildings.end(), this), buildings.end());
}

void cSupportBuilding::OnCreated()
{
    cBuilding::OnCreated();
    range = childList->FindChild("range");
    HideRange();
}

void cSupportBuilding::OnMenuClick()
{
    ShowRange();
}

void cSupportBuilding::OnDeselected()
{
    HideRange();
}

void cSupportBuilding::ShowRange()
{
    if (range == nullptr)
    {
        return;
    }
    Matrix4 world = range->transform.world;
    world._43 = kRangeDepth;
    range->transform.SetWorldMatrix(world);
    range->state.visible = true;
}

void cSupportBuilding::HideRange()
{
    if (range != nullptr)
    {
        range->state.visible = false;
    }
}

bool cSupportBuilding::Acts() const
{
    return owned && !pendingDelete && (RunningLevelLink == nullptr || !RunningLevelLink->IsFinishing());
}

void cSupportBuilding2::Update(float dt)
{
    cBuilding::Update(dt);
    if (Acts() && range != nullptr && RunningLevelLink != nullptr && RunningLevelLink->Grid() != nullptr)
    {
        // A hidden range's boxes are not brought up to date by drawing.
        for (cGameObject* area : range->GetChildren())
        {
            if (area->transform.boundsDirty)
            {
                area->transform.UpdateBounds();
            }
        }
        RunningLevelLink->Grid()->MarkSafeCells(range);
    }
}
