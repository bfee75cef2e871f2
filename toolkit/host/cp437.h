// Code page 437 <-> Unicode. Texts inside the programs are CP437 bytes; source
// files are UTF-8, so a literal with letters beyond ASCII goes through Cp437()
// once. The screen shows every CP437 byte as its Unicode glyph, control bytes
// included (1 is U+263A, 10 is U+25D9, 27 is U+2190, 127 is U+2302).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 text -> CP437 bytes; characters CP437 lacks are dropped.
std::string Cp437(std::string_view utf8);

// The Unicode code point shown for a CP437 byte.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte of a Unicode code point; false when CP437 has none. ASCII
// control characters map to themselves.
bool UnicodeToCp437(char32_t cp, std::uint8_t& byte);

// CP437 bytes -> UTF-8 (for output to the terminal and for tests).
std::string Cp437ToUtf8(std::string_view cp437);
