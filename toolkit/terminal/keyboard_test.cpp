#include "toolkit/terminal/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(Keyboard, KeysComeInScriptOrderAndThenTheInputIsExhausted) {
  VirtualScreen vs;
  vs.Key(KeyF1);
  vs.Bytes("\x1b[1;5D");
  vs.Type("aA");
  EXPECT_EQ(NextKey(), KeyF1);
  EXPECT_EQ(NextKey(), KeyCtrlLeft);
  EXPECT_EQ(NextKey(), 0x1E61);
  EXPECT_EQ(NextKey(), 0x1E41);
  EXPECT_THROW(NextKey(), VirtualInputExhausted);
}

TEST(Keyboard, TypeAheadThrowawayDoesNotEatTheScript) {
  VirtualScreen vs;
  vs.Keys({KeyEnter, KeyEsc});
  while (KeyReady()) NextKey();
  EXPECT_EQ(NextKey(), KeyEnter);
  // A polling loop still sees the script.
  int polls = 0;
  while (!KeyReady()) ++polls;
  EXPECT_LT(polls, 3);
  EXPECT_EQ(NextKey(), KeyEsc);
}

TEST(Keyboard, LoneEscSettlesAndSplitSequencesJoin) {
  VirtualScreen vs;
  vs.Bytes("\x1b");
  vs.Bytes("[A");  // arrives while the decoder waits: one key
  vs.Bytes("\x1b");
  EXPECT_EQ(NextKey(), KeyUp);
  std::int64_t before = ClockMs();
  EXPECT_EQ(NextKey(), KeyEsc);
  EXPECT_GE(ClockMs() - before, 30);
}

// A slow link splits an arrow key: ESC, a pause, then "[B". Within the Esc
// delay (100 ms unless set) the pieces join; after it ESC is the Esc key and
// the rest is typed characters.
TEST(Keyboard, TheEscDelayDecidesWhetherASplitSequenceJoins) {
  const struct {
    const char* what;
    int delay;  // < 0: the default
    int pause;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"default, 40 ms", -1, 40, {KeyDown}},
      {"default, 99 ms", -1, 99, {KeyDown}},
      {"default, 100 ms", -1, 100, {KeyEsc, CharKey('['), CharKey('B')}},
      {"25 ms, 40 ms", 25, 40, {KeyEsc, CharKey('['), CharKey('B')}},
      {"500 ms, 300 ms", 500, 300, {KeyDown}},
      {"0 ms, 1 ms", 0, 1, {KeyEsc, CharKey('['), CharKey('B')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualScreen vs;
    if (c.delay >= 0) input::SetEscDelay(c.delay);
    vs.Bytes("\x1b");
    vs.Hold(c.pause);
    vs.Bytes("[B");
    for (KeyCode k : c.keys) EXPECT_EQ(NextKey(), k);
    EXPECT_THROW(NextKey(), VirtualInputExhausted);
  }
}

TEST(Keyboard, ALoneEscSettlesAfterTheDelay) {
  for (int delay : {DefaultEscDelayMs, 10, 2000}) {
    SCOPED_TRACE(delay);
    VirtualScreen vs;
    if (delay != DefaultEscDelayMs) input::SetEscDelay(delay);
    EXPECT_EQ(input::EscDelay(), delay);
    vs.Bytes("\x1b");
    const std::int64_t before = ClockMs();
    EXPECT_EQ(NextKey(), KeyEsc);
    EXPECT_EQ(ClockMs() - before, delay);
  }
  VirtualScreen vs;  // a new screen starts from the default again
  EXPECT_EQ(input::EscDelay(), 100);
}

TEST(Keyboard, IdleHookCanFeedTheProgram) {
  VirtualScreen vs;
  int calls = 0;
  vs.OnIdle([&] {
    if (++calls == 1) vs.Key(KeyTab);
  });
  EXPECT_EQ(NextKey(), KeyTab);
  EXPECT_THROW(NextKey(), VirtualInputExhausted);
  EXPECT_EQ(calls, 2);
}

TEST(Keyboard, KeyHelpers) {
  EXPECT_EQ(CtrlKey('K'), 0x250B);
  EXPECT_EQ(CtrlKey('a'), 0x1E01);
  EXPECT_EQ(CharKey('a'), 0x1E61);
  EXPECT_EQ(CharKey('0'), 0x0B30);
  EXPECT_EQ(CharKey(' '), KeySpace);
  EXPECT_EQ(CharKey(0x84), 0x0084);
  EXPECT_EQ(AltKey('H'), KeyAltH);
  EXPECT_EQ(AltKey('1'), 0x7800);
  EXPECT_EQ(AltKey('['), 0x1A00);  // as the decoder gives Alt-[, never Ctrl-Break
}

TEST(Keyboard, NextKeyPresentsTheScreenFirst) {
  VirtualScreen vs;
  vs.Key(KeyEnter);
  PutText("Hi", 1, 1, 0x07);
  NextKey();
  EXPECT_NE(vs.Output().find("Hi"), std::string::npos);
}

}  // namespace
