#include "toolkit/terminal/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/mouse.h"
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

// Long work looks for Esc: each look takes the script's next item. An Esc
// takes itself and every key before it; other keys stay, in their order.
TEST(Keyboard, EscTypedTakesTheKeysUpToItAndLeavesTheRest) {
  VirtualScreen vs;
  input::PushKey(CharKey('t'));  // typed before the work began
  vs.Keys({CharKey('a'), KeyEsc, CharKey('b'), KeyEsc, KeyEsc, CharKey('c'), KeyDown});
  const struct {
    bool esc;
    const char* after;
  } looks[] = {{false, "a"},    {true, "Esc, with t and a"},
               {false, "b"},    {true, "Esc, with b"},
               {true, "Esc"},   {false, "c"},
               {false, "Down"}, {false, "an empty script"}};
  for (const auto& look : looks) EXPECT_EQ(EscTyped(), look.esc) << look.after;
  EXPECT_EQ(NextKey(), CharKey('c'));
  EXPECT_EQ(NextKey(), KeyDown);
  EXPECT_THROW(NextKey(), VirtualInputExhausted);
}

// Through the last Esc queued; a lone ESC byte settles as in a wait; a mouse
// press before the Esc goes, its position stays; a resize waits for the
// next read.
TEST(Keyboard, EscTypedSettlesALoneEscAndLeavesTheResize) {
  VirtualScreen vs;
  input::PushKey(KeyEsc);
  input::PushKey(CharKey('x'));
  input::PushKey(KeyEsc);
  input::PushKey(CharKey('y'));
  EXPECT_TRUE(EscTyped());
  EXPECT_EQ(NextKey(), CharKey('y'));

  vs.Click(5, 7);
  vs.Bytes("\x1b");
  vs.Key(CharKey('z'));
  vs.Key(KeyEnter);
  EXPECT_FALSE(EscTyped()) << "the press";
  EXPECT_FALSE(EscTyped()) << "the release";
  EXPECT_FALSE(EscTyped()) << "the ESC byte, not settled yet";
  vs.ResizeTerminal(30, 80);
  EXPECT_TRUE(EscTyped()) << "z came, so the ESC byte is Esc";
  EXPECT_EQ(ScreenRows, 25);
  EXPECT_EQ(NextKey(), CharKey('z'));
  EXPECT_EQ(MouseRow, 5);
  EXPECT_EQ(MouseColumn, 7);
  EXPECT_EQ(ScreenRows, 25);
  EXPECT_EQ(NextKey(), KeyEnter);  // a wait takes the resize first
  EXPECT_EQ(ScreenRows, 30);
}

// A pause that a key ends: it lasts until the key comes or its time is up,
// a lone ESC settling within it; the key stays queued.
TEST(Keyboard, KeyReadyWithinEndsAtTheKeyOrWhenItsTimeIsUp) {
  const struct {
    const char* what;
    int hold;           // before the input; < 0: none
    const char* bytes;  // the input
    bool ready;
    int waited;  // ms
    KeyCode key;
  } cases[] = {
      {"a key after 40 ms", 40, "a", true, 40, CharKey('a')},
      {"a key after 150 ms", 150, "a", false, 100, 0},
      {"a lone ESC, settled after its delay", 20, "\x1b", true, 20 + DefaultEscDelayMs, KeyEsc},
      {"nothing", -1, "", false, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualScreen vs;
    if (c.hold >= 0) vs.Hold(c.hold);
    if (*c.bytes != 0) vs.Bytes(c.bytes);
    const std::int64_t before = ClockMs();
    EXPECT_EQ(KeyReadyWithin(c.ready ? 1000 : 100), c.ready);
    EXPECT_EQ(ClockMs() - before, c.waited);
    if (c.ready) {
      EXPECT_EQ(NextKey(), c.key);
    }
  }
  VirtualScreen vs;  // a key typed ahead: no time passes
  input::PushKey(KeyEnter);
  const std::int64_t before = ClockMs();
  EXPECT_TRUE(KeyReadyWithin(500));
  EXPECT_EQ(ClockMs(), before);
  EXPECT_EQ(NextKey(), KeyEnter);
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
