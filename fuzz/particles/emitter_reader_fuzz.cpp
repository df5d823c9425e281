// Any bytes as an emitter file. An accepted file must run an emitter for a
// few frames, and dump to text that compiles back to the same bytes unless
// the dump says what it cannot write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/particles/emitter/emitter_data.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/sources/win32/streams/stream.h"
#include "tools/emitter_compiler/emitter_source.h"

namespace
{

void Discard(void*, const char*, size_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFF)
    {
        return 0;
    }
    plat::SetDebugOutputCapture(&Discard, nullptr);
    cMemoryStream stream(data, static_cast<uint32_t>(size));
    EmitterData emitterData;
    if (!emitterData.Read(stream, "fuzz"))
    {
        if (!emitterData.definitions.empty() || !emitterData.name.empty())
        {
            std::abort();
        }
        return 0;
    }
    const BillboardFrame frame = ComputeBillboardAxes(Matrix4());
    for (const auto& definition : emitterData.definitions)
    {
        cParticleEmitter emitter(definition.get());
        int32_t live = 0;
        for (int frameIndex = 0; frameIndex < 3 && emitter.particles.size() < 4096; ++frameIndex)
        {
            emitter.accumulator = emitter.accumulator < 64.0f ? emitter.accumulator : 64.0f;
            emitter.Update(Vector3(), frame, 0.05f, live, true, ParticleColor());
        }
    }
    // The dump either refuses with a reason or gives text that compiles to
    // the very same bytes.
    std::string text;
    std::string error;
    const std::vector<uint8_t> bytes(data, data + size);
    if (!DumpEmitterFile(bytes, text, error))
    {
        if (error.empty())
        {
            std::abort();
        }
        return 0;
    }
    const EmitterCompileResult again = CompileEmitterSource(text);
    if (!again.ok || again.bytes != bytes)
    {
        std::abort();
    }
    return 0;
}
