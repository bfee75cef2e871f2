// Choosing a file's line-end rule from its first bytes (line_end_rule.h).
#include "browser/line_end_rule.h"

namespace {

// A control byte that text does not hold.
bool IsBinaryControl(std::uint8_t b) {
  switch (b) {
    case 0x08:  // BS: overstrikes
    case 0x09:  // TAB
    case 0x0A:  // LF
    case 0x0C:  // FF: page breaks
    case 0x0D:  // CR
    case 0x1A:  // Ctrl-Z: DOS's end of a text
    case 0x1B:  // ESC: colour sequences
      return false;
    default:
      return b < 0x20 || b == 0x7F;
  }
}

}  // namespace

LineEndRule LineEndRuleOfSample(std::string_view sample) {
  std::size_t loneLineFeeds = 0, carriageReturns = 0, controls = 0;
  char before = '\0';
  for (const char ch : sample) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0x00) return DosLineEnds;
    if (b == 0x0A) {
      if (before != '\r') ++loneLineFeeds;
    } else if (b == 0x0D) {
      ++carriageReturns;  // a CR LF or a lone CR: a line end of the DOS rule
    } else if (IsBinaryControl(b)) {
      ++controls;
    }
    before = ch;
  }
  if (controls * BinaryControlShare > sample.size()) return DosLineEnds;
  return loneLineFeeds > carriageReturns ? UnixLineEnds : DosLineEnds;
}
