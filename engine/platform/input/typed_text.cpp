#include "engine/platform/input/typed_text.h"

namespace plat
{

void TypedText::OnKey(uint8_t key, bool down)
{
    if (down)
    {
        lastKey = key;
        return;
    }
    texts[key].clear();
    if (lastKey == key)
    {
        lastKey = 0;
    }
}

void TypedText::OnText(const char* utf8)
{
    // Text with no key behind it (an input method's) belongs to no key.
    if (lastKey == 0 || utf8 == nullptr)
    {
        return;
    }
    texts[lastKey] = utf8;
}

const std::string& TypedText::TextOf(uint8_t key) const
{
    return texts[key];
}

void TypedText::Clear()
{
    for (std::string& text : texts)
    {
        text.clear();
    }
    lastKey = 0;
}

} // namespace plat
