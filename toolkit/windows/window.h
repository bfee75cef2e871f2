// Windows: a rectangle of the screen with an optional frame around it.
//
// Geometry. A window is given by its inner rectangle (screen rows and
// columns, 1-based, inclusive); the frame lies one cell outside it. Window
// coordinates count from the frame: row 0 is the top frame line, rows 1..h
// the inner rows, row h + 1 the bottom frame line; columns likewise (column 0
// the left frame line). Hot spots and frame scroll bars are given in window
// coordinates, so they move with the window. A window whose frame (or, when
// frameless, whose inner area) would leave the screen cannot be created.
//
// Drawing. DrawWindow saves the screen under the window (frame and shadow
// included) the first time it shows the window, plays the growing effect
// when that is on, then draws the frame with its headers and scroll bars,
// blanks the inner area (option ClearInside), calls UpdateContents, draws the
// sub-windows and the shadow. EraseWindow puts the saved screen back (with
// the shrinking effect when the growing one is on); DisposeWindow erases and
// destroys. Nothing is ever drawn outside the screen, the shadow is cut at
// its edges.
//
// Colours. Each window keeps its own copy of the ColorSet it is given. Pairs
// used here: 0 text (inner area), 2 frame, 3 headers added as titles,
// 4 shadow, 12 scroll-bar background, 13 slider, 14 arrows.
//
// Option word (32 bits; bits not listed are kept and have no effect):
//   0x0001 ClearInside     the inner area is blanked in pair 0 when drawn
//   0x0002 Framed          the window has a frame (else frameless)
//   0x0010 Explode         growing effect on opening, shrinking on erasing
//                          (SetExplodeDelay switches it on and off)
//   0x0200 FrameClicksEnd  a click on a plain frame part ends Process
// The toolkit's default, DefaultWindowOptions (0x0506), is framed and not
// cleared.
//
// Headers are texts on the frame lines (window_frame.h). Hot spots carry
// codes: those of SpotCode (window_hot_spots.h) and any codes the programs
// choose. The first spot added that holds a cell wins there.
//
// The current window is the one drawn last that is still shown (the top of
// the stack of shown windows); erasing a window makes the one below current.
//
// Placement: windows are placed on 80 columns, which stand centred on a
// wider screen (PlacementOffset, rect.h): a window is made that many columns
// further right, and its move limits with it. A window anchored to the
// screen's width (VIEW's) spans the screen instead.
//
// A change of the screen's size (screen_layout.h) lays every shown window
// out again with FollowScreen: a window keeps its place (cut by the screen
// where it must be), except that one anchored to the screen's bottom takes
// the new height and one anchored to its width the new width; the move
// limits' bottom keeps its distance from the last screen row. A window that
// keeps its place draws nothing below its move limits' bottom (a
// sub-window: below its parent's), so the rows a program keeps under the
// limits (a status line) stay whole when a shorter terminal leaves the
// window standing on them.
//
// Sub-windows: a window added to another as a sub-window lives on its
// parent's surface: it is drawn after the parent's contents, moves with the
// parent, saves no screen of its own and its hot spots count as the
// parent's (they are looked at first): a frameless scroll bar inside a
// window, for example.
//
// Each concept of a window is a part of its own that the window holds, with
// its header: window_frame (the frame lines and the headers on them),
// window_hot_spots, window_save_under (the screen saved under the window and
// the growing effect), window_shadow, window_scroll_bars (the bars on its
// lines). window_move.cpp moves, zooms and drags the window and follows the
// screen's height; window.cpp holds its life, the stack of shown windows,
// drawing, erasing and sub-windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/host/pstring.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/rect.h"
#include "toolkit/windows/scroll_bar.h"
#include "toolkit/windows/window_frame.h"
#include "toolkit/windows/window_hot_spots.h"
#include "toolkit/windows/window_save_under.h"
#include "toolkit/windows/window_scroll_bars.h"

