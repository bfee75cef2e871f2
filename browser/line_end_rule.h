// What ends a line of text, as one small value that every walk of the line
// model takes: the byte the scans look for, and the bytes beside it that
// belong to the same line end. All compares come after the character mask,
// so in 7-bit mode 0x8D counts as a CR and 0x8A as an LF.
//
// Stepping past a line end: past the end byte, and past `after` when it
// follows right away. Stepping back over one: back over `after` when the
// byte before the position is one, then over the end byte; the line start is
// then the position past the nearest end byte below. `before` needs no step
// back of its own (the backward scan looks for end bytes only); it belongs to
// the line end where a row is drawn or measured, so the line's text stops
// at it.
//
// The DOS rule: a CR ends a line and an LF right after it belongs to the line
// end; any other LF is text. The Unix rule: an LF ends a line and a CR right
// before it belongs to the line end (it is not shown); any other CR is text
// and shows as its glyph.
//
// Which rule a file gets when it is opened (LineEndRuleOfSample): its
// first LineEndSampleSize bytes, read as they are (not masked: the 7-bit
// mode of the moment says nothing about the file), are counted. The Unix
// rule where the lone LFs (no CR right before them) outnumber the line ends
// that a CR makes (CR LF and a lone CR) and the sample looks like text; the
// DOS rule otherwise. So a DOS file whose first line holds a stray LF still
// reads as DOS numbers it, and a file with no line end, a CR file and a file
// of program code (where a 0x0A byte is no line end) read by the DOS rule.
// A sample looks binary when it holds a NUL byte, or when more than one byte
// in BinaryControlShare is a control byte that text does not hold (text
// holds TAB, LF, CR, FF, BS and ESC, which overstrikes and colour sequences
// use, and Ctrl-Z, DOS's end of a text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/host/cp437.h"

// A partner value that no (masked) byte equals.
inline constexpr std::uint16_t NoPartner = 0x100;

struct LineEndRule {
  std::uint8_t end;      // ends a line; the byte the fast scans find
  std::uint16_t after;   // right after `end`, part of the line end (or NoPartner)
  std::uint16_t before;  // right before `end`, part of the line end (or NoPartner)
  bool operator==(const LineEndRule&) const = default;
};

inline constexpr LineEndRule DosLineEnds{0x0D, 0x0A, NoPartner};
inline constexpr LineEndRule UnixLineEnds{0x0A, NoPartner, 0x0D};

// The start of a file that chooses its rule: the same sample that tells its
// encoding.
inline constexpr std::int64_t LineEndSampleSize = Utf8SampleSize;

// One byte in this many (or fewer) may be a control byte of binary data in a
// sample that is still text.
inline constexpr std::size_t BinaryControlShare = 32;

// The rule the first bytes of a file ask for (above).
LineEndRule LineEndRuleOfSample(std::string_view sample);
