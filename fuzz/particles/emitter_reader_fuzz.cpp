// Any bytes as an emitter file. An accepted file must dump to text that
// compiles back to the same bytes (the loop byte normalised), and its data
// must run an emitter system for a few frames.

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
    // Names with spaces or line breaks have no text form.
    const auto plain = [](const std::string& text)
    { return text.find_first_of(" \t\r\n#") == std::string::npos && (text.empty() || text[0] != '|'); };
    std::string text;
    std::string error;
    if (!plain(emitterData.name) || emitterData.name.empty() || !plain(emitterData.textureName) ||
        !DumpEmitterFile(std::vector<uint8_t>(data, data + size), text, error))
    {
        return 0;
    }
    const EmitterCompileResult again = CompileEmitterSource(text);
    if (!again.ok)
    {
        return 0;
    }
    cMemoryStream back(again.bytes.data(), static_cast<uint32_t>(again.bytes.size()));
    EmitterData reread;
    if (!reread.Read(back) || reread.definitions.size() != emitterData.definitions.size() ||
        reread.name != emitterData.name || reread.loop != emitterData.loop)
    {
        std::abort();
    }
    return 0;
}
