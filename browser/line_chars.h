// The text of a line, from the scan position of a page cache on, under a
// line-end rule: its bytes a page at a time (LineTextAtScan), and its
// characters as its row shows them and its columns count them (LineChars):
// a byte each (ANDed with the character mask), or, while the text is read
// as UTF-8, a character each as the host's decoder gives it
// (DecodeUtf8Glyph: its CP437 glyph, the placeholder for one CP437 lacks, an
// invalid byte as itself). The scan position steps past each character as it
// is read and is left on the line end, or past the end of the file. The line
// model (line_model.h) builds on this; nothing here knows of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "browser/file_window.h"
#include "browser/line_end_rule.h"
#include "toolkit/host/text_columns.h"

struct LineChar {
  std::uint8_t glyph = 0;   // the masked byte, or the decoded character's CP437 glyph
  std::uint8_t length = 0;  // its bytes: 1, or 2 to 4 for a decoded multibyte character
  // Decoded: the character, or the value of a byte that is not UTF-8
  // (invalid). Undecoded: the masked byte.
  char32_t cp = 0;
  bool invalid = false;
  // The single byte b. A decoded character may have the glyph of a control
  // byte (U+2192 that of Ctrl-Z, U+25CB that of TAB) and is still no tab.
  bool Is(std::uint8_t b) const { return length == 1 && glyph == b; }
};

// Counts a decoded character as a decoded row shows it (line_rows.h): a tab
// to the next stop of 8 columns where tabs are expanded, Ctrl-Z as a blank,
// a byte that is not UTF-8 as its glyph.
inline void CountColumns(ColumnCounter& counter, const LineChar& c, bool tabs) {
  if (c.invalid)
    counter.PutByte(static_cast<std::uint8_t>(c.cp));
  else if (tabs && c.cp == 0x09)
    counter.SkipTo((counter.Column() + 8) & ~std::int64_t{7});
  else
    counter.Put(c.cp == 0x1A ? U' ' : c.cp);
}

// The raw (unmasked) bytes of a text line from the scan position on, as far
// as the scan position's page holds them; ended when its line end follows
// them. Nothing at all past the end of the file.
struct LineBytes {
  std::span<const std::uint8_t> bytes;
  bool ended = false;
};

// The text of the line at the scan position, a page at a time: the caller
// steps over the bytes it takes and asks again until the line has ended.
LineBytes LineTextAtScan(FileWindow& file, const LineEndRule& rule);

class LineChars {
 public:
  // Whether a decoded multibyte character gets its CP437 glyph: a reader that
  // places the characters themselves (a decoded row) has no use for it, and
  // the look-up is a good part of a character's cost.
  enum class Glyphs : std::uint8_t { Wanted, Skipped };

  // decode: the text is read as UTF-8 (the line model's DecodesUtf8).
  LineChars(FileWindow& file, const LineEndRule& rule, bool decode, Glyphs glyphs = Glyphs::Wanted)
      : file_(file),
        rule_(rule),
        mask_(file.CharMask()),
        decode_(decode),
        glyphs_(glyphs == Glyphs::Wanted) {}

  // The next character of the line; false at its line end or past the end
  // of the file.
  bool Next(LineChar& c) {
    if (k_ == bytes_.size() && !Refill()) return false;
    const std::uint8_t raw = bytes_[k_];
    if (decode_ && raw >= 0x80) return NextDecoded(c);
    const auto b = static_cast<std::uint8_t>(raw & mask_);
    c = {b, 1, b, false};
    ++k_;
    file_.StepForward();
    return true;
  }

  // Decoded text: the bytes that come next in the scan position's page, up
  // to a tab, a Ctrl-Z or a sequence that the page's end cuts (Next reads
  // that one across the pages), stepped over. Their characters are those
  // that Next gives, and a placer takes them as they are
  // (RowPlacer::PutUtf8). Empty when the next character is one of those.
  std::span<const std::uint8_t> TakeTextRun();

 private:
  bool Refill();
  bool NextDecoded(LineChar& c);

  FileWindow& file_;
  LineEndRule rule_;
  std::uint8_t mask_;
  bool decode_;
  bool glyphs_;
  std::span<const std::uint8_t> bytes_;  // the line's bytes in the scan position's page
  std::size_t k_ = 0;                    // the scan position's place in them
  bool ended_ = false;                   // no bytes of the line follow bytes_
};
