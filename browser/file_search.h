// The browser's text search, over the line model: FileSearch finds a text
// forward or backward from the top and moves the top to the hit's line; the
// option letters and the horizontal placement of a hit need no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "browser/line_model.h"
#include "browser/pattern_matcher.h"
#include "browser/search_pattern.h"
#include "toolkit/host/pstring.h"

struct SearchFlags {
  bool ignoreCase = false;  // U
  bool backward = false;    // B
  bool fromEnd = false;     // G: from the start (backward: from the end)
  bool pattern = false;     // X: the text is a pattern (pattern_matcher.h)
};

struct SearchOutcome {
  bool searched = false;  // false: empty search text, nothing was done
  bool found = false;
  std::int64_t foundPos = -1;   // start of the line (row) holding the hit; -1 = none
  std::int64_t hitPos = -1;     // first byte of the hit
  std::int64_t hitLength = 0;   // its bytes
  std::int64_t hitColumns = 0;  // its columns in a text row: the typed characters
  bool badPattern = false;      // X: the pattern does not compile (the reason in patternError)
  PatternError patternError;
};

class FileSearch {
 public:
  explicit FileSearch(LineModel& lines) : lines_(lines) {}

  // The search for text with the flags the prompts gave (ParseSearchOptions
  // reads their letters). While the text is read as UTF-8
  // (LineModel::DecodesUtf8, in hex mode too) the typed text is matched as
  // its UTF-8 encoding (search_pattern.h). On a hit TopPos and TopLine are the hit's line; on a
  // miss they are unchanged (the Browser reports NotFoundCode). The Browser
  // clears its FoundPos before the call, since a read error may abandon the
  // search, and sets it from the outcome afterwards.
  SearchOutcome Search(const PString& text, const SearchFlags& flags);
  // Display width of the first n bytes of the top line (decoded: a column a
  // character).
  std::int64_t ColumnOf(std::int64_t n);
  // The HorizOffset that shows a hit (after Search set the top to its line).
  int PlaceHit(const SearchOutcome& hit, int horizOffset, int maxColumn);

 private:
  std::int64_t FindForward(const PatternFinder& finder, std::int64_t s);
  std::int64_t FindBackward(const PatternFinder& finder, std::int64_t s);
  // X: the first match starting at or after s, or the last starting before it.
  PatternHit FindPattern(const PatternMatcher& matcher, std::int64_t s, bool backward);

  LineModel& lines_;
};

// Letters read without regard to case, every other character ignored; G
// counts only for a prompted search.
SearchFlags ParseSearchOptions(std::string_view options, bool prompted);

// Text mode: c is the display column just after the hit, length its
// columns. The hit's first column becomes the first visible one when it lies
// to the left, its last the last visible one when it lies to the right. The
// result stays within 0..maxColumn.
std::int64_t PlaceTextHit(std::int64_t c, std::int64_t length, std::int64_t width,
                          std::int64_t horizOffset, std::int64_t maxColumn);
// Hex mode, rowLength the row's columns (HexLayout).
std::int64_t PlaceHexHit(std::int64_t rowLength, std::int64_t width, std::int64_t horizOffset);
