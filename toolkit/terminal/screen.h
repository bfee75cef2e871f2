// Screen services: screen memory is a grid of cells (a Unicode character and
// a PC attribute byte), ScreenColumns (80) wide and ScreenRows high. The
// CP437 routines (PutText, PutChars, WriteText) store each byte as its
// glyph; PutGlyph and PutUtf8Text write any character, a wide one in two
// cells. Drawing
// writes cells only; the terminal is brought up to date from the cells
// (PresentScreen) whenever the program waits: before a key is read, inside
// PauseMs and at the end. Rows and columns count from 1. Nothing is ever
// written outside the grid, whatever the coordinates.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/host/text_columns.h"
#include "toolkit/terminal/cell.h"

enum class AdapterType : std::uint8_t { Mono, Cga, Ega, Vga };

// Screen variables.
extern int ScreenColumns;
extern int ScreenRows;
extern std::uint16_t ScreenMode;  // BIOS mode (3 colour text, 7 mono), +256 for 43/50 rows
extern AdapterType AdapterKind;
extern std::uint8_t TextAttribute;

// A (colour, mono) attribute pair.
struct ColorPair {
  std::uint8_t colour = 0x07;
  std::uint8_t mono = 0x07;
};

// While one lives, PutText, PutSwitchedText and PutChars write no row below
// lastRow (a window drawing itself keeps off the rows below its move
// limits, where a program keeps its status line). Nested ones keep the
// tighter of the two; SetCell is not limited.
class DrawingLimit {
 public:
  explicit DrawingLimit(int lastRow);
  ~DrawingLimit();
  DrawingLimit(const DrawingLimit&) = delete;
  DrawingLimit& operator=(const DrawingLimit&) = delete;

 private:
  int outer_;
};

void PutText(std::string_view text, int row, int column, std::uint8_t attr);
// Characters 1, 2, 3 switch to attrs[1..3], the same character again back to
// attrs[0]; they take no column.
void PutSwitchedText(std::string_view text, int row, int column, const std::uint8_t attrs[4]);
// Writes count copies of one cell.
void PutChars(std::uint8_t ch, int count, int row, int column, std::uint8_t attr);
// One character with the combining marks drawn on it, taking width columns
// (a placeholder in each column when the grid's edge cuts it). Writing over
// either part of a wide character blanks its other columns.
void PutGlyph(char32_t ch, std::u32string_view marks, int width, int row, int column,
              std::uint8_t attr);
// A placed row (text_columns.h) in the columns [column, column + width):
// its cells, blanks in the columns no cell covers, placeholders for a
// character the range's end cuts; all in attr.
void PutPlacedRow(const RowPlacer& placer, std::span<const PlacedCell> cells, int width, int row,
                  int column, std::uint8_t attr);
// The same with each column's own attribute: attrs[k] for column + k, as
// many columns as attrs holds.
void PutPlacedRow(const RowPlacer& placer, std::span<const PlacedCell> cells, int row, int column,
                  std::span<const std::uint8_t> attrs);
// UTF-8 text in at most width columns, as text_columns.h places it (a
// cluster the end cuts shows placeholders); the columns it took.
int PutUtf8Text(std::string_view utf8, int width, int row, int column, std::uint8_t attr);

std::uint8_t PickAttribute(std::uint8_t colour, std::uint8_t mono);
inline std::uint8_t PickAttribute(ColorPair p) {
  return PickAttribute(p.colour, p.mono);
}
bool IsColorScreen();
// mono 255 means one derived from the colour.
void SetColorPair(std::uint8_t colour, std::uint8_t mono, ColorPair& pair);

// The text window used by ClearTextWindow and the plain text output.
void SetTextWindow(int x1, int y1, int x2, int y2);
void ClearTextWindow();
void ScrollAreaUp(int x1, int y1, int x2, int y2, int lines);
void ScrollAreaDown(int x1, int y1, int x2, int y2, int lines);

// Setting the mode at the end gives the terminal back (normal screen, cursor,
// attributes, cooked mode); plain text output then goes to the terminal.
void SetScreenMode(std::uint16_t mode);
void RereadScreenSize();
// After the terminal changed size: the grid takes its height (a loaded
// font's rows stay), and when ScreenRows changed the resize hook lays the
// screen out again. Nothing once the terminal is given back.
void FollowTerminalSize();
// Called when ScreenRows changed with the terminal, after the grid did (rows
// both heights have keep their cells, new rows are blank) and before the
// terminal is repainted; the windows' layer installs it. nullptr: nothing.
void SetScreenResizedHook(void (*hook)());
void CursorNormal();
void CursorHidden();
void SetCursorPos(int row, int column);
void SetBlinking(bool on);  // off: backgrounds 8..15 are bright

// Plain text output at the cursor in TextAttribute, inside the text window.
void WriteText(std::string_view text);
void WriteLine(std::string_view text = {});

// Reading screen memory back (windows save what is under them; tests).
Cell GetCell(int row, int column);
void SetCell(int row, int column, Cell cell);
// The CP437 characters of a row: a character CP437 lacks reads as
// Utf8Placeholder, the columns a wide one covers as blanks.
std::string ScreenRowText(int row);
std::uint8_t Cp437OfCell(const Cell& cell);
// A row as UTF-8, each character once with its marks.
std::string ScreenRowUtf8(int row);

// Brings the terminal up to date from the cells, sending only what changed.
void PresentScreen();
