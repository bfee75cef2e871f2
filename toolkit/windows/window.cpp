// Windows: frame, headers, shadow, hot spots, frame scroll bars, the screen
// saved under a window, moving and the growing effect (see window.h).
//
// The stack of shown windows decides which one is current. A window saves
// the cells under its frame and shadow when it is first shown and puts back
// exactly the cells it covered when it is erased. The shadow is drawn from
// the saved cells (their characters with the shadow attribute), so drawing a
// window again never darkens it twice.
#include "toolkit/windows/window.h"

#include <algorithm>

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/screen_layout.h"

namespace {

// Shared by all windows: it holds the outcome of the last Init, or whatever SetInitStatus stored
// since, so read it before another window is created.
int initStatus = InitOk;
// Plain pointers, not owned, ordered from bottom to top. Sub-windows never enter, because Stack
// runs only for windows without a parent. Destroy takes a window out, so no pointer outlives its
// window.
std::vector<Window*> shownStack;

// Built anew on each call, so the result follows a change of the screen's height.
Rect ScreenRect() {
  return Rect{1, 1, ScreenColumns, ScreenRows};
}

// Without an overlap the result is inverted, not an error: columns 1..10 and 20..30 give left 20,
// right 10. Loops from left to right then run zero times, but callers that clamp must check first.
Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool OnScreen(const Rect& r) {
  return r.left >= 1 && r.top >= 1 && r.right <= ScreenColumns && r.bottom <= ScreenRows &&
         r.left <= r.right && r.top <= r.bottom;
}

}  // namespace

const std::vector<Window*>& ShownWindows() {
  return shownStack;
}

int InitStatus() {
  return initStatus;
}
void SetInitStatus(int status) {
  initStatus = status;
}

Window::Window() = default;

// The call is qualified because the derived part is already gone here; a derived Destroy has to
// run earlier, through DisposeWindow.
Window::~Window() {
  Window::Destroy();
}

// An existing window is disposed of before the new rectangle is checked, so after a failure the
// old one is gone too. The check is made on the frame: with 80 columns a framed window's inner
// right column is at most 79, a frameless one's 80.
bool Window::Init(const Rect& inner, const ColorSet& colours, std::uint32_t options) {
  if (init_) DisposeWindow();
  const int f = (options & WindowOption::Framed) ? 1 : 0;
  const Rect outer{inner.left - f, inner.top - f, inner.right + f, inner.bottom + f};
  if (inner.right < inner.left || inner.bottom < inner.top || !OnScreen(outer)) {
    SetInitStatus(InitBadWindow);
    return false;
  }
  inner_ = inner;
  colours_ = colours;
  options_ = options;
  frame_ = BorderedFrame;
  headers_.clear();
  spots_.clear();
  shadow_ = false;
  bars_ = {};
  explodeDelay_ = 0;
  moveLimits_ = ScreenRect();
  limitsBottomGap_ = 0;
  bottomAnchor_ = -1;
  zoomed_ = false;
  lastDrag_ = 0;
  init_ = true;
  SetInitStatus(InitOk);
  return true;
}

Rect Window::Outer() const {
  const int f = IsFramed() ? 1 : 0;
  return Rect{inner_.left - f, inner_.top - f, inner_.right + f, inner_.bottom + f};
}

// Nothing is drawn here; the header appears with the next DrawFrame. Indexes stay valid until Init
// or Destroy clears the whole list, since single headers are not removed.
int Window::AddHeader(std::string_view text, HeaderPos pos, int offset, ColorPair attr) {
  headers_.push_back(Header{Cut(text, 255), pos, offset, attr});
  return static_cast<int>(headers_.size()) - 1;
}

// A bad index yields a shared empty header, so the returned reference is valid in either case.
const Header& Window::GetHeader(int index) const {
  static const Header none;
  return index >= 0 && index < HeaderCount() ? headers_[static_cast<std::size_t>(index)] : none;
}

