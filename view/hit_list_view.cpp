// Design note: the list takes the browser's window rectangle, frame and
// colours, so it lies over the browser exactly; its rows show the lines as
// text rows whatever the browser's mode (tabs, decoding and the 7-bit mask
// as the browser reads them). The walk runs on every core outside the page
// cache, so the browser's pages and its scan cursor are as they were when
// the list closes. A chosen line becomes the top of the window (in hex mode
// the row that holds its start).
#include "view/hit_list_view.h"

#include <algorithm>
#include <string>

#include "browser/browser.h"
#include "browser/hit_list_window.h"
#include "browser/line_chars.h"
#include "browser/search_matcher.h"
#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/host/cp437.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t CtrlZ = 0x1A;

// The text row of the line at pos, as the browser's text rows show it.
PString ListRowText(LineModel& lines, std::int64_t pos, std::int64_t offset, std::size_t columns) {
  PString row(columns, ' ');
  if (pos > lines.LastPos()) return row;
  const std::int64_t kept = lines.ScanPos();
  lines.SetScanPos(pos);
  const std::int64_t limit = offset + static_cast<std::int64_t>(columns);
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  LineChars chars(lines);
  LineChar c;
  for (std::int64_t i = 1; i <= limit && chars.Next(c);) {
    if (tabs && c.Is(TAB)) {
      i = std::min(((i + 7) & ~std::int64_t{7}) + 1, limit + 1);
      continue;
    }
    if (i > offset)
      row[static_cast<std::size_t>(i - offset - 1)] =
          static_cast<char>(c.Is(CtrlZ) ? ' ' : c.glyph);
    ++i;
  }
  lines.SetScanPos(kept);
  return row;
}

}  // namespace

void ShowPatternError(const PString& text, const PatternError& error) {
  const std::string place = "at character " + std::to_string(error.offset + 1) + " of ";
  MessageBox("The regular expression is not valid:", Cut(error.reason, MessageLineLength),
             Cut(place + Cp437("«") + text + Cp437("»"), MessageLineLength), "", ColorKindRed);
}

void ShowHitList(Browser& b) {
  const PString& text = b.SearchText();
  if (text.empty()) return;
  const SearchFlags flags = ParseSearchOptions(b.SearchOptions(), false);
  PatternMatcher matcher;
  PatternError error;
  if (!CompileSearch(b.Lines(), text, flags.pattern, flags.ignoreCase, matcher, error)) {
    ShowPatternError(text, error);
    return;
  }
  LineModel& lines = b.Lines();
  HitListWindow list;
  if (!list.Create(b.Inner(), b.Colors(),
                   [&](std::int64_t pos, std::int64_t offset, std::size_t columns) {
                     return ListRowText(lines, pos, offset, columns);
                   }))
    return;
  list.SetWriteHook([&](HitListWindow& w) { b.WriteHitLines(w.Store()); });
  const bool filled = list.Fill(
      [&](const HitLineSink& sink, const ScanProgress& progress) {
        return WalkHitLines(b.File(), matcher, sink, progress);
      },
      b.LastPos() + 1);
  if (!filled) return;
  const auto chosen = list.Choose();
  list.DisposeWindow();
  if (!chosen) return;
  if (b.BrowseOptions() & HexMode)
    b.SetTop(lines.RowStart(chosen->lineStart), lines.RowOf(lines.RowStart(chosen->lineStart)));
  else
    b.SetTop(chosen->lineStart, chosen->lineNumber);
}
