// Small string routines the programs share: trimming, path tidying, the
// forced extension, numbers with thousands dots.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

// TrimChar modes.
inline constexpr std::uint8_t TrimStart = 2;
inline constexpr std::uint8_t TrimEnd = 3;
inline constexpr std::uint8_t TrimBoth = 4;

// Removes every copy of ch from the start (2), the end (3) or both ends (4)
// of s; other modes change nothing.
void TrimChar(PString& s, char ch, std::uint8_t mode);

// Trailing blanks, then trailing "/" removed in place; returns s. A path that
// is nothing but "/" keeps one: the root is a directory of its own.
PString StripPath(PString& s);
// StripPath, then one "/" appended; the empty string stays empty (a name
// added to it stays relative) and the root stays "/".
PString AddBackslash(PString& s);

// Replaces the extension of the file-name part of name by "." + ext (or adds
// it); name is changed in place and returned.
PString ForceExtension(PString& name, const PString& ext);

// Decimal digits, "." between groups of three when dots is true, blanks in
// front up to width (never cut).
PString FormatNumber(std::int32_t n, bool dots, std::uint8_t width);

// The last n characters of s (s at most 4).
PString RightChars(const PString& s, std::uint8_t n);

inline std::int32_t MaxLong(std::int32_t a, std::int32_t b) {
  return a > b ? a : b;
}

// The host's bound for a path text (PATH_MAX less its terminating zero).
inline constexpr std::size_t HostPathMax = 4095;
