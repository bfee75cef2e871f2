// The characters of a text line, from the scan position on, as its row shows
// them and its columns count them: a byte each (ANDed with the character
// mask), or, while the line model reads the text as UTF-8, a character each
// as the host's decoder gives it (DecodeUtf8Glyph: its CP437 glyph, the
// placeholder for one CP437 lacks, an invalid byte as itself). The scan
// position steps past each character as it is read and is left on the line
// end, or past the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "browser/line_model.h"

struct LineChar {
  std::uint8_t glyph = 0;   // the masked byte, or the decoded character's glyph
  std::uint8_t length = 0;  // its bytes: 1, or 2 to 4 for a decoded multibyte character
  // The single byte b. A decoded character may have the glyph of a control
  // byte (U+2192 that of Ctrl-Z, U+25CB that of TAB) and is still no tab.
  bool Is(std::uint8_t b) const { return length == 1 && glyph == b; }
};

class LineChars {
 public:
  explicit LineChars(LineModel& lines)
      : lines_(lines), mask_(lines.CharMask()), decode_(lines.DecodesUtf8()) {}

  // The next character of the line; false at its line end or past the end
  // of the file.
  bool Next(LineChar& c) {
    if (k_ == bytes_.size() && !Refill()) return false;
    const std::uint8_t raw = bytes_[k_];
    if (decode_ && raw >= 0x80) return NextDecoded(c);
    c = {static_cast<std::uint8_t>(raw & mask_), 1};
    ++k_;
    lines_.File().StepForward();
    return true;
  }

 private:
  bool Refill();
  bool NextDecoded(LineChar& c);

  LineModel& lines_;
  std::uint8_t mask_;
  bool decode_;
  std::span<const std::uint8_t> bytes_;  // the line's bytes in the scan position's page
  std::size_t k_ = 0;                    // the scan position's place in them
  bool ended_ = false;                   // no bytes of the line follow bytes_
};