void Window::SetHeaderText(int index, std::string_view text) {
  if (index < 0 || index >= HeaderCount()) return;
  headers_[static_cast<std::size_t>(index)].text = Cut(text, 255);
  if (shown_) DrawFrame();
}

void Window::SetHeaderAttr(int index, ColorPair attr) {
  if (index < 0 || index >= HeaderCount()) return;
  headers_[static_cast<std::size_t>(index)].attr = attr;
  if (shown_) DrawFrame();
}

// The corners may come in either order. New spots go to the end of the list, and as the search
// runs from the front, earlier ones win where spots overlap.
void Window::AddHotSpot(std::uint8_t code, int row1, int column1, int row2, int column2) {
  spots_.push_back(HotSpot{code, std::min(row1, row2), std::min(column1, column2),
                           std::max(row1, row2), std::max(column1, column2), false});
}

void Window::AddTopLineSpot(std::uint8_t code) {
  HotSpot s;
  s.code = code;
  s.wholeTopLine = true;
  spots_.push_back(s);
}

// Searches sub-windows depth first, in the order they were added, and takes the first code that is
// not 0. Code 0 means no spot, so a spot given that code cannot be told from empty space.
int Window::HotSpotAt(int row, int column) const {
  if (!init_) return 0;
  for (const Window* sub : subs_) {
    const int code = sub->HotSpotAt(row, column);
    if (code != 0) return code;
  }
  return OwnHotSpotAt(row, column);
}

int Window::OwnHotSpotAt(int row, int column) const {
  if (!init_) return 0;
  // Window row 0 is the line above the inner area: with inner_.top at 5, screen row 4 gives wr 0
  // and row 5 gives wr 1.
  const int wr = row - (inner_.top - 1);
  const int wc = column - (inner_.left - 1);
  for (const HotSpot& s : spots_) {
    if (s.wholeTopLine) {
      // The width is read at the time of the test, which is how the spot follows a resize. Columns
      // 0 to Width() + 1 take in both corners.
      if (wr == 0 && wc >= 0 && wc <= Width() + 1) return s.code;
    } else if (wr >= s.row1 && wr <= s.row2 && wc >= s.column1 && wc <= s.column2) {
      return s.code;
    }
  }
  return 0;
}

int Window::HotSpotAtMouse() const {
  // After a drag the pointer may no longer be on the spot that started it, so the remembered code
  // goes before a lookup by position.
  if (lastDrag_ != 0) return lastDrag_;
  return HotSpotAt(MouseRow, MouseColumn);
}

// There is one slot for each orientation: a second call replaces the place and characters but
// keeps the range and value already set.
void Window::AddScrollBar(Orientation orientation, int line, int from, int to,
                          std::uint8_t sliderChar, std::uint8_t backChar) {
  Bar& bar = BarOf(orientation);
  bar.present = true;
  bar.line = line;
  bar.from = std::min(from, to);
  bar.to = std::max(from, to);
  bar.sliderChar = sliderChar;
  bar.backChar = backChar;
}

void Window::SetScrollRanges(std::int64_t hMin, std::int64_t hMax, std::int64_t vMin,
                             std::int64_t vMax) {
  auto setRange = [](Bar& bar, std::int64_t min, std::int64_t max) {
    bar.min = min;
    // The maximum is raised first because the clamp on the next line needs min <= max.
    bar.max = std::max(min, max);
    bar.value = std::clamp(bar.value, bar.min, bar.max);
  };
  setRange(BarOf(Orientation::Horizontal), hMin, hMax);
  setRange(BarOf(Orientation::Vertical), vMin, vMax);
  if (shown_) DrawScrollBars();
}

void Window::SetScrollValues(std::int64_t h, std::int64_t v) {
  Bar& hbar = BarOf(Orientation::Horizontal);
  Bar& vbar = BarOf(Orientation::Vertical);
  hbar.value = std::clamp(h, hbar.min, hbar.max);
  vbar.value = std::clamp(v, vbar.min, vbar.max);
  if (shown_) DrawScrollBars();
}

