// Design note: the browser's rows.
//
// A row is built as Width characters in a string and written with one
// PutText (the marker digit, when a marker sits on the row, replaces its
// first column). Text rows read the line's characters (line_chars.h: a byte
// each, or a decoded UTF-8 character each, one column either way) from the
// page bytes in place; a row stops where its line end begins (the scan
// position is left there) or at the right edge of the window (the caller
// moves on with NextLine). Hex rows always show bytes and always consume
// them, even when the offset hides them, so the bottom row's position stays
// right for LineUp and LineDown. Their columns come from HexLayout: a file
// past 16 MiB gets the offset digits it needs, and every user of the row's
// length (LineWidth, RightEdge, the search's placement, the blanking past
// the row) takes it from there.
//
// The status hook and the busy state: BusyState is 0 at the start of every
// command cycle, 1 after the first page read of the cycle and 0xFF once long
// work has been announced (a second page read, or a walk that says so).
#include <algorithm>

#include "browser/browser.h"
#include "browser/line_chars.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t CtrlZ = 0x1A;

// Keeps the mouse pointer off the screen while rows are written.
class MouseHidden {
 public:
  MouseHidden() { MouseOffSaving(wasOn_); }
  ~MouseHidden() { MouseRestore(wasOn_); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  bool wasOn_ = false;
};

}  // namespace

std::uint8_t Browser::RowAttribute(std::int64_t pos) const {
  if (pos == foundPos_) return PickAttribute(foundColor_);
  if (blockVisible_ && blockBegin_.pos <= pos && pos < blockEnd_.pos)
    return PickAttribute(blockColor_);
  return Attr(ColorIndex::Text);
}

int Browser::MarkerDigit(std::int64_t pos) const {
  for (int i = 9; i >= 0; --i)
    if (markers_[static_cast<std::size_t>(i)].pos == pos) return i;
  return -1;
}

void Browser::BuildTextRow(PString& row) {
  if (lines_.ScanPos() > LastPos()) return;
  const std::int64_t offset = horizOffset_;
  const std::int64_t limit = offset + static_cast<std::int64_t>(row.size());
  const bool tabs = (BrowseOptions() & ExpandTabs) != 0;
  LineChars chars(lines_);
  LineChar c;
  std::int64_t i = 1;  // display column
  // At the line end, or past the end of the file, the rest stays blank.
  while (i <= limit && chars.Next(c)) {
    if (tabs && c.Is(TAB)) {
      i = std::min(((i + 7) & ~std::int64_t{7}) + 1, limit + 1);
      continue;
    }
    if (i > offset)
      row[static_cast<std::size_t>(i - offset - 1)] =
          static_cast<char>(c.Is(CtrlZ) ? ' ' : c.glyph);
    ++i;
  }
}

void Browser::BuildHexRow(PString& row) {
  const std::int64_t p = lines_.ScanPos();
  if (p > LastPos()) return;
  const HexLayout layout = lines_.HexRowLayout();
  const auto length = static_cast<std::size_t>(layout.length);
  PString full(length, ' ');
  full.replace(0, static_cast<std::size_t>(layout.digits), HexOffset(p, layout.digits));
  const std::uint8_t mask = CharMask();
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int k = 0; k < layout.rowBytes && lines_.ScanPos() <= LastPos(); ++k) {
    const std::uint8_t raw = File().BytesAtScan()[0];
    const auto pair = static_cast<std::size_t>(layout.pairColumn + 3 * k);
    full[pair] = kHex[raw >> 4];
    full[pair + 1] = kHex[raw & 0x0F];
    const auto b = static_cast<std::uint8_t>(raw & mask);
    const bool plain = mask == 0xFF || (b >= 0x20 && b <= 0x7E);
    full[static_cast<std::size_t>(layout.charColumn + k)] = plain ? static_cast<char>(b) : '.';
    File().StepForward();
  }
  const auto offset = static_cast<std::size_t>(horizOffset_);
  if (offset >= length || offset >= row.size()) return;
  const std::size_t n = std::min(row.size(), length - offset);
  row.replace(0, n, full, offset, n);
}

void Browser::WriteRow(int row, const PString& text, std::uint8_t attr, int marker) const {
  MouseHidden hidden;
  if (marker < 0) {
    PutText(text, row, Left(), attr);
    return;
  }
  PutText(PString(1, static_cast<char>('0' + marker)), row, Left(), PickAttribute(markerColor_));
  if (text.size() > 1) PutText(std::string_view(text).substr(1), row, Left() + 1, attr);
}

void Browser::DrawLine(int row) {
  const std::int64_t p = lines_.ScanPos();
  PString text(static_cast<std::size_t>(std::max(lines_.Width(), 0)), ' ');
  if (File().IsOpen()) {
    if (BrowseOptions() & HexMode)
      BuildHexRow(text);
    else
      BuildTextRow(text);
  }
  WriteRow(row, text, RowAttribute(p), MarkerDigit(p));
}

void Browser::UpdateContents() {
  ++redraws_;
  lines_.SetWidth(Width());
  MouseHidden hidden;
  lines_.RewindToTop();
  const bool hex = (BrowseOptions() & HexMode) != 0;
  for (int row = Top(); row <= Bottom(); ++row) {
    if (row == Bottom()) bottomPos_ = lines_.ScanPos();
    DrawLine(row);
    if (!hex && File().IsOpen()) lines_.NextLine();
  }
  UpdateScrollBars();
}

void Browser::SetScrollLimits() {
  SetScrollRanges(0, DefaultMaxColumn, 0, LastPos());
}

void Browser::UpdateScrollBars() {
  SetScrollValues(horizOffset_, TopLine() == LineCount() ? LastPos() : TopPos());
}

void Browser::ShowStatus() {
  if (statusHook_ && IsCurrentWindow()) statusHook_(*this);
}

void Browser::SignalWork(bool force) {
  if (busyState_ == 0xFF) return;
  if (busyState_ == 1 || force) {
    busyState_ = 0xFF;
    workPercent_ = -1;
    endedWalksPercent_ = -1;
    workStartMs_ = escCheckMs_ = ClockMs();
    ShowStatus();
  } else {
    busyState_ = 1;
  }
}

void Browser::RewindToBottom() {
  lines_.SetScanPos(bottomPos_);
}
