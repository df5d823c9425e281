/*
 * Rounds a building's bounds to whole grid cells and carries a timed job from its bar to its
 * completion callback. The type's configuration record is looked up at construction and, once the
 * object is created, sizes the footprint; the fitted box replaces the local bounds, which the
 * range test reads. A job needs StartProgressBar first, then RunProgressBar; from there Update
 * watches the bar's animators and calls OnProgressDone when both have stopped. The barRunning flag
 * separates a bar still waiting to start from one that has finished playing.
 */
#include "game_source/source/building/building_base.h"

#include <cmath>

#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"

namespace
{

// How far in front of its "pb" anchor a bar stands.
constexpr float kBarLift = 20.0f;

// Cells an extent spans: whole cells, a part counting as one. A flat,
// empty or unreadable extent spans one.
int32_t CellsFor(float extent, float cell)
{
    // The negated comparisons also catch NaN, which would pass a plain "<= 0" test. With cells of
    // 100, an extent of 250 gives 2.5 and so 3 cells.
    if (!(extent > 0.0f) || !(cell > 0.0f) || !std::isfinite(extent / cell))
    {
        return 1;
    }
    return static_cast<int32_t>(std::ceil(extent / cell));
}

// Where the origin lies along an extent, 0 at its minimum; the middle for
// a flat one.
float OriginShare(float minimum, float extent)
{
    // A minimum of -30 with an extent of 120 gives 0.25. The share is not clamped: an origin
    // outside the extent gives a value below 0 or above 1.
    return extent > 0.0f && std::isfinite(-minimum / extent) ? -minimum / extent : 0.5f;
}

// Range boxes are taken this much smaller, so neighbours that only share a
// cell edge do not count.
constexpr float kRangeShrink = 2.0f;

struct FlatBox
{
    float minX, minY, maxX, maxY;
};

FlatBox RangeBox(const cGameObject* object)
{
    // Only the world translation is applied, so rotation and scale do not affect the range box.
    const BoundingBox& local = object->transform.localBounds;
    const float x = object->transform.world._41;
    const float y = object->transform.world._42;
    return {local.min.x + x + kRangeShrink, local.min.y + y + kRangeShrink, local.max.x + x - kRangeShrink,
            local.max.y + y - kRangeShrink};
}

} // namespace

bool cBuildingBase::IsInRange(const cGameObject* building, const cGameObject* rangeHolder)
{
    if (building == nullptr || rangeHolder == nullptr)
    {
        return false;
    }
    const FlatBox own = RangeBox(building);
    // Only direct children count, not the holder's own box; a holder without children has nothing
    // in range.
    for (const cGameObject* child : rangeHolder->childList->children)
    {
        const FlatBox other = RangeBox(child);
        // Both boxes shrink, so they must overlap by at least 4 units on each axis. If one ends at
        // 100, a neighbour starting at 96 counts (98 against 98), while one starting at 97 does
        // not (98 against 99).
        if (own.minX <= other.maxX && other.minX <= own.maxX && own.minY <= other.maxY &&
            other.minY <= own.maxY)
        {
            return true;
        }
    }
    return false;
}

cBuildingBase::cBuildingBase(const std::string& type, cGameObject* level) : cGeometryObject(type, level)
{
    config = cBuildingManager::Instance()->FindConfig(type);
}

cBuildingBase::~cBuildingBase() = default;

// For x from -30 to 90 and cells of 100, the origin share is 0.25. Without a record the width of
// 120 becomes 2 columns, fitted to -50..150; a record of 3 columns gives -75..225.
BoundingBox cBuildingBase::FitToCells(const BoundingBox& bounds, const BoundingBox& cellBox,
                                      const BuildingConfig* record, int32_t& columns, int32_t& rows)
{
    // Inverted or NaN bounds count as empty and get a centred origin; a box of zero width is
    // merely flat and keeps its z range.
    const bool empty = !(bounds.max.x >= bounds.min.x) || !(bounds.max.y >= bounds.min.y);
    const float w = empty ? 0.0f : bounds.max.x - bounds.min.x;
    const float h = empty ? 0.0f : bounds.max.y - bounds.min.y;
    const float cw = cellBox.max.x - cellBox.min.x;
    const float ch = cellBox.max.y - cellBox.min.y;
    const float fx = empty ? 0.5f : OriginShare(bounds.min.x, w);
    const float fy = empty ? 0.5f : OriginShare(bounds.min.y, h);
    if (record != nullptr)
    {
        columns = record->width;
        rows = record->height;
    }
    else
    {
        columns = CellsFor(w, cw);
        rows = CellsFor(h, ch);
    }
    BoundingBox fitted;
    fitted.min.x = -(cw * static_cast<float>(columns) * fx);
    fitted.max.x = cw * static_cast<float>(columns) * (1.0f - fx);
    fitted.min.y = -(ch * static_cast<float>(rows) * fy);
    fitted.max.y = ch * static_cast<float>(rows) * (1.0f - fy);
    fitted.min.z = empty ? 0.0f : bounds.min.z;
    fitted.max.z = empty ? 0.0f : bounds.max.z;
    return fitted;
}

