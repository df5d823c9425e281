// Any bytes as a particle definition file, read twice into one record.

#include <cstddef>
#include <cstdint>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/directx/particles/particle_system_def.h"

namespace
{

void Discard(void*, const char*, size_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture(&Discard, nullptr);
    ParticleSystemDef def;
    def.Read(data, size, "fuzz");
    def.Read(data, size / 2, "fuzz");
    return 0;
}
