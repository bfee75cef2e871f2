// Keyboard services over the toolkit's input stream (input.cpp).
#include "toolkit/terminal/keyboard.h"

#include <cctype>

#include "toolkit/terminal/input.h"
#include "toolkit/terminal/screen.h"

namespace {

// US-layout scan codes of the letters a..z.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

bool KeyReady() {
  return input::KeyWaiting();
}

KeyCode NextKey() {
  PresentScreen();
  return input::WaitKey();
}

KeyCode CtrlKey(char letter) {
  int c = std::tolower(static_cast<unsigned char>(letter));
  if (c < 'a' || c > 'z') return 0;
  return static_cast<KeyCode>(kLetterScan[c - 'a'] << 8 | (c - 'a' + 1));
}

KeyCode CharKey(std::uint8_t ch) {
  // The decoder's table of single bytes is the PC keyboard's.
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  char c = static_cast<char>(ch);
  if (ch >= 0x80) return ch;  // a character beyond ASCII: scan code 0
  if (ch == 0x1B) return KeyEsc;
  decoder.Feed(std::string_view(&c, 1), out);
  return out.empty() ? ch : out.front().key;
}

KeyCode AltKey(char letter) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  char bytes[2] = {0x1B, static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))};
  decoder.Feed(std::string_view(bytes, 2), out);
  return out.empty() ? 0 : out.front().key;
}
