// Keyboard services over the toolkit's input stream (input.cpp), and the key
// helpers, which take their codes from the key decoder's tables.
#include "toolkit/terminal/keyboard.h"

#include <cctype>

#include "toolkit/host/cp437.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/key_decoder.h"
#include "toolkit/terminal/scan_code.h"
#include "toolkit/terminal/screen.h"

bool KeyReady() {
  return input::KeyWaiting();
}

bool KeyReadyWithin(int ms) {
  return input::KeyWithin(ms);
}

bool EscTyped() {
  return input::EscTypedAhead();
}

KeyCode NextKey() {
  PresentScreen();
  return input::WaitKey();
}

char32_t TypedChar() {
  return input::TypedOfLastKey();
}

KeyCode KeyOfChar(char32_t ch) {
  std::uint8_t byte = 0;
  if (UnicodeToCp437(ch, byte)) return CharKey(byte);
  return TypedCharKey;
}

KeyCode CtrlKey(char letter) {
  const int c = std::tolower(static_cast<unsigned char>(letter));
  if (c < 'a' || c > 'z') return 0;
  return static_cast<KeyCode>(ScanCodeOf(static_cast<std::uint8_t>(c)) << 8 | (c - 'a' + 1));
}

KeyCode CharKey(std::uint8_t ch) {
  if (ch >= 0x80) return ch;  // a character beyond ASCII: scan code 0
  if (ch == 0x1B) return KeyEsc;
  const KeyCode key = SingleByteKey(ch);
  return key == NoKey ? ch : key;
}

KeyCode AltKey(char letter) {
  const KeyCode key =
      AltByteKey(static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(letter))));
  return key == NoKey ? 0 : key;
}
