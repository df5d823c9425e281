#pragma once

// The text form of a particle-system definition. One field per line, "#"
// starts a comment; fields not given stay 0 (colour keys and sequences may
// repeat, in order):
//
//   count 5                 period 0.1          spin_time 1
//   window 0 1              (start, length)
//   life 2 0.5              speed 3 0.2         size 16 0.3
//   spin_count 2 0.5        start_angle 0 1     (base, variation)
//   polar 0.3 0.2           azimuth 0 3.14      (centre, spread)
//   gravity 0 -0.5 0        fade 0.2 0.5        (in, out)
//   texture spray
//   color 0 1 1 1 1         (time, red, green, blue, alpha)
//   sequence level_sfx 4 1  (name, duration, loop)
//
// A period or a sequence duration that is not positive is refused: the
// runtime divides by the one and wraps its clock by the other.

#include <string>
#include <vector>

#include "engine/source/directx/particles/particle_system_def.h"

struct PsysCompileResult
{
    bool ok = false;
    ParticleSystemDef definition;
    std::vector<std::string> errors;
};

PsysCompileResult CompilePsysSource(const std::string& text);
