// The colours of the PC's text screen and of the terminals that show them:
// the 16 PC colours as the VGA palette gave them, the order of the ANSI
// colours, and the RGB of the xterm's 256 colours. The presenter sends PC
// colours by them; the browser reads a file's colour sequences back by them.
#pragma once

#include <array>

struct PaletteRgb {
  int r, g, b;
};

constexpr std::array<PaletteRgb, 16> VgaPalette = {{{0x00, 0x00, 0x00},
                                                    {0x00, 0x00, 0xAA},
                                                    {0x00, 0xAA, 0x00},
                                                    {0x00, 0xAA, 0xAA},
                                                    {0xAA, 0x00, 0x00},
                                                    {0xAA, 0x00, 0xAA},
                                                    {0xAA, 0x55, 0x00},
                                                    {0xAA, 0xAA, 0xAA},
                                                    {0x55, 0x55, 0x55},
                                                    {0x55, 0x55, 0xFF},
                                                    {0x55, 0xFF, 0x55},
                                                    {0x55, 0xFF, 0xFF},
                                                    {0xFF, 0x55, 0x55},
                                                    {0xFF, 0x55, 0xFF},
                                                    {0xFF, 0xFF, 0x55},
                                                    {0xFF, 0xFF, 0xFF}}};

// PC colour order (blue 1, green 2, cyan 3, red 4, ...) to ANSI order (red 1,
// green 2, yellow 3, blue 4, ...); the mapping is its own inverse.
constexpr std::array<int, 8> AnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};

// The RGB of xterm colour i, 16..255 (the 6x6x6 cube, then the greys).
constexpr PaletteRgb Xterm256(int i) {
  if (i >= 232) {
    const int v = 8 + 10 * (i - 232);
    return {v, v, v};
  }
  constexpr int Levels[] = {0, 95, 135, 175, 215, 255};
  i -= 16;
  return {Levels[i / 36], Levels[(i / 6) % 6], Levels[i % 6]};
}
