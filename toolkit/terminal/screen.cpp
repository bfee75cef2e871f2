// Screen memory: the cell grid and the services that draw into it.
//
// Design note. Drawing only writes cells; PresentScreen hands them to the
// presenter, which sends what changed. Every write is clipped to the grid,
// and the text writers to a DrawingLimit while one lives.
// The plain text output (WriteText) writes at the cursor in TextAttribute,
// inside the text window, like DOS's console output: CR goes to the window's
// left edge, LF one row down, BS one column back, BEL beeps; the text wraps
// at the window's right edge and the window scrolls up at its bottom. Once
// SetScreenMode gave the terminal back (or before any terminal was taken),
// the plain text output goes to the terminal's normal screen (or standard
// output) as UTF-8 as well; its attribute is shown when it is not 0x07 and
// reset after the text.
//
// Choices: the grid starts with blinking off (backgrounds 8..15 bright),
// which is what the programs set. ScrollAreaUp/Down fill the vacated
// rows with blanks in the attribute of each row's first cell, so an area
// keeps its colour; the text window scrolls in TextAttribute.
// A monochrome pair derived from a colour attribute (mono 255) is 0x70 when
// the background is lighter than the foreground, else 0x07 (0x0F for a
// bright foreground, 0x00 for black on black, which no colour screen shows
// either).
#include "toolkit/terminal/screen.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "toolkit/host/cp437.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/host/terminal.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/host/video.h"
#include "toolkit/terminal/bell.h"
#include "toolkit/terminal/presenter.h"
#include "toolkit/terminal/screen_session.h"

int ScreenColumns = 80;
int ScreenRows = 25;
std::uint16_t ScreenMode = 3;
AdapterType AdapterKind = AdapterType::Cga;
std::uint8_t TextAttribute = 0x07;

namespace {

struct ScreenState {
  int rows = 25;
  int columns = 80;
  std::vector<Cell> cells = std::vector<Cell>(25 * 80);
  bool colour = true;
  ColorDepth depth = ColorDepth::True24;
  bool blinking = false;
  bool cursorVisible = false;
  int cursorRow = 1, cursorColumn = 1;
  int winX1 = 1, winY1 = 1, winX2 = 80, winY2 = 25;
  bool handedBack = false;
  Presenter presenter;
};

// The screen memory of the program: its cells, size, colours, cursor,
// text window and presenter. An object of the namespace, not of a function,
// so that the cell routines reach it without a guard: no other object's
// construction draws.
ScreenState theScreen;
inline ScreenState& TheScreen() {
  return theScreen;
}

void (*handBackHook)() = nullptr;
void (*resizedHook)() = nullptr;

// The grid is as wide as the terminal, and at least 80 columns.
constexpr int LeastColumns = 80;
int GridColumns() {
  return TheScreen().columns;
}

bool Inside(int row, int column) {
  return row >= 1 && row <= TheScreen().rows && column >= 1 && column <= GridColumns();
}

Cell& At(int row, int column) {
  return TheScreen().cells[static_cast<std::size_t>((row - 1) * GridColumns() + (column - 1))];
}

// Before a cell is written: a wide character that covers it loses its
// other columns, which become blanks in their own attribute, so no half of
// a character is ever left on the grid.
void BreakWide(int row, int column) {
  Cell& cell = At(row, column);
  if (cell.flags == 0) return;
  int lead = column;
  while (lead > 1 && (At(row, lead).flags & Cell::Trail)) --lead;
  for (int c = lead; c <= GridColumns(); ++c) {
    Cell& part = At(row, c);
    if (c > lead && !(part.flags & Cell::Trail)) break;
    if (part.flags == 0) break;
    part = Cell{U' ', part.attr};
  }
}

// The last row drawing may write to (DrawingLimit).
int drawingLastRow = std::numeric_limits<int>::max();

void PutCell(int row, int column, Cell cell) {
  if (!Inside(row, column) || row > drawingLastRow) return;
  Cell& at = At(row, column);
  if (at.flags != 0) BreakWide(row, column);
  at = cell;
}

// Byte 0 keeps a character of its own, U+0000 (shown blank), so that a cell
// tells it from a blank as DOS's screen memory did.
void Put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  PutCell(row, column, Cell{ch == 0 ? U'\0' : Cp437ToUnicode(ch), attr});
}

