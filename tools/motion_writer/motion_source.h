#pragma once

// The text source of the game's motions (see motions.txt for the format).

#include <string>
#include <vector>

#include "engine/source/motion/motion_data.h"

struct NamedMotion
{
    std::string name;
    MotionData data;
};

// Parses the whole source. On an error answers false with `error` naming the
// line; `motions` then holds what came before it.
bool ParseMotionSource(const std::string& text, std::vector<NamedMotion>& motions, std::string& error);
