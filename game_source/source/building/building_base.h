#pragma once

// What every building shares with the engine's geometry object: its box
// fitted to whole cells of the level's grid, and the progress bar of its
// current job.

#include <cstdint>
#include <string>

#include "engine/source/math/bounding_box.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/model_node.h"
#include "game_source/source/map_grid/map_grid.h"

struct BuildingConfig;

class cBuildingBase : public cGeometryObject, public cGridBuilding
{
public:
    // `type` names the object and its configuration; the level is the parent.
    cBuildingBase(const std::string& type, cGameObject* level);
    ~cBuildingBase() override;

    // Fits the box to whole cells.
    void OnCreated() override;
    // The engine's update, then the bar: paused while the game is blocked,
    // done once its fill has stopped playing.
    void Update(float dt) override;

    // The job's bar ran out.
    virtual void OnProgressDone() {}
    // Deletes the bar at once.
    virtual void RemoveProgressBar();

    // A new bar (any old one goes at once) from the root of the bar scene,
    // at the "pb" child 20 units nearer, its "build" lasting the seconds;
    // it stands still until RunProgressBar.
    void StartProgressBar(const SceneResourceHandle& barScene, float seconds);
    // The seconds, or the default job length with a record when a bar of
    // that length could never end (no finite number, or below 0).
    float JobSeconds(float seconds) const;
    // Starts the bar's "build" on both animators.
    void RunProgressBar();

    // The model's bounds made whole cells of the cell box, keeping where
    // the origin lies inside: the configuration's size when there is one,
    // else the model's extent rounded up to cells. A flat or empty extent
    // counts as one cell. `columns` and `rows` get the size in cells.
    static BoundingBox FitToCells(const BoundingBox& bounds, const BoundingBox& cellBox,
                                  const BuildingConfig* config, int32_t& columns, int32_t& rows);

    // The building's box meets the box of a child of the range holder. Each
    // box is the local bounds at the world position, 2 units smaller on
    // every side in x and y; z is ignored and touching counts.
    static bool IsInRange(const cGameObject* building, const cGameObject* rangeHolder);

    cGameObject* GridObject() override { return this; }
    int32_t CellWidth() const override { return footprintColumns; }
    int32_t CellHeight() const override { return footprintRows; }

    // The bounds after fitting.
    BoundingBox box;
    // The footprint in cells; the grid moves `cellRect` onto its cells.
    int32_t footprintColumns = 0;
    int32_t footprintRows = 0;
    // A child of the building while a job's bar exists.
    cGameObject* progressBar = nullptr;
    bool barPaused = false;
    bool barRunning = false;
    // The manager's record of the type; null when it has none.
    const BuildingConfig* config = nullptr;
};
