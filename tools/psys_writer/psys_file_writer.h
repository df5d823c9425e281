#pragma once

// Writes particle definition ("psys") files, and the definitions of the
// game's data set.

#include <cstdint>
#include <vector>

#include "engine/source/directx/particles/particle_system_def.h"

std::vector<uint8_t> WritePsysFile(const ParticleSystemDef& def);

// Slow grey puffs rising from a point, with a "smoke" sequence that loops.
ParticleSystemDef MakeSmokeDef();
// A short directed burst of bright sparks, with the sequence "burst".
ParticleSystemDef MakeSparksDef();
