/*
 * Runs a decorative figure from its creation to its fade-out. The constructor builds a random
 * figure and plans its whole trip, or hides and flags it when no path results. After that, Update
 * may choose between walking and standing when no "move" cycle plays, then turns and leans the
 * figure along its path, and last lets the base class walk. Arrival only sets a flag; the steering
 * code does the fading and asks for the deletion.
 */
#include "game_source/source/walkers/tourist.h"

#include <cmath>

#include "engine/source/math/random.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/map_grid/map_grid.h"

namespace
{

// Raised in the constructor and lowered in the destructor, so a tourist flagged for deletion still
// counts until it is destroyed.
int liveTourists = 0;
// Staggers the figures in depth, so that overlapping tourists keep an order.
float depthBias = 100.0f;
constexpr float kDepthBiasScale = 0.01f;

constexpr float kDegrees = 57.29578f;
// How far ahead the heading is read.
constexpr float kLookAhead = 0.3f;
// Out of 100 walking cycles, draws above this stop the tourist.
constexpr int kStopAbove = 90;

// Indexed by Direction, so the order must match the enum.
const char* const kDirectionPaths[5] = {"parent/up", "parent/left", "parent/right", "parent/down",
                                        "parent/stand"};

// Where the figure leans for each heading (up, left, right, down).
const Vector3 kOffsets[4] = {Vector3(-4.0f, 0.0f, 0.0f), Vector3(0.0f, 6.0f, 0.0f),
                             Vector3(0.0f, -10.0f, 0.0f), Vector3(4.0f, 0.0f, 0.0f)};

// Steps from one value towards another by at most `most` and never overshoots: from 0 to -4 with
// 0.5 gives -0.5, from -3.8 it gives -4.
float Toward(float from, float to, float most)
{
    if (to > from)
    {
        return std::fmin(to, from + most);
    }
    return std::fmax(to, from - most);
}

} // namespace

int cTourist::LiveCount()
{
    return liveTourists;
}

cTourist::cTourist(const std::string& objectName, cGameObject* level) : cPathWalker(objectName, level)
{
    ++liveTourists;
    const std::string scene = "human_" + std::to_string(Random() % 5 + 1);
    if (SceneExists(scene))
    {
        BuildFromNamedScene(this, scene);
    }
    figure = childList->FindChild("parent");
    if (figure != nullptr)
    {
        Matrix4 local = figure->transform.local;
        // The bias's hundred steps fit in one unit of depth, so that no
        // figure comes in front of the panel.
        local._43 -= depthBias * kDepthBiasScale;
        figure->transform.SetLocalMatrix(local);
        figureOffset = Vector3(0.0f, 0.0f, local._43);
    }
    depthBias -= 1.0f;
    if (depthBias <= 0.0f)
    {
        depthBias = 100.0f;
    }
    for (int i = 0; i < 5; ++i)
    {
        directions[static_cast<size_t>(i)] = childList->FindByPath(kDirectionPaths[i]);
    }
    // SetRoute reaches cTourist::AddPathPoint from here, since the object already is a cTourist
    // while this constructor runs. An override in a further derived class would not be called yet.
    PlanTrip();
    ShowDirection(kLeft);
    speed = kWalkSpeed;
    resumeDirection = kLeft;
    arrived = false;
    showAtEnd = true;
    if (path.points.empty())
    {
        object_steps::ShowNow(this, false);
        MarkForDelete();
    }
}

cTourist::~cTourist()
{
    --liveTourists;
}

// Keeps one random work area as the start and draws up to 50 cells per search for one at least 10
// cells away: from (2, 3), cell (8, 11) is 6 and 8 away, distance 10, and is taken. A search whose
// path comes out empty is repeated, three in all; one without a far cell ends the planning. The
// zero-size checks also protect the remainders below.
void cTourist::PlanTrip()
{
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    if (grid == nullptr || grid->width == 0 || grid->height == 0 || RunningLevelLink->WorkAreas().empty())
    {
        return;
    }
    const std::vector<CellRect>& areas = RunningLevelLink->WorkAreas();
    const CellRect start = areas[static_cast<size_t>(Random()) % areas.size()];
    const int width = static_cast<int>(grid->width);
    const int height = static_cast<int>(grid->height);
    for (int search = 0; search < kPathSearches && path.points.empty(); ++search)
    {
        int column = 0;
        int row = 0;
        bool far = false;
        for (int draw = 0; draw < kDestinationDraws && !far; ++draw)
        {
            column = Random() % width;
            row = Random() % height;
            const float dx = static_cast<float>(column - start.firstColumn);
            const float dy = static_cast<float>(row - start.firstRow);
            far = std::sqrt(dx * dx + dy * dy) >= kMinimumTrip;
        }
        if (!far)
        {
            return;
        }
        SetRoute({start}, CellRect{column, row, column + 1, row + 1});
    }
}

