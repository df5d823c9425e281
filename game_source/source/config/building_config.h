#pragma once

// One building type's record of "building_config" (pad type, footprint,
// costs, times, the other attributes by name), apart from the catalogue
// that reads them, so the grid and the screens can hold one.

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Where a building may stand.
enum PadType : int32_t
{
    // No pad type given: fits nowhere.
    kPadNone = 0,
    kPadLand = 1,
    kPadWater = 2,
    // On land with its last row in the water (a pier).
    kPadOther = 3,
};

// The most cells a ground has along a side, and so the largest footprint:
// sums of cells and sides stay far inside the int range.
constexpr int32_t kMaxGridSide = 1024;

// A job's length when its data gives none that can end.
constexpr float kDefaultJobSeconds = 5.0f;

// One building type. The defaults are those of an element without the
// attribute.
struct BuildingConfig
{
    std::string name;
    int32_t padType = kPadNone;
    // Footprint in cells.
    int32_t width = 0;
    int32_t height = 0;
    int32_t income = 0;
    int32_t materials = 0;
    int32_t worker = 0;
    // Read and kept; nothing uses it.
    int32_t raiting0 = 0;
    float buildingTime = kDefaultJobSeconds;
    float demolishTime = kDefaultJobSeconds;
    // Above 0: the type is offered for sale that often.
    float periodicityBuyTime = 0.0f;
    int32_t demolishWorker = 1;
    std::array<int32_t, 4> upgradeCost{};
    // Every other attribute by name; the building classes read their own.
    std::map<std::string, std::string> other;

    // An other attribute, or the fallback when the type has none.
    const std::string& Other(const std::string& attribute, const std::string& fallback) const;

    bool operator==(const BuildingConfig&) const = default;
};

// Decimal text of an other attribute of the type, the fallback when the type
// (or its attribute) is absent; not a number reads as 0.
int32_t ConfigInt(const BuildingConfig* config, const std::string& attribute, int32_t fallback);
float ConfigFloat(const BuildingConfig* config, const std::string& attribute, float fallback);
