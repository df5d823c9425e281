/*
 * Keeps the level's map as a flat array of cells, row by row from the top, and answers placement,
 * picking and path questions from it. BuildFromGround must run first: it takes the cell size and
 * world rectangle from the ground's model and turns that model into the placement overlay. Placing
 * and removing then write occupants and list indices into the cells, from which the overlay
 * colours, the road images and the distance fill are derived. RoadConnects and FindPath share one
 * set of fill buffers, so a new search replaces the values of the one before.
 */
#include "game_source/source/map_grid/map_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/source/core/property_table.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/log/log.h"
#include "engine/source/math/random.h"
#include "game_source/source/config/building_config.h"
#include "game_source/source/object_steps/object_steps.h"

// One cell's box centred on the origin, written by TakeGround when it accepts a ground, for code
// that has no grid at hand.
BoundingBox GridCellBox;

namespace
{

// Distance fill values of cells the walk may not enter.
constexpr int32_t kBlocked = -3;
constexpr int32_t kTarget = -2;
constexpr int32_t kRoadSource = -1;
// The largest int, so the first sum offered to such a cell is smaller and gets taken. The marks
// above are negative and so lie below every sum, which keeps the fill from overwriting them.
constexpr int32_t kUnreached = INT32_MAX;

// What entering a cell adds to the step's 1.
constexpr int32_t kFreeWeight = 10;
// With the step's own 1, a road cell costs 1, a free cell 11 and a building cell 21. Eleven road
// cells therefore cost as much as one free cell, which is what pulls paths onto roads.
constexpr int32_t kRoadWeight = 0;
constexpr int32_t kBuildingWeight = 20;

// The overlay's 2 x 2 atlas: quadrant q has its corner here; a cell shows a
// quarter of the atlas' side from it.
constexpr float kQuadrantCorner[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
constexpr float kQuadrantSpan = 0.25f;

// A road cell under a ghost that does not fit: its image times this reads
// as the overlay's blocked red.
constexpr float kBlockedRoad[3] = {1.0f, 0.3f, 0.25f};

// The largest grid whose overlay 16-bit indices can reach.
constexpr uint32_t kMaxOverlayCells = 65536 / 4;

// The most cells a grid holds; its cells, overlay and distance fill stay a
// few megabytes.
constexpr int32_t kMaxGridCells = 65536;

// A distance in cells as a whole number, truncated toward zero; far beyond
// any grid (or no number at all) it stops a grid's side past either edge.
int32_t CellsAlong(float cells)
{
    constexpr float kFar = static_cast<float>(2 * kMaxGridSide);
    // The test is negated so that a NaN, which fails every comparison, takes this branch as well.
    // Both limits are applied before the cast because converting a float outside the int range is
    // undefined.
    if (!(cells > -kFar))
    {
        return -2 * kMaxGridSide;
    }
    return static_cast<int32_t>(std::min(cells, kFar));
}

int32_t Weight(const MapCell& cell)
{
    switch (cell.occupant)
    {
    case kCellRoad:
        return kRoadWeight;
    case kCellBuilding:
        return kBuildingWeight;
    default:
        return kFreeWeight;
    }
}

// A distance the fill has given: not blocked, source-marked or unreached.
bool IsReached(int32_t value)
{
    return value >= 0 && value != kUnreached;
}

} // namespace

// ---- road tiles ----

cRoadTile::cRoadTile(cMapGrid* owner, cGameObject* level, int32_t cellIndex)
    : cGameObject("road", level), grid(owner), cell(cellIndex)
{
    // The neighbours are worked out once from the cell index, so a tile is tied to the grid's
    // width at the time it was made.
    const int32_t width = static_cast<int32_t>(grid->width);
    const int32_t column = cellIndex % width;
    const int32_t row = cellIndex / width;
    const int32_t around[4][2] = {{column, row - 1}, {column - 1, row}, {column, row + 1}, {column + 1, row}};
    for (int i = 0; i < 4; ++i)
    {
        // The -1 keeps a tile at the border from wrapping: on a grid 20 wide, cell 19 has no right
        // neighbour, although index 20 exists in the next row.
        neighbours[i] =
            grid->IsOnGrid(around[i][0], around[i][1]) ? grid->CellIndex(around[i][0], around[i][1]) : -1;
    }
    customDraw = true;
    UpdateConnections();
}

cRoadTile::~cRoadTile() = default;

void cRoadTile::UpdateConnections()
{
    // The weights follow the order of the constructor's neighbours: above 8, left 4, below 2,
    // right 1. Roads above and to the right give image 9, no road around gives 0 and four give 15.
    // cMapGrid::Neighbours lists its cells in another order, so the two arrays can't be exchanged.
    static constexpr int32_t kBits[4] = {8, 4, 2, 1};
    image = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int32_t at = neighbours[i];
        if (at >= 0 && static_cast<size_t>(at) < grid->cells.size() &&
            grid->cells[static_cast<size_t>(at)].occupant == kCellRoad)
        {
            image += kBits[i];
        }
    }
}

