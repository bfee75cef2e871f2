// The columns of a hex row.
//
// 8-byte rows: the offset's last 5 hexadecimal digits, two blanks, eight
// pairs, two blanks, eight characters: 40 columns. 16-byte rows: 6 digits,
// three blanks, sixteen pairs, three blanks, sixteen characters: 75
// columns. Host files pass 16 MiB, where 6 digits would show a wrong
// offset: a row then shows every digit the file's last position needs, and
// the row grows with them, up to the 9 digits (64 GiB) that a window of the
// screen's full width has room for, or more in a wider window. Beyond that
// the last digits are shown. 8-byte rows serve only files below
// 512 KiB, whose offsets always fit their 5 digits.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

struct HexLayout {
  int rowBytes = 16;
  int digits = 6;       // offset digits, from column 0
  int pairColumn = 9;   // byte k's pair at pairColumn + 3k (0-based)
  int charColumn = 59;  // byte k's character at charColumn + k
  int length = 75;      // the row's columns
};

// The inner width of a window over the whole screen width.
inline constexpr int FullWindowWidth = 78;

// The layout for rows of rowBytes (8 or 16) of a file whose last position is
// lastPos, in a window width columns wide.
HexLayout MakeHexLayout(int rowBytes, std::int64_t lastPos, int width);

// The last `digits` upper-case hexadecimal digits of pos.
PString HexOffset(std::int64_t pos, int digits);
