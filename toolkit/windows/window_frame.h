// A window's frame: its lines in one of the frame character sets, and the
// headers, texts on the top and bottom frame lines.
//
// Headers are numbered in the order they are added: at a corner plus an
// offset (the text starts `offset` columns right of a left corner, ends
// `offset` columns left of a right corner) or centred (moved by the offset),
// each with its own attribute pair. A header never covers a corner; a text
// wider than the line is cut. Header columns are window columns (column 0
// the left frame line).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/host/pstring.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/rect.h"

// Frame characters: top-left, bottom-left, top-right, bottom-right, top,
// bottom, left, right.
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr FrameChars BorderedFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};
inline constexpr FrameChars DoubleFrame{0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};
inline constexpr FrameChars SingleFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};

// The frame lines of the box outer in frameAttr; with clearInside its
// inside is blanked in fillAttr too.
void DrawFrameLines(const Rect& outer, const FrameChars& chars, std::uint8_t frameAttr,
                    std::uint8_t fillAttr, bool clearInside);

enum class HeaderPos : std::uint8_t {
  TopLeft,
  TopCentre,
  TopRight,
  BottomLeft,
  BottomCentre,
  BottomRight
};

struct Header {
  PString text;
  HeaderPos pos = HeaderPos::TopCentre;
  int offset = 0;
  ColorPair attr;
  bool utf8 = false;  // the text is UTF-8, placed by its columns (file names, any script)
};

// The headers of one window, for a window innerWidth wide.
class FrameHeaders {
 public:
  // The index is the number of headers added before.
  int Add(std::string_view text, HeaderPos pos, int offset, ColorPair attr, bool utf8 = false);
  int Count() const { return static_cast<int>(headers_.size()); }
  // A blank header for an index out of range.
  const Header& Get(int index) const;
  // False when there is no such header.
  bool SetText(int index, std::string_view text);
  bool SetAttr(int index, ColorPair attr);
  void Clear() { headers_.clear(); }

  // Draws the headers of the top (or bottom) frame line, which stands on
  // screen row `row`; window column 0 is screen column columnOrigin + 0.
  void Draw(bool top, int row, int columnOrigin, int innerWidth) const;
  // The header whose text covers a window column of the top (or bottom)
  // frame line; -1 for none.
  int At(bool top, int windowColumn, int innerWidth) const;

 private:
  std::vector<Header> headers_;
};
