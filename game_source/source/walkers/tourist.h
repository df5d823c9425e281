#pragma once

// A decorative tourist: a random figure that sets out from one of the
// level's work areas to a far cell, walks only over road cells, stops for a
// step now and then, and fades out at the end of its way.

#include <array>
#include <string>

#include "engine/source/math/vector3.h"
#include "game_source/source/walkers/path_walker.h"

class cTourist : public cPathWalker
{
public:
    static constexpr float kWalkSpeed = 20.0f;
    // A destination nearer than this many cells to the start is drawn again.
    static constexpr float kMinimumTrip = 10.0f;
    // Bounds on the draws: a small island has no far cell and must not hang
    // the frame.
    static constexpr int kDestinationDraws = 50;
    static constexpr int kPathSearches = 3;

    enum Direction : int
    {
        kUp = 0,
        kLeft = 1,
        kRight = 2,
        kDown = 3,
        kStand = 4,
    };

    // Without work areas, a grid or a way over the roads the tourist has no
    // path: it is hidden and flagged for deletion at once.
    cTourist(const std::string& objectName, cGameObject* level);
    ~cTourist() override;

    void Update(float dt) override;
    void OnReachTarget() override;
    // Only points over road cells.
    void AddPathPoint(const Vector3& point) override;

    // 0 up, 1 left, 2 right, 3 down for a unit heading.
    static int HeadingIndex(const Vector3& heading);
    void ShowDirection(int index);

    // The tourists alive now.
    static int LiveCount();

    cGameObject* figure = nullptr;
    std::array<cGameObject*, 5> directions = {nullptr, nullptr, nullptr, nullptr, nullptr};
    int direction = kLeft;
    int resumeDirection = kLeft;
    Vector3 figureOffset;
    bool arrived = false;

private:
    void PlanTrip();
    // The walking cycle ended: go on, or stand for a cycle.
    void ChooseStep();
    void Steer(float dt);
};