void cRoadTile::Draw()
{
    // A level without its road scene, or a scene short of an image, shows
    // no road here rather than reading past the images.
    const std::vector<cGameObject*>* images = grid->roadImages;
    if (images == nullptr || image < 0 || static_cast<size_t>(image) >= images->size())
    {
        return;
    }
    cGameObject* picture = (*images)[static_cast<size_t>(image)];
    cGeometry* mesh =
        picture != nullptr && picture->graphicNode != nullptr ? picture->graphicNode->GetMesh() : nullptr;
    if (mesh == nullptr || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    // The mesh is shared by all tiles with the same image, so the tile's own place has to be set
    // on the device before each draw.
    cDirectXGraphics::Instance()->SetWorldTransform(transform.world);
    // The tile stands in front of the overlay and would hide its blocked
    // colour: under a ghost that does not fit, the road itself turns red.
    const bool blocked = cell >= 0 && static_cast<size_t>(cell) < grid->cells.size() &&
                         grid->cells[static_cast<size_t>(cell)].preview == kPreviewBlocked &&
                         grid->IsOverlayVisible();
    if (blocked)
    {
        mesh->Draw(kBlockedRoad[0], kBlockedRoad[1], kBlockedRoad[2], 1.0f);
    }
    else
    {
        mesh->Draw(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// ---- the grid ----

cMapGrid::~cMapGrid()
{
    // The ground may outlive the grid (it is a child of the level, the grid
    // a member): it must not keep drawing from our index buffer.
    if (overlayGeometry != nullptr)
    {
        cModelData* model = overlayGeometry->GetModelData();
        overlayGeometry->indexBuffer = model != nullptr ? &model->indexBuffer : nullptr;
        overlayGeometry = nullptr;
    }
}

// Forgets the buildings and road tiles without deleting them; DeleteObjects is the one that
// deletes. Clearing the ground makes the next BuildFromGround read a new one.
void cMapGrid::Init()
{
    buildings.clear();
    roads.clear();
    cells.clear();
    overlayVertices.clear();
    cellBox = BoundingBox();
    rect = BoundingBox();
    ground = nullptr;
    width = 0;
    height = 0;
}

// Starts the level's grid afresh. Once a ground is held, later calls ignore newGround and just
// reset the cells and objects on the old one. A ground that TakeGround refused is held too, with a
// width and height of 0 and so no cells.
void cMapGrid::BuildFromGround(cGameObject* level, cGameObject* newGround)
{
    owner = level;
    if (ground == nullptr)
    {
        if (newGround == nullptr)
        {
            LOGF(2, "map grid: the level has no ground \"field\"; no cells");
            return;
        }
        TakeGround(newGround);
    }
    cells.assign(static_cast<size_t>(width) * height, MapCell());
    DeleteObjects();
    object_steps::ShowNow(ground, false);
    // Comes after the new cells are in place, since the overlay is written only when there are
    // exactly four vertices for each cell.
    RebuildOverlay();
}

// Reads the grid's shape from the ground. A ground without usable sizes leaves the grid at 0 x 0,
// which the other methods treat as having no cell anywhere.
void cMapGrid::TakeGround(cGameObject* newGround)
{
    ground = newGround;
    object_steps::ShowNow(ground, false);
    ground->state.SetProperty("filter", "true");
    const int columns = ParseInt(ground->state.GetProperty("width"));
    const int rows = ParseInt(ground->state.GetProperty("height"));
    const BoundingBox local = ground->transform.localBounds;
    if (columns <= 0 || rows <= 0 || !(local.max.x > local.min.x) || !(local.max.y > local.min.y) ||
        !std::isfinite(local.max.x - local.min.x) || !std::isfinite(local.max.y - local.min.y))
    {
        LOGF(2, "map grid: the ground \"%s\" needs \"width\", \"height\" and a model with an area; no cells",
             ground->GetName().c_str());
        width = 0;
        height = 0;
        return;
    }
    // The two sides are tested before the product, so the multiplication is reached only with
    // sides that are within kMaxGridSide.
    if (columns > kMaxGridSide || rows > kMaxGridSide || columns * rows > kMaxGridCells)
    {
        LOGF(2,
             "map grid: the ground \"%s\" of %d x %d cells is larger than a grid can be (%d on a side, %d in "
             "all); no cells",
             ground->GetName().c_str(), columns, rows, kMaxGridSide, kMaxGridCells);
        width = 0;
        height = 0;
        return;
    }
    width = static_cast<uint32_t>(columns);
    height = static_cast<uint32_t>(rows);
    // A cell's size is the model's extent shared out over the columns and rows: a model 800 wide
    // with 20 columns gives cells 40 wide. The extents were checked above to be positive and
    // finite, so neither size is zero or NaN.
    cellWidth = (local.max.x - local.min.x) / static_cast<float>(width);
    cellHeight = (local.max.y - local.min.y) / static_cast<float>(height);
    cellBox = BoundingBox(Vector3(-cellWidth / 2.0f, -cellHeight / 2.0f, 0.0f),
                          Vector3(cellWidth / 2.0f, cellHeight / 2.0f, 0.0f));
    GridCellBox = cellBox;
    ground->CompleteLoading();

    // The overlay stays in the ground's local space.
    overlayVertices.assign(static_cast<size_t>(width) * height * 4, OverlayVertex());
    for (uint32_t row = 0; row < height; ++row)
    {
        for (uint32_t column = 0; column < width; ++column)
        {
            const float x = local.min.x + static_cast<float>(column) * cellWidth;
            // Rows count downwards from the top edge while y grows upwards, so row 0 lies at
            // max.y. CellCenter and WorldToCell use the same direction and must change together
            // with this.
            const float y = local.max.y - static_cast<float>(row) * cellHeight;
            OverlayVertex* v = &overlayVertices[(static_cast<size_t>(row) * width + column) * 4];
            // The corners run bottom left, top left, top right, bottom right, the order that the
            // index list and ShowQuadrant rely on. Each quad reaches 2 units further right and 1
            // further down than its cell, so neighbours overlap: a 40 x 40 cell with its corner at
            // (0, 0) spans x 0 to 42 and y 0 to -41.
            v[0].x = x;
            v[0].y = y - cellHeight - 1.0f;
            v[1].x = x;
            v[1].y = y;
            v[2].x = x + cellWidth + 2.0f;
            v[2].y = y;
            v[3].x = x + cellWidth + 2.0f;
            v[3].y = y - cellHeight - 1.0f;
        }
    }
    BuildOverlayGeometry();

    // The world matrix has to be current before the local box is carried into world space, because
    // picking and placing measure from this rectangle.
    ground->UpdateWorld(true, true);
    rect = local;
    rect.Transform(ground->transform.world);
}

// Turns the ground's mesh into one quad per cell. On an early return overlayGeometry is not set,
// and the grid goes on working with the vertices kept in memory and nothing uploaded.
void cMapGrid::BuildOverlayGeometry()
{
    cGeometry* mesh = ground->graphicNode != nullptr ? ground->graphicNode->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetModelData() == nullptr)
    {
        LOGF(1, "map grid: the ground \"%s\" has no model; the placement overlay shows nothing",
             ground->GetName().c_str());
        return;
    }
    const uint32_t count = width * height;
    // At the limit of 16384 cells the last vertex is 4 * 16383 + 3 = 65535, the largest 16-bit
    // index. A grid may hold more cells than that; it then goes without this geometry.
    if (count > kMaxOverlayCells)
    {
        LOGF(1, "map grid: %u cells are too many for the overlay; it shows nothing", count);
        return;
    }
    cVertexBuffer* vertices = mesh->MakeOwnVertexBuffer();
    if (vertices == nullptr)
    {
        return;
    }
    // The format has to match OverlayVertex field for field, since the vertices are copied into
    // the buffer as raw bytes.
    vertices->SetFormat(static_cast<int32_t>(gfx::kFvfXyz | gfx::kFvfTex1), nullptr, 0);
    vertices->SetCount(count * 4);
    std::vector<uint16_t> indices(static_cast<size_t>(count) * 6);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Two triangles share the diagonal from corner 0 to corner 2. Cell 5 starts at vertex 20
        // and gets 20, 21, 22 and 22, 23, 20.
        const uint16_t first = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {first,
                                  static_cast<uint16_t>(first + 1),
                                  static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 3),
                                  first};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(i) * 6);
    }
    overlayIndices.Assign(indices.data(), static_cast<uint32_t>(indices.size()));
    // The mesh now points at a member of this grid without owning it; the destructor puts the
    // model's own index buffer back.
    mesh->indexBuffer = &overlayIndices;
    mesh->currentVertexBuffer = vertices;
    if (mesh->subMeshes.empty())
    {
        mesh->subMeshes.emplace_back();
    }
    // One sub-mesh draws the whole overlay. Further ones would still hold ranges meant for the
    // model's original indices.
    mesh->subMeshes.resize(1);
    mesh->subMeshes[0].startIndex = 0;
    mesh->subMeshes[0].triangleCount = count * 2;
    overlayGeometry = mesh;
}

