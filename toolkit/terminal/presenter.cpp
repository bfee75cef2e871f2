// The presentation of the screen's cells on the terminal.
//
// Design note. The presenter keeps a copy of what the terminal shows and
// sends only the cells that differ: a cursor move (CSI row;col H) where the
// next changed cell is not where the terminal's cursor stands, an SGR only
// when the attribute changes, and each cell's character in UTF-8 with the
// marks drawn on it. A gap of up to three unchanged narrow cells in the
// current attribute is written again instead of moving the cursor, which is
// shorter.
//
// Nothing reaches the terminal raw: a control character, and any character
// that would show as a placeholder (unicode_text.h), or a wide one in a cell
// of one column, is sent as the placeholder glyph. A wide character is sent
// from its Lead cell and its Trail cells are skipped; a changed Trail sends
// its Lead again. After a character that a terminal might measure otherwise
// than the cells do (marks drawn on it, emoji and the symbols whose width
// changed between Unicode versions, a cell widened by spacing marks), the
// next cell of the run gets an explicit column (CSI n G), so a terminal that
// disagrees misplaces that character alone. A screen of CP437 glyphs sends
// exactly the bytes it sent when cells held CP437 bytes.
//
// The 80 columns are centred on a wider terminal and clipped on a narrower
// one; rows past the terminal's height are clipped. When the terminal's size
// changes, or after Invalidate, the terminal is cleared and every cell sent.
//
// Colours: the VGA palette as 24-bit colour, else the nearest of the 256
// xterm colours (from the colour cube and grey ramp, 16..255, which do not
// depend on the user's palette), else the 16 ANSI colours with PC order
// (blue 1, green 2, cyan 3, red 4, ...) mapped to ANSI order (red 1, green 2,
// yellow 3, blue 4, ...) and 8..15 as the bright ones (90..97, 100..107).
// With blinking off (the programs' setting) the background is the high
// nibble, 8..15 bright; with blinking on it is bits 4..6 and bit 7 blinks.
//
// Monochrome, as a monochrome adapter showed the byte (f = foreground bits
// 0..2, b = background bits 4..6):
//   f 0 and b 0      invisible (a blank)        0x00 0x08 0x80 0x88
//   f 0 and b not 0  reverse (CSI 7m)           0x70 0x78 0xF0 ...
//   f 1, b 0         underlined (CSI 4m)        0x01; 0x09 bold underlined
//   else             normal                     0x07; bold (CSI 1m) when bit 3
// Blinking on adds CSI 5m for bit 7. With blinking off, bit 7 of a reversed
// byte is a bright background, which a colour screen tells apart from the
// plain one (VIEW's block 0xF0 in a window of 0x70): it shows reversed and
// underlined, the one look of a terminal that a reversed blank still shows.
#include "toolkit/terminal/presenter.h"

#include <array>
#include <climits>

#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/pc_palette.h"

namespace {

int Nearest256(int pc) {
  static const std::array<int, 16> table = [] {
    std::array<int, 16> t{};
    for (int c = 0; c < 16; ++c) {
      int best = 16, bestD = INT_MAX;
      for (int i = 16; i < 256; ++i) {
        PaletteRgb x = Xterm256(i);
        int dr = x.r - VgaPalette[c].r, dg = x.g - VgaPalette[c].g, db = x.b - VgaPalette[c].b;
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestD) {
          bestD = d;
          best = i;
        }
      }
      t[c] = best;
    }
    return t;
  }();
  return table[pc];
}

void AppendColor(std::string& out, int pc, bool background, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::True24: {
      const PaletteRgb& c = VgaPalette[pc];
      out += background ? ";48;2;" : ";38;2;";
      out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
      break;
    }
    case ColorDepth::Xterm256:
      out += background ? ";48;5;" : ";38;5;";
      out += std::to_string(Nearest256(pc));
      break;
    default: {
      int base = (pc < 8 ? 30 : 90) + (background ? 10 : 0);
      out += ';';
      out += std::to_string(base + AnsiOrder[pc & 7]);
      break;
    }
  }
}

bool MonoInvisible(std::uint8_t attr) {
  return (attr & 0x07) == 0 && (attr & 0x70) == 0;
}

// The character a cell of width columns may send.
char32_t SafeGlyph(char32_t cp, int width) {
  if (cp < 0x80) return cp < 0x20 || cp == 0x7F ? U' ' : cp;  // never a raw control byte
  const CharKind kind = CharKindOf(cp);
  if (kind == CharKind::Placeholder || kind == CharKind::Mark) return PlaceholderGlyph;
  if ((kind == CharKind::Wide) != (width >= 2)) return PlaceholderGlyph;
  return cp;
}

// Sends a cell's character (width columns: its Trail cells follow it).
void AppendGlyph(std::string& out, const Cell& c, int width, ColorDepth depth) {
  if (depth == ColorDepth::Mono && MonoInvisible(c.attr)) {
    out.append(static_cast<std::size_t>(width), ' ');
    return;
  }
  const char32_t cp = SafeGlyph(c.ch, width);
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else
    AppendUtf8(out, cp);
  if (cp != c.ch) {
    // A placeholder takes one column; the rest of a wide cell is blank.
    out.append(static_cast<std::size_t>(width - 1), ' ');
    return;
  }
  if (c.marks == 0) return;
  for (char32_t m : CellMarks(c.marks))
    if (CharKindOf(m) == CharKind::Mark || CharKindOf(m) == CharKind::SpacingMark)
      AppendUtf8(out, m);
}

