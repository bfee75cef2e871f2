// What formatters feed a pager, read from one line's bytes: the cells that
// the line shows, each a character in a style and one column.
//
// Two kinds of markup, each chosen per file:
// - Overstrikes, as formatters of manual pages write them: "X BS X" is X in
//   bold, "_ BS X" X underlined (X may be a multibyte UTF-8 character while
//   the text is decoded), "X BS X BS X" bold too, "_ BS X BS X" both. After
//   a wide character two BS may step back over its two columns, as a
//   terminal's cursor would: "X BS BS X" is X in bold too.
// - Colour sequences, ESC [ params m (SGR), as `git`, `grep --color` and
//   `ls --color` write them: bold (1, 22), underline (4, 24), reverse (7,
//   27), the foreground (30..37, 90..97, 38;5;n, 38;2;r;g;b, 39) and the
//   background (40..47, 100..107, 48;5;n, 48;2;r;g;b, 49), 0 or nothing for
//   all off; other parameters are taken and change nothing. ESC [ K, which
//   `grep` writes after each colour, is taken too and does nothing.
// Markup takes no column. Every other escape and control byte is a cell of
// its own that shows the byte's glyph, so nothing of a file ever steers the
// terminal. Each line starts plain: a view that starts anywhere in a file
// cannot know what the lines before it left on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "browser/pager_style.h"

// The markup a file is read with.
struct PagerMarkup {
  bool overstrike = false;
  bool sgr = false;
  bool operator==(const PagerMarkup&) const = default;
};

// The sample that chooses a file's markup: its first 64 KiB.
inline constexpr std::size_t PagerSampleSize = 64 * 1024;

// The markup that a file's first bytes hold: an overstrike that makes a
// character bold or underlined, a colour sequence. None for a sample with a
// NUL byte: that is no formatter's text, and the chance patterns of binary
// data are not markup. utf8: the text is shown decoded.
PagerMarkup DetectPagerMarkup(std::span<const std::uint8_t> sample, bool utf8);
PagerMarkup DetectPagerMarkup(std::string_view sample, bool utf8);

struct PagerOptions {
  PagerMarkup markup;
  bool utf8 = false;         // characters decoded from UTF-8
  std::uint8_t mask = 0xFF;  // the character mask of bytes shown as themselves
};

struct PagerCell {
  std::uint8_t glyph = 0;  // the CP437 byte of its cell
  char32_t shown = 0;      // glyph's character: never a control character
  // The character itself: decoded, the character, or the value of a byte
  // that is not UTF-8 (invalid); undecoded, the masked byte. Decoded rows
  // show it as themselves (text_columns.h).
  char32_t cp = 0;
  bool invalid = false;
  std::size_t offset = 0;   // of its first byte in the bytes read
  std::size_t length = 0;   // its bytes, overstrikes included (markup before it not)
  bool overstruck = false;  // made by overstriking
  PagerStyle style;
  // The single byte b (a tab to expand, say).
  bool Is(std::uint8_t b) const { return length == 1 && glyph == b; }
};

// The most bytes that one cell, with the markup before it, is decided by.
inline constexpr std::size_t PagerLookahead = 256;

// Reads one line's cells in order. Markup is taken when it is whole within
// PagerLookahead bytes; a longer sequence shows as its bytes.
class PagerText {
 public:
  explicit PagerText(const PagerOptions& options) : options_(options) {}

  // The next cell at the front of bytes, which are the line's bytes from
  // the reader's place on; lineEnds: they reach the line's end, else there
  // are at least PagerLookahead of them. The markup before the cell is taken
  // and its style kept for the cells after it. used: the bytes taken, markup
  // and cell, with the cell at their end (cell.offset is within bytes).
  // False when no cell follows within bytes: with lineEnds the line has no
  // more; else markup has taken so many that fewer than PagerLookahead bytes
  // are left, and the bytes from used on are wanted again with more after
  // them.
  bool Next(std::span<const std::uint8_t> bytes, bool lineEnds, PagerCell& cell, std::size_t& used);

  // The style that the next cell takes unless markup changes it.
  const PagerStyle& Style() const { return style_; }
  // The markup that the reading has met so far: overstrikes that made bold
  // or underline, colour sequences.
  const PagerMarkup& Met() const { return met_; }

 private:
  struct Char {
    std::uint8_t glyph = 0;
    std::size_t length = 0;
    bool printable = false;
    char32_t cp = 0;
    bool invalid = false;
    bool wide = false;  // decoded, of two columns
  };
  Char CharAt(std::span<const std::uint8_t> bytes, std::size_t at) const;
  std::size_t TakeControlSequence(std::span<const std::uint8_t> bytes);
  void ApplySgr(std::span<const std::uint8_t> params);
  std::size_t ReadOverstrike(std::span<const std::uint8_t> bytes, const Char& first,
                             PagerCell& cell);

  PagerOptions options_;
  PagerStyle style_;
  PagerMarkup met_;
};

// All cells of a line (its bytes without the line end).
std::vector<PagerCell> DecodePagerLine(std::span<const std::uint8_t> line,
                                       const PagerOptions& options);
std::vector<PagerCell> DecodePagerLine(std::string_view line, const PagerOptions& options);