void cMapGrid::DeleteObjects()
{
    // The lists are emptied before anything is deleted. If a building's destruction leads back to
    // RemoveBuilding, that call finds no entry and returns, and the loops below walk local copies
    // that nobody else can change.
    std::vector<cGridBuilding*> oldBuildings;
    oldBuildings.swap(buildings);
    std::vector<cRoadTile*> oldRoads;
    oldRoads.swap(roads);
    for (cGridBuilding* building : oldBuildings)
    {
        delete building->GridObject();
    }
    for (cRoadTile* road : oldRoads)
    {
        delete road;
    }
}

bool cMapGrid::WorldToCell(const Vector3& point, int32_t& column, int32_t& row) const
{
    // A grid without a cell size (no ground read yet) has no cell anywhere.
    // Written so that a point that is no number is off the grid too.
    if (cells.empty() || !(cellWidth > 0.0f) || !(cellHeight > 0.0f) ||
        !(point.x >= rect.min.x && point.x <= rect.max.x && point.y >= rect.min.y && point.y <= rect.max.y))
    {
        return false;
    }
    // A point exactly on the right or bottom edge passes the test above but divides to one past
    // the last cell: 800 / 40 = 20 on a grid with columns 0 to 19. IsOnGrid turns it away, and
    // column and row have been written even so.
    column = static_cast<int32_t>((point.x - rect.min.x) / cellWidth);
    row = static_cast<int32_t>((rect.max.y - point.y) / cellHeight);
    return IsOnGrid(column, row);
}

bool cMapGrid::RayToCell(const CameraRay& ray, int32_t& column, int32_t& row) const
{
    Vector3 point = ray.origin;
    // Meets the ground's plane; a ray along it (or no ground) keeps its origin.
    if (ground != nullptr && std::fabs(ray.direction.z) > 1e-6f)
    {
        // Solves for the ray length at which z equals the ground's. From z -100 with a direction z
        // of 0.5 towards a ground at 0 it is 100 / 0.5 = 200. A negative length is accepted too,
        // which means a plane behind the origin. The threshold above keeps the division away from
        // zero.
        const float along = (ground->transform.world._43 - ray.origin.z) / ray.direction.z;
        point = ray.origin + ray.direction * along;
    }
    return WorldToCell(point, column, row);
}

// Adds half a cell to the corner: with min.x at 0 and cells 40 wide, column 3 is centred on 140.
// The indices are not checked, so cells off the grid get a position too. The z is 0 and callers
// choose their own depth.
Vector3 cMapGrid::CellCenter(int32_t column, int32_t row) const
{
    return Vector3(rect.min.x + (static_cast<float>(column) + 0.5f) * cellWidth,
                   rect.max.y - (static_cast<float>(row) + 0.5f) * cellHeight, 0.0f);
}

// Spans from the centre of the first cell to the centre of the last, not between their outer
// edges. The middle is right for placing, but the size is one cell short in each direction:
// columns 2 to 4 at 40 wide give x 100 to 180, with the middle at 140.
BoundingBox cMapGrid::CellRectToBox(const CellRect& cellRect) const
{
    BoundingBox box;
    box.SetFromPoints(CellCenter(cellRect.firstColumn, cellRect.firstRow),
                      CellCenter(cellRect.endColumn - 1, cellRect.endRow - 1));
    return box;
}