// Whether a terminal may give the cell's character another width than the
// cells do.
bool MayMeasureOtherwise(const Cell& c, int width) {
  if (c.ch >= 0x80 && SafeGlyph(c.ch, width) != c.ch) return false;  // a placeholder
  if (c.marks != 0) return true;
  if (c.ch < 0x1100) return false;
  if (c.ch >= 0x1F000) return true;
  if (c.ch >= 0x2000 && c.ch < 0x3000 && width >= 2) return true;
  return width > 2;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attr, ColorDepth depth, bool blinking) {
  std::string out = "\x1b[0";
  bool blink = blinking && (attr & 0x80);
  if (depth == ColorDepth::Mono) {
    int f = attr & 0x07, b = (attr >> 4) & 0x07;
    if (f == 0 && b != 0) {
      out += ";7";
      if (!blinking && (attr & 0x80)) out += ";4";
    } else if (f != 0 || b != 0) {
      if (attr & 0x08) out += ";1";
      if (f == 1 && b == 0) out += ";4";
    }
  } else {
    int fg = attr & 0x0F;
    int bg = blinking ? (attr >> 4) & 0x07 : (attr >> 4) & 0x0F;
    AppendColor(out, fg, false, depth);
    AppendColor(out, bg, true, depth);
  }
  if (blink) out += ";5";
  out += 'm';
  return out;
}

void Presenter::MoveTo(std::string& out, int termRow, int termCol) {
  if (curRow_ == termRow && curCol_ == termCol) return;
  if (curRow_ == termRow && curCol_ < 0) {
    // After a character the terminal may measure otherwise: the column.
    out += "\x1b[";
    out += std::to_string(termCol);
    out += 'G';
    curCol_ = termCol;
    return;
  }
  out += "\x1b[";
  out += std::to_string(termRow);
  out += ';';
  out += std::to_string(termCol);
  out += 'H';
  curRow_ = termRow;
  curCol_ = termCol;
}

void Presenter::Present(Terminal& terminal, ColorDepth depth, const ScreenView& view) {
  TermSize size = terminal.Size();
  std::string out;
  bool full = !valid_ || size.rows != size_.rows || size.columns != size_.columns ||
              depth != depth_ || view.blinking != blinking_ ||
              shown_.size() != static_cast<std::size_t>(view.rows * view.columns);
  if (full) {
    size_ = size;
    depth_ = depth;
    blinking_ = view.blinking;
    offset_ = size.columns > view.columns ? (size.columns - view.columns) / 2 : 0;
    shown_.assign(static_cast<std::size_t>(view.rows * view.columns), Cell{});
    out += "\x1b[0m\x1b[2J";
    attr_ = -1;
    curRow_ = curCol_ = -1;
    valid_ = true;
  }
  rows_ = std::min(view.rows, size.rows);
  columns_ = std::min(view.columns, size.columns);
  for (int r = 0; r < rows_; ++r) {
    const Cell* src = view.cells + r * view.columns;
    Cell* dst = shown_.data() + r * view.columns;
    int c = 0;
    while (c < columns_) {
      if (!full && src[c] == dst[c]) {
        ++c;
        continue;
      }
      if (src[c].flags & Cell::Trail) {
        // A changed Trail: its Lead is sent again (an orphan is a blank).
        int lead = c;
        while (lead > 0 && (src[lead].flags & Cell::Trail)) --lead;
        if ((src[lead].flags & Cell::Lead) && !(src[lead].flags & Cell::Trail)) {
          c = lead;
        }
      }
      int width = 1;
      if (src[c].flags & Cell::Lead)
        while (c + width < view.columns && (src[c + width].flags & Cell::Trail)) ++width;
      Cell cell = src[c];
      if (cell.flags & Cell::Trail) cell = Cell{U' ', cell.attr, Cell::Trail};
      if (width == 1 && (cell.flags & Cell::Lead)) cell.ch = PlaceholderGlyph;  // no Trail
      if (c + width > columns_) {
        // The terminal's edge cuts the character: placeholders up to it.
        cell = Cell{PlaceholderGlyph, cell.attr};
        width = 1;
      }
      int termRow = r + 1, termCol = offset_ + c + 1;
      // Rewriting a short run of unchanged cells beats a cursor move.
      if (curRow_ == termRow && curCol_ < termCol && curCol_ >= termCol - 3 && curCol_ > offset_) {
        for (int g = curCol_ - offset_ - 1; g < c; ++g) {
          if (src[g].attr != attr_ || src[g].flags != 0 || src[g].marks != 0) break;
          AppendGlyph(out, src[g], 1, depth);
          ++curCol_;
        }
      }
      MoveTo(out, termRow, termCol);
      if (cell.attr != attr_) {
        out += AttributeSgr(cell.attr, depth, view.blinking);
        attr_ = cell.attr;
      }
      AppendGlyph(out, cell, width, depth);
      const bool uncertain = MayMeasureOtherwise(cell, width);
      for (int k = 0; k < width; ++k) dst[c + k] = src[c + k];
      c += width;
      const int lastCol = termCol + width - 1;
      // After the terminal's last column the cursor waits to wrap: unknown.
      curCol_ = lastCol >= size.columns || uncertain ? -1 : lastCol + 1;
      if (lastCol >= size.columns) curRow_ = -1;
    }
  }
  bool cursorIn = view.cursorVisible && view.cursorRow >= 1 && view.cursorRow <= rows_ &&
                  view.cursorColumn >= 1 && view.cursorColumn <= columns_;
  if (cursorIn) {
    MoveTo(out, view.cursorRow, offset_ + view.cursorColumn);
    if (cursorShown_ != 1) out += "\x1b[?25h";
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += "\x1b[?25l";
    cursorShown_ = 0;
  }
  if (!out.empty()) terminal.Write(out);
}