// Rows and columns both sizes have keep their cells; new ones are blank.
void ResizeGrid(int rows, int columns) {
  ScreenState& s = TheScreen();
  rows = std::clamp(rows, 1, 255);
  columns = std::clamp(columns, LeastColumns, 1000);
  std::vector<Cell> cells(static_cast<std::size_t>(rows * columns));
  const int keepRows = std::min(rows, s.rows), keepColumns = std::min(columns, s.columns);
  for (int r = 0; r < keepRows; ++r)
    std::copy_n(s.cells.begin() + r * s.columns, keepColumns, cells.begin() + r * columns);
  s.cells = std::move(cells);
  s.rows = rows;
  s.columns = columns;
  ScreenRows = rows;
  ScreenColumns = columns;
  s.winX1 = 1;
  s.winY1 = 1;
  s.winX2 = columns;
  s.winY2 = rows;
  s.cursorRow = std::min(s.cursorRow, rows);
  s.presenter.Invalidate();
}

int TerminalRows() {
  int rows = CurrentTerminal().Size().rows;
  return rows > 0 ? rows : 25;
}

int TerminalColumns() {
  int columns = CurrentTerminal().Size().columns;
  return columns > 0 ? columns : LeastColumns;
}

int RowsToUse() {
  int font = Video().LoadedFontRows();
  return font > 0 ? font : TerminalRows();
}

// Plain text output once the terminal is given back: the normal screen.
bool Passthrough() {
  return TheScreen().handedBack || !CurrentTerminal().Started();
}

void PassthroughWrite(std::string_view bytes) {
  if (TerminalInstalled()) {
    CurrentTerminal().Write(bytes);
  } else {
    WriteStandardOutput(bytes);
  }
}

void ScrollArea(int x1, int y1, int x2, int y2, int lines, bool up, int fill);

void ScrollWindowUp() {
  ScreenState& s = TheScreen();
  ScrollArea(s.winX1, s.winY1, s.winX2, s.winY2, 1, true, TextAttribute);
}

void Brightness(std::uint8_t pc, int& value) {
  static constexpr int Luminance[16] = {0, 1, 4, 5, 2, 3, 4, 8, 6, 9, 12, 13, 10, 11, 14, 15};
  value = Luminance[pc & 0x0F];
}

}  // namespace

DrawingLimit::DrawingLimit(int lastRow) : outer_(drawingLastRow) {
  drawingLastRow = std::min(drawingLastRow, lastRow);
}

DrawingLimit::~DrawingLimit() {
  drawingLastRow = outer_;
}

void PutText(std::string_view text, int row, int column, std::uint8_t attr) {
  for (char c : text) Put(row, column++, static_cast<std::uint8_t>(c), attr);
}

void PutSwitchedText(std::string_view text, int row, int column, const std::uint8_t attrs[4]) {
  int current = 0;
  for (char c : text) {
    auto b = static_cast<std::uint8_t>(c);
    if (b >= 1 && b <= 3) {
      current = current == b ? 0 : b;
      continue;
    }
    Put(row, column++, b, attrs[current]);
  }
}

void PutChars(std::uint8_t ch, int count, int row, int column, std::uint8_t attr) {
  for (int i = 0; i < count; ++i) Put(row, column + i, ch, attr);
}

void PutGlyph(char32_t ch, std::u32string_view marks, int width, int row, int column,
              std::uint8_t attr) {
  if (row < 1 || row > TheScreen().rows || row > drawingLastRow) return;
  width = std::max(width, 1);
  if (column < 1 || column + width - 1 > GridColumns()) {
    // Cut by the grid's edge: a placeholder in each column that shows.
    for (int i = 0; i < width; ++i) PutCell(row, column + i, Cell{PlaceholderGlyph, attr});
    return;
  }
  Cell lead{ch, attr, static_cast<std::uint8_t>(width > 1 ? Cell::Lead : 0),
            marks.empty() ? std::uint16_t{0} : InternCellMarks(marks)};
  PutCell(row, column, lead);
  for (int i = 1; i < width; ++i) {
    BreakWide(row, column + i);
    At(row, column + i) = Cell{U' ', attr, Cell::Trail};
  }
}

