// Windows: their life, the stack of shown windows, drawing and erasing,
// writing inside and sub-windows (see window.h), over the parts each concept
// has in its own file: the frame and its headers, hot spots, the screen
// saved under the window and the growing effect, the shadow and the scroll
// bars on the window's lines. Moving is in window_move.cpp.
//
// A window that keeps its place draws nothing below its move limits (a
// sub-window: its parent's): programs keep their last row (a status line)
// below the limits, and a window that a shorter terminal leaves standing on
// it is cut above it, so the status line stays whole. A window anchored to
// the screen's bottom places itself for the rows there are and is cut by
// the screen alone.
//
// The stack of shown windows decides which one is current.
#include "toolkit/windows/window.h"

#include <algorithm>
#include <limits>

#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/screen_layout.h"
#include "toolkit/windows/window_shadow.h"

namespace {

// Shared by all windows: it holds the outcome of the last Init, or whatever SetInitStatus stored
// since, so read it before another window is created.
int initStatus = InitOk;
// Plain pointers, not owned, ordered from bottom to top. Sub-windows never enter, because Stack
// runs only for windows without a parent. Destroy takes a window out, so no pointer outlives its
// window.
std::vector<Window*> shownStack;

// Every shown window follows the screen's new height, from the bottom of the
// stack up; a copy is walked, as drawing may open and close windows, and a
// window closed meanwhile is left out.
void LayOutShownWindows() {
  const std::vector<Window*> windows = shownStack;
  for (Window* w : windows)
    if (std::find(shownStack.begin(), shownStack.end(), w) != shownStack.end()) w->FollowScreen();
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

bool Window::Init(const Rect& placed, const ColorSet& colours, std::uint32_t options) {
  if (init_) DisposeWindow();
  const int f = (options & WindowOption::Framed) ? 1 : 0;
  const int shift = PlacementOffset();
  const Rect inner{placed.left + shift, placed.top, placed.right + shift, placed.bottom};
  const Rect outer{inner.left - f, inner.top - f, inner.right + f, inner.bottom + f};
  if (inner.right < inner.left || inner.bottom < inner.top || !OnScreen(outer)) {
    SetInitStatus(InitBadWindow);
    return false;
  }
  inner_ = inner;
  columnShift_ = shift;
  widthAnchor_ = -1;
  colours_ = colours;
  options_ = options;
  frame_ = BorderedFrame;
  headers_.Clear();
  spots_.Clear();
  shadow_ = false;
  bars_.Clear();
  explodeDelay_ = 0;
  moveLimits_ = ScreenRect();
  placedLimits_ = Rect{1 - shift, 1, ScreenColumns - shift, ScreenRows};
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

// --- frame and headers ------------------------------------------------------

int Window::AddHeader(std::string_view text, HeaderPos pos, int offset, ColorPair attr, bool utf8) {
  return headers_.Add(text, pos, offset, attr, utf8);
}

const Header& Window::GetHeader(int index) const {
  return headers_.Get(index);
}

void Window::SetHeaderText(int index, std::string_view text) {
  if (headers_.SetText(index, text) && shown_) DrawFrame();
}

void Window::SetHeaderAttr(int index, ColorPair attr) {
  if (headers_.SetAttr(index, attr) && shown_) DrawFrame();
}

int Window::HeaderAt(int row, int column) const {
  if (!init_ || !IsFramed()) return -1;
  const int wr = row - (inner_.top - 1), wc = column - (inner_.left - 1);
  if (wr != 0 && wr != Height() + 1) return -1;
  return headers_.At(wr == 0, wc, Width());
}

void Window::DrawFrame() {
  if (!init_) return;
  const DrawingLimit limit(LastDrawnRow());
  if (!IsFramed()) {
    DrawScrollBars();
    return;
  }
  DrawFrameLines(Outer(), frame_, Attr(ColorIndex::Frame), Attr(ColorIndex::Text), false);
  headers_.Draw(true, ScreenRow(0), ScreenColumn(0), Width());
  headers_.Draw(false, ScreenRow(Height() + 1), ScreenColumn(0), Width());
  DrawScrollBars();
}

// --- hot spots ----------------------------------------------------------------

void Window::AddHotSpot(std::uint8_t code, int row1, int column1, int row2, int column2) {
  spots_.Add(code, row1, column1, row2, column2);
}

void Window::AddTopLineSpot(std::uint8_t code) {
  spots_.AddTopLine(code);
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
  return spots_.CodeAt(row - (inner_.top - 1), column - (inner_.left - 1), Width());
}

int Window::HotSpotAtMouse() const {
  // After a drag the pointer may no longer be on the spot that started it, so the remembered code
  // goes before a lookup by position.
  if (lastDrag_ != 0) return lastDrag_;
  return HotSpotAt(MouseRow, MouseColumn);
}

// --- scroll bars --------------------------------------------------------------

void Window::AddScrollBar(Orientation orientation, int line, int from, int to,
                          std::uint8_t sliderChar, std::uint8_t backChar) {
  bars_.Add(orientation, line, from, to, sliderChar, backChar);
}

void Window::SetScrollRanges(std::int64_t hMin, std::int64_t hMax, std::int64_t vMin,
                             std::int64_t vMax) {
  bars_.SetRanges(hMin, hMax, vMin, vMax);
  if (shown_) DrawScrollBars();
}

void Window::SetScrollValues(std::int64_t h, std::int64_t v) {
  bars_.SetValues(h, v);
  if (shown_) DrawScrollBars();
}

ScrollBar Window::ScrollBarOf(Orientation orientation) const {
  return bars_.Placed(orientation, ScreenRow(0), ScreenColumn(0));
}

int Window::LastDrawnRow() const {
  if (parent_ != nullptr) return parent_->LastDrawnRow();
  // One anchored to the bottom places itself for the screen's rows.
  return bottomAnchor_ >= 0 ? std::numeric_limits<int>::max() : moveLimits_.bottom;
}

void Window::DrawScrollBars() {
  if (!init_) return;
  const DrawingLimit limit(LastDrawnRow());
  const ScrollBarAttrs attrs{Attr(ColorIndex::ScrollBar), Attr(ColorIndex::ScrollSlider),
                             Attr(ColorIndex::ScrollArrows)};
  bars_.Draw(attrs, ScreenRow(0), ScreenColumn(0));
}

// --- the saved screen, the growing effect and the shadow ------------------------

void Window::SetExplodeDelay(int ms) {
  explodeDelay_ = std::max(ms, 0);
  if (explodeDelay_ > 0)
    SetOptions(WindowOption::Explode);
  else
    ClearOptions(WindowOption::Explode);
}

Rect Window::SavedArea() const {
  return Intersect(shadow_ ? WithShadow(Outer()) : Outer(), ScreenRect());
}

bool Window::Covers(int row, int column) const {
  const Rect o = Outer();
  return o.Contains(row, column) || (shadow_ && InShadow(o, moveLimits_, row, column));
}

void Window::SaveUnder() {
  saved_.Save(SavedArea(), [this](int r, int c) { return Covers(r, c); });
}

void Window::DrawBox(const Rect& o) {
  if (!IsFramed() || o.Width() < 2 || o.Height() < 2) {
    const std::uint8_t text = Attr(ColorIndex::Text);
    for (int r = o.top; r <= o.bottom; ++r) PutChars(' ', o.Width(), r, o.left, text);
    return;
  }
  DrawFrameLines(o, frame_, Attr(ColorIndex::Frame), Attr(ColorIndex::Text), true);
}

void Window::Explode(bool grow) {
  const DrawingLimit limit(LastDrawnRow());
  PlayExplode(Outer(), grow, explodeDelay_, saved_, [this](const Rect& box) { DrawBox(box); });
}

// --- drawing and the stack ------------------------------------------------------

void Window::DrawWindow() {
  if (!init_) return;
  // Shown (and on the stack) before the contents are drawn: a derived
  // window's drawing may leave by an exception (a recovery point of its
  // own), and the saved screen must still come back when it is erased.
  if (parent_ == nullptr && !shown_) {
    FollowHeight();  // the screen may have changed size since the window was made
    SaveUnder();
    shown_ = true;
    Stack();
    if (HasOption(WindowOption::Explode) && !quiet_) Explode(true);
  }
  shown_ = true;
  if (parent_ == nullptr) Stack();
  const DrawingLimit limit(LastDrawnRow());
  DrawFrame();
  if (HasOption(WindowOption::ClearInside)) ClearInner(Attr(ColorIndex::Text));
  UpdateContents();
  DrawScrollBars();  // bars inside a frameless window stand over its contents
  for (Window* sub : subs_) sub->DrawWindow();
  if (shadow_ && !parent_) DrawShadow(Outer(), saved_, Attr(ColorIndex::Shadow));
}

void Window::Unstack() {
  shownStack.erase(std::remove(shownStack.begin(), shownStack.end(), this), shownStack.end());
}

// On top of the stack; from the first window shown on, a change of the
// screen's height lays the windows out again.
void Window::Stack() {
  Unstack();
  shownStack.push_back(this);
  SetWindowsLayOut(LayOutShownWindows);
  FollowScreenHeight();
}

void Window::EraseWindow() {
  if (!shown_) return;
  shown_ = false;
  for (Window* sub : subs_) sub->shown_ = false;
  if (parent_ != nullptr) return;  // the parent's surface; nothing saved
  if (HasOption(WindowOption::Explode) && !quiet_) Explode(false);
  saved_.Restore(false);
  Unstack();
}

void Window::Destroy() {
  if (shown_) EraseWindow();
  Unstack();
  if (parent_ != nullptr) parent_->RemoveSubWindow(*this);
  for (Window* sub : subs_) sub->parent_ = nullptr;
  subs_.clear();
  headers_.Clear();
  spots_.Clear();
  saved_.Clear();
  bars_.Clear();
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
  if (column < 1) {
    const std::size_t skip = static_cast<std::size_t>(1 - column);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  if (column > Width()) return;
  text = text.substr(0, std::min(text.size(), static_cast<std::size_t>(Width() - column + 1)));
  const DrawingLimit limit(LastDrawnRow());
  PutText(text, ScreenRow(row), ScreenColumn(column), attr);
}

void Window::ClearInner(std::uint8_t attr) const {
  if (!init_) return;
  const DrawingLimit limit(LastDrawnRow());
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
