// The toolkit's own test program for the end-to-end checks: draws a frame
// with box glyphs and colour samples, shows the code of every key it reads
// (a mouse button with its position) and ends on 'q' with the exit code
// given as its argument (0 without one). It gives the terminal back through
// SetScreenMode and writes a closing line, as the programs do.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/host/cp437.h"
#include "toolkit/terminal/console.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

namespace {

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

void DrawFrame() {
  const std::uint8_t frame = 0x1F;
  PutChars(' ', 80 * ScreenRows, 1, 1, 0x07);
  for (int r = 1; r <= ScreenRows; ++r) PutChars(' ', 80, r, 1, 0x07);
  PutText(Cp437("╔"), 2, 5, frame);
  PutChars(Cp437("═")[0], 50, 2, 6, frame);
  PutText(Cp437("╗"), 2, 56, frame);
  for (int r = 3; r <= 9; ++r) {
    PutText(Cp437("║"), r, 5, frame);
    PutChars(' ', 50, r, 6, frame);
    PutText(Cp437("║"), r, 56, frame);
  }
  PutText(Cp437("╚"), 10, 5, frame);
  PutChars(Cp437("═")[0], 50, 10, 6, frame);
  PutText(Cp437("╝"), 10, 56, frame);
  PutText(" Screen demo ", 2, 8, 0x1E);
  PutText("Press keys, click; q ends.", 4, 8, frame);
  for (int c = 0; c < 16; ++c) {
    PutText(std::string(1, "0123456789ABCDEF"[c]), 6, 8 + 2 * c,
            static_cast<std::uint8_t>(c << 4 | (c == 15 ? 0 : 15)));
  }
  PutText(Cp437("Glyphs: ░▒▓█ ■ ö ü ß · ☺ ◙"), 8, 8, frame);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = argc > 1 ? std::atoi(argv[1]) : 0;
  if (!StartConsole()) return 1;
  SetBlinking(false);
  DrawFrame();
  int line = 0;
  for (;;) {
    KeyCode k = NextKey();
    if (k == CharKey('q')) break;
    std::string text = "Key " + Hex4(k);
    if (k == MouseLeftKey || k == MouseRightKey || k == MouseMiddleKey || k == MouseBothKey) {
      text += " at " + std::to_string(MouseRow) + "," + std::to_string(MouseColumn);
    }
    PutChars(' ', 40, 12, 5, 0x07);
    PutText("Last: " + text, 12, 5, 0x0E);
    PutChars(' ', 40, 14 + line, 5, 0x07);
    PutText(text, 14 + line, 5, 0x07);
    line = (line + 1) % 8;
  }
  TextAttribute = 0x07;
  ClearTextWindow();
  SetScreenMode(ScreenMode);
  TextAttribute = 0x0E;
  WriteLine("Demo ended.");
  EndConsole();
  return exitCode;
}
