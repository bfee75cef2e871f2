// The PC keyboard's scan codes of the printable characters (US layout): the
// high byte of a typed character's key code. The key decoder and the key
// helpers (keyboard.h) both take them from here.
#pragma once

#include <cstdint>

// The scan code of the key that types a printable ASCII character, shifted
// or not ('a' and 'A' 0x1E, '1' and '!' 0x02, ' ' 0x39); 0 for any other byte.
std::uint8_t ScanCodeOf(std::uint8_t ch);
