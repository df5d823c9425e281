#pragma once

// The text form of an emitter effect and its conversion to and from the
// emitter file. One statement per line; "#" starts a comment:
//
//   texture spark
//   name sale_sfx
//   loop 0
//   definition
//     emitter EmissionRate Curve 0 60 | 0.6 60
//     particle alt Size ParticleCurve 0 24 | 1 6
//
// A modifier line names its list ("emitter" or "particle"), an optional
// "alt" flag, the channel, the kind and the keys separated by "|": scalar
// "time value", vector "time x y z", colour "time alpha red green blue".
// After the kind, "source" switches to the authoring form: angles in
// degrees, colours "time 0xAARRGGBB", vectors as "x: keys y: keys z: keys"
// axis curves.
//
// The dump writes every modifier in the stored form, names and numbers
// separated by one space, so compiling a dump gives the same file back.

#include <cstdint>
#include <string>
#include <vector>

struct EmitterCompileResult
{
    bool ok = false;
    std::vector<uint8_t> bytes;
    // "line N: ..." for each refusal; nothing is written when there is one.
    std::vector<std::string> errors;
    // Data that compiles but does nothing or is easily meant otherwise.
    std::vector<std::string> warnings;
};

EmitterCompileResult CompileEmitterSource(const std::string& text);

// The file as text; false with a reason when the engine's reader refuses it.
// With derived, each definition is followed by what the reader derives from
// it (duration, channel mask, random slots, alternatives) as comments.
bool DumpEmitterFile(const std::vector<uint8_t>& bytes, std::string& text, std::string& error,
                     bool derived = false);
