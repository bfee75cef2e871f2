// The answer to the browser's go-to question, and where it leads.
//
// The question takes a line (hex: row) number of at least 1 in decimal or
// "$" and hexadecimal digits, as AskGotoLine reads it, and two more forms:
// "N%", a place N percent (0 to 100) into the file, and "@N", the line that
// holds byte N of the file. Numbers are read by the rules of
// TextToLong, 64 bits wide (line numbers and positions pass 2^31 on the
// host); blanks around the answer and the number are ignored.
#pragma once

#include <cstdint>
#include <string_view>

struct GotoTarget {
  enum class Kind : std::uint8_t { Invalid, Line, Percent, Offset };
  Kind kind = Kind::Invalid;
  std::int64_t value = 0;
};

GotoTarget ReadGotoAnswer(std::string_view answer);

// The position percent percent (0..100) into a file whose last position is
// lastPos, rounded down; exact for every 64-bit lastPos.
std::int64_t PercentPosition(std::int64_t lastPos, int percent);