// Builds a fresh bar from the window's data at its present place. It is a snapshot: changes made
// to it do not reach the window, and it goes stale when the window moves.
ScrollBar Window::ScrollBarOf(Orientation orientation) const {
  const Bar& bar = BarOf(orientation);
  if (!bar.present) return ScrollBar{};
  // A vertical bar runs down window column `line`, a horizontal one along row `line`.
  const bool vertical = orientation == Orientation::Vertical;
  const int row = vertical ? bar.from : bar.line, column = vertical ? bar.line : bar.from;
  // Both ends count, so from 1 to 10 is a length of 10.
  ScrollBar b(vertical, ScreenRow(row), ScreenColumn(column), bar.to - bar.from + 1, bar.sliderChar,
              bar.backChar);
  b.SetRange(bar.min, bar.max);
  b.SetValue(bar.value);
  return b;
}

void Window::DrawScrollBars() {
  if (!init_) return;
  const ScrollBarAttrs attrs{Attr(ColorIndex::ScrollBar), Attr(ColorIndex::ScrollSlider),
                             Attr(ColorIndex::ScrollArrows)};
  for (Orientation o : {Orientation::Vertical, Orientation::Horizontal})
    if (HasScrollBar(o)) ScrollBarOf(o).Draw(attrs);
}

void Window::SetExplodeDelay(int ms) {
  explodeDelay_ = std::max(ms, 0);
  if (explodeDelay_ > 0)
    SetOptions(WindowOption::Explode);
  else
    ClearOptions(WindowOption::Explode);
}

// The distance is stored along with the area: on 25 rows a bottom of 24 gives 1, and after a
// change to 50 rows FollowHeight sets the bottom to 49.
void Window::SetMoveLimits(const Rect& area) {
  moveLimits_ = area;
  limitsBottomGap_ = ScreenRows - area.bottom;
}

// Only notes the distance; the window takes its new height in FollowHeight, when it is next shown
// or the screen changes. Negative input becomes 0, since -1 stands for no anchor.
void Window::AnchorToScreenBottom(int rowsBelow) {
  bottomAnchor_ = std::max(rowsBelow, 0);
}

// Needs the old inner rectangle and must run after inner_ has changed. For example, when the
// height goes from 20 to 45, a horizontal bar on row 21 moves to row 46, and a vertical bar ending
// at row 20 then ends at row 45.
void Window::KeepBarsAtEdges(const Rect& before) {
  // A bar on the right (bottom) frame line stays there, and one that ran to
  // the last row (column) of the inside still does.
  for (Orientation o : {Orientation::Vertical, Orientation::Horizontal}) {
    Bar& bar = BarOf(o);
    if (!bar.present) continue;
    const bool vertical = o == Orientation::Vertical;
    const int oldAcross = vertical ? before.Width() : before.Height();
    const int oldAlong = vertical ? before.Height() : before.Width();
    if (bar.line == oldAcross + 1) bar.line = (vertical ? Width() : Height()) + 1;
    // The end never falls below the start, so the bar keeps at least one cell when the window
    // shrinks.
    if (bar.to == oldAlong) bar.to = std::max(bar.from, vertical ? Height() : Width());
  }
}

// Changes geometry only and draws nothing, so it can run before the screen is saved. With 50 rows
// and an anchor of 2 the inner bottom becomes 48; the top stays, and at least one row remains.
void Window::FollowHeight() {
  moveLimits_.bottom = std::max(moveLimits_.top, ScreenRows - limitsBottomGap_);
  if (bottomAnchor_ >= 0) {
    Rect inner = inner_;
    inner.bottom = std::max(inner.top, ScreenRows - bottomAnchor_);
    if (inner != inner_) {
      // A copy, because Relocate overwrites inner_. The bars are adjusted before Moved, so an
      // override sees the final layout.
      const Rect before = inner_;
      Relocate(inner);
      KeepBarsAtEdges(before);
      Moved();
    }
  }
}

