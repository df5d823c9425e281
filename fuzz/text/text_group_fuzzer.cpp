// A localisation document from arbitrary bytes: its groups and phrases are
// read into the text manager, and every phrase read is found again under
// its chapter, section and name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    cMemoryStream stream(data, static_cast<uint32_t>(size));
    cXmlDocument document;
    document.Load(stream);
    cTextManager* texts = cTextManager::Instance();
    texts->LoadFromDocument(document);
    for (const auto& [chapter, sections] : texts->GetTable())
    {
        for (const auto& [section, phrases] : sections)
        {
            for (const auto& [phrase, text] : phrases)
            {
                if (texts->FindText(chapter, section, phrase) != text)
                {
                    std::abort();
                }
            }
        }
    }
    (void)texts->GetText("a\\b\\c");
    (void)texts->GetText("\\\\");
    (void)texts->GetText("");
    // The next input starts from no texts.
    delete texts;
    return 0;
}