namespace {

// attrOf(k): the attribute of the range's column k.
template <class AttrOf>
void PlaceRow(const RowPlacer& placer, std::span<const PlacedCell> cells, int width, int row,
              int column, AttrOf attrOf) {
  ScreenState& s = TheScreen();
  if (row < 1 || row > s.rows || row > drawingLastRow || width <= 0) return;
  const int first = std::max(column, 1), last = std::min(column + width - 1, s.columns);
  if (first > last) return;
  // Only a character across the range's edges can lose a part.
  BreakWide(row, first);
  BreakWide(row, last);
  Cell* line = &At(row, 1);
  const auto blankAt = [&](int at) { return Cell{U' ', attrOf(at - column)}; };
  int next = first;  // the first column not yet written
  for (const PlacedCell& cell : cells) {
    const int at = column + cell.column;
    if (at > last) break;
    for (; next < at; ++next) line[next - 1] = blankAt(next);
    if (at < first) continue;
    const std::uint8_t attr = attrOf(cell.column);
    if (cell.width == 1 && cell.marksBegin == cell.marksEnd) {  // the common cell
      line[at - 1] = Cell{cell.glyph, attr, 0, 0};
      next = at + 1;
      continue;
    }
    const std::u32string_view marks = placer.MarksOf(cell);
    if (at + cell.width - 1 > last) {
      for (; next <= last; ++next) line[next - 1] = Cell{PlaceholderGlyph, attrOf(next - column)};
      break;
    }
    line[at - 1] =
        Cell{cell.glyph, attr, static_cast<std::uint8_t>(cell.width > 1 ? Cell::Lead : 0),
             marks.empty() ? std::uint16_t{0} : InternCellMarks(marks)};
    for (int k = 1; k < cell.width; ++k) line[at + k - 1] = Cell{U' ', attr, Cell::Trail};
    next = at + cell.width;
  }
  for (; next <= last; ++next) line[next - 1] = blankAt(next);
}

}  // namespace

void PutPlacedRow(const RowPlacer& placer, std::span<const PlacedCell> cells, int width, int row,
                  int column, std::uint8_t attr) {
  PlaceRow(placer, cells, width, row, column, [attr](int) { return attr; });
}

void PutPlacedRow(const RowPlacer& placer, std::span<const PlacedCell> cells, int row, int column,
                  std::span<const std::uint8_t> attrs) {
  PlaceRow(placer, cells, static_cast<int>(attrs.size()), row, column,
           [attrs](int k) { return attrs[static_cast<std::size_t>(k)]; });
}

int PutUtf8Text(std::string_view utf8, int width, int row, int column, std::uint8_t attr) {
  static RowPlacer placer;
  placer.Start(0, std::max(width, 0));
  placer.PutText(utf8);
  int used = 0;
  for (const PlacedCell& cell : placer.Finish()) {
    PutGlyph(cell.glyph, placer.MarksOf(cell), cell.width, row, column + cell.column, attr);
    used = cell.column + cell.width;
  }
  return used;
}

bool IsColorScreen() {
  return TheScreen().colour;
}

std::uint8_t PickAttribute(std::uint8_t colour, std::uint8_t mono) {
  return IsColorScreen() ? colour : mono;
}

void SetColorPair(std::uint8_t colour, std::uint8_t mono, ColorPair& pair) {
  pair.colour = colour;
  if (mono != 255) {
    pair.mono = mono;
    return;
  }
  // With blinking off the top bit is part of the background (8..15 bright),
  // so black on dark grey is visible and must stay so.
  int fg = 0, bg = 0;
  Brightness(colour & 0x0F, fg);
  Brightness((colour >> 4) & (TheScreen().blinking ? 0x07 : 0x0F), bg);
  if (bg > fg) {
    pair.mono = 0x70;
  } else if ((colour & 0x0F) == 0) {
    pair.mono = 0x00;
  } else {
    pair.mono = (colour & 0x08) ? 0x0F : 0x07;
  }
}

void SetTextWindow(int x1, int y1, int x2, int y2) {
  ScreenState& s = TheScreen();
  x1 = std::clamp(x1, 1, GridColumns());
  x2 = std::clamp(x2, x1, GridColumns());
  y1 = std::clamp(y1, 1, s.rows);
  y2 = std::clamp(y2, y1, s.rows);
  s.winX1 = x1;
  s.winY1 = y1;
  s.winX2 = x2;
  s.winY2 = y2;
  s.cursorRow = y1;
  s.cursorColumn = x1;
}

void ClearTextWindow() {
  ScreenState& s = TheScreen();
  for (int r = s.winY1; r <= s.winY2; ++r) {
    PutChars(' ', s.winX2 - s.winX1 + 1, r, s.winX1, TextAttribute);
  }
  s.cursorRow = s.winY1;
  s.cursorColumn = s.winX1;
}

