// Scan codes of the printable characters (see scan_code.h).
#include "toolkit/terminal/scan_code.h"

#include <array>

namespace {

// The letters a..z.
constexpr std::array<std::uint8_t, 26> LetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

// Works by ranges first, then by key: the two characters of a key share a case, so shift makes no
// difference to the result.
std::uint8_t ScanCodeOf(std::uint8_t c) {
  // Both cases index the same table in alphabetical order: 'q' is entry 16, 0x10.
  if (c >= 'a' && c <= 'z') return LetterScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') return LetterScan[c - 'A'];
  // The codes of 1 to 9 run in sequence from 2, so '7' gives 6 + 2 = 0x08, the same as '&'.
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(c - '1' + 2);
  switch (c) {
    // Zero sits after 9 on its row; the formula above would give 1 for it.
    case '0':
    case ')':
      return 0x0B;
    case '!':
      return 0x02;
    case '@':
      return 0x03;
    case '#':
      return 0x04;
    case '$':
      return 0x05;
    case '%':
      return 0x06;
    case '^':
      return 0x07;
    case '&':
      return 0x08;
    case '*':
      return 0x09;
    case '(':
      return 0x0A;
    case '-':
    case '_':
      return 0x0C;
    case '=':
    case '+':
      return 0x0D;
    case '[':
    case '{':
      return 0x1A;
    case ']':
    case '}':
      return 0x1B;
    case ';':
    case ':':
      return 0x27;
    case '\'':
    case '"':
      return 0x28;
    case '`':
    case '~':
      return 0x29;
    case '\\':
    case '|':
      return 0x2B;
    case ',':
    case '<':
      return 0x33;
    case '.':
    case '>':
      return 0x34;
    case '/':
    case '?':
      return 0x35;
    case ' ':
      return 0x39;
    // Control bytes and everything from 0x7F up end here.
    default:
      return 0;
  }
}
