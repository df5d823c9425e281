#pragma once

// The cells of a level laid over its ground object "field": what may be
// built and walked where, the buildings and road tiles on them, the fit
// test with its coloured overlay on the ground, road connections, walking
// paths and the random water cells of the drowning events.
//
// Cell index = row * width + column; column 0 lies at the grid's smallest x
// and row 0 at its largest y. Roads come only from level descriptions:
// there is no road mode for the player.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/game_object.h"

class cGeometry;
class cMapGrid;
struct BuildingConfig;

// Cells from (firstColumn, firstRow) up to, not including, (endColumn,
// endRow).
struct CellRect
{
    int32_t firstColumn = 0;
    int32_t firstRow = 0;
    int32_t endColumn = 0;
    int32_t endRow = 0;

    bool Contains(int32_t column, int32_t row) const
    {
        return column >= firstColumn && column < endColumn && row >= firstRow && row < endRow;
    }
};

enum CellOccupant : int32_t
{
    kCellFree = 0,
    kCellBuilding = 1,
    kCellRoad = 2,
};

enum CellPreview : int32_t
{
    kPreviewNone = 0,
    kPreviewFits = 1,
    kPreviewBlocked = 2,
};

struct MapCell
{
    // May be built on and walked; the level description clears it.
    uint8_t available = 1;
    // No tourist drowns here.
    uint8_t safe = 0;
    // A cell type of "cell_type_values", empty for none.
    std::string typeName;
    int32_t occupant = kCellFree;
    int32_t water = 0;
    int32_t preview = kPreviewNone;
    // The position of the building in the building list, or of the road tile
    // in the road list; -1 when free.
    int32_t index = -1;
};

// One cell's box, centred on the origin, kept for buildings that fit
// themselves to whole cells before they know their grid.
extern BoundingBox GridCellBox;

// What the grid asks of a building it holds. The building classes
// implement it beside their scene object.
class cGridBuilding
{
public:
    virtual ~cGridBuilding() = default;

    // The scene object the grid positions and, on a rebuild, deletes.
    virtual cGameObject* GridObject() = 0;
    // The footprint in cells.
    virtual int32_t CellWidth() const = 0;
    virtual int32_t CellHeight() const = 0;
    // A cell of the footprint has that cell type.
    virtual void AddCellBonus(const std::string& cellType) { (void)cellType; }
    // Placed by the player (not by the level description).
    virtual void StartConstruction() {}
    virtual bool IsOwned() const { return true; }
    virtual void ShowRange() {}
    virtual void HideRange() {}
    // A click in demolish mode.
    virtual void AskDemolish() {}

    // Set by the grid when it places the building.
    CellRect cellRect;
};

// A road cell's scene object: draws the road image of its road neighbours.
class cRoadTile : public cGameObject
{
public:
    // A child of the level, at nothing until the grid places it.
    cRoadTile(cMapGrid* owner, cGameObject* level, int32_t cellIndex);
    ~cRoadTile() override;

    // 8 road above + 4 on the left + 2 below + 1 on the right.
    void UpdateConnections();
    // The level's road image of that number; nothing when there is none.
    void Draw() override;

    cMapGrid* grid;
    int32_t cell;
    int32_t image = 0;
    // Up, left, down, right; -1 outside the grid.
    int32_t neighbours[4] = {-1, -1, -1, -1};
};

class cMapGrid
{
public:
    using BuildingCreator = std::function<cGridBuilding*(cGameObject* level, const std::string& type)>;
    using BuildHandler = std::function<void(cGridBuilding* building)>;

    // One overlay vertex: position and one texture coordinate, 20 bytes.
    struct OverlayVertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    cMapGrid() = default;
    // Gives the ground's model its own buffers back.
    ~cMapGrid();
    cMapGrid(const cMapGrid&) = delete;
    cMapGrid& operator=(const cMapGrid&) = delete;

    // Empty lists and boxes, no ground.
    void Init();
    // The first call takes the ground (its "width" and "height" properties
    // and its local bounds) and hides it; every call makes fresh cells and
    // deletes every building and road tile.
    void BuildFromGround(cGameObject* level, cGameObject* ground);

    // False off the grid; the far right and bottom edges are off it.
    bool WorldToCell(const Vector3& point, int32_t& column, int32_t& row) const;
    // The mouse ray met with the ground's plane (under the orthographic GUI
    // camera, the ray's origin).
    bool RayToCell(const CameraRay& ray, int32_t& column, int32_t& row) const;
    Vector3 CellCenter(int32_t column, int32_t row) const;
    // From the centre of the first cell to that of the last.
    BoundingBox CellRectToBox(const CellRect& rect) const;
    // The part of the rectangle on the grid (empty when none is).
    CellRect ClipToGrid(const CellRect& rect) const;

