// Any bytes as the key list of a particle modifier. The first byte picks
// the channel and kind, the second whether the stored or the source form is
// read;
// an accepted list must write back to a stored form that reads again to the
// same bytes, and must evaluate on an emitter with particles.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/source/particles/modifiers/modifier_registry.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

void Discard(void*, const char*, size_t) {}

std::vector<uint8_t> Written(const cParticleModifier& modifier)
{
    cMemoryStream out;
    modifier.WriteKeys(out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 0xFFFFFF)
    {
        return 0;
    }
    plat::SetDebugOutputCapture(&Discard, nullptr);
    const int32_t pick = data[0] % (kParticleChannelCount * kModifierKindCount);
    const bool source = (data[1] & 1) != 0;
    const std::unique_ptr<cParticleModifier> modifier =
        cModifierRegistry::Instance()->Create(pick % kModifierKindCount, pick / kModifierKindCount, true);

    cMemoryStream stream(data + 2, static_cast<uint32_t>(size - 2));
    const bool accepted = source ? modifier->ReadSourceKeys(stream) : modifier->ReadKeys(stream);
    if (!accepted)
    {
        return 0;
    }
    const std::vector<uint8_t> stored = Written(*modifier);
    if (!source &&
        (stream.Seek(0, 1) != stored.size() || !std::equal(stored.begin(), stored.end(), data + 2)))
    {
        std::abort();
    }
    const std::unique_ptr<cParticleModifier> again =
        cModifierRegistry::Instance()->Create(modifier->GetKind(), modifier->GetProperty(), true);
    cMemoryStream reread(stored.data(), static_cast<uint32_t>(stored.size()));
    if (!again->ReadKeys(reread) || Written(*again) != stored)
    {
        std::abort();
    }

    cParticleEmitter emitter;
    emitter.elapsed = 0.5f;
    emitter.frameStep = 0.25f;
    for (int i = 0; i < 3; ++i)
    {
        EmitterParticle particle;
        particle.Init(Vector3(), kStoredRandomValues, 1.0f);
        particle.age = 0.3f * static_cast<float>(i);
        emitter.particles.push_back(particle);
    }
    modifier->Apply(emitter);
    (void)modifier->GetDuration();
    return 0;
}
