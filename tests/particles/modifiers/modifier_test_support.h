/*
 * Builds test input as bytes and modifiers to read it. The list helpers write a 32-bit count and
 * then the keys without padding, Concat joins such lists into the three-axis source form, and
 * modifiers come from the registry singleton, which the fixture destroys after each test.
 */
#pragma once

// Shared by the modifier tests: log capture, key lists as bytes, modifiers
// with keys read from those bytes.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/core/singleton.h"
#include "engine/source/particles/modifiers/modifier_registry.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"
#include "tools/model_writer/byte_writer.h"

class ModifierTest : public testing::Test
{
protected:
    // Runs before the members are destroyed, so whatever the singletons log on their way out is
    // still captured.
    void TearDown() override { cSingleton::DestroyAll(); }

    LogCapture capture;
    // Declared after capture because it refers to the text inside it.
    std::string& log = capture.text;
};

// Time first, as in the bytes; a modifier's own VectorKey has the value first.
struct TimedScalar
{
    float time;
    float value;
};

struct TimedVector
{
    float time;
    Vector3 value;
};

// Eight bytes per key after the count. An empty list still writes its count of 0.
inline std::vector<uint8_t> ScalarList(std::initializer_list<TimedScalar> keys)
{
    cByteWriter out;
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const TimedScalar& key : keys)
    {
        out.F32(key.time);
        out.F32(key.value);
    }
    return out.bytes;
}

// Sixteen bytes per key after the count.
inline std::vector<uint8_t> VectorList(std::initializer_list<TimedVector> keys)
{
    cByteWriter out;
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const TimedVector& key : keys)
    {
        out.F32(key.time);
        out.Vec3(key.value);
    }
    return out.bytes;
}

// One colour key per entry: time, alpha, red, green, blue.
inline std::vector<uint8_t> ColorList(std::initializer_list<std::vector<float>> keys)
{
    cByteWriter out;
    // Counts entries, not floats, so each entry must have exactly five.
    out.U32(static_cast<uint32_t>(keys.size()));
    for (const std::vector<float>& key : keys)
    {
        for (const float field : key)
        {
            out.F32(field);
        }
    }
    return out.bytes;
}

// Adds no count or separator of its own; each part keeps the count it came with.
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

inline std::unique_ptr<cParticleModifier> MakeModifier(ParticleChannel channel, ModifierKind kind,
                                                       bool isAlternative = false)
{
    // The registry takes the kind before the channel, the reverse of this function. Both are plain
    // integers there, so a swap would still compile.
    return cModifierRegistry::Instance()->Create(static_cast<int32_t>(kind), static_cast<int32_t>(channel),
                                                 isAlternative);
}

// A modifier whose stored keys are the bytes; fails the test when they are
// refused.
inline std::unique_ptr<cParticleModifier> WithKeys(ParticleChannel channel, ModifierKind kind,
                                                   const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<cParticleModifier> modifier = MakeModifier(channel, kind);
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(modifier->ReadKeys(stream));
    return modifier;
}