void cTourist::AddPathPoint(const Vector3& point)
{
    cMapGrid* grid = RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    int32_t column = 0;
    int32_t row = 0;
    // The cell lookup must succeed first, because column and row index the grid only when the
    // point lies on it.
    if (grid != nullptr && grid->WorldToCell(point, column, row) &&
        grid->cells[static_cast<size_t>(grid->CellIndex(column, row))].occupant == kCellRoad)
    {
        cPathWalker::AddPathPoint(point);
    }
}

void cTourist::OnReachTarget()
{
    arrived = true;
}

// Measures the angle from the +y axis: (0.6, 0.8) is about 37 degrees, so up; (-0.8, 0.6) is about
// 53, so the negative x makes it right. Exactly 45 or 135 degrees counts as sideways. The clamp
// keeps rounding just past 1 from making acos return NaN.
int cTourist::HeadingIndex(const Vector3& heading)
{
    const float angle = std::fabs(std::acos(std::fmax(-1.0f, std::fmin(1.0f, heading.y)))) * kDegrees;
    if (angle < 45.0f)
    {
        return kUp;
    }
    if (angle > 135.0f)
    {
        return kDown;
    }
    return heading.x < 0.0f ? kRight : kLeft;
}

void cTourist::ShowDirection(int index)
{
    direction = index;
    cGameObject* shown = nullptr;
    for (int i = 0; i < 5; ++i)
    {
        cGameObject* object = directions[static_cast<size_t>(i)];
        if (object == nullptr)
        {
            continue;
        }
        object_steps::ShowNow(object, i == index);
        if (i == index)
        {
            shown = object;
        }
    }
    // A cycle already under way is left alone, so showing the same direction again does not
    // restart it.
    if (shown != nullptr && !shown->motionAnimator->IsAnyPlaying() && !shown->modelAnimator->IsAnyPlaying())
    {
        object_steps::PlayOnBoth(shown, "move");
    }
}

// Only sideways or standing figures draw: 0 to 90 means walk, 91 to 99 means stand, so a stop has
// a chance of 9 in 100. Headings up and down carry on without a draw.
void cTourist::ChooseStep()
{
    if (direction == kLeft || direction == kRight || direction == kStand)
    {
        if (Random() % 100 <= kStopAbove)
        {
            // Saved only at a stop, this may lag behind the real heading; on the way, Steer
            // corrects it later in the same Update.
            direction = resumeDirection;
            speed = kWalkSpeed;
        }
        else if (direction != kStand)
        {
            resumeDirection = direction;
            direction = kStand;
            speed = 0.0f;
        }
    }
    ShowDirection(direction);
}

void cTourist::Steer(float dt)
{
    if (arrived)
    {
        // Alpha falls by one per second, so a fully opaque figure fades in one second of steering.
        ObjectColor color = transform.ownColor;
        color.alpha -= dt;
        transform.SetOwnColor(color);
        if (color.alpha <= 0.0f)
        {
            MarkForDelete();
        }
        return;
    }
    float here = distance;
    float ahead = distance + kLookAhead;
    Vector3 heading = path.GetPointAtDistance(ahead) - path.GetPointAtDistance(here);
    heading.z = 0.0f;
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
    if (length > 0.0f)
    {
        heading = Vector3(heading.x / length, heading.y / length, 0.0f);
        const int index = HeadingIndex(heading);
        if (index != direction)
        {
            ShowDirection(index);
        }
    }
    // kStand has no entry in kOffsets, so it must not get past this test.
    if (figure == nullptr || direction > kDown)
    {
        return;
    }
    const Vector3& goal = kOffsets[direction];
    // The lean moves at a quarter of the walking speed: at 20 units per second and dt 0.1 that is
    // 0.5 units.
    const float most = speed * dt * 0.25f;
    figureOffset.x = Toward(figureOffset.x, goal.x, most);
    figureOffset.y = Toward(figureOffset.y, goal.y, most);
    // The depth bias stays: only the lean moves.
    Matrix4 local = figure->transform.local;
    local._41 = figureOffset.x;
    local._42 = figureOffset.y;
    figure->transform.SetLocalMatrix(local);
}

void cTourist::Update(float dt)
{
    if (!object_steps::PlaysOnEither(this, "move"))
    {
        ChooseStep();
    }
    // Steering while standing would read the heading from the path and replace the standing pose
    // at once.
    if (direction != kStand)
    {
        Steer(dt);
    }
    cPathWalker::Update(dt);
}