// Answers whether the place fits and, as a side effect, writes a preview into the cells under it.
// Previews left by an earlier call elsewhere are not cleared here; SetOverlayMode does that. An
// empty place on the grid fits, because no cell objects.
bool cMapGrid::CanPlace(const CellRect& place, const BuildingConfig& config)
{
    const int32_t pad = config.padType;
    if (place.firstColumn < 0 || place.firstRow < 0 || place.endColumn > static_cast<int32_t>(width) ||
        place.endRow > static_cast<int32_t>(height))
    {
        // Only the cells on the grid show, however far the place reaches.
        const CellRect shown = ClipToGrid(place);
        for (int32_t row = shown.firstRow; row < shown.endRow; ++row)
        {
            for (int32_t column = shown.firstColumn; column < shown.endColumn; ++column)
            {
                cells[static_cast<size_t>(CellIndex(column, row))].preview = kPreviewBlocked;
            }
        }
        RefreshOverlayCells(place);
        return false;
    }
    bool fits = true;
    for (int32_t row = place.firstRow; row < place.endRow; ++row)
    {
        const bool lastRow = row == place.endRow - 1;
        for (int32_t column = place.firstColumn; column < place.endColumn; ++column)
        {
            MapCell& cell = cells[static_cast<size_t>(CellIndex(column, row))];
            bool ok = false;
            if (cell.available != 0 && cell.occupant == kCellFree)
            {
                const bool water = cell.water != 0;
                // The bottom row is judged apart because kPadOther needs water there and land in
                // the rows above. For a 2 x 3 place of that type, rows 0 and 1 must be dry and row
                // 2 wet. kPadLand wants land and kPadWater wants water in all rows.
                if (lastRow)
                {
                    ok = (pad == kPadLand && !water) || ((pad == kPadWater || pad == kPadOther) && water);
                }
                else
                {
                    ok = ((pad == kPadLand || pad == kPadOther) && !water) || (pad == kPadWater && water);
                }
            }
            cell.preview = ok ? kPreviewFits : kPreviewBlocked;
            // The loop carries on after a cell that does not fit, so the whole footprint gets its
            // preview and not just the cells up to the first obstacle.
            fits = fits && ok;
        }
    }
    // Only these cells' previews changed.
    RefreshOverlayCells(place);
    return fits;
}

// Makes a building and claims its cells. Whether they are free is not tested here, so a caller
// that cares asks CanPlace first. With fromDescription set, the construction start and the onBuild
// callback are skipped. Returns null when the cell is off the grid or no building was made.
cGridBuilding* cMapGrid::PlaceBuilding(int32_t cellIndex, const std::string& type, bool fromDescription)
{
    if (cellIndex < 0 || static_cast<size_t>(cellIndex) >= cells.size())
    {
        LOGF(1, "map grid: no cell %d for \"%s\"; nothing placed", cellIndex, type.c_str());
        return nullptr;
    }
    cGridBuilding* building = creator ? creator(owner, type) : nullptr;
    if (building == nullptr || building->GridObject() == nullptr)
    {
        LOGF(1, "map grid: no building made for \"%s\"; nothing placed", type.c_str());
        return nullptr;
    }
    const int32_t columns = static_cast<int32_t>(width);
    CellRect& place = building->cellRect;
    place.firstColumn = cellIndex % columns;
    place.firstRow = cellIndex / columns;
    const int32_t footprintColumns = building->CellWidth();
    const int32_t footprintRows = building->CellHeight();
    if (footprintColumns < 0 || footprintRows < 0 || footprintColumns > static_cast<int32_t>(width) ||
        footprintRows > static_cast<int32_t>(height))
    {
        LOGF(2,
             "map grid: \"%s\" has a footprint of %d x %d cells on a grid of %u x %u; it covers the grid's "
             "cells only",
             type.c_str(), footprintColumns, footprintRows, width, height);
    }
    // Clipped in 64 bits: a footprint near the int limit must not wrap.
    place.endColumn =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(place.firstColumn) + footprintColumns,
                                                 place.firstColumn, static_cast<int64_t>(width)));
    // Rows are clipped in the same way as columns: 4 rows from row 18 on a grid of 20 end at 20
    // instead of 22. The lower bound is the first row, so a negative footprint gives an empty
    // place rather than an inverted one.
    place.endRow = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(place.firstRow) + footprintRows, place.firstRow, static_cast<int64_t>(height)));

    // Later buildings stand in front of earlier ones.
    // Only the position changes: the scale and turn of its scene node stay.
    cGameObject* object = building->GridObject();
    // Brings the world matrix up to date before it is read, since its scale and turn are carried
    // over into the new one.
    object->UpdateWorld(true, true);
    const Vector3 centre = CellRectToBox(place).GetCenter();
    Matrix4 world = object->transform.world;
    // The depth is 5 in front of the ground plus 1 for each building already listed. With the
    // ground at z 0, the first building stands at -5 and the third at -7.
    game_objects::SetTranslationKeepingTurn(
        world, Vector3(centre.x, centre.y,
                       ground->transform.world._43 - 5.0f - static_cast<float>(buildings.size())));
    object->transform.SetWorldMatrix(world);

    // This is the index the building gets from the push_back further down. Nothing else may join
    // the list in between, or the cells would name the wrong building.
    const int32_t listIndex = static_cast<int32_t>(buildings.size());
    for (int32_t row = place.firstRow; row < place.endRow; ++row)
    {
        for (int32_t column = place.firstColumn; column < place.endColumn; ++column)
        {
            if (!IsOnGrid(column, row))
            {
                continue;
            }
            MapCell& cell = cells[static_cast<size_t>(CellIndex(column, row))];
            cell.occupant = kCellBuilding;
            cell.index = listIndex;
            if (!cell.typeName.empty())
            {
                // Called once for each covered cell that has a type name, so two cells of the same
                // type are passed on twice.
                building->AddCellBonus(cell.typeName);
            }
        }
    }
    if (!fromDescription)
    {
        building->StartConstruction();
        if (onBuild)
        {
            onBuild(building);
        }
    }
    buildings.push_back(building);
    object->UpdateWorld(true, true);
    UpdateRoadTiles();
    if (IsOverlayVisible())
    {
        // A hidden overlay can wait, because SetOverlayMode rebuilds it when it is shown.
        RebuildOverlay();
    }
    return building;
}

