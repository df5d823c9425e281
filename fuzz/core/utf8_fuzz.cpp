// UTF-8 -> UTF-16 -> UTF-8 on any bytes must stay inside the input, and
// decoding the re-encoded text gives the same code units back (up to the
// first U+0000, where decoding ends). Wide text without U+0000 and without
// surrogates survives wide -> UTF-8 -> wide unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/source/core/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::u16string wide;
    Utf8ToWideInto(bytes, wide);
    if (wide.size() > size)
        std::abort();
    std::string utf8;
    WideToUtf8Into(wide, utf8);
    const std::u16string again = Utf8ToWide(utf8);
    if (again != std::u16string_view(wide).substr(0, wide.find(u'\0')))
        std::abort();

    // Sequence by sequence with the end bound: always advancing, never past it.
    const char* text = bytes.data();
    const char* end = text + size;
    while (text < end)
    {
        char16_t codeUnit;
        const int length = Utf8Decode(text, end, codeUnit);
        if (length < 1 || length > end - text)
            std::abort();
        text += length;
    }

    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF))
            continue;
        units.push_back(unit);
    }
    WideToUtf8Into(units, utf8);
    if (Utf8ToWide(utf8) != units)
        std::abort();
    return 0;
}
