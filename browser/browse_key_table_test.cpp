/*
 * Checks the default key table through lookups and through command sets built over it. The table
 * and BrowseCommands are shared by the whole program, so the tests begin with ResetBrowseCommands
 * and do not depend on the order they run in.
 */
#include "browser/browse_key_table.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/mouse.h"

namespace {

TEST(BrowseCommands, DefaultTableSizeAndRoom) {
  ResetBrowseCommands();
  const KeyTable fresh(DefaultBrowseKeys(), BrowseKeyTableRoom);
  EXPECT_EQ(fresh.EntryCount(), 60);
  // An entry is a length byte plus that many bytes: 13 one-key entries of 3 bytes, 47 entries of 4
  // and the end byte give 39 + 188 + 1 = 228.
  EXPECT_EQ(fresh.UsedBytes(), 228u);
  EXPECT_EQ(fresh.Capacity(), 260u);
  EXPECT_EQ(BrowseKeyTable().Capacity(), 260u);
  EXPECT_TRUE(BrowseCommands.Valid());
  EXPECT_EQ(BrowseCommands.Table(), &BrowseKeyTable());
}

TEST(BrowseCommands, Bindings) {
  ResetBrowseCommands();
  const struct {
    int count;
    // k2 is 0 for one-key rows.
    KeyCode k1, k2;
    CommandCode command;
  } cases[] = {
      {1, KeyCtrlBreak, 0, CmdQuit},
      {1, KeyEsc, 0, CmdQuit},
      {1, MouseRightKey, 0, CmdQuit},
      {1, MouseLeftKey, 0, CmdMouseSelect},
      {1, MouseBothKey, 0, CmdHelp},
      {1, KeyF1, 0, CmdHelp},
      {1, KeyF3, 0, CmdNewFile},
      {1, KeyCtrlPgDn, 0, CmdEndOfFile},
      {1, KeyCtrlPgUp, 0, CmdTopOfFile},
      {1, KeyBackspace, 0, CmdToggleHex},
      {1, CtrlKey('Z'), 0, CmdLineDown},
      {1, CtrlKey('L'), 0, CmdFindNext},
      {2, CtrlKey('B'), CtrlKey('K'), CmdBlockEndAtBottom},
      {2, CtrlKey('J'), CtrlKey('L'), CmdGotoLine},
      {2, CtrlKey('K'), CharKey('3'), 63},
      {2, CtrlKey('Q'), CharKey('0'), 70},
      {2, CtrlKey('Q'), CtrlKey('H'), CmdToggleSevenBit},
      {2, CtrlKey('Q'), CtrlKey('U'), CmdToggleUtf8},
      {2, CtrlKey('K'), CtrlKey('P'), CmdPrintBlock},
      {2, CtrlKey('Q'), CtrlKey('L'), CmdToggleLineEnds},
  };
  for (const auto& c : cases) {
    std::uint8_t command = 0;
    EXPECT_TRUE(BrowseKeyTable().CommandOf(c.count, c.k1, c.k2, command)) << c.k1;
    EXPECT_EQ(command, c.command) << c.k1;
  }
  std::uint8_t command = 0;
  // Ctrl-K is bound with the digits 0 to 3 only, so 4 must find nothing.
  EXPECT_FALSE(BrowseKeyTable().CommandOf(2, CtrlKey('K'), CharKey('4'), command));
}

TEST(BrowseCommands, AdditionsReachEverySetOverTheTable) {
  ResetBrowseCommands();
  CommandSet local;
  // Built before the bindings below, so finding them through local shows that both sets read one
  // table.
  CreateCommandSet(BrowseKeyTable(), BrowseKeyTableRoom, local);
  // Ctrl-P alone is free by default; only Ctrl-K Ctrl-P uses it.
  ASSERT_TRUE(BindKey(BrowseCommands, 220, 1, CtrlKey('P')));
  ASSERT_TRUE(BindKey(BrowseCommands, 202, 1, KeyF1));  // replaces, no growth
  bool done = false;
  EXPECT_EQ(local.Translate(CtrlKey('P'), done), 220);
  EXPECT_EQ(local.Translate(KeyF1, done), 202);
  // Takes the two bindings out again, so they don't reach later tests.
  ResetBrowseCommands();
  std::uint8_t command = 0;
  EXPECT_FALSE(BrowseKeyTable().CommandOf(1, CtrlKey('P'), 0, command));
}

}  // namespace
