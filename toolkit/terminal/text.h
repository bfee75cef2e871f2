// Text services of the toolkit: repeated characters, the case table, numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/host/pstring.h"

PString RepeatChar(std::uint8_t ch, int count);

// a..z to A..Z; 0x80..0xA5 through the case table (default: code page 437).
std::uint8_t UpperChar(std::uint8_t ch);
PString UpperText(std::string_view text);
// Replaces the table entry of a byte 0x80..0xA5 (the country case map).
void SetCaseMapEntry(std::uint8_t from, std::uint8_t to);
void ResetCaseMap();

PString LongToText(std::int64_t n);
// Trailing blanks ignored; leading blanks and one sign allowed; decimal digits
// or "$" with hexadecimal digits; any other character or an overflow of the
// 32-bit range gives false.
bool TextToLong(std::string_view text, std::int32_t& n);
// The same rules in the signed 64-bit range ("$" with up to 16 digits), for
// line numbers and file positions, which pass 32 bits on the host.
bool TextToLong64(std::string_view text, std::int64_t& n);
// 8 upper-case hexadecimal digits.
PString LongToHex(std::uint32_t n);
