// The hit list: a window over the browser that lists every line holding the
// last search's text or pattern, one a row, as its line number and its
// text, in the browser's colours; the chosen line is marked in the found
// colour. It scrolls with the browser's moving keys (Up, Down, PgUp, PgDn,
// Ctrl-PgUp, Ctrl-PgDn, Home, Left, Right and their WordStar keys, j, k, g,
// G), Enter or a click on a row chooses a line, Esc or the right button
// closes it without one, and Ctrl-K Ctrl-W hands the list to the write hook
// (the browser writes the listed lines to a file chosen as for a block).
//
// Filling. The list fills from a walk (parallel_patterns.h) that passes its
// lines to the store (hit_store.h) on the calling thread while its parts
// are scanned: at each progress report the rows shown are drawn again from
// the store and the title gives the percent, so the first rows show at
// once; Esc abandons the fill (the list then closes, as long work's Esc
// leaves the view as it was). Keys typed meanwhile stay for the list.
//
// The rows draw the lines' text through a callback (the browser's rows for
// a line start, so tabs, decoding, markup and wide characters are the
// browser's);
// the list holds only the store's positions, so memory stays flat however
// many lines it lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "browser/hit_store.h"
#include "browser/parallel_patterns.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_window.h"

// The text of the line that starts at pos: `columns` columns from column
// offset on (blank where the line has none).
using HitLineText =
    std::function<PString(std::int64_t pos, std::int64_t offset, std::size_t columns)>;
// Draws the text of the line that starts at pos, `columns` columns from
// column offset on, into the screen's row `row` from column `column` on, in
// attr: the browser's own rows (line_rows.h), any character as itself.
using HitLineDraw = std::function<void(std::int64_t pos, std::int64_t offset, int columns, int row,
                                       int column, std::uint8_t attr)>;
// Runs the walk that fills the list: lines to the sink, progress (done bytes)
// as it goes.
using HitListWalk =
    std::function<HitLinesResult(const HitLineSink& sink, const ScanProgress& progress)>;

class HitListWindow : public CommandWindow {
 public:
  HitListWindow();
  ~HitListWindow() override;

  // A framed window over inner (screen columns, the browser's inner area
  // on a screen of any width) with the browser's colours; it follows the
  // screen's width and height as the browser does.
  bool Create(const Rect& inner, const ColorSet& colors, HitLineDraw draw);
  // The same with rows of CP437 text, a byte a column.
  bool Create(const Rect& inner, const ColorSet& colors, HitLineText text);
  void Destroy() override;

  // Shows the window and fills the store by the walk over total bytes;
  // false when Esc abandoned it (the window is then closed).
  bool Fill(const HitListWalk& walk, std::int64_t total);
  // The command loop; the chosen line, or none (Esc). The window stays
  // shown: the caller closes it.
  std::optional<HitLine> Choose();

  HitStore& Store() { return store_; }
  std::int64_t Selected() const { return selected_; }
  std::int64_t TopIndex() const { return top_; }
  bool Whole() const { return whole_; }
  // Called for Ctrl-K Ctrl-W with the window; the list goes on after it.
  void SetWriteHook(std::function<void(HitListWindow&)> hook) { writeHook_ = std::move(hook); }

  void UpdateContents() override;

 private:
  void Title(int percent);
  void Move(CommandCode command);
  int Rows() const { return Height(); }
  int NumberDigits();

  HitLineDraw draw_;
  HitStore store_;
  std::int64_t top_ = 0, selected_ = 0, offset_ = 0;
  bool whole_ = false;
  std::function<void(HitListWindow&)> writeHook_;
};