// Does nothing on a cell that is off the grid, unavailable, occupied or water, and reports no
// reason. A caller that has to know whether the road was laid must look at the cell afterwards.
void cMapGrid::PlaceRoad(int32_t cellIndex)
{
    if (cellIndex < 0 || static_cast<size_t>(cellIndex) >= cells.size() || owner == nullptr)
    {
        return;
    }
    MapCell& cell = cells[static_cast<size_t>(cellIndex)];
    if (cell.available == 0 || cell.occupant != kCellFree || cell.water != 0)
    {
        return;
    }
    // The occupant is written before the tiles are updated, because UpdateConnections reads roads
    // from the cells and not from the tile list. The index is the place the tile takes in roads
    // just below.
    cell.occupant = kCellRoad;
    cell.index = static_cast<int32_t>(roads.size());
    auto* tile = new cRoadTile(this, owner, cellIndex);
    roads.push_back(tile);
    const int32_t columns = static_cast<int32_t>(width);
    const Vector3 centre = CellCenter(cellIndex % columns, cellIndex / columns);
    // The level's depth is read for the tile's position, so its world matrix is refreshed first.
    owner->UpdateWorld(false, false);
    Matrix4 world;
    game_objects::SetTranslationKeepingTurn(world,
                                            Vector3(centre.x, centre.y, owner->transform.world._43 - 3.0f));
    tile->transform.SetWorldMatrix(world);
    tile->UpdateWorld(true, true);
    // A new road also changes the images of the tiles beside it. Laid to the right of a lone tile,
    // it turns that one from 0 to 1 and gets 4 itself.
    UpdateRoadTiles();
}

// Asks the building to go and leaves its cells as they are; they are freed in RemoveBuilding. A
// building whose object is named "hq" is never asked.
void cMapGrid::DemolishAt(int32_t cellIndex)
{
    cGridBuilding* building = BuildingAt(cellIndex);
    if (building != nullptr && building->GridObject()->GetName() != "hq")
    {
        building->AskDemolish();
    }
    // Passing the current visibility leaves the overlay shown or hidden as it was, but clears the
    // previews and rewrites its colours.
    SetOverlayMode(IsOverlayVisible());
}

// Takes a building off the grid without deleting it; an unknown pointer is ignored. The cells
// store positions in the list, so they have to be renumbered along with the erase.
void cMapGrid::RemoveBuilding(cGridBuilding* building)
{
    auto found = std::find(buildings.begin(), buildings.end(), building);
    if (found == buildings.end())
    {
        return;
    }
    const int32_t removed = static_cast<int32_t>(found - buildings.begin());
    buildings.erase(found);
    for (MapCell& cell : cells)
    {
        if (cell.occupant != kCellBuilding)
        {
            continue;
        }
        if (cell.index == removed)
        {
            cell.occupant = kCellFree;
            cell.index = -1;
        }
        else if (cell.index > removed)
        {
            // The entries behind the gap have moved up by one. With building 1 of 0 to 3 removed,
            // cells holding 2 now hold 1 and those holding 3 hold 2.
            cell.index -= 1;
        }
    }
    SetOverlayMode(IsOverlayVisible());
}

// Looks through the buildings' own rectangles and not the index in the cell. If two rectangles
// cover the cell, the one placed earlier is returned.
cGridBuilding* cMapGrid::BuildingAt(int32_t cellIndex) const
{
    if (cellIndex < 0 || static_cast<size_t>(cellIndex) >= cells.size())
    {
        return nullptr;
    }
    const int32_t columns = static_cast<int32_t>(width);
    for (cGridBuilding* building : buildings)
    {
        if (building->cellRect.Contains(cellIndex % columns, cellIndex / columns))
        {
            return building;
        }
    }
    return nullptr;
}

// Shows or hides the overlay together with the ranges of the buildings. A building that is not
// owned has its range hidden in either case. All previews are dropped, so a ghost under the cursor
// needs a new CanPlace to be coloured again.
void cMapGrid::SetOverlayMode(bool show)
{
    for (cGridBuilding* building : buildings)
    {
        if (show && building->IsOwned())
        {
            building->ShowRange();
        }
        else
        {
            building->HideRange();
        }
    }
    for (MapCell& cell : cells)
    {
        cell.preview = kPreviewNone;
    }
    if (ground != nullptr)
    {
        object_steps::ShowNow(ground, show);
    }
    RebuildOverlay();
}

bool cMapGrid::IsOverlayVisible() const
{
    return ground != nullptr && ground->state.visible;
}

namespace
{

// The atlas quadrant a cell shows.
int OverlayQuadrant(const MapCell& cell, bool landSelected)
{
    // Tested before the preview: with a land building selected, water cells stay on quadrant 0
    // even where CanPlace has just marked them blocked.
    if (landSelected && cell.water != 0)
    {
        return 0;
    }
    if (cell.available == 0 || cell.occupant != kCellFree)
    {
        return cell.preview != kPreviewNone ? 3 : 0;
    }
    // A free cell shows 1 without a preview, 2 when the ghost fits and 3 when it does not. The
    // occupied and unavailable cells handled above can show only 0 or 3.
    return cell.preview == kPreviewNone ? 1 : (cell.preview == kPreviewFits ? 2 : 3);
}

// Points a cell's four overlay vertices at the quadrant; false when they
// already showed it.
bool ShowQuadrant(cMapGrid::OverlayVertex* vertex, int quadrant)
{
    // Exact comparison works because the coordinates are written from these same constants.
    // Quadrant 0 has its corner at (0, 0), like vertices that are still zeroed, so the far corners
    // are compared as well; otherwise such a cell would pass as already set. Quadrant 3 runs from
    // 0.5 to 0.75 in both directions.
    const float u = kQuadrantCorner[quadrant][0];
    const float v = kQuadrantCorner[quadrant][1];
    if (vertex[0].u == u && vertex[0].v == v && vertex[1].v == v + kQuadrantSpan &&
        vertex[2].u == u + kQuadrantSpan)
    {
        return false;
    }
    vertex[0].u = u;
    vertex[0].v = v;
    vertex[1].u = u;
    vertex[1].v = v + kQuadrantSpan;
    vertex[2].u = u + kQuadrantSpan;
    vertex[2].v = v + kQuadrantSpan;
    vertex[3].u = u + kQuadrantSpan;
    vertex[3].v = v;
    return true;
}

} // namespace

