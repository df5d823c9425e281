#pragma once

// Shared by the particle effect tests: log capture and emitter data made
// from the text form.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/particles/emitter/emitter_data.h"
#include "engine/source/particles/emitter/emitter_particles.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"
#include "tools/emitter_compiler/emitter_source.h"

// The particles as records, in draw order.
inline std::vector<EmitterParticle> Records(const cEmitterParticles& particles)
{
    std::vector<EmitterParticle> records;
    for (size_t i = 0; i < particles.size(); ++i)
    {
        records.push_back(particles[i]);
    }
    return records;
}

// The particles replaced by the records, in their order.
inline void Assign(cEmitterParticles& particles, const std::vector<EmitterParticle>& records)
{
    particles.clear();
    for (const EmitterParticle& record : records)
    {
        particles.push_back(record);
    }
}

class ParticleTest : public testing::Test
{
protected:
    void TearDown() override { cSingleton::DestroyAll(); }

    static std::vector<uint8_t> Compile(const std::string& text)
    {
        const EmitterCompileResult result = CompileEmitterSource(text);
        EXPECT_TRUE(result.ok) << (result.errors.empty() ? std::string() : result.errors[0]);
        return result.bytes;
    }

    // Null when the reader refuses the bytes.
    static std::unique_ptr<EmitterData> Load(const std::vector<uint8_t>& bytes)
    {
        cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        auto data = std::make_unique<EmitterData>();
        return data->Read(stream, "test") ? std::move(data) : nullptr;
    }

    static std::unique_ptr<EmitterData> FromText(const std::string& text) { return Load(Compile(text)); }

    LogCapture capture;
    std::string& log = capture.text;
};
