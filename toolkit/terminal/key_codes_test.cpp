#include "toolkit/terminal/key_codes.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/key_decoder.h"
#include "toolkit/terminal/keyboard.h"

namespace {

// The names agree with the keyboard's helpers.
TEST(KeyCodes, CtrlLettersAreTheKeyboardsCodes) {
  const KeyCode ctrl[] = {KeyCtrlA, KeyCtrlB, KeyCtrlC, KeyCtrlD, KeyCtrlE, KeyCtrlF, KeyCtrlG,
                          KeyCtrlH, KeyCtrlI, KeyCtrlJ, KeyCtrlK, KeyCtrlL, KeyCtrlM, KeyCtrlN,
                          KeyCtrlO, KeyCtrlP, KeyCtrlQ, KeyCtrlR, KeyCtrlS, KeyCtrlT, KeyCtrlU,
                          KeyCtrlV, KeyCtrlW, KeyCtrlX, KeyCtrlY, KeyCtrlZ};
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('a' + i);
    EXPECT_EQ(ctrl[i], CtrlKey(letter)) << letter;
  }
  EXPECT_EQ(KeyAltH, AltKey('h'));
  EXPECT_EQ(KeyComma, CharKey(','));
  EXPECT_EQ(KeySlash, CharKey('/'));
  EXPECT_EQ(KeyEquals, CharKey('='));
  EXPECT_EQ(KeySpace, CharKey(' '));
}

// Every named key a terminal can send is one the decoder gives. (Ctrl-H,
// Ctrl-I and Ctrl-M come as Backspace, Tab and Enter, whose bytes they share;
// Ctrl-Break and Ctrl-Backspace have no sequence.)
TEST(KeyCodes, NamedKeysAreDecodedKeys) {
  const KeyCode named[] = {
      KeyEsc,
      KeyEnter,
      KeyTab,
      KeyBackspace,
      KeySpace,
      KeyComma,
      KeySlash,
      KeyEquals,
      KeyCtrlA,
      KeyCtrlJ,
      KeyCtrlK,
      KeyCtrlZ,
      KeyCtrlAt,
      KeyCtrlBackslash,
      KeyCtrlRightBracket,
      KeyCtrlCaret,
      KeyCtrlUnderscore,
      KeyPad0,
      KeyPad9,
      KeyPadStar,
      KeyPadPlus,
      KeyPadMinus,
      KeyPadDot,
      KeyShiftTab,
      KeyAltBackspace,
      KeyAltEnter,
      KeyAltTab,
      KeyAltO,
      KeyAltLeftBracket,
      KeyAltH,
      KeyHome,
      KeyUp,
      KeyPgUp,
      KeyLeft,
      KeyCenter,
      KeyRight,
      KeyEnd,
      KeyDown,
      KeyPgDn,
      KeyIns,
      KeyDel,
      KeyCtrlLeft,
      KeyCtrlRight,
      KeyCtrlEnd,
      KeyCtrlPgDn,
      KeyCtrlHome,
      KeyCtrlPgUp,
      KeyCtrlUp,
      KeyCtrlCenter,
      KeyCtrlDown,
      KeyCtrlIns,
      KeyCtrlDel,
      KeyAltHome,
      KeyAltUp,
      KeyAltPgUp,
      KeyAltLeft,
      KeyAltRight,
      KeyAltEnd,
      KeyAltDown,
      KeyAltPgDn,
      KeyAltIns,
      KeyAltDel,
      KeyF1,
      KeyF10,
      KeyF11,
      KeyF12,
      KeyShiftF1,
      KeyShiftF10,
      KeyShiftF11,
      KeyShiftF12,
      KeyCtrlF1,
      KeyCtrlF10,
      KeyCtrlF11,
      KeyCtrlF12,
      KeyAltF1,
      KeyAltF10,
      KeyAltF11,
      KeyAltF12,
  };
  for (KeyCode k : named) EXPECT_TRUE(IsDecodedKey(k)) << std::hex << k;
}

}  // namespace
