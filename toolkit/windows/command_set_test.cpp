/*
 * Checks how a command set turns keys into commands, first by feeding Translate directly and then
 * through NextCommand on a virtual screen with scripted keys. The fixture binds sequences in a
 * table and builds a set over it, so its tests need no input script. Other tests cover what is
 * shared: bindings belong to the table, while stuffed commands and replies belong to the state
 * that copies of a set have in common.
 */
#include "toolkit/windows/command_set.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// Translates keys one after the other; the commands of the sequences that
// completed.
std::vector<CommandCode> Translated(CommandSet& set, std::initializer_list<KeyCode> keys) {
  std::vector<CommandCode> out;
  for (KeyCode k : keys) {
    bool done = false;
    const CommandCode c = set.Translate(k, done);
    // A key that leaves a sequence waiting adds nothing, but a finished CmdNone is added as 0, so
    // dropped pairs show up in the result.
    if (done) out.push_back(c);
  }
  return out;
}

class CommandSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three sequences start with Ctrl-K, so that key alone can only be a prefix and the second key
    // decides.
    table_.Bind(81, 2, CtrlKey('K'), CtrlKey('B'));
    table_.Bind(82, 2, CtrlKey('K'), CtrlKey('K'));
    table_.Bind(60, 2, CtrlKey('K'), CharKey('0'));
    table_.Bind(4, 1, KeyEsc);
    table_.Bind(31, 1, KeyF1);
    ASSERT_TRUE(CreateCommandSet(table_, 100, set_));
  }
  // Declared before set_, so the table is destroyed after the set that points to it.
  KeyTable table_{100};
  CommandSet set_;
};

TEST_F(CommandSetTest, TwoKeySequencesWaitForTheirSecondKey) {
  bool done = true;
  EXPECT_EQ(set_.Translate(CtrlKey('K'), done), CmdNone);
  EXPECT_FALSE(done);
  EXPECT_EQ(set_.Translate(CtrlKey('B'), done), 81);
  EXPECT_TRUE(done);
  // Five keys give three commands. The second Ctrl-K completes 82 instead of opening a new
  // sequence, so the third one starts the pair for 60.
  EXPECT_EQ(Translated(set_, {CtrlKey('K'), CtrlKey('K'), CtrlKey('K'), CharKey('0'), KeyEsc}),
            (std::vector<CommandCode>{82, 60, 4}));
}

TEST_F(CommandSetTest, AnUnmatchedPairGivesNothing) {
  // The failed pair gives one 0 for two keys, and F1 is then translated on its own.
  EXPECT_EQ(Translated(set_, {CtrlKey('K'), CharKey('x'), KeyF1}),
            (std::vector<CommandCode>{0, 31}));
  // Esc alone is bound to 4, but as the second key of a pair it is used up with Ctrl-K and gives
  // 0.
  EXPECT_EQ(Translated(set_, {CtrlKey('K'), KeyEsc}), (std::vector<CommandCode>{0}));
  EXPECT_EQ(set_.LastKey(), 0);
}

TEST_F(CommandSetTest, UnboundKeys) {
  bool done = false;
  EXPECT_EQ(set_.Translate(CharKey('a'), done), CmdChar);
  EXPECT_EQ(set_.LastChar(), 'a');
  // The low byte 0x81 lies above 0x7F and counts as printable, so it gives CmdChar like a plain
  // letter.
  EXPECT_EQ(set_.Translate(0x0081, done), CmdChar);  // CP437 ü
  EXPECT_EQ(set_.LastChar(), 0x81);
  EXPECT_EQ(set_.Translate(KeyAltH, done), CmdNone);  // extended, unbound
  EXPECT_EQ(set_.LastKey(), KeyAltH);
  EXPECT_EQ(set_.Translate(CtrlKey('C'), done), CmdNone);  // control character
  EXPECT_EQ(set_.LastKey(), CtrlKey('C'));
}