namespace WindowOption {
inline constexpr std::uint32_t ClearInside = 0x0001;
inline constexpr std::uint32_t Framed = 0x0002;
inline constexpr std::uint32_t Explode = 0x0010;
inline constexpr std::uint32_t FrameClicksEnd = 0x0200;
}  // namespace WindowOption
inline constexpr std::uint32_t DefaultWindowOptions = 0x0506;

// The toolkit's construction status: 0 after a window was created, else why
// the last creation failed.
inline constexpr int InitOk = 0;
inline constexpr int InitBadWindow = 1;  // the window does not fit on the screen
inline constexpr int InitNoMemory = 8;   // insufficient memory
int InitStatus();
void SetInitStatus(int status);

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window (frame characters BorderedFrame, no headers, spots,
  // bars or shadow, move limits the whole screen). False (and InitStatus
  // InitBadWindow) when the rectangle is empty or does not fit on the screen.
  // A window may be created again after DisposeWindow.
  bool Init(const Rect& inner, const ColorSet& colours, std::uint32_t options);
  bool IsInit() const { return init_; }

  // Geometry (screen coordinates of the inner area).
  const Rect& Inner() const { return inner_; }
  int Left() const { return inner_.left; }
  int Top() const { return inner_.top; }
  int Right() const { return inner_.right; }
  int Bottom() const { return inner_.bottom; }
  int Width() const { return inner_.Width(); }
  int Height() const { return inner_.Height(); }
  // The inner rectangle with the frame (the inner one when frameless).
  Rect Outer() const;
  bool IsFramed() const { return (options_ & WindowOption::Framed) != 0; }
  // Screen row / column of a window row / column.
  int ScreenRow(int windowRow) const { return inner_.top - 1 + windowRow; }
  int ScreenColumn(int windowColumn) const { return inner_.left - 1 + windowColumn; }

  std::uint32_t Options() const { return options_; }
  void SetOptions(std::uint32_t bits) { options_ |= bits; }
  void ClearOptions(std::uint32_t bits) { options_ &= ~bits; }
  bool HasOption(std::uint32_t bits) const { return (options_ & bits) == bits; }

  ColorSet& Colors() { return colours_; }
  const ColorSet& Colors() const { return colours_; }
  // The attribute of a pair for this screen kind.
  std::uint8_t Attr(std::size_t pair) const { return colours_.Attr(pair); }

  void SetFrameChars(const FrameChars& chars) { frame_ = chars; }
  const FrameChars& GetFrameChars() const { return frame_; }

  // Headers; the index is the number of headers added before.
  // utf8: the text is UTF-8 (a file name, a title of any script).
  int AddHeader(std::string_view text, HeaderPos pos, int offset, ColorPair attr,
                bool utf8 = false);
  // A title centred in the top frame line in pair 3.
  int AddTitle(std::string_view text) {
    return AddHeader(text, HeaderPos::TopCentre, 0, colours_[ColorIndex::Header]);
  }
  int HeaderCount() const { return headers_.Count(); }
  const Header& GetHeader(int index) const;
  // Changing a header of a shown window redraws its frame line.
  void SetHeaderText(int index, std::string_view text);
  void SetHeaderAttr(int index, ColorPair attr);
  // The header whose text covers a screen cell; -1 for none.
  int HeaderAt(int row, int column) const;

  void AddShadow() { shadow_ = true; }
  bool HasShadow() const { return shadow_; }

  // Hot spots over window cells (frame or inner) in window coordinates.
  void AddHotSpot(std::uint8_t code, int row1, int column1, int row2, int column2);
  // A spot over the whole top frame line, which follows the window's width
  // (a move spot, for example).
  void AddTopLineSpot(std::uint8_t code);
  // The code of the spot at a screen cell (sub-windows first); 0 for none.
  int HotSpotAt(int row, int column) const;
  // The same for the window's own spots only. The toolkit acts itself (zoom)
  // only on a window's own spots; a sub-window's spots are reported, so a
  // sub-window may use any code for its own purpose.
  int OwnHotSpotAt(int row, int column) const;
  // The code at the pointer (MouseRow, MouseColumn); right after the window
  // was dragged by its move or resize spot, 7 or 8 until the next command.
  int HotSpotAtMouse() const;
  const std::vector<HotSpot>& HotSpots() const { return spots_.All(); }

  // Scroll bars on frame lines (or any window line of a frameless window),
  // one of each orientation: on window line `line` (a column for a vertical
  // bar, a row for a horizontal one) from `from` to `to` along it; arrows at
  // the ends (the toolkit's arrow characters, scroll_bar.h), the slider and
  // the background characters given. Pairs 12, 13, 14.
  void AddScrollBar(Orientation orientation, int line, int from, int to, std::uint8_t sliderChar,
                    std::uint8_t backChar);
  void AddVerticalScrollBar(int column, int fromRow, int toRow, std::uint8_t sliderChar,
                            std::uint8_t backChar) {
    AddScrollBar(Orientation::Vertical, column, fromRow, toRow, sliderChar, backChar);
  }
  void AddHorizontalScrollBar(int row, int fromColumn, int toColumn, std::uint8_t sliderChar,
                              std::uint8_t backChar) {
    AddScrollBar(Orientation::Horizontal, row, fromColumn, toColumn, sliderChar, backChar);
  }
  bool HasScrollBar(Orientation orientation) const { return bars_.Has(orientation); }
  bool HasVerticalBar() const { return HasScrollBar(Orientation::Vertical); }
  bool HasHorizontalBar() const { return HasScrollBar(Orientation::Horizontal); }
  // Ranges and values; a shown window redraws its bars.
  void SetScrollRanges(std::int64_t hMin, std::int64_t hMax, std::int64_t vMin, std::int64_t vMax);
  void SetScrollValues(std::int64_t h, std::int64_t v);
  // A bar at the window's present position (an empty bar when absent).
  ScrollBar ScrollBarOf(Orientation orientation) const;
  ScrollBar VerticalBar() const { return ScrollBarOf(Orientation::Vertical); }
  ScrollBar HorizontalBar() const { return ScrollBarOf(Orientation::Horizontal); }
  void DrawScrollBars();

  // Growing effect: delay ms per stage; 0 switches it off.
  void SetExplodeDelay(int ms);
  int ExplodeDelay() const { return explodeDelay_; }

  // The area the frame must stay in when the window moves (screen
  // coordinates; cut to the screen). The shadow is cut at the limits as at
  // the screen's edges. Their bottom keeps its distance from the last screen
  // row when the screen changes height, as the limits of the programs all
  // end on it or just above it.
  void SetMoveLimits(const Rect& area);
  const Rect& MoveLimits() const { return moveLimits_; }
  // Moves the inner top-left corner there, as near as the limits allow;
  // a window wider (taller) than its limits keeps its columns (rows). A
  // shown window is redrawn at the new place. True when it moved.
  bool MoveTo(int left, int top);
  bool MoveBy(int columns, int rows) { return MoveTo(inner_.left + columns, inner_.top + rows); }
  // Changes the size (bottom-right corner), within the limits, at least
  // one cell.
  bool ResizeTo(int right, int bottom);
  // The zoom spot's action: between the window's size and its move limits.
  void ToggleZoom();

  // The inner area's bottom follows the screen's height: it stays rowsBelow
  // rows above the last screen row (at least one inner row on a screen too
  // short for that, which then cuts the window). A frame scroll bar on the
  // bottom or right frame line stays there, and one that reached the last
  // inner row or column still does.
  void AnchorToScreenBottom(int rowsBelow);
  // The window spans the screen's width: it leaves its 80-column place and
  // its right edge keeps its distance from the screen's last column, as its
  // move limits' right edge does when they reach column 80.
  void AnchorToScreenWidth();
  // Columns the window stands right of its place on 80 columns (the
  // centring of PlacementOffset when it was made).
  int ColumnShift() const { return columnShift_; }
  // After the screen changed height: the move limits and an anchored bottom
  // follow it; a shown window saves anew what now lies under it and is drawn
  // again (without the growing effect). Called for every shown window from
  // the bottom of the stack up, after the backdrop was drawn; a window not
  // shown then follows the height when it is shown next.
  void FollowScreen();

  // Draws the whole window (see above).
  void DrawWindow();
  void DrawFrame();
  // Draws the inner area; the window's own contents. Default: nothing.
  virtual void UpdateContents() {}
  bool IsShown() const { return shown_; }
  void EraseWindow();
  // Releases everything the window holds; the window is no longer created.
  // Derived classes that override it call the base at their end.
  virtual void Destroy();
  void DisposeWindow() {
    EraseWindow();
    Destroy();
  }
  bool IsCurrentWindow() const;

  // Writes inside the inner area, window coordinates (1-based), cut to it.
  void PutInner(std::string_view text, int row, int column, std::uint8_t attr) const;
  void ClearInner(std::uint8_t attr) const;

  // Sub-windows (see above). The sub-window's present place becomes its
  // place relative to the parent. A sub-window that is destroyed or
  // re-created leaves its parent.
  void AddSubWindow(Window& sub);
  void RemoveSubWindow(Window& sub);
  Window* Parent() const { return parent_; }

  // Follows the pointer while the left button is held after a press on the
  // move (or resize) spot; returns when it is released.
  void DragMove(bool resize);

 protected:
  // Called after the window moved or changed size (before it is redrawn).
  virtual void Moved() {}
  void SetLastDrag(int code) const { lastDrag_ = code; }

 private:
  Rect SavedArea() const;                  // frame plus shadow, cut to the screen
  int LastDrawnRow() const;                // the limits' bottom, unless anchored (see above)
  bool Covers(int row, int column) const;  // frame, inside or shadow
  void Reshape(const Rect& inner);         // erase, move, redraw
  void SaveUnder();
  void DrawBox(const Rect& outer);  // one stage of the growing effect
  void Explode(bool grow);
  void Unstack();
  void Stack();
  void Relocate(const Rect& inner);
  void FollowHeight();  // the move limits and an anchored bottom and width
  void PlaceLimits();

  bool init_ = false;
  bool shown_ = false;
  Rect inner_;
  ColorSet colours_;
  std::uint32_t options_ = 0;
  FrameChars frame_ = BorderedFrame;
  FrameHeaders headers_;
  HotSpotList spots_;
  bool shadow_ = false;
  FrameBars bars_;
  int explodeDelay_ = 0;
  Rect moveLimits_;
  Rect placedLimits_;        // the move limits as given, on 80 columns
  int limitsBottomGap_ = 0;  // last screen row minus the limits' bottom
  int columnShift_ = 0;      // PlacementOffset when made; 0 when anchored to the width
  int widthAnchor_ = -1;     // columns between the inner right and the last column; -1 none
  int bottomAnchor_ = -1;    // rows between the inner bottom and the last row; -1 none
  SavedScreen saved_;
  bool quiet_ = false;  // moving: no growing or shrinking effect
  bool zoomed_ = false;
  Rect unzoomed_;
  mutable int lastDrag_ = 0;
  Window* parent_ = nullptr;
  int subRow_ = 0, subColumn_ = 0;  // place relative to the parent's inner area
  std::vector<Window*> subs_;
};

// The shown windows that are no sub-windows, from the bottom of the stack to
// the current one.
const std::vector<Window*>& ShownWindows();

// The procedural names the programs call.
inline void EraseWindow(Window& w) {
  w.EraseWindow();
}
inline void DisposeWindow(Window& w) {
  w.DisposeWindow();
}
inline void SetMoveLimits(Window& w, int x1, int y1, int x2, int y2) {
  w.SetMoveLimits(Rect{x1, y1, x2, y2});
}
inline int HotSpotAtMouse(const Window& w) {
  return w.HotSpotAtMouse();
}
