// Texts of the programs: bytes in code page 437 held in std::string, at most
// 255 of them (the DOS length-prefixed string). Routines cut longer arguments
// to their own bound on entry and never fail for length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

using PString = std::string;

// The first `bound` bytes of s (all of s when it is shorter).
inline PString Cut(std::string_view s, std::size_t bound) {
  return PString(s.substr(0, bound < s.size() ? bound : s.size()));
}
