// Any bytes mounted as a pack: the reader refuses what does not fit, and
// loading every entry it accepted stays inside the file and inside sane
// allocations.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

void Discard(void*, const char*, size_t) {}

// One file per fuzzing process, so parallel jobs do not share it.
const std::string& PackPath()
{
    static const std::string path = []
    {
        std::random_device device;
        return (std::filesystem::temp_directory_path() / ("pack_fuzz_" + std::to_string(device()) + ".pack"))
            .string();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Damaged packs are logged; keep the output quiet.
    plat::SetDebugOutputCapture(&Discard, nullptr);

    // The directory reader alone, over memory.
    {
        cMemoryStream memory(data, static_cast<uint32_t>(size));
        PackDirectory directory;
        if (ReadPackDirectory(memory, "memory", directory) == PackReadResult::kOk)
        {
            for (const PackEntry& entry : directory.entries)
            {
                if (static_cast<uint64_t>(entry.offset) + entry.size > size)
                    std::abort();
            }
        }
    }

    // The whole path: a file mounted as a group, every resource loaded.
    const std::string& path = PackPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size != 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    cResourceManager* manager = cResourceManager::Instance();
    manager->AddGroup(path);
    const cResourceGroup* group = manager->FindGroup(path);
    if (group != nullptr)
    {
        for (cResource* resource : group->GetResources())
        {
            AddRefResource(resource);
            ReleaseResource(resource);
        }
    }
    manager->RemoveGroup(path);
    std::remove(path.c_str());
    return 0;
}
