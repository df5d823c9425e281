#pragma once

// The text each key typed: the window system's text events arrive after the
// key event that produced them, so each text is kept under the key that went
// down last, until that key goes up. Shift, dead keys and the keyboard layout
// are therefore the window system's: Shift + A keeps "A" under the A key and
// nothing under Shift. Main thread only.

#include <array>
#include <cstdint>
#include <string>

namespace plat
{

class TypedText
{
public:
    void OnKey(uint8_t key, bool down);
    void OnText(const char* utf8);
    // UTF-8; empty for a key that is up or typed nothing.
    const std::string& TextOf(uint8_t key) const;
    void Clear();

private:
    std::array<std::string, 256> texts;
    uint8_t lastKey = 0;
};

} // namespace plat