void Window::FollowScreen() {
  // Sub-windows are placed and drawn by their parent.
  if (!init_ || parent_ != nullptr) return;
  FollowHeight();
  if (!shown_) return;
  // What was saved under the window belongs to the old screen: the layers
  // below have just been drawn again for the new one.
  SaveUnder();
  // With shown_ already set, DrawWindow neither saves again nor plays the effect, which is why the
  // save is made here. It also puts the window on top, so going through the windows from the
  // bottom up keeps their order.
  DrawWindow();
}

// --- screen saving ---------------------------------------------------------

Rect Window::SavedArea() const {
  // This is the enclosing rectangle; the shadow leaves some of its corner cells untouched, and
  // Covers tells those apart.
  Rect a = Outer();
  if (shadow_) {
    a.right += 2;
    a.bottom += 1;
  }
  return Intersect(a, ScreenRect());
}

bool Window::Covers(int row, int column) const {
  const Rect o = Outer();
  if (o.Contains(row, column)) return true;
  if (!shadow_) return false;
  // The shadow stays inside the move limits: what lies beyond them (a key
  // bar, a status line) is not the window's to darken.
  if (!moveLimits_.Contains(row, column)) return false;
  // The shadow is an L, two columns wide and one row high, shifted down and right. An outer box of
  // columns 10..20 and rows 5..8 darkens columns 21..22 in rows 6..9, and in row 9 columns 12..22.
  if (column > o.right && column <= o.right + 2 && row > o.top && row <= o.bottom + 1) return true;
  return row == o.bottom + 1 && column >= o.left + 2 && column <= o.right + 2;
}

// Fills two parallel lists row by row; RestoreUnder and DrawShadow walk savedArea_ in the same
// order to find their cells. Coverage is recorded now, so a shadow or limits changed later do not
// alter what is put back.
void Window::SaveUnder() {
  savedArea_ = SavedArea();
  saved_.clear();
  savedCovered_.clear();
  for (int r = savedArea_.top; r <= savedArea_.bottom; ++r)
    for (int c = savedArea_.left; c <= savedArea_.right; ++c) {
      saved_.push_back(GetCell(r, c));
      savedCovered_.push_back(Covers(r, c) ? 1 : 0);
    }
}

// Without `all`, cells of the saved rectangle that the window did not cover are left alone, so
// later output there survives. The size check matters after Destroy, which empties the lists but
// leaves savedArea_.
void Window::RestoreUnder(bool all) {
  std::size_t i = 0;
  for (int r = savedArea_.top; r <= savedArea_.bottom; ++r)
    for (int c = savedArea_.left; c <= savedArea_.right; ++c, ++i)
      if (i < saved_.size() && (all || savedCovered_[i])) SetCell(r, c, saved_[i]);
}

// --- drawing ---------------------------------------------------------------

void Window::DrawBox(const Rect& o) {
  // Frame lines need two cells each way for their corners; smaller or frameless boxes are filled
  // with blanks.
  if (!IsFramed() || o.Width() < 2 || o.Height() < 2) {
    const std::uint8_t text = Attr(ColorIndex::Text);
    for (int r = o.top; r <= o.bottom; ++r) PutChars(' ', o.Width(), r, o.left, text);
    return;
  }
  DrawFrameLines(o, true);
}

