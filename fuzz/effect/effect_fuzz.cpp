// The effect file parser: any text parses or is refused with an error.
#include "engine/platform/gfx/effect/effect_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gfx::EffectDesc desc;
    std::string errors;
    bool parsed = gfx::ParseEffect(text, desc, errors);
    if (parsed != errors.empty())
    {
        __builtin_trap();
    }
    gfx::IsGlfxText(text);
    return 0;
}
