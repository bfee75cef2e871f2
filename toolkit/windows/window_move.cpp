// Moving a window: its move limits, MoveTo, ResizeTo and the zoom, dragging
// by the move and resize spots, and following a change of the screen's
// size (see window.h).
#include <algorithm>

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/window.h"

void Window::SetMoveLimits(const Rect& area) {
  placedLimits_ = area;
  limitsBottomGap_ = ScreenRows - area.bottom;
  PlaceLimits();
}

// The limits as given on 80 columns, where the window stands: moved with
// it, or spanning the screen's width as the window does.
void Window::PlaceLimits() {
  moveLimits_ = placedLimits_;
  if (widthAnchor_ >= 0) {
    if (placedLimits_.right >= PlacementColumns)
      moveLimits_.right = ScreenColumns - (PlacementColumns - placedLimits_.right);
  } else {
    moveLimits_.left += columnShift_;
    moveLimits_.right += columnShift_;
  }
  moveLimits_.bottom = std::max(moveLimits_.top, ScreenRows - limitsBottomGap_);
}

void Window::AnchorToScreenWidth() {
  if (!init_ || widthAnchor_ >= 0) return;
  inner_.left -= columnShift_;
  inner_.right -= columnShift_;
  columnShift_ = 0;
  widthAnchor_ = std::max(PlacementColumns - inner_.right, 0);
  FollowHeight();
}

void Window::AnchorToScreenBottom(int rowsBelow) {
  bottomAnchor_ = std::max(rowsBelow, 0);
}

void Window::FollowHeight() {
  PlaceLimits();
  if (bottomAnchor_ >= 0 || widthAnchor_ >= 0) {
    Rect inner = inner_;
    if (bottomAnchor_ >= 0) inner.bottom = std::max(inner.top, ScreenRows - bottomAnchor_);
    if (widthAnchor_ >= 0) inner.right = std::max(inner.left, ScreenColumns - widthAnchor_);
    if (inner != inner_) {
      const Rect before = inner_;
      Relocate(inner);
      bars_.KeepAtEdges(before, inner_);
      Moved();
    }
  }
}

void Window::FollowScreen() {
  if (!init_ || parent_ != nullptr) return;
  FollowHeight();
  if (!shown_) return;
  // What was saved under the window belongs to the old screen: the layers
  // below have just been drawn again for the new one.
  SaveUnder();
  DrawWindow();
}

void Window::Relocate(const Rect& inner) {
  inner_ = inner;
  for (Window* sub : subs_) {
    const int w = sub->Width(), h = sub->Height();
    sub->Relocate(Rect{inner_.left + sub->subColumn_, inner_.top + sub->subRow_,
                       inner_.left + sub->subColumn_ + w - 1, inner_.top + sub->subRow_ + h - 1});
  }
}

void Window::Reshape(const Rect& inner) {
  const bool wasShown = shown_ && parent_ == nullptr;
  struct Quiet {  // no growing or shrinking while the window moves
    bool& flag;
    ~Quiet() { flag = false; }
  } quiet{quiet_};
  quiet_ = true;
  if (wasShown) EraseWindow();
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
    return size > high - low + 1 ? now : std::clamp(wanted, low, high - size + 1);
  };
  const int ol = place(left - f, o.left, o.Width(), lim.left, lim.right);
  const int ot = place(top - f, o.top, o.Height(), lim.top, lim.bottom);
  const Rect inner{ol + f, ot + f, ol + f + Width() - 1, ot + f + Height() - 1};
  if (inner == inner_) return false;
  Reshape(inner);
  return true;
}

bool Window::ResizeTo(int right, int bottom) {
  if (!init_) return false;
  const int f = IsFramed() ? 1 : 0;
  const Rect lim = Intersect(moveLimits_, ScreenRect());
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
  if (inner.right < inner.left || inner.bottom < inner.top) return;
  unzoomed_ = inner_;
  zoomed_ = true;
  Reshape(inner);
}

void Window::DragMove(bool resize) {
  // The release of a button gives no key, so the loop polls (with a short
  // sleep) instead of waiting in NextKey: a click without motion must not
  // leave it waiting for the next key.
  const int startRow = MouseRow, startColumn = MouseColumn;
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
  lastDrag_ = resize ? SpotCode::Resize : SpotCode::Move;
}
