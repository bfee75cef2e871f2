// Design note: the list takes the browser's window rectangle, frame and
// colours, so it lies over the browser exactly; its rows show the lines as
// the browser's text rows show them whatever the browser's mode
// (BuildTextRow: tabs, decoding with wide characters in two columns, a
// formatter's markup and the 7-bit mask as the browser reads them). The walk runs on every core
// outside the page cache, so the browser's pages and its scan cursor are as they were when the list
// closes. A chosen line becomes the top of the window (in hex mode the row that holds its start).
#include "view/hit_list_view.h"

#include <algorithm>
#include <string>

#include "browser/browser.h"
#include "browser/hit_list_window.h"
#include "browser/line_rows.h"
#include "browser/search_matcher.h"
#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/screen.h"

void ShowPatternError(const PString& text, const PatternError& error) {
  const std::string place = "at character " + std::to_string(error.offset + 1) + " of ";
  MessageBox("The regular expression is not valid:", Cut(error.reason, MessageLineLength),
             Cut(place + Cp437("«") + Cp437(SearchTextUtf8(text)) + Cp437("»"), MessageLineLength),
             "", ColorKindRed);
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
  ShownRow shown;
  if (!list.Create(b.Inner(), b.Colors(),
                   [&](std::int64_t pos, std::int64_t offset, int columns, int row, int column,
                       std::uint8_t attr) {
                     BuildTextRow(lines, pos, offset, columns, attr, IsColorScreen(), shown);
                     PutShownRow(shown, row, column, columns, attr);
                   }))
    return;
  list.SetWriteHook([&](HitListWindow& w) { b.WriteHitLines(w.Store()); });
  const bool filled = list.Fill(
      [&](const HitLineSink& sink, const ScanProgress& progress) {
        return WalkHitLines(b.File(), b.Lines().Tuning(), matcher, sink, progress);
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