    // Marks the rectangle's cells as fitting or blocked and redraws the
    // overlay; true when every cell fits.
    bool CanPlace(const CellRect& rect, const BuildingConfig& config);
    // Not tested here: the caller has tested the place or trusts the level
    // description. Null when the cell is off the grid or nothing was made.
    cGridBuilding* PlaceBuilding(int32_t cellIndex, const std::string& type, bool fromDescription);
    // Nothing on a cell that is unavailable, occupied or water.
    void PlaceRoad(int32_t cellIndex);
    void DemolishAt(int32_t cellIndex);
    // The building leaves the list and its cells; the rest keep their cells
    // with their indexes closed up. The object itself is the caller's.
    void RemoveBuilding(cGridBuilding* building);
    cGridBuilding* BuildingAt(int32_t cellIndex) const;

    void SetOverlayMode(bool show);
    bool IsOverlayVisible() const;
    void RebuildOverlay();

    // Joined along roads that touch both rectangles by a side.
    bool RoadConnects(const CellRect& source, const CellRect& target);
    // The cell centres from a cell next to the sources to a cell next to the
    // target, in walking order; empty when there is no way.
    void FindPath(const std::vector<CellRect>& sources, const CellRect& target, std::vector<Vector3>& points);
    // A free, available, unsafe water cell away from the two side columns at
    // either edge; -1 when there is none.
    int32_t RandomCell() const;
    // Every cell under a child of the holder becomes safe.
    void MarkSafeCells(const cGameObject* rangeHolder);

    int32_t CellIndex(int32_t column, int32_t row) const
    {
        return row * static_cast<int32_t>(width) + column;
    }
    bool IsOnGrid(int32_t column, int32_t row) const
    {
        return column >= 0 && row >= 0 && column < static_cast<int32_t>(width) &&
               row < static_cast<int32_t>(height);
    }

    // The distance fill's values after RoadConnects or FindPath, one per
    // cell; a cell the fill did not write shows its start value for the
    // cell as it is now. Empty before the first fill.
    std::vector<int32_t> Distances() const;

    cGameObject* owner = nullptr;
    std::vector<OverlayVertex> overlayVertices;
    // The ground model's geometry, which draws the overlay; null without one.
    cGeometry* overlayGeometry = nullptr;
    cIndexBuffer overlayIndices;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<MapCell> cells;
    std::vector<cGridBuilding*> buildings;
    std::vector<cRoadTile*> roads;
    BoundingBox cellBox;
    // In world space.
    BoundingBox rect;
    cGameObject* ground = nullptr;

    // Makes the building of a type; the building manager's once buildings
    // exist. Without one, PlaceBuilding places nothing.
    BuildingCreator creator;
    // The level script's "OnBuild", after a player's placement.
    BuildHandler onBuild;
    // The building the construction controller has selected: water cells
    // show as unusable for a land building.
    const BuildingConfig* selectedConfig = nullptr;
    // The level's road images "road_0" to "road_15".
    const std::vector<cGameObject*>* roadImages = nullptr;

private:
    void TakeGround(cGameObject* newGround);
    void BuildOverlayGeometry();
    void DeleteObjects();
    // A new fill: every cell holds its start value without being written
    // (a road, or with walksFreeCells an available cell, is open; the rest
    // blocked).
    void StartFill(bool walksFreeCells);
    int32_t FillStart(const MapCell& cell) const;
    int32_t FillValue(int32_t index) const;
    void SetFillValue(int32_t index, int32_t value);
    // Gives the area's cells on the grid the value.
    void MarkFill(const CellRect& area, int32_t value);
    // Adds the area's cells that still hold sourceValue to fillSeeds.
    void CollectSeeds(const CellRect& area, int32_t sourceValue);
    // Fills the distances from the cells of fillSeeds; with stopCells, only
    // until the value of one of them is final.
    void FloodDistance(const std::vector<int32_t>* stopCells = nullptr);
    // Rewrites the overlay of the cells in the area (clipped to the grid)
    // whose look changed, and only those in the device's copy.
    void RefreshOverlayCells(const CellRect& area);
    void UpdateRoadTiles();
    // A cell's four neighbours, left, right, up, down; -1 off the grid.
    void Neighbours(int32_t index, int32_t (&out)[4]) const;

    // A cell's fill value counts only when its generation is the current
    // fill's: a fill starts by counting up instead of writing every cell.
    struct FillCell
    {
        uint32_t generation = 0;
        int32_t value = 0;
    };
    std::vector<FillCell> fillCells;
    uint32_t fillGeneration = 0;
    bool fillWalksFreeCells = false;
    std::vector<int32_t> fillSeeds;
    std::vector<int32_t> besideTarget;
    // The distance fill's open cells by sum: one more bucket than the
    // largest step (1 + the building weight of 20).
    std::array<std::vector<int32_t>, 22> fillBuckets;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
};