// With clearInside false only the border is written, so a frame can be redrawn without harming the
// contents.
void Window::DrawFrameLines(const Rect& o, bool clearInside) {
  const std::uint8_t fa = Attr(ColorIndex::Frame);
  const std::uint8_t text = Attr(ColorIndex::Text);
  PutChars(frame_[0], 1, o.top, o.left, fa);
  PutChars(frame_[4], o.Width() - 2, o.top, o.left + 1, fa);
  PutChars(frame_[2], 1, o.top, o.right, fa);
  for (int r = o.top + 1; r < o.bottom; ++r) {
    PutChars(frame_[6], 1, r, o.left, fa);
    if (clearInside) PutChars(' ', o.Width() - 2, r, o.left + 1, text);
    PutChars(frame_[7], 1, r, o.right, fa);
  }
  PutChars(frame_[1], 1, o.bottom, o.left, fa);
  PutChars(frame_[5], o.Width() - 2, o.bottom, o.left + 1, fa);
  PutChars(frame_[3], 1, o.bottom, o.right, fa);
}

// Draws centred boxes between nothing and full size. Full size itself is left out: after growing
// DrawWindow draws the real window, and after shrinking EraseWindow removes the last small box.
void Window::Explode(bool grow) {
  const Rect o = Outer();
  const int w = o.Width(), h = o.Height();
  // One stage for every four cells of the longer side, rounded up: 40 by 10 gives 10 stages and so
  // 9 boxes, the first 4 by 2.
  const int stages = std::max(1, (std::max(w, h) + 3) / 4);
  for (int k = 1; k < stages; ++k) {
    const int i = grow ? k : stages - k;
    const int sw = std::max(2, w * i / stages), sh = std::max(2, h * i / stages);
    const Rect box{o.left + (w - sw) / 2, o.top + (h - sh) / 2, o.left + (w - sw) / 2 + sw - 1,
                   o.top + (h - sh) / 2 + sh - 1};
    // A smaller box would leave the rim of the larger one standing; a growing box covers the one
    // before it.
    if (!grow) RestoreUnder(false);
    DrawBox(box);
    PauseMs(explodeDelay_);
  }
}

bool Window::OnTop(const Header& h) {
  return h.pos == HeaderPos::TopLeft || h.pos == HeaderPos::TopCentre ||
         h.pos == HeaderPos::TopRight;
}

// Works in window columns, where 1..w lie between the corners. With w 20 and a text of 5, TopRight
// with offset 1 starts at 22 - 1 - 5 = 16 and ends at 20; TopCentre with offset 0 starts at 17 / 2
// = 8.
bool Window::PlaceHeader(const Header& hd, PString& text, int& start) const {
  const int w = Width();
  if (hd.text.empty()) return false;
  text = Cut(hd.text, static_cast<std::size_t>(w));
  const int len = static_cast<int>(text.size());
  switch (hd.pos) {
    case HeaderPos::TopLeft:
    case HeaderPos::BottomLeft:
      start = hd.offset;
      break;
    case HeaderPos::TopRight:
    case HeaderPos::BottomRight:
      start = w + 2 - hd.offset - len;
      break;
    default:
      start = (w + 2 - len) / 2 + hd.offset;
      break;
  }
  // Text reaching over the left corner loses its first characters: a start of -1 drops two and
  // begins at column 1.
  if (start < 1) {
    if (static_cast<std::size_t>(1 - start) >= text.size()) return false;
    text.erase(0, static_cast<std::size_t>(1 - start));
    start = 1;
  }
  if (start > w) return false;
  text = Cut(text, static_cast<std::size_t>(w - start + 1));
  return !text.empty();
}

// The row both selects the headers (0 for the top ones, anything else for the bottom ones) and
// places them, so pass 0 or Height() + 1.
void Window::DrawHeaders(int row) {
  for (const Header& hd : headers_) {
    if ((row == 0) != OnTop(hd)) continue;
    PString text;
    int start = 0;
    if (PlaceHeader(hd, text, start))
      PutText(text, ScreenRow(row), ScreenColumn(start), PickAttribute(hd.attr));
  }
}

