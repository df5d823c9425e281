// What a fixed-function draw writes, as far as blending can tell: whether
// its alpha is 1 everywhere, 0 everywhere or neither, and so whether the
// blend state gives the source itself (the draw can go unblended) or the
// destination itself (the draw changes nothing). Pure functions of the key
// and of what the device knows about the draw's inputs.
#pragma once

#include "engine/platform/gfx/ff_shader.h"

#include <cstdint>

namespace gfx
{

enum class AlphaClass : uint8_t
{
    Zero,
    One,
    Other,
};

AlphaClass AlphaClassOf(float alpha);
AlphaClass AlphaClassOfByte(uint32_t alpha);
// Both classes together: one of them when they agree, else Other.
AlphaClass MergeAlpha(AlphaClass a, AlphaClass b);

// The alpha of the inputs a program reads.
struct FfAlphaInputs
{
    AlphaClass diffuse = AlphaClass::Other; // the interpolated diffuse, lit or not
    AlphaClass tfactor = AlphaClass::Other;
    AlphaClass texture[kStageCount] = {AlphaClass::Other, AlphaClass::Other, AlphaClass::Other,
                                       AlphaClass::Other, AlphaClass::Other, AlphaClass::Other,
                                       AlphaClass::Other, AlphaClass::Other};
};

// The alpha the stage cascade of a key leaves, before the alpha test.
AlphaClass FfOutputAlpha(const FfKey& key, const FfAlphaInputs& in);

enum class BlendOutcome : uint8_t
{
    Blends,      // depends on source and destination
    Source,      // the same as writing the source unblended
    Destination, // the same as writing nothing
};

// What the blend state of the render states does with a source of that alpha.
BlendOutcome BlendOutcomeFor(const uint32_t* renderStates, AlphaClass sourceAlpha);

} // namespace gfx
