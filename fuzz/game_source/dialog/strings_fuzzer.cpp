// The dialogs' "strings" document from arbitrary bytes: whatever parses is
// read into the dialog table without a fault, and every command read
// stops at its closing at sign.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/dialog/dialog_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cMemoryStream stream(data, static_cast<uint32_t>(size));
    cXmlDocument document;
    if (!document.Load(stream))
    {
        return 0;
    }
    cDialogManager* dialogs = cDialogManager::Instance();
    dialogs->ReadDialogs(document.GetRoot());
    for (const char* name : {"", "intro", "a"})
    {
        const auto* steps = dialogs->FindDialog(name);
        if (steps == nullptr)
        {
            continue;
        }
        for (const DialogStep& step : **steps)
        {
            if (step.command.find('@') != std::string::npos)
            {
                std::abort();
            }
        }
    }
    return 0;
}
