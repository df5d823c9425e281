#pragma once

// "touristmetr": a row of small tourist figures, one per tourist, drawn
// inside the meter's own box from right to left, one figure width apart
// when they fit and evenly squeezed into the box when they do not. The
// figure is the child "tourist" of the scene "no_tourist"; the property
// "tourists" gives the count (hotels set it to their free places).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/math/bounding_box.h"
#include "engine/source/scene/model_node.h"

class cTouristMeter : public cGeometryObject
{
public:
    cTouristMeter(const std::string& objectName, cGameObject* parent);
    ~cTouristMeter() override;

    // The meter's own box, taken once it has been created.
    void OnCreated() override;
    const char* GetTypeName() const override;
    // The figures, without the depth test.
    void Draw() override;
    // The hidden figure is updated too (its parent skips hidden children).
    void Update(float dt) override;

    // Where the figures go along x, in drawing order, for a box in world
    // units: from B.minX + needed leftwards when they fit, else from
    // B.maxX, `step` apart. None for a count of 0 or less or a figure
    // without width.
    static std::vector<float> FigurePositions(const BoundingBox& box, float figureWidth, int32_t count);

    cGameObject* figure = nullptr;
    BoundingBox figureBox;
    BoundingBox meterBox;
    int32_t count = 0;
};
