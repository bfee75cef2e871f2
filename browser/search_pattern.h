// The bytes a text search looks for: the typed text (CP437 from the
// keyboard) as the file holds it, for PatternFinder.
//
// CP437 text: the text itself; with U (ignore case) upper-cased, and every
// file byte folded by the mask and the upper-case table, as the browser has
// always compared. UTF-8 text: each character's UTF-8 encoding (ASCII as
// itself); with U, an ASCII letter and a letter whose two cases CP437 both
// holds (ä/Ä, ö/Ö, ü/Ü, é/É, ç/Ç, ñ/Ñ, å/Å, æ/Æ) match either case. Both
// cases of those letters are two bytes that differ in the last one only
// (C3 A4 and C3 84), so the other case is the second byte of one position,
// and every hit is whole characters: the pattern starts with a lead byte or
// ASCII, which no sequence holds inside it, and ends with a whole character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "browser/byte_scan.h"

inline constexpr std::size_t MaxSearchText = 30;
// A UTF-8 character of CP437 takes at most three bytes.
inline constexpr std::size_t MaxPatternBytes = 3 * MaxSearchText;

struct SearchPattern {
  std::array<std::uint8_t, MaxPatternBytes> bytes{};
  std::array<std::uint8_t, MaxPatternBytes> other{};  // the other case's byte, or bytes[j]
  std::size_t length = 0;                             // in bytes
  std::array<std::uint8_t, 256> fold{};

  PatternFinder Finder() const { return {bytes.data(), other.data(), length, fold}; }
};

// text: at most MaxSearchText CP437 characters (more are cut). mask: the character mask.
SearchPattern MakeSearchPattern(std::string_view text, bool ignoreCase, bool utf8,
                                std::uint8_t mask);

// The CP437 letter of the other case where UTF-8 search folds ch, else ch.
std::uint8_t Utf8OtherCase(std::uint8_t ch);
