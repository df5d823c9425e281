// A resource description file on any bytes: the resources it declares (XML
// scenes, text tables, documents) are made and read from their elements;
// every scene's tree writes out in its binary form and finds its root under
// its own name.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/text/resource_text.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    static const std::string path = []
    {
        cSceneResource::RegisterType();
        RegisterTextResourceType();
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") +
               "/resource_description_fuzz." + std::to_string(getpid()) + ".resource";
    }();
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::vector<cResource*> declared;
    cResourceManager::Instance()->LoadDescription(path, declared);
    std::remove(path.c_str());
    for (cResource* resource : declared)
    {
        if (auto* scene = dynamic_cast<cSceneResource*>(resource))
        {
            cMemoryStream packed;
            scene->WritePacked(packed);
            if (scene->GetRoot() != nullptr &&
                scene->GetPathIndex().Find(scene->GetRoot()->name) != scene->GetRoot())
            {
                std::abort();
            }
        }
        delete resource;
    }
    return 0;
}
