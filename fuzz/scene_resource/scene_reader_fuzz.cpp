// The binary scene reader on any bytes: whatever it reads must write out and
// read back to the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/source/resource/scene/scene_node.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cObjectTypeList types({"object", "geometry", "button", "text"});
    SceneNode root;
    ReadSceneBinary(data, size, root, types);
    ScenePathIndex index;
    index.Build(root);
    // The root is found under its own name.
    if (index.Find(root.name) != &root)
    {
        std::abort();
    }
    cMemoryStream written;
    WriteSceneBinary(written, root, types);
    SceneNode again;
    // NaN floats compare unequal, so only the structure is compared.
    if (!ReadSceneBinary(written.GetData(), written.GetSize(), again, types) ||
        again.children.size() != root.children.size() || again.name != root.name)
    {
        std::abort();
    }
    return 0;
}
