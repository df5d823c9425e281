#pragma once

// The node of a scene description from which the factory creates an object.
// Only the name is here yet: the scene resources add the type, matrix,
// colour, properties and children.

#include <string>

struct SceneNode
{
    std::string name;
};
