#pragma once

// Keyboard codes: the keyboard's scan codes, with 0x80 added for the extended
// keys. They index the keyboard state and the input manager's key table.

#include <cstdint>

namespace plat
{

constexpr uint8_t kKeyEscape = 0x01;
constexpr uint8_t kKeyBackspace = 0x0E;
constexpr uint8_t kKeyTab = 0x0F;
constexpr uint8_t kKeyA = 0x1E;
constexpr uint8_t kKeyEnter = 0x1C;
constexpr uint8_t kKeyLeftCtrl = 0x1D;
constexpr uint8_t kKeyLeftShift = 0x2A;
constexpr uint8_t kKeyRightShift = 0x36;
constexpr uint8_t kKeyLeftAlt = 0x38;
constexpr uint8_t kKeySpace = 0x39;
constexpr uint8_t kKeyF1 = 0x3B;
constexpr uint8_t kKeyF7 = 0x41;
constexpr uint8_t kKeyF8 = 0x42;
constexpr uint8_t kKeyF9 = 0x43;
constexpr uint8_t kKeyPadEnter = 0x9C;
constexpr uint8_t kKeyRightCtrl = 0x9D;
constexpr uint8_t kKeyRightAlt = 0xB8;
constexpr uint8_t kKeyUp = 0xC8;
constexpr uint8_t kKeyLeft = 0xCB;
constexpr uint8_t kKeyRight = 0xCD;
constexpr uint8_t kKeyDown = 0xD0;

} // namespace plat