namespace {

// Scrolls an area up or down by lines (0: all); fill < 0: vacated rows keep
// the attribute of their first cell.
void ScrollArea(int x1, int y1, int x2, int y2, int lines, bool up, int fill) {
  ScreenState& s = TheScreen();
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, GridColumns());
  y2 = std::min(y2, s.rows);
  if (x1 > x2 || y1 > y2 || lines < 0) return;
  int height = y2 - y1 + 1;
  if (lines == 0 || lines > height) lines = height;
  for (int i = 0; i < height; ++i) {
    int r = up ? y1 + i : y2 - i;
    int from = up ? r + lines : r - lines;
    bool inArea = from >= y1 && from <= y2;
    auto attr = static_cast<std::uint8_t>(fill >= 0 ? fill : At(r, x1).attr);
    for (int c = x1; c <= x2; ++c) At(r, c) = inArea ? At(from, c) : Cell{U' ', attr};
  }
}

}  // namespace

void ScrollAreaUp(int x1, int y1, int x2, int y2, int lines) {
  ScrollArea(x1, y1, x2, y2, lines, true, -1);
}

void ScrollAreaDown(int x1, int y1, int x2, int y2, int lines) {
  ScrollArea(x1, y1, x2, y2, lines, false, -1);
}

void SetScreenMode(std::uint16_t mode) {
  ScreenState& s = TheScreen();
  ScreenMode = mode;
  Terminal& t = CurrentTerminal();
  if (!t.Started() || s.handedBack) return;
  PresentScreen();
  if (handBackHook) handBackHook();  // keys typed ahead are thrown away
  t.Stop();
  s.handedBack = true;
  // A fresh text screen of the terminal's height: a loaded font is gone.
  std::fill(s.cells.begin(), s.cells.end(), Cell{});
  ResizeGrid(TerminalRows(), TerminalColumns());
  s.cursorRow = 1;
  s.cursorColumn = 1;
}

void RereadScreenSize() {
  ResizeGrid(RowsToUse(), TerminalColumns());
}

void FollowTerminalSize() {
  // A resize taken while the screen is laid out again (a wait inside the
  // redrawing) is followed once that is done, so the layout never nests.
  static bool following = false, again = false;
  if (ScreenHandedBack()) return;
  if (following) {
    again = true;
    return;
  }
  struct Following {  // also when the layout leaves by an exception
    bool& flag;
    ~Following() { flag = false; }
  } guard{following};
  following = true;
  do {
    again = false;
    const int rowsBefore = ScreenRows, columnsBefore = ScreenColumns;
    RereadScreenSize();
    if ((ScreenRows != rowsBefore || ScreenColumns != columnsBefore) && resizedHook) resizedHook();
  } while (again);
}

void SetScreenResizedHook(void (*hook)()) {
  resizedHook = hook;
}

void CursorNormal() {
  TheScreen().cursorVisible = true;
}
void CursorHidden() {
  TheScreen().cursorVisible = false;
}

void SetCursorPos(int row, int column) {
  ScreenState& s = TheScreen();
  s.cursorRow = row;
  s.cursorColumn = column;
}

void SetBlinking(bool on) {
  TheScreen().blinking = on;
}

