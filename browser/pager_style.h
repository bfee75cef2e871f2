// The look that a formatter's markup gives a character (bold, underlined,
// reversed, coloured), and the PC attribute byte its cell then takes.
//
// A colour sequence names terminal colours: the 8 ANSI colours, their bright
// forms, the 256 xterm colours or 24-bit RGB. Each becomes one of the 16 PC
// colours: the ANSI ones by their PC place, the others the nearest of the
// VGA palette. What the markup does not give comes from the attribute of the
// row it is shown in (the window's text, the found line, the block).
#pragma once

#include <cstdint>

struct PagerStyle {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  std::int8_t fg = -1;  // a PC colour 0..15, or -1: the row's own
  std::int8_t bg = -1;

  bool IsPlain() const { return !bold && !underline && !reverse && fg < 0 && bg < 0; }
  bool operator==(const PagerStyle&) const = default;
};

// The PC colour of an ANSI colour 0..7 (black, red, green, yellow, blue,
// magenta, cyan, white).
int PcColorOfAnsi(int ansi);
// The PC colour of an xterm colour 0..255.
int PcColorOfXterm(int index);
// The PC colour nearest to an RGB colour.
int NearestPcColor(int r, int g, int b);

// The attribute of a cell in the given style, in a row whose attribute is
// rowAttr (foreground in the low four bits, background in the high four,
// 8..15 bright since blinking is off).
//
// On a colour screen a colour given replaces the row's; bold is the bright
// form of the foreground (the row's black text becomes bright white, since
// dark grey would read fainter than the text around it); underlined text,
// which a colour adapter cannot show, takes blue, the colour that the
// monochrome underline attribute shows on a colour screen (cyan on a blue
// background); reverse swaps the two; a foreground that would equal its
// background takes the other intensity, so no text is invisible.
//
// On a monochrome screen colours are not shown: bold and underlined text take
// the monochrome attributes of their own (0x0F bold, 0x01 underlined, 0x09
// both), which stand out from a reversed row too; reverse alone gives the
// opposite of the row's look (0x70 or 0x07). A plain style keeps rowAttr.
std::uint8_t PagerAttribute(const PagerStyle& style, std::uint8_t rowAttr, bool colorScreen);
