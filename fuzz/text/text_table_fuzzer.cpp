// The binary text form from arbitrary bytes: a clean refusal or a table
// that writes and reads back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/source/text/resource_text.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextTable table;
    if (!ReadTextTable(data, size, table))
    {
        if (!table.empty())
        {
            std::abort();
        }
        return 0;
    }
    cMemoryStream stream;
    WriteTextTable(stream, table);
    TextTable again;
    if (!ReadTextTable(stream.GetData(), stream.GetSize(), again) || again != table)
    {
        std::abort();
    }
    return 0;
}
