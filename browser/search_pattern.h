// The bytes a text search looks for: the typed text as the file holds it,
// for PatternFinder.
//
// The search text is UTF-8 (the search dialog's field takes any character);
// a text that is not valid UTF-8 is CP437 bytes (the keyboard's, of a prompt
// that takes CP437 only), read as their glyphs. Its bound, MaxSearchText,
// counts characters as the field shows them (grapheme clusters).
//
// A file read as CP437 holds each character as its CP437 byte: with U
// (ignore case) the text is upper-cased and every file byte folded by the
// mask and the upper-case table, as the browser has always compared, so a
// CP437 text searches byte for byte. A character CP437 lacks cannot stand in
// such a file: the text then matches nothing (`impossible`), and the search
// says it is not found.
//
// A file shown decoded (UTF-8) holds each character as its UTF-8 encoding
// (ASCII, control bytes included, as itself). With U a character matches
// every character that Unicode's simple case folding takes where it goes
// (case_variants.h). The finder takes one byte more at each position (the
// other case), which holds a character whose variants are two encodings of
// one length that differ in one byte (ä C3 A4 / Ä C3 84, ł C5 82 / Ł C5 81,
// and every ASCII letter but k and s): a text of such characters is found
// by the finder alone (`exact`). Folding otherwise changes the bytes more (Σ
// σ ς; k K and the Kelvin sign's three bytes), and the search leaves the
// text to a pattern matcher that compares folded characters (search_matcher.h);
// the finder then holds the longest run of the text that it can, which
// every match holds, to find the lines worth matching (length 0: none).
// Every hit of the finder is whole characters: a run starts with a lead byte
// or ASCII, which no sequence holds inside it, and ends with a whole
// character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/byte_scan.h"
#include "toolkit/host/pstring.h"

inline constexpr std::size_t MaxSearchText = 30;
inline constexpr std::size_t MaxPatternBytes = PatternFinder::MaxPattern;

// The text's characters (UTF-8, else CP437 bytes as their glyphs, control
// bytes as themselves), cut to MaxSearchText clusters.
std::u32string SearchTextChars(std::string_view text);
// The text cut to `most` characters as SearchTextChars counts them.
PString CutSearchText(std::string_view text, std::size_t most = MaxSearchText);
// The text as UTF-8 (a CP437 text's bytes as their glyphs), cut as above.
PString SearchTextUtf8(std::string_view text);
// The columns the characters take in a row read as the file is (decoded: a
// wide character two, a mark none; CP437: a column a character).
std::int64_t SearchTextColumns(std::u32string_view chars, bool utf8);

struct SearchPattern {
  std::array<std::uint8_t, MaxPatternBytes> bytes{};
  std::array<std::uint8_t, MaxPatternBytes> other{};  // the other case's byte, or bytes[j]
  std::size_t length = 0;                             // in bytes
  std::array<std::uint8_t, 256> fold{};
  bool exact = true;        // the finder finds the text; false: a run of it (see above)
  bool impossible = false;  // a character the file as read cannot hold

  PatternFinder Finder() const { return {bytes.data(), other.data(), length, fold}; }
};

// text: characters (at most MaxSearchText clusters are taken). mask: the
// character mask.
SearchPattern MakeSearchPattern(std::u32string_view text, bool ignoreCase, bool utf8,
                                std::uint8_t mask);

// The CP437 byte of a search text's character (ASCII, control characters
// included, as itself); false when CP437 lacks it.
bool SearchCharToCp437(char32_t ch, std::uint8_t& byte);