// Updates the colours of the cells in an area and uploads just the stretch that changed, which
// keeps a ghost following the cursor cheap. Without a device buffer the vertices in memory are
// still brought up to date. The area may reach past the grid; it is clipped below.
void cMapGrid::RefreshOverlayCells(const CellRect& area)
{
    // The counts differ when the cells have been cleared or built without matching vertices;
    // indexing by cell would then run past the end.
    if (overlayVertices.size() != cells.size() * 4)
    {
        return;
    }
    cVertexBuffer* buffer = overlayGeometry != nullptr ? overlayGeometry->ownVertexBuffer : nullptr;
    if (buffer != nullptr && (buffer->contentsLost || buffer->count != overlayVertices.size()))
    {
        // The device copy is not the one kept here: it is written whole.
        RebuildOverlay();
        return;
    }
    const bool landSelected = selectedConfig != nullptr && selectedConfig->padType == kPadLand;
    const int32_t firstColumn = std::max(area.firstColumn, 0);
    const int32_t firstRow = std::max(area.firstRow, 0);
    const int32_t endColumn = std::min(area.endColumn, static_cast<int32_t>(width));
    const int32_t endRow = std::min(area.endRow, static_cast<int32_t>(height));
    // The range starts out inverted, so it stays empty if no cell changes and the upload is
    // skipped.
    size_t firstChanged = cells.size();
    size_t endChanged = 0;
    for (int32_t row = firstRow; row < endRow; ++row)
    {
        for (int32_t column = firstColumn; column < endColumn; ++column)
        {
            const size_t i = static_cast<size_t>(CellIndex(column, row));
            if (ShowQuadrant(&overlayVertices[i * 4], OverlayQuadrant(cells[i], landSelected)))
            {
                firstChanged = std::min(firstChanged, i);
                endChanged = std::max(endChanged, i + 1);
            }
        }
    }
    if (buffer == nullptr || firstChanged >= endChanged)
    {
        return;
    }
    // One lock covers everything from the first changed cell to the last, unchanged ones between
    // them included. On a grid 20 wide, changes in cells 21, 22, 41 and 42 give first = 84 and
    // count = (43 - 21) * 4 = 88.
    const uint32_t first = static_cast<uint32_t>(firstChanged * 4);
    const uint32_t count = static_cast<uint32_t>((endChanged - firstChanged) * 4);
    if (void* data = buffer->Lock(first, count))
    {
        std::memcpy(data, &overlayVertices[first], static_cast<size_t>(count) * sizeof(OverlayVertex));
        UnlockBuffer(*buffer);
    }
}

// Recolours all cells and uploads the vertices whole, even if no quadrant changed, so it also
// refills a device buffer whose contents were lost. The selected building's pad type has a say in
// the colours.
void cMapGrid::RebuildOverlay()
{
    if (overlayVertices.size() != cells.size() * 4)
    {
        return;
    }
    const bool landSelected = selectedConfig != nullptr && selectedConfig->padType == kPadLand;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        ShowQuadrant(&overlayVertices[i * 4], OverlayQuadrant(cells[i], landSelected));
    }
    if (overlayGeometry != nullptr && overlayGeometry->ownVertexBuffer != nullptr)
    {
        overlayGeometry->ownVertexBuffer->Assign(overlayVertices.data(),
                                                 static_cast<uint32_t>(overlayVertices.size()));
    }
}