int Window::HeaderAt(int row, int column) const {
  if (!init_ || !IsFramed()) return -1;
  const int wr = row - (inner_.top - 1), wc = column - (inner_.left - 1);
  if (wr != 0 && wr != Height() + 1) return -1;
  for (int i = 0; i < HeaderCount(); ++i) {
    const Header& hd = headers_[static_cast<std::size_t>(i)];
    if ((wr == 0) != OnTop(hd)) continue;
    PString text;
    int start = 0;
    // Uses the same placement as the drawing, so a cut header is hit only on the cells it shows.
    if (PlaceHeader(hd, text, start) && wc >= start && wc < start + static_cast<int>(text.size()))
      return i;
  }
  return -1;
}

void Window::DrawFrame() {
  if (!init_) return;
  if (!IsFramed()) {
    DrawScrollBars();
    return;
  }
  // The lines go first, as headers and bars are written over them.
  DrawFrameLines(Outer(), false);
  DrawHeaders(0);
  DrawHeaders(Height() + 1);
  DrawScrollBars();
}

void Window::DrawShadow() {
  if (!shadow_ || parent_) return;
  const Rect o = Outer();
  const std::uint8_t sa = Attr(ColorIndex::Shadow);
  std::size_t i = 0;
  for (int r = savedArea_.top; r <= savedArea_.bottom; ++r)
    for (int c = savedArea_.left; c <= savedArea_.right; ++c, ++i) {
      // What remains after these tests is the shadow alone. The character comes from the saved
      // cell, so the result is the same however often this runs.
      if (i >= saved_.size() || !savedCovered_[i] || o.Contains(r, c)) continue;
      SetCell(r, c, Cell{saved_[i].ch, sa});
    }
}

void Window::DrawWindow() {
  if (!init_) return;
  // Shown (and on the stack) before the contents are drawn: a derived
  // window's drawing may leave by an exception (a recovery point of its
  // own), and the saved screen must still come back when it is erased.
  if (parent_ == nullptr && !shown_) {
    FollowHeight();  // the screen may have changed height since the window was made
    // Comes after FollowHeight, which can change the rectangle, and before the effect, whose boxes
    // would otherwise be saved as background.
    SaveUnder();
    shown_ = true;
    Stack();
    if (HasOption(WindowOption::Explode) && !quiet_) Explode(true);
  }
  shown_ = true;
  if (parent_ == nullptr) Stack();
  DrawFrame();
  if (HasOption(WindowOption::ClearInside)) ClearInner(Attr(ColorIndex::Text));
  UpdateContents();
  DrawScrollBars();  // bars inside a frameless window stand over its contents
  for (Window* sub : subs_) sub->DrawWindow();
  DrawShadow();
}

void Window::Unstack() {
  shownStack.erase(std::remove(shownStack.begin(), shownStack.end(), this), shownStack.end());
}

// On top of the stack; from the first window shown on, a change of the
// screen's height lays the windows out again.
void Window::Stack() {
  // Removing first keeps a window in the stack at most once, and makes a redraw bring it to the
  // top.
  Unstack();
  shownStack.push_back(this);
  FollowScreenHeight();
}

// Clearing shown_ first makes a second call do nothing. The effect needs the saved cells, so it
// runs before the final restore.
void Window::EraseWindow() {
  if (!shown_) return;
  shown_ = false;
  for (Window* sub : subs_) sub->shown_ = false;
  if (parent_ != nullptr) return;  // the parent's surface; nothing saved
  if (HasOption(WindowOption::Explode) && !quiet_) Explode(false);
  RestoreUnder(false);
  Unstack();
}

// Erasing comes first because it needs the saved cells and options. Sub-windows are only detached,
// not destroyed, since they are not owned here. A second call finds nothing left to do, so the
// destructor may follow DisposeWindow.
void Window::Destroy() {
  if (shown_) EraseWindow();
  Unstack();
  if (parent_ != nullptr) parent_->RemoveSubWindow(*this);
  for (Window* sub : subs_) sub->parent_ = nullptr;
  subs_.clear();
  headers_.clear();
  spots_.clear();
  saved_.clear();
  savedCovered_.clear();
  bars_ = {};
  shadow_ = false;
  init_ = false;
}

