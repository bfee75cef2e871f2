/*
 * Checks the table's byte form, its limits and the bindings of the shared dialog table. The first
 * group of tests builds small tables of its own and compares raw bytes, found commands and match
 * kinds. The second group works on the one table that lives for the whole run, so each of its
 * tests resets that table before relying on its contents. Commands and many key codes are written
 * as plain numbers, so a changed constant shows up as a failure.
 */
#include "toolkit/windows/key_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/terminal/mouse.h"

namespace {

// Leaves out the free room, so a comparison does not depend on the capacity.
std::vector<std::uint8_t> Used(const KeyTable& t) {
  return std::vector<std::uint8_t>(t.Bytes().begin(),
                                   t.Bytes().begin() + static_cast<long>(t.UsedBytes()));
}

TEST(KeyTable, BindingsAreStoredInTheByteFormat) {
  KeyTable t(64);
  EXPECT_TRUE(t.Bind(4, 1, KeyEsc));                       // character alone
  EXPECT_TRUE(t.Bind(31, 1, KeyF1));                       // 0, scan code
  // The keys are stored in the order given, here 0x02 before 0x0B.
  EXPECT_TRUE(t.Bind(83, 2, CtrlKey('B'), CtrlKey('K')));  // two characters
  EXPECT_TRUE(t.Bind(4, 1, KeyCtrlBreak));                 // 0, 0
  EXPECT_TRUE(t.Bind(6, 1, MouseLeftKey));
  EXPECT_TRUE(t.Bind(4, 1, KeyEnter));  // Enter is character 13 alone
  const std::vector<std::uint8_t> want = {2, 0x1B, 4, 3, 0, 0x3B, 31, 3, 0x02, 0x0B, 83, 3,
                                          0, 0,    4, 3, 0, 0xEF, 6,  2, 13,   4,    0};
  EXPECT_EQ(Used(t), want);
  EXPECT_EQ(t.EntryCount(), 6);
  // The six entries take 3 + 4 + 4 + 4 + 4 + 3 = 22 bytes and the end byte one more, which leaves
  // 41.
  EXPECT_EQ(t.FreeBytes(), 64u - want.size());
}

TEST(KeyTable, ReadsATableAsWrittenInTheSource) {
  const std::uint8_t bytes[] = {3, 0, 0x3B, 31, 2, 0x1B, 4, 0};
  KeyTable t(bytes, 260);
  EXPECT_EQ(t.Capacity(), 260u);
  // The used size matches the source bytes although the capacity is 260: the extra room lies
  // behind the end byte.
  EXPECT_EQ(t.UsedBytes(), sizeof bytes);
  std::uint8_t cmd = 0;
  EXPECT_TRUE(t.CommandOf(1, KeyF1, 0, cmd));
  EXPECT_EQ(cmd, 31);
  // Without the end byte, and a capacity smaller than the bytes.
  KeyTable u({2, 0x1B, 4}, 1);
  // Three bytes were given; the fourth is the end byte the constructor adds, beyond the capacity
  // of 1 asked for.
  EXPECT_EQ(u.UsedBytes(), 4u);
  EXPECT_TRUE(u.CommandOf(1, KeyEsc, 0, cmd));
}

TEST(KeyTable, BindReplacesTheCommandOfAnIdenticalSequence) {
  KeyTable t(32);
  ASSERT_TRUE(t.Bind(31, 1, KeyF1));
  ASSERT_TRUE(t.Bind(12, 2, CtrlKey('Q'), CtrlKey('L')));
  const std::size_t used = t.UsedBytes();
  EXPECT_TRUE(t.Bind(202, 1, KeyF1));
  EXPECT_TRUE(t.Bind(7, 2, CtrlKey('Q'), CtrlKey('L')));
  // An unchanged size shows that both commands were replaced in place and no second entry was
  // appended.
  EXPECT_EQ(t.UsedBytes(), used);
  std::uint8_t cmd = 0;
  EXPECT_TRUE(t.CommandOf(1, KeyF1, 0, cmd));
  EXPECT_EQ(cmd, 202);
  EXPECT_TRUE(t.CommandOf(2, CtrlKey('Q'), CtrlKey('L'), cmd));
  EXPECT_EQ(cmd, 7);
  // Ctrl-M and Enter are one sequence (character 13).
  EXPECT_TRUE(t.Bind(4, 1, KeyEnter));
  // Overwrites the 4 just bound to Enter, since the scan code is not part of the stored key.
  EXPECT_TRUE(t.Bind(3, 1, CtrlKey('M')));
  EXPECT_TRUE(t.CommandOf(1, KeyEnter, 0, cmd));
  EXPECT_EQ(cmd, 3);
}

TEST(KeyTable, AFullTableRefusesWithoutOverwritingAnything) {
  KeyTable t(8);                      // room for two one-character entries and the end
  ASSERT_TRUE(t.Bind(1, 1, KeyEsc));  // 3 bytes
  ASSERT_TRUE(t.Bind(2, 1, KeyTab));  // 3 bytes: 7 used
  // Copies the whole table with its free room, so a stray write behind the end byte would show
  // too.
  const std::vector<std::uint8_t> before = t.Bytes();
  EXPECT_FALSE(t.Bind(3, 1, KeyEnter));  // would need 10
  // An extended key takes 4 bytes: 6 + 4 + 1 = 11, also above 8.
  EXPECT_FALSE(t.Bind(3, 1, KeyF1));
  EXPECT_EQ(t.Bytes(), before);
  EXPECT_TRUE(t.Bind(9, 1, KeyTab));  // replacing still works when full
  // The Tab entry starts at offset 3 with length 2, so its command is at 3 + 2 = 5.
  EXPECT_EQ(t.Bytes()[5], 9);
  // Out-of-range arguments are refused as well.
  EXPECT_FALSE(t.Bind(256, 1, KeyTab));
  // Tab is already bound, so room is no reason for refusal here; the key count alone is.
  EXPECT_FALSE(t.Bind(1, 3, KeyTab));
}

TEST(KeyTable, LookupTellsPrefixesFromFullSequences) {
  KeyTable t(64);
  t.Bind(81, 2, CtrlKey('K'), CtrlKey('B'));
  t.Bind(8, 1, KeyHome);
  std::uint8_t cmd = 0;
  const std::uint8_t ctrlK[] = {0x0B};
  const std::uint8_t ctrlKB[] = {0x0B, 0x02};
  const std::uint8_t home[] = {0, 0x47};
  const std::uint8_t zero[] = {0};
  // Ctrl-K has no entry of its own, only the start of a longer one, so the caller has to wait for
  // another key.
  EXPECT_EQ(t.Lookup(ctrlK, cmd), KeyTable::Match::Prefix);
  EXPECT_EQ(t.Lookup(ctrlKB, cmd), KeyTable::Match::Full);
  EXPECT_EQ(cmd, 81);
  EXPECT_EQ(t.Lookup(home, cmd), KeyTable::Match::Full);
  EXPECT_EQ(cmd, 8);
  // Home is stored as 0 0x47, so the 0 alone is the beginning of its entry.
  EXPECT_EQ(t.Lookup(zero, cmd), KeyTable::Match::Prefix);
}

TEST(DialogKeyTable, HoldsTheDialogBindings) {
  // Bindings left by an earlier test in the same process would otherwise be seen here.
  ResetDialogKeyTable();
  const KeyTable& t = DialogKeyTable();
  struct Case {
    KeyCode k1, k2;
    CommandCode command;
  };
  const KeyCode q = CtrlKey('Q');
  const Case cases[] = {
      {KeyEnter, 0, 3},      {KeyEsc, 0, 4},         {KeyCtrlBreak, 0, 4},  {MouseRightKey, 0, 4},
      {MouseLeftKey, 0, 6},  {CtrlKey('R'), 0, 7},   {q, CtrlKey('L'), 7},  {KeyHome, 0, 8},
      {q, CtrlKey('S'), 8},  {KeyEnd, 0, 9},         {q, CtrlKey('D'), 9},  {KeyLeft, 0, 10},
      {CtrlKey('S'), 0, 10}, {KeyRight, 0, 11},      {CtrlKey('D'), 0, 11}, {KeyUp, 0, 12},
      {CtrlKey('E'), 0, 12}, {KeyDown, 0, 13},       {CtrlKey('X'), 0, 13}, {KeyCtrlLeft, 0, 16},
      {CtrlKey('A'), 0, 16}, {KeyCtrlRight, 0, 17},  {CtrlKey('F'), 0, 17}, {KeyPgUp, 0, 18},
      {KeyPgDn, 0, 19},      {KeyBackspace, 0, 24},  {0x0E7F, 0, 24},       {KeyDel, 0, 25},
      {CtrlKey('G'), 0, 25}, {KeyCtrlEnd, 0, 26},    {q, CtrlKey('Y'), 26}, {KeyCtrlHome, 0, 27},
      {CtrlKey('Y'), 0, 28}, {CtrlKey('T'), 0, 29},  {KeyIns, 0, 30},       {CtrlKey('V'), 0, 30},
      {KeyF1, 0, 31},        {MouseBothKey, 0, 31},  {KeyTab, 0, 32},       {KeyShiftTab, 0, 33},
      {KeySpace, 0, 119},    {CharKey('+'), 0, 119}, {CtrlKey('P'), 0, 2},
  };
  for (const Case& c : cases) {
    std::uint8_t cmd = 0;
    // A k2 of 0 marks a single key; for a pair both codes are passed on.
    EXPECT_TRUE(t.CommandOf(c.k2 ? 2 : 1, c.k1, c.k2, cmd)) << std::hex << c.k1;
    EXPECT_EQ(cmd, c.command) << std::hex << c.k1 << " " << c.k2;
  }
  // The start bindings must leave the promised room for additions untouched.
  EXPECT_GE(t.FreeBytes(), DialogKeyTableRoom);
}

TEST(DialogKeyTable, AdditionsStayUntilReset) {
  ResetDialogKeyTable();
  ASSERT_TRUE(DialogKeyTable().Bind(203, 1, KeyF1));
  std::uint8_t cmd = 0;
  DialogKeyTable().CommandOf(1, KeyF1, 0, cmd);
  EXPECT_EQ(cmd, 203);
  ResetDialogKeyTable();
  // cmd still holds 202 + 1 from before, so the 31 below can only come from the table after the
  // reset.
  DialogKeyTable().CommandOf(1, KeyF1, 0, cmd);
  EXPECT_EQ(cmd, 31);
}

TEST(DialogKeyTable, RestoreGivesTheScrollingKeysBackAndKeepsTheRest) {
  ResetDialogKeyTable();
  KeyTable& t = DialogKeyTable();
  const KeyCode taken[] = {KeyF1,   KeyUp,  KeyDown, KeyPgUp,  KeyPgDn,
                           KeyHome, KeyEnd, 0xE700,  KeySpace, KeyEsc};
  // The commands run from 246 for F1 to 255 for Esc, the highest that one byte can hold.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(t.Bind(246 + i, 1, taken[i]));  // a text dialog ran
  // F10 has no start binding and is no scrolling key, so its entry must come through the restore
  // unchanged.
  ASSERT_TRUE(t.Bind(203, 1, 0x4400));                                     // F10: kept
  RestoreDialogKeys();
  struct Case {
    KeyCode key;
    std::uint8_t command;
  };
  // F1 keeps the text dialog's meaning, as the shared table keeps it.
  const Case cases[] = {{KeyF1, 246},    {KeyUp, 12},  {KeyDown, 13}, {KeyPgUp, 18},
                        {KeyPgDn, 19},   {KeyHome, 8}, {KeyEnd, 9},   {0xE700, 135},
                        {KeySpace, 119}, {KeyEsc, 4},  {0x4400, 203}};
  for (const Case& c : cases) {
    std::uint8_t cmd = 0;
    EXPECT_TRUE(t.CommandOf(1, c.key, 0, cmd)) << std::hex << c.key;
    EXPECT_EQ(cmd, c.command) << std::hex << c.key;
  }
  // Takes the bindings made here out of the shared table, so that they do not reach later tests.
  ResetDialogKeyTable();
}

}  // namespace