void WriteText(std::string_view text) {
  ScreenState& s = TheScreen();
  bool pass = Passthrough();
  std::string out;
  if (pass && TextAttribute != 0x07 && s.colour) {
    out += AttributeSgr(TextAttribute, s.depth, false);
  }
  if (s.cursorRow < s.winY1 || s.cursorRow > s.winY2) s.cursorRow = s.winY1;
  if (s.cursorColumn < s.winX1 || s.cursorColumn > s.winX2) s.cursorColumn = s.winX1;
  for (char c : text) {
    auto b = static_cast<std::uint8_t>(c);
    switch (b) {
      case '\r':
        s.cursorColumn = s.winX1;
        out += '\r';
        continue;
      case '\n':
        if (s.cursorRow == s.winY2) {
          ScrollWindowUp();
        } else {
          ++s.cursorRow;
        }
        out += '\n';
        continue;
      case 0x08:
        if (s.cursorColumn > s.winX1) --s.cursorColumn;
        out += '\b';
        continue;
      case 0x07:
        if (!pass) RingBell();
        out += '\a';
        continue;
      default:
        break;
    }
    Put(s.cursorRow, s.cursorColumn, b, TextAttribute);
    if (pass) out += Cp437ToUtf8(std::string_view(&c, 1));
    if (++s.cursorColumn > s.winX2) {
      s.cursorColumn = s.winX1;
      if (s.cursorRow == s.winY2) {
        ScrollWindowUp();
      } else {
        ++s.cursorRow;
      }
    }
  }
  if (pass) {
    if (TextAttribute != 0x07 && s.colour) out += "\x1b[0m";
    PassthroughWrite(out);
  }
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

Cell GetCell(int row, int column) {
  return Inside(row, column) ? At(row, column) : Cell{};
}

void SetCell(int row, int column, Cell cell) {
  if (Inside(row, column)) At(row, column) = cell;
}

std::uint8_t Cp437OfCell(const Cell& cell) {
  std::uint8_t byte = Utf8Placeholder;
  if (cell.flags & Cell::Trail) return ' ';
  if (cell.ch == 0) return 0;
  if (cell.ch < 0x80 && cell.ch >= 0x20) return static_cast<std::uint8_t>(cell.ch);
  for (int b = 0; b < 0x20; ++b)
    if (Cp437ToUnicode(static_cast<std::uint8_t>(b)) == cell.ch)
      return static_cast<std::uint8_t>(b);
  if (cell.ch == Cp437ToUnicode(0x7F)) return 0x7F;
  UnicodeToCp437(cell.ch, byte);
  return byte;
}

std::string ScreenRowText(int row) {
  std::string text;
  if (row < 1 || row > TheScreen().rows) return text;
  text.reserve(GridColumns());
  for (int c = 1; c <= GridColumns(); ++c) text += static_cast<char>(Cp437OfCell(At(row, c)));
  return text;
}

std::string ScreenRowUtf8(int row) {
  std::string text;
  if (row < 1 || row > TheScreen().rows) return text;
  for (int c = 1; c <= GridColumns(); ++c) {
    const Cell& cell = At(row, c);
    if (cell.flags & Cell::Trail) continue;
    AppendUtf8(text, cell.ch == 0 ? U' ' : cell.ch);
    for (char32_t m : CellMarks(cell.marks)) AppendUtf8(text, m);
  }
  return text;
}

void PresentScreen() {
  ScreenState& s = TheScreen();
  Terminal& t = CurrentTerminal();
  if (s.handedBack || !t.Started()) return;
  ScreenView view;
  view.cells = s.cells.data();
  view.rows = s.rows;
  view.columns = GridColumns();
  view.cursorVisible = s.cursorVisible;
  view.cursorRow = s.cursorRow;
  view.cursorColumn = s.cursorColumn;
  view.blinking = s.blinking;
  s.presenter.Present(t, s.depth, view);
}

void StartScreen() {
  ScreenState& s = TheScreen();
  Terminal& t = CurrentTerminal();
  s.depth = t.Colors();
  s.colour = s.depth != ColorDepth::Mono;
  AdapterKind = s.colour ? AdapterType::Cga : AdapterType::Mono;
  ScreenMode = s.colour ? 3 : 7;
  s.handedBack = false;
  s.blinking = false;
  s.cursorVisible = false;
  std::fill(s.cells.begin(), s.cells.end(), Cell{});
  ResizeGrid(RowsToUse(), TerminalColumns());
  std::fill(s.cells.begin(), s.cells.end(), Cell{});
  s.cursorRow = 1;
  s.cursorColumn = 1;
  TextAttribute = 0x07;
}

void ResetScreen() {
  ScreenState& s = TheScreen();
  s.depth = ColorDepth::True24;
  s.colour = true;
  AdapterKind = AdapterType::Cga;
  ScreenMode = 3;
  s.handedBack = false;
  s.blinking = false;
  s.cursorVisible = false;
  s.rows = 25;
  s.columns = LeastColumns;
  s.cells.assign(25 * LeastColumns, Cell{});
  ResizeGrid(25, LeastColumns);
  s.cursorRow = 1;
  s.cursorColumn = 1;
  TextAttribute = 0x07;
}

void SetHandBackHook(void (*hook)()) {
  handBackHook = hook;
}

bool ScreenHandedBack() {
  return TheScreen().handedBack;
}
int ScreenColumnOffset() {
  return TheScreen().presenter.ColumnOffset();
}
void InvalidateScreen() {
  TheScreen().presenter.Invalidate();
}