TEST_F(CommandSetTest, SetsOverOneTableSeeEachOthersBindings) {
  CommandSet other;
  CreateCommandSet(table_, 100, other);
  ASSERT_TRUE(BindKey(other, 219, 1, KeyAltH));
  bool done = false;
  // The binding was made through the other set, yet it is found here because both look in table_.
  EXPECT_EQ(set_.Translate(KeyAltH, done), 219);
  // A copy of a set is the same set.
  CommandSet copy = set_;
  copy.StuffReply("12");
  EXPECT_TRUE(set_.HasStuffedReply());
  EXPECT_EQ(set_.TakeStuffedReply(), "12");
  EXPECT_FALSE(copy.HasStuffedReply());
  // The other set shares only the table, so the reply stuffed into the copy never reaches it.
  EXPECT_FALSE(other.HasStuffedReply());
}

TEST(CommandSet, WithAMouseBindsTheMouseEventsAndEnlargesTheTable) {
  // MousePresent is global and decides whether CreateCommandSet binds the mouse keys; the old
  // value is put back at the end for later tests.
  const bool had = MousePresent;
  MousePresent = true;
  KeyTable t(10);
  CommandSet s;
  EXPECT_TRUE(CreateCommandSet(t, 260, s));
  EXPECT_EQ(t.Capacity(), 260u);
  std::uint8_t cmd = 0;
  EXPECT_TRUE(t.CommandOf(1, MouseEventKey, 0, cmd));
  EXPECT_EQ(cmd, CmdMouseEvent);
  EXPECT_TRUE(t.CommandOf(1, MouseRepeatKey, 0, cmd));
  EXPECT_EQ(cmd, CmdMouseRepeat);
  EXPECT_EQ(s.PointerShape(PointerKind::Normal), 0x7004);
  EXPECT_EQ(s.PointerShape(PointerKind::Move), 0x7012);
  EXPECT_EQ(s.PointerShape(PointerKind::Resize), 0x701D);
  MousePresent = false;
  KeyTable u(10);
  // With no mouse nothing is bound, so the table stays without entries.
  CreateCommandSet(u, 0, s);
  EXPECT_EQ(u.EntryCount(), 0);
  MousePresent = had;
}

TEST(CommandSet, NextCommandReadsKeysUntilACommandResults) {
  VirtualScreen vs;
  KeyTable t(40);
  t.Bind(81, 2, CtrlKey('K'), CtrlKey('B'));
  CommandSet s;
  CreateCommandSet(t, 40, s);
  // The first NextCommand reads two keys, because Ctrl-K alone leaves the sequence unfinished; the
  // second reads only the z.
  vs.Keys({CtrlKey('K'), CtrlKey('B'), CharKey('z')});
  EXPECT_EQ(s.NextCommand(), 81);
  EXPECT_EQ(s.NextCommand(), CmdChar);
  EXPECT_EQ(s.LastChar(), 'z');
  // The script is empty by now, so the wait for a key throws and NextCommand lets the exception
  // through.
  EXPECT_THROW(s.NextCommand(), VirtualInputExhausted);
}

// A stuffed command comes first, once, before the keys waiting; the last
// stuffed one counts, and a copy of the set sees it.
TEST(CommandSet, AStuffedCommandComesBeforeTheKeys) {
  VirtualScreen vs;
  KeyTable t(40);
  t.Bind(81, 2, CtrlKey('K'), CtrlKey('B'));
  CommandSet s;
  CreateCommandSet(t, 40, s);
  // Queued before the command is stuffed, which shows that the order of arrival does not matter.
  vs.Keys({CharKey('z')});
  EXPECT_FALSE(s.HasStuffedCommand());
  CommandSet copy = s;
  copy.StuffCommand(23);
  // Replaces 23, which is never given: there is one slot, not a queue.
  copy.StuffCommand(100);
  EXPECT_TRUE(s.HasStuffedCommand());
  EXPECT_EQ(s.NextCommand(), 100);
  EXPECT_EQ(s.LastKey(), 0);
  EXPECT_FALSE(s.HasStuffedCommand());
  // The slot is empty again, so this call reads the z that was left untouched.
  EXPECT_EQ(s.NextCommand(), CmdChar);
  EXPECT_EQ(s.LastChar(), 'z');
}

}  // namespace