void cBuildingBase::OnCreated()
{
    cGeometryObject::OnCreated();
    int32_t columns = 0;
    int32_t rows = 0;
    box = FitToCells(transform.localBounds, GridCellBox, config, columns, rows);
    transform.localBounds = box;
    transform.boundsDirty = true;
    footprintColumns = columns;
    footprintRows = rows;
    cellRect = CellRect{0, 0, columns, rows};
}

void cBuildingBase::Update(float dt)
{
    cGeometryObject::Update(dt);
    if (progressBar == nullptr)
    {
        return;
    }
    const bool blocked = LevelPanelLink != nullptr && LevelPanelLink->IsInputBlocked();
    // The animators are touched only when the blocked state changes, not on each frame.
    if (blocked != barPaused)
    {
        barPaused = blocked;
        if (blocked)
        {
            modelAnimator->Pause();
            motionAnimator->Stop();
        }
        else
        {
            modelAnimator->Resume();
            motionAnimator->Resume();
        }
    }
    // A bar that ends while the game is blocked completes its job only after the block lifts.
    if (barRunning && !barPaused && !progressBar->motionAnimator->IsAnyPlaying() &&
        !progressBar->modelAnimator->IsAnyPlaying())
    {
        progressBar->MarkForDelete();
        // Cleared before the callback, because OnProgressDone may start another job, and
        // StartProgressBar would otherwise delete the bar already marked here.
        progressBar = nullptr;
        barRunning = false;
        OnProgressDone();
    }
}

void cBuildingBase::RemoveProgressBar()
{
    delete progressBar;
    progressBar = nullptr;
    barRunning = false;
    barPaused = false;
}

// Zero passes unchanged; -1, infinity and NaN give the default.
float cBuildingBase::JobSeconds(float seconds) const
{
    // A bar of no finite length never ends, and its job keeps the workers.
    if (std::isfinite(seconds) && seconds >= 0.0f)
    {
        return seconds;
    }
    LOGF(2, "%s: a job of %g seconds could never end; it takes %g", GetName().c_str(),
         static_cast<double>(seconds), static_cast<double>(kDefaultJobSeconds));
    return kDefaultJobSeconds;
}

void cBuildingBase::StartProgressBar(const SceneResourceHandle& barScene, float seconds)
{
    seconds = JobSeconds(seconds);
    RemoveProgressBar();
    progressBar = new cGameObject("progress", this);
    const SceneNode* root = barScene ? barScene->GetRoot() : nullptr;
    if (root != nullptr)
    {
        progressBar->BuildFromScene(*root);
    }
    else
    {
        LOGF(1, "%s: no bar scene; the job ends once its workers are there", GetName().c_str());
    }
    Matrix4 at;
    // Only the anchor's position is taken, not its rotation or scale.
    if (const cGameObject* anchor = childList->FindChild("pb"))
    {
        at._41 = anchor->transform.local._41;
        at._42 = anchor->transform.local._42;
        at._43 = anchor->transform.local._43;
    }
    at._43 -= kBarLift;
    progressBar->transform.SetLocalMatrix(at);
    progressBar->motionAnimator->SetLength("build", seconds);
    progressBar->modelAnimator->SetSpeed("build", seconds);
    progressBar->UpdateWorld(true, true);
    // An idle bar looks the same as a finished one to Update, so this must stay false until
    // RunProgressBar or the job would end at once.
    barRunning = false;
    barPaused = false;
}

void cBuildingBase::RunProgressBar()
{
    if (progressBar == nullptr)
    {
        return;
    }
    object_steps::PlayOnBoth(progressBar, "build");
    barRunning = true;
}
