/*
 * Looks up a building type's extra attributes, stored as text under their names, and returns them
 * as text, whole numbers or floats, with the caller's fallback for an absent one.
 */
#include "game_source/source/config/building_config.h"

#include <cstdlib>

const std::string& BuildingConfig::Other(const std::string& attribute, const std::string& fallback) const
{
    auto found = other.find(attribute);
    // The result may refer to the caller's own fallback, so a temporary passed there must not be
    // outlived.
    return found != other.end() ? found->second : fallback;
}

int32_t ConfigInt(const BuildingConfig* config, const std::string& attribute, int32_t fallback)
{
    if (config == nullptr)
    {
        return fallback;
    }
    auto found = config->other.find(attribute);
    // Parsing stops at the first character that does not fit: "12.7" gives 12, and a present but
    // empty attribute gives 0, not the fallback.
    return found != config->other.end()
               ? static_cast<int32_t>(std::strtol(found->second.c_str(), nullptr, 10))
               : fallback;
}

float ConfigFloat(const BuildingConfig* config, const std::string& attribute, float fallback)
{
    if (config == nullptr)
    {
        return fallback;
    }
    auto found = config->other.find(attribute);
    return found != config->other.end() ? std::strtof(found->second.c_str(), nullptr) : fallback;
}