// A sub-window counts as current when the window at the top of its parent chain is.
bool Window::IsCurrentWindow() const {
  if (parent_ != nullptr) return parent_->IsCurrentWindow();
  return shown_ && !shownStack.empty() && shownStack.back() == this;
}

void Window::PutInner(std::string_view text, int row, int column, std::uint8_t attr) const {
  if (!init_ || row < 1 || row > Height()) return;
  // Text starting left of the area loses its hidden part: column -1 skips two characters and
  // writes the rest from column 1.
  if (column < 1) {
    const std::size_t skip = static_cast<std::size_t>(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  if (column > Width()) return;
  text = text.substr(0, std::min(text.size(), static_cast<std::size_t>(Width() - column + 1)));
  PutText(text, ScreenRow(row), ScreenColumn(column), attr);
}

void Window::ClearInner(std::uint8_t attr) const {
  if (!init_) return;
  for (int r = inner_.top; r <= inner_.bottom; ++r) PutChars(' ', Width(), r, inner_.left, attr);
}

// --- sub-windows -------------------------------------------------------------

void Window::AddSubWindow(Window& sub) {
  if (&sub == this || sub.parent_ == this) return;
  // Leaving the former parent first keeps a window in one list only, and clears parent_ for the
  // erase below. That erase must run while parent_ is null: with a parent set, EraseWindow returns
  // before it restores the screen and leaves the stack.
  if (sub.parent_ != nullptr) sub.parent_->RemoveSubWindow(sub);
  if (sub.shown_) sub.EraseWindow();
  sub.parent_ = this;
  sub.subRow_ = sub.inner_.top - inner_.top;
  sub.subColumn_ = sub.inner_.left - inner_.left;
  subs_.push_back(&sub);
}

// Detaches without erasing: the sub-window's cells stay until the parent's surface is drawn again.
void Window::RemoveSubWindow(Window& sub) {
  subs_.erase(std::remove(subs_.begin(), subs_.end(), &sub), subs_.end());
  if (sub.parent_ == this) {
    sub.parent_ = nullptr;
    sub.shown_ = false;
  }
}

// --- moving ------------------------------------------------------------------

void Window::Relocate(const Rect& inner) {
  // Changes coordinates only, through all levels of sub-windows. Each keeps its size and its
  // offset: with an offset of 2 and a width of 5, a parent moved to column 10 puts it at 12..16.
  inner_ = inner;
  for (Window* sub : subs_) {
    const int w = sub->Width(), h = sub->Height();
    sub->Relocate(Rect{inner_.left + sub->subColumn_, inner_.top + sub->subRow_,
                       inner_.left + sub->subColumn_ + w - 1, inner_.top + sub->subRow_ + h - 1});
  }
}

void Window::Reshape(const Rect& inner) {
  // Noted now, because EraseWindow clears shown_.
  const bool wasShown = shown_ && parent_ == nullptr;
  // A destructor resets the flag, so it is cleared even when the window's drawing leaves by an
  // exception.
  struct Quiet {  // no growing or shrinking while the window moves
    bool& flag;
    ~Quiet() { flag = false; }
  } quiet{quiet_};
  quiet_ = true;
  // Erased before the move, so that the save at the new place does not pick up the window's own
  // image.
  if (wasShown) EraseWindow();
  // A sub-window moved by itself gets a new offset; otherwise the parent's next move would pull it
  // back.
  if (parent_ != nullptr) {
    subRow_ = inner.top - parent_->inner_.top;
    subColumn_ = inner.left - parent_->inner_.left;
  }
  Relocate(inner);
  Moved();
  if (wasShown) DrawWindow();
}

bool Window::MoveTo(int left, int top) {
  if (!init_) return false;
  const int f = IsFramed() ? 1 : 0;
  const Rect lim = Intersect(moveLimits_, ScreenRect());
  const Rect o = Outer();
  // The frame stays inside the limits (which lie on the screen). A window
  // wider or taller than its limits cannot move that way at all: pushed to
  // one edge it would only stick out further at the other.
  auto place = [](int wanted, int now, int size, int low, int high) {
    // The size test also keeps the clamp's bounds in order. With limits 1..80 and an outer width
    // of 30 the left edge may lie in 1..51.
    return size > high - low + 1 ? now : std::clamp(wanted, low, high - size + 1);
  };
  const int ol = place(left - f, o.left, o.Width(), lim.left, lim.right);
  const int ot = place(top - f, o.top, o.Height(), lim.top, lim.bottom);
  const Rect inner{ol + f, ot + f, ol + f + Width() - 1, ot + f + Height() - 1};
  // No change means no redraw, so a drag held against a limit does not erase and draw the window
  // at each event.
  if (inner == inner_) return false;
  Reshape(inner);
  return true;
}

bool Window::ResizeTo(int right, int bottom) {
  if (!init_) return false;
  const int f = IsFramed() ? 1 : 0;
  const Rect lim = Intersect(moveLimits_, ScreenRect());
  // The inner max keeps the clamp's bounds in order when the limit lies left of the window, and
  // leaves at least one column.
  const int r = std::clamp(right, inner_.left, std::max(inner_.left, lim.right - f));
  const int b = std::clamp(bottom, inner_.top, std::max(inner_.top, lim.bottom - f));
  const Rect inner{inner_.left, inner_.top, std::min(r, ScreenColumns - f),
                   std::min(b, ScreenRows - f)};
  if (inner == inner_ || inner.right < inner.left || inner.bottom < inner.top) return false;
  Reshape(inner);
  return true;
}

void Window::ToggleZoom() {
  if (!init_) return;
  if (zoomed_) {
    zoomed_ = false;
    Reshape(unzoomed_);
    return;
  }
  const int f = IsFramed() ? 1 : 0;
  const Rect lim = Intersect(moveLimits_, ScreenRect());
  const Rect inner{lim.left + f, lim.top + f, lim.right - f, lim.bottom - f};
  // Limits too small for a frame and one cell leave the window and its zoom state as they were.
  if (inner.right < inner.left || inner.bottom < inner.top) return;
  // Saved before Reshape overwrites inner_; the next toggle returns to exactly this rectangle.
  unzoomed_ = inner_;
  zoomed_ = true;
  Reshape(inner);
}

void Window::DragMove(bool resize) {
  // The release of a button gives no key, so the loop polls (with a short
  // sleep) instead of waiting in NextKey: a click without motion must not
  // leave it waiting for the next key.
  const int startRow = MouseRow, startColumn = MouseColumn;
  // Each step is reckoned from the place and pointer at the start, not from the last step. A
  // pointer that runs 10 columns past a limit must therefore come back those 10 before the window
  // follows again.
  const Rect start = inner_;
  bool moved = false;
  while (MouseButtonDown()) {
    if (!KeyReady()) {
      SleepMs(10);
      continue;
    }
    const KeyCode k = NextKey();
    if (k != MouseEventKey && k != MouseRepeatKey) continue;  // keys during a drag: dropped
    moved = moved || k == MouseEventKey;
    const int dr = MouseRow - startRow, dc = MouseColumn - startColumn;
    if (resize)
      ResizeTo(start.right + dc, start.bottom + dr);
    else
      MoveTo(start.left + dc, start.top + dr);
  }
  // After motion the release brings one more motion event of its own; it
  // belongs to this drag.
  if (moved && !KeyReady()) NextKey();
  // Set even when the window did not move; HotSpotAtMouse then reports the drag instead of what
  // lies under the pointer.
  lastDrag_ = resize ? SpotCode::Resize : SpotCode::Move;
}
