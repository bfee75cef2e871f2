// The scroll bars on a window's lines (see window_scroll_bars.h).
#include "toolkit/windows/window_scroll_bars.h"

#include <algorithm>

// Holds up to one bar per orientation in window coordinates and builds a ScrollBar from it
// whenever one is needed. Placed adds the window's origin and hands over range and value; Draw
// goes through it, so nothing here stores screen positions. Adding a bar again replaces its place
// and characters but keeps its range and value.
void FrameBars::Add(Orientation orientation, int line, int from, int to, std::uint8_t sliderChar,
                    std::uint8_t backChar) {
  Bar& bar = Of(orientation);
  bar.present = true;
  bar.line = line;
  bar.from = std::min(from, to);
  bar.to = std::max(from, to);
  bar.sliderChar = sliderChar;
  bar.backChar = backChar;
}

void FrameBars::SetRanges(std::int64_t hMin, std::int64_t hMax, std::int64_t vMin,
                          std::int64_t vMax) {
  auto setRange = [](Bar& bar, std::int64_t min, std::int64_t max) {
    bar.min = min;
    bar.max = std::max(min, max);
    bar.value = std::clamp(bar.value, bar.min, bar.max);
  };
  setRange(Of(Orientation::Horizontal), hMin, hMax);
  setRange(Of(Orientation::Vertical), vMin, vMax);
}

// Values are clamped to the present ranges, which start as 0..0, so SetRanges has to come first or
// the values end up 0.
void FrameBars::SetValues(std::int64_t h, std::int64_t v) {
  Bar& hbar = Of(Orientation::Horizontal);
  Bar& vbar = Of(Orientation::Vertical);
  hbar.value = std::clamp(h, hbar.min, hbar.max);
  vbar.value = std::clamp(v, vbar.min, vbar.max);
}

ScrollBar FrameBars::Placed(Orientation orientation, int rowOrigin, int columnOrigin) const {
  const Bar& bar = Of(orientation);
  if (!bar.present) return ScrollBar{};
  // A vertical bar runs down window column `line`, a horizontal one along row `line`.
  const bool vertical = orientation == Orientation::Vertical;
  const int row = vertical ? bar.from : bar.line, column = vertical ? bar.line : bar.from;
  // Both ends belong to the bar: from 1 to 8 makes a length of 8.
  ScrollBar b(vertical, rowOrigin + row, columnOrigin + column, bar.to - bar.from + 1,
              bar.sliderChar, bar.backChar);
  b.SetRange(bar.min, bar.max);
  b.SetValue(bar.value);
  return b;
}

void FrameBars::Draw(const ScrollBarAttrs& attrs, int rowOrigin, int columnOrigin) const {
  for (Orientation o : {Orientation::Vertical, Orientation::Horizontal})
    if (Has(o)) Placed(o, rowOrigin, columnOrigin).Draw(attrs);
}

void FrameBars::KeepAtEdges(const Rect& before, const Rect& inner) {
  for (Orientation o : {Orientation::Vertical, Orientation::Horizontal}) {
    Bar& bar = Of(o);
    if (!bar.present) continue;
    const bool vertical = o == Orientation::Vertical;
    const int oldAcross = vertical ? before.Width() : before.Height();
    const int oldAlong = vertical ? before.Height() : before.Width();
    // The far frame line is at inner size + 1: when the width grows from 20 to 30, a vertical bar
    // on column 21 moves to 31. Bars on other lines stay put.
    if (bar.line == oldAcross + 1) bar.line = (vertical ? inner.Width() : inner.Height()) + 1;
    // If the inside shrinks to less than from, the bar keeps one cell.
    if (bar.to == oldAlong) bar.to = std::max(bar.from, vertical ? inner.Height() : inner.Width());
  }
}