// Gives the cells to the left, right, above and below, with -1 for those off the grid. Going
// through column and row stops the ends of a row from joining the next one. FindPath settles ties
// by this order, so changing it can change which of two equal paths is chosen.
void cMapGrid::Neighbours(int32_t index, int32_t (&out)[4]) const
{
    const int32_t columns = static_cast<int32_t>(width);
    const int32_t column = index % columns;
    const int32_t row = index / columns;
    const int32_t around[4][2] = {{column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
    for (int i = 0; i < 4; ++i)
    {
        out[i] = IsOnGrid(around[i][0], around[i][1]) ? CellIndex(around[i][0], around[i][1]) : -1;
    }
}

// Opens a new fill without touching the cells: values count only while their stamp equals the
// current generation, so raising the counter discards all old ones at once. Generation 0 is kept
// for "no fill yet".
void cMapGrid::StartFill(bool walksFreeCells)
{
    if (fillCells.size() != cells.size())
    {
        fillCells.assign(cells.size(), FillCell());
        fillGeneration = 0;
    }
    ++fillGeneration;
    if (fillGeneration == 0)
    {
        // The counter wrapped: no stamp may match the new fill by chance.
        std::fill(fillCells.begin(), fillCells.end(), FillCell());
        fillGeneration = 1;
    }
    fillWalksFreeCells = walksFreeCells;
}

int32_t cMapGrid::FillStart(const MapCell& cell) const
{
    // Roads can be walked in both kinds of fill. When free cells are allowed, any available cell
    // counts, those under a building included; their higher weight makes them a last resort but
    // does not close them.
    return cell.occupant == kCellRoad || (fillWalksFreeCells && cell.available != 0) ? kUnreached : kBlocked;
}

int32_t cMapGrid::FillValue(int32_t index) const
{
    const FillCell& fill = fillCells[static_cast<size_t>(index)];
    // A stale stamp means this fill has not written the cell, so its value is worked out from the
    // cell as it is now.
    return fill.generation == fillGeneration ? fill.value : FillStart(cells[static_cast<size_t>(index)]);
}

void cMapGrid::SetFillValue(int32_t index, int32_t value)
{
    FillCell& fill = fillCells[static_cast<size_t>(index)];
    fill.generation = fillGeneration;
    fill.value = value;
}

// A later mark replaces an earlier one, which is why callers mark the target after the sources:
// where they overlap, the cell belongs to the target.
void cMapGrid::MarkFill(const CellRect& area, int32_t value)
{
    const CellRect onGrid = ClipToGrid(area);
    for (int32_t row = onGrid.firstRow; row < onGrid.endRow; ++row)
    {
        for (int32_t column = onGrid.firstColumn; column < onGrid.endColumn; ++column)
        {
            SetFillValue(CellIndex(column, row), value);
        }
    }
}

void cMapGrid::CollectSeeds(const CellRect& area, int32_t sourceValue)
{
    const CellRect onGrid = ClipToGrid(area);
    for (int32_t row = onGrid.firstRow; row < onGrid.endRow; ++row)
    {
        for (int32_t column = onGrid.firstColumn; column < onGrid.endColumn; ++column)
        {
            const int32_t index = CellIndex(column, row);
            // A source cell inside the target is the target's.
            if (FillValue(index) == sourceValue)
            {
                fillSeeds.push_back(index);
            }
        }
    }
}

// A copy of the last fill's values, empty if there was none or the grid has changed size since.
// After FindPath the values beyond the point where the fill stopped can be larger than the final
// ones, or still kUnreached.
std::vector<int32_t> cMapGrid::Distances() const
{
    std::vector<int32_t> values;
    if (fillGeneration == 0 || fillCells.size() != cells.size())
    {
        return values;
    }
    values.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
    {
        values[i] = FillValue(static_cast<int32_t>(i));
    }
    return values;
}

// Spreads from fillSeeds over the current fill. The caller has to run StartFill, place the marks
// and collect the seeds first. With stopCells it ends as soon as one of them is settled; without,
// it runs until no open cell is left.
void cMapGrid::FloodDistance(const std::vector<int32_t>* stopCells)
{
    // Least sums first: a step adds 1 to 21, so the open cells wait in one
    // bucket per sum modulo the bucket count and are taken in order of their
    // sums. Every cell settles once, whatever the grid's size, and no call
    // nests.
    static_assert(std::tuple_size_v<decltype(fillBuckets)> > 1 + kBuildingWeight);
    // Counts queued entries, outdated ones included, so the main loop knows when to stop without
    // looking through the buckets.
    size_t open = 0;
    auto offer = [&](int32_t index, int32_t distance)
    {
        const MapCell& cell = cells[static_cast<size_t>(index)];
        FillCell& fill = fillCells[static_cast<size_t>(index)];
        const int32_t value = fill.generation == fillGeneration ? fill.value : FillStart(cell);
        // The distance passed in already has the step's 1, and the weight is that of the cell
        // being entered. From a cell at 3, a free neighbour gets 4 + 10 = 14 and a road 4.
        const int32_t sum = distance + Weight(cell);
        if (value > sum)
        {
            fill.generation = fillGeneration;
            fill.value = sum;
            // A cell that gets a better sum is queued again while its old entry stays behind. The
            // test is strict, so an equal sum never queues it twice.
            fillBuckets[static_cast<size_t>(sum) % fillBuckets.size()].push_back(index);
            ++open;
        }
    };
    for (std::vector<int32_t>& bucket : fillBuckets)
    {
        bucket.clear();
    }
    // In cell order, as a scan of the whole grid would take them.
    std::sort(fillSeeds.begin(), fillSeeds.end());
    fillSeeds.erase(std::unique(fillSeeds.begin(), fillSeeds.end()), fillSeeds.end());
    int32_t around[4];
    for (int32_t seed : fillSeeds)
    {
        Neighbours(seed, around);
        for (int32_t next : around)
        {
            if (next >= 0)
            {
                // Seeds count as distance 0 whatever mark they carry, so their neighbours are
                // offered the bare step.
                offer(next, 1);
            }
        }
    }
    // Before a bucket is taken, every value up to its sum is final: the
    // offers still to come are larger.
    const auto stopCellSettled = [&](int32_t sum)
    {
        for (int32_t index : *stopCells)
        {
            const int32_t value = FillValue(index);
            if (value >= 0 && value <= sum)
            {
                return true;
            }
        }
        return false;
    };
    // The smallest possible sum is 1, a road beside a seed. The sums go up one at a time, and
    // those with an empty bucket simply pass.
    for (int32_t sum = 1; open > 0; ++sum)
    {
        if (stopCells != nullptr && stopCellSettled(sum))
        {
            break;
        }
        // Offers from here land in later buckets only: a step adds at most
        // one less than the bucket count.
        std::vector<int32_t>& bucket = fillBuckets[static_cast<size_t>(sum) % fillBuckets.size()];
        for (size_t k = 0; k < bucket.size(); ++k)
        {
            const int32_t index = bucket[k];
            // Taken off before the check below, since outdated entries were counted when they were
            // queued.
            --open;
            // Every queued cell carries this fill's stamp.
            if (fillCells[static_cast<size_t>(index)].value != sum)
            {
                // The cell was reached more cheaply after this entry was made. Queued at 22 and
                // then at 12, it spreads from 12 and is passed over here at 22.
                continue;
            }
            Neighbours(index, around);
            for (int32_t next : around)
            {
                if (next >= 0)
                {
                    offer(next, sum + 1);
                }
            }
        }
        bucket.clear();
    }
}

// Tells whether roads alone lead from beside the source to beside the target. The source carries
// kRoadSource, which does not count as reached, so two places that touch are not connected by
// that; at least one road cell has to lie between them.
bool cMapGrid::RoadConnects(const CellRect& source, const CellRect& target)
{
    StartFill(false);
    MarkFill(source, kRoadSource);
    MarkFill(target, kTarget);
    fillSeeds.clear();
    CollectSeeds(source, kRoadSource);
    FloodDistance();
    int32_t around[4];
    for (int32_t row = target.firstRow; row < target.endRow; ++row)
    {
        for (int32_t column = target.firstColumn; column < target.endColumn; ++column)
        {
            if (!IsOnGrid(column, row))
            {
                continue;
            }
            Neighbours(CellIndex(column, row), around);
            for (int32_t next : around)
            {
                // The target itself is closed to the fill, so arrival shows in the cells around
                // it.
                if (next >= 0 && IsReached(FillValue(next)))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// Fills points with cell centres from a source cell to the cell beside the target, at the least
// total weight. The list stays empty if the target can't be reached or lies off the grid.
void cMapGrid::FindPath(const std::vector<CellRect>& sources, const CellRect& target,
                        std::vector<Vector3>& points)
{
    points.clear();
    // Only the cells the fill writes get a value; the others keep the start
    // value of their cell, so no pass over the whole grid precedes the fill.
    StartFill(true);
    for (const CellRect& source : sources)
    {
        // Sources hold a real distance of 0, unlike in RoadConnects, because the walk back ends on
        // that value. No offer replaces it, since the smallest sum is 1.
        MarkFill(source, 0);
    }
    // Ends are exclusive: a target in the last column or row keeps its cells.
    const CellRect clipped = ClipToGrid(target);
    MarkFill(clipped, kTarget);
    fillSeeds.clear();
    for (const CellRect& source : sources)
    {
        CollectSeeds(source, 0);
    }
    // The path ends beside the target, at the least of its neighbours'
    // values; once one of them is final the least is, and so is every value
    // the walk back reads (they are smaller), so the fill stops there.
    besideTarget.clear();
    int32_t around[4];
    for (int32_t row = clipped.firstRow; row < clipped.endRow; ++row)
    {
        for (int32_t column = clipped.firstColumn; column < clipped.endColumn; ++column)
        {
            Neighbours(CellIndex(column, row), around);
            for (int32_t next : around)
            {
                if (next >= 0 && FillValue(next) != kTarget)
                {
                    // A cell that touches the target on several sides is listed more than once,
                    // which costs a repeated check and nothing else.
                    besideTarget.push_back(next);
                }
            }
        }
    }
    // If a source already touches the target, its 0 ends the fill before any bucket is taken, and
    // the path is that one cell.
    FloodDistance(&besideTarget);

    int32_t end = -1;
    int32_t endValue = 0;
    for (int32_t row = clipped.firstRow; row < clipped.endRow; ++row)
    {
        for (int32_t column = clipped.firstColumn; column < clipped.endColumn; ++column)
        {
            Neighbours(CellIndex(column, row), around);
            for (int32_t next : around)
            {
                if (next < 0)
                {
                    continue;
                }
                const int32_t value = FillValue(next);
                // Strictly less, so among equal ends the first one found in scan order is kept.
                if (IsReached(value) && (end < 0 || value < endValue))
                {
                    end = next;
                    endValue = value;
                }
            }
        }
    }
    if (end < 0)
    {
        return;
    }
    const int32_t columns = static_cast<int32_t>(width);
    std::vector<int32_t> walk{end};
    int32_t current = end;
    int32_t currentValue = endValue;
    // Walks back by stepping to the lowest neighbour. Each step must lower the value, so the walk
    // can't circle. Over free cells valued 22, 11 and 0 it takes two steps and stops on the
    // source.
    while (currentValue != 0)
    {
        int32_t best = -1;
        int32_t bestValue = 0;
        Neighbours(current, around);
        for (int32_t next : around)
        {
            if (next < 0)
            {
                continue;
            }
            const int32_t value = FillValue(next);
            if (IsReached(value) && value < currentValue && (best < 0 || value < bestValue))
            {
                best = next;
                bestValue = value;
            }
        }
        if (best < 0)
        {
            break;
        }
        walk.push_back(best);
        current = best;
        currentValue = bestValue;
    }
    // The walk was gathered from the target's side, so it is read backwards to make the points
    // start at the source.
    for (auto at = walk.rbegin(); at != walk.rend(); ++at)
    {
        points.push_back(CellCenter(*at % columns, *at / columns));
    }
}

int32_t cMapGrid::RandomCell() const
{
    std::vector<int32_t> candidates;
    const int32_t columns = static_cast<int32_t>(width);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const MapCell& cell = cells[i];
        const int32_t column = static_cast<int32_t>(i) % columns;
        // Two columns at each side are left out: with 20 columns, 2 to 17 qualify, and with fewer
        // than 5 none do. The cell must also be available, unoccupied water that MarkSafeCells has
        // not flagged.
        if (column >= 2 && column <= columns - 3 && cell.water != 0 && cell.safe == 0 &&
            cell.available != 0 && cell.occupant == kCellFree)
        {
            candidates.push_back(static_cast<int32_t>(i));
        }
    }
    if (candidates.empty())
    {
        return -1;
    }
    return candidates[static_cast<size_t>(Random()) % candidates.size()];
}

// Flags the cells under each child's world bounds, so those bounds must be current when it is
// called. Flags are only added here; they go away when BuildFromGround makes new cells.
void cMapGrid::MarkSafeCells(const cGameObject* rangeHolder)
{
    if (rangeHolder == nullptr || cells.empty())
    {
        return;
    }
    // The rectangle's size is that of the ground's model, cell size included.
    for (const cGameObject* child : rangeHolder->GetChildren())
    {
        const BoundingBox& box = child->transform.worldBounds;
        CellRect range;
        range.firstColumn = CellsAlong((box.min.x - rect.min.x) / cellWidth);
        range.endColumn = CellsAlong((box.max.x - rect.min.x) / cellWidth);
        // Rows count from the top while the bounds are measured from the bottom, so the box's
        // upper edge gives the first row. With 20 rows of 40, a box from 600 to 720 above the
        // bottom edge gives 20 - 18 = 2 and 20 - 15 = 5, that is rows 2 to 4.
        range.firstRow = static_cast<int32_t>(height) - CellsAlong((box.max.y - rect.min.y) / cellHeight);
        range.endRow = static_cast<int32_t>(height) - CellsAlong((box.min.y - rect.min.y) / cellHeight);
        const CellRect onGrid = ClipToGrid(range);
        for (int32_t row = onGrid.firstRow; row < onGrid.endRow; ++row)
        {
            for (int32_t column = onGrid.firstColumn; column < onGrid.endColumn; ++column)
            {
                cells[static_cast<size_t>(CellIndex(column, row))].safe = 1;
            }
        }
    }
}

// Cuts a rectangle down to cells that exist. Each end is held at or after its clipped start, so a
// place wholly outside comes out empty instead of inverted: columns 22 to 25 on a grid of 20
// become 20 to 20, and -3 to 2 becomes 0 to 2.
CellRect cMapGrid::ClipToGrid(const CellRect& place) const
{
    CellRect clipped;
    clipped.firstColumn = std::clamp(place.firstColumn, 0, static_cast<int32_t>(width));
    clipped.firstRow = std::clamp(place.firstRow, 0, static_cast<int32_t>(height));
    clipped.endColumn = std::clamp(place.endColumn, clipped.firstColumn, static_cast<int32_t>(width));
    clipped.endRow = std::clamp(place.endRow, clipped.firstRow, static_cast<int32_t>(height));
    return clipped;
}

// Goes over all the tiles rather than just those near a change, so callers need not say which
// cells changed.
void cMapGrid::UpdateRoadTiles()
{
    for (cRoadTile* road : roads)
    {
        road->UpdateConnections();
    }
}
