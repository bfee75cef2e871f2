/*
 * Checks the order functions on hand-made entries, and DirList on a real temporary directory seen
 * through a virtual screen. Tests that need focus, keys or the mouse build a dialog with Make,
 * queue input in vs_ and let Run play it; the list keeps its state after the dialog ends, so the
 * checks follow the run. Checks of the screen itself are queued as calls among the keys, because
 * they need the dialog still running. Tests of reading alone use a free-standing list with no
 * dialog.
 */
#include "toolkit/dialogs/dir_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/dialogs/dialog.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"
#include "toolkit/windows/scroll_bar.h"

namespace {

using Names = std::vector<std::string>;

// Keeps the list's own order, so comparing the result checks the sorting as well as the contents.
Names NamesOf(const DirList& l) {
  Names out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Entry(i).name);
  return out;
}

// Every pair gets 0x70 first and the ones the list draws with then get values that differ from it
// and from each other, so a row or bar cell drawn in the wrong pair shows a wrong attribute.
ColorSet ListColours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x70, 0x70};
  c[0] = {0x30, 0x07};
  c[12] = {0x13, 0x07};
  c[13] = {0x1F, 0x0F};
  c[14] = {0x31, 0x70};
  c[23] = {0x3E, 0x0F};
  c[24] = {0xE5, 0xF0};
  return c;
}

// The arguments run size, then time, while the record is filled time first.
DirEntry E(const char* name, std::uint8_t attr = 0, std::int64_t size = 0, std::uint32_t time = 0) {
  return DirEntry{attr, time, size, name};
}

}  // namespace

TEST(DirOrders, EachOrderAscendingWithDrivesAndParentFirstAndTiesByName) {
  const DirEntry drive = E("/", AttrDrive), up = E("..", AttrDirectory);
  const DirEntry dirB = E("b", AttrDirectory), dirA = E("A", AttrDirectory);
  // small and big disagree on purpose: by size small comes first, by time big does. Read as a
  // signed number, 0x80000000 would be negative and turn the time result round. sameSizeA equals
  // small in both size and time, so "m" before "z.txt" can only come from the name.
  const DirEntry small = E("z.txt", 0, 5, 0x80000000u), big = E("a.txt", 0, 900, 0x7FFFFFFFu);
  const DirEntry sameSizeA = E("m", 0, 5, 0x80000000u), early = E("bang", 0, 1, 1);
  const struct {
    DirOrder order;
    DirEntry a, b;
    bool aFirst;
  } cases[] = {
      {OrderByName, drive, up, true},        {OrderByName, up, dirA, true},
      {OrderByName, dirB, big, true},        {OrderByName, dirA, dirB, true},  // case ignored
      {OrderByName, big, small, true},       {OrderBySize, drive, up, true},
      {OrderBySize, up, small, true},        {OrderBySize, small, big, true},
      {OrderBySize, sameSizeA, small, true}, {OrderByTime, up, early, true},
      {OrderByTime, big, small, true},  // unsigned: 0x7FFFFFFF is older than 0x80000000
      {OrderByTime, sameSizeA, small, true}, {OrderByTime, early, big, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.order(c.a, c.b), c.aFirst) << c.a.name << " / " << c.b.name;
    // The swapped pair must give the opposite answer: an order that is true both ways is not a
    // strict ordering, which std::sort requires.
    EXPECT_EQ(c.order(c.b, c.a), !c.aFirst) << c.b.name << " / " << c.a.name;
  }
}

// dlg_ is declared after vs_ and dir_, so it is destroyed before them, while the screen and the
// directory still exist.
class DirListTest : public ::testing::Test {
 protected:
  // One entry for each case the lists tell apart: mixed case, an empty file, hidden names, a FIFO,
  // and links to a file and to a directory. The sizes, 5, 1, 0 and 2 bytes, serve the sum and the
  // order by size; link.txt counts the 5 bytes of b.txt.
  void SetUp() override {
    ResetDialogKeyTable();
    dir_.Write("b.txt", "12345");
    dir_.Write("A.TXT", "1");
    dir_.Write("readme", "");
    dir_.Write(".hidden", "hh");
    ::mkdir((dir_ / "sub").c_str(), 0755);
    ::mkdir((dir_ / "Other").c_str(), 0755);
    ::mkdir((dir_ / ".cache").c_str(), 0755);
    ::mkfifo((dir_ / "pipe").c_str(), 0644);
    ::symlink("b.txt", (dir_ / "link.txt").c_str());
    ::symlink("sub", (dir_ / "linkdir").c_str());
  }

  // A dialog of inner 5..60 x 3..20 with the list at (2, 3), 20 x 10, and a
  // default button after it.
  DirList& Make(DirListKind kind, const std::string& pathMask, std::uint8_t attrMask) {
    // A second call in the same test sets up dlg_ again and points list_ at the new list, while
    // hookCommands_ goes on collecting.
    ColorSet dc;
    for (auto& p : dc.pairs) p = ColorPair{0x70, 0x70};
    ButtonColorSet bc;
    EXPECT_TRUE(CreateDialog(dlg_, Rect{5, 3, 60, 20}, dc, 0x000B, bc));
    auto list = std::make_unique<DirList>(kind, 2, 3, 20, 10, 20000, 12);
    list->SetColors(ListColours());
    list->SetPrompt("&List", 1, 4);
    // Taken before the list is moved into the dialog, since the unique_ptr is null afterwards.
    list_ = list.get();
    list_->SetAfterCommandHook([this](FieldHost&, CommandCode c) { hookCommands_.push_back(c); });
    list_->ReadDirectory(pathMask, attrMask);
    dlg_.AddField(std::move(list));
    dlg_.AddCommandButton("&Ok", 14, 3, 8, 0, 201, true);
    return *list_;
  }

  // Runs the dialog over the keys given, then Esc.
  void Run(std::initializer_list<KeyCode> keys) {
    // Input queued earlier with Type, Click or Call is played before these keys, so Run({}) plays
    // just that. The closing Esc ends the dialog.
    vs_.Keys(keys);
    vs_.Key(KeyEsc);
    RunWindow(dlg_);
  }

  // Screen cells of the list's row r (0-based), as text.
  // List rows are screen rows 4..13, columns 7..26 (the bar in 26).
  std::string ListRow(int r) const { return vs_.Row(4 + r).substr(7 - 1, 20); }

  VirtualScreen vs_;
  TempDir dir_;
  Dialog dlg_;
  // Not owned: the list belongs to dlg_ once it has been added.
  DirList* list_ = nullptr;
  std::vector<CommandCode> hookCommands_;
};

TEST_F(DirListTest, FilesListHoldsRegularFilesHiddenIncludedAndTheDirectoriesListItsLevels) {
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  EXPECT_EQ(NamesOf(files), (Names{".hidden", "A.TXT", "b.txt", "link.txt", "readme"}));
  EXPECT_EQ(files.Path(), dir_.Path() + "/");
  EXPECT_EQ(files.Mask(), "*.*");
  // In name order from A.TXT, with .hidden last: the link adds its target's 5 bytes, not the
  // length of the link itself.
  EXPECT_EQ(files.TotalSize(), 1 + 5 + 5 + 0 + 2);
  EXPECT_EQ(files.CurrentFullPath(), dir_ / ".hidden");

  files.ReadDirectory(dir_ / "*.TXT", 0x2F);  // the mask ignores case
  EXPECT_EQ(NamesOf(files), (Names{"A.TXT", "b.txt", "link.txt"}));

  // "linkdir" before "Other" shows that case is ignored, as a plain byte comparison would put the
  // capital first.
  DirList dirs(DirListKind::Directories, 1, 1, 14, 5, 3000, 12);
  dirs.ReadDirectory(dir_ / "*.TXT", AttrDirectory);  // every level, hidden ones not
  EXPECT_EQ(NamesOf(dirs), (Names{"..", "linkdir", "Other", "sub"}));
  EXPECT_EQ(dirs.Mask(), "*.TXT");
  dirs.ReadDirectory("/*.*", AttrDirectory);
  EXPECT_FALSE(NamesOf(dirs).empty());
  EXPECT_NE(NamesOf(dirs).front(), "..");
}

TEST_F(DirListTest, PathsAreMadeAbsoluteAndTidy) {
  DirList dirs(DirListKind::Directories, 1, 1, 14, 5, 3000, 12);
  // The doubled "/" and the "." drop out and ".." cancels the first "sub", which leaves one
  // "sub/". Nothing follows the last "/", so the mask becomes "*.*".
  dirs.ReadDirectory(dir_.Path() + "//sub/./../sub/", AttrDirectory);
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/sub/");
  EXPECT_EQ(dirs.Mask(), "*.*");
  // A last level of ".." counts as part of the directory; taken as a mask it would leave the path
  // at "sub/".
  dirs.ReadDirectory(dir_.Path() + "/sub/..", AttrDirectory);
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/");

  std::string cwd;
  // The current directory belongs to the whole process, so it is saved first and put back before
  // the check. The path was made absolute during the read and does not change with it.
  ASSERT_EQ(CurrentDirectory(cwd), DosOk);
  ASSERT_EQ(ChangeDirectory(dir_.Path()), DosOk);
  dirs.ReadDirectory("sub/*.*", AttrDirectory);
  ChangeDirectory(cwd);
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/sub/");
}

TEST_F(DirListTest, DrivesAreTheRootAndTheHomeDirectory) {
  ScopedEnv home("HOME", dir_.Path());
  DirList drives(DirListKind::Drives, 1, 1, 4, 14, 3000, 12);
  drives.ReadDirectory(dir_ / "sub/*.*", 0x2F);
  EXPECT_EQ(NamesOf(drives), (Names{"/", "~"}));
  EXPECT_EQ(drives.Entry(0).attr, AttrDrive);
  // Each absolute path lies below "/" too, so the home directory has to win where both fit.
  EXPECT_EQ(drives.Current(), 1);  // the path lies in the home directory
  EXPECT_EQ(drives.FullPath(1), dir_.Path() + "/");
  drives.ReadDirectory("/usr/*.*", 0x2F);
  EXPECT_EQ(drives.Current(), 0);
  // Accept works without a dialog; the mask "*.*" is carried along through both changes of drive.
  EXPECT_TRUE(drives.Accept(nullptr));
  EXPECT_EQ(drives.Path(), "/");
  drives.SetCurrent(1);
  EXPECT_TRUE(drives.Accept(nullptr));
  EXPECT_EQ(drives.PathAndMask(), dir_.Path() + "/*.*");
}

TEST_F(DirListTest, EnterOnADirectoryChangesThePathAndParentGoesBackWhereItCameFrom) {
  DirList& dirs = Make(DirListKind::Directories, dir_ / "*.*", AttrDirectory);
  // The order is "..", "linkdir", "Other", "sub", hence index 3.
  dirs.SetCurrent(3);  // sub
  Run({KeyEnter});
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/sub/");
  // sub is empty, so ".." is the current entry and the second Enter goes up again.
  EXPECT_EQ(NamesOf(dirs), (Names{".."}));
  EXPECT_EQ(dlg_.LastCommand(), CmdQuit);  // Enter was the list's, not the default button's
  Run({KeyEnter});
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/");
  EXPECT_EQ(dirs.CurrentEntry()->name, "sub");
  EXPECT_EQ(hookCommands_, (std::vector<CommandCode>{CmdAccept, CmdAccept}));
}

TEST_F(DirListTest, EnterOnAFileIsLeftToTheDefaultButton) {
  Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  // No Esc is queued here: Enter itself must end the dialog through the default button and its
  // command 201.
  vs_.Key(KeyEnter);
  RunWindow(dlg_);
  EXPECT_EQ(dlg_.LastCommand(), 201);
}

TEST_F(DirListTest, MovingKeysPagesAndEnds) {
  // The numbers 100 to 129 all have three digits, so the order by name is also the numeric one.
  for (int i = 0; i < 30; ++i) dir_.Write("f" + std::to_string(100 + i), "");
  DirList& files = Make(DirListKind::Files, dir_ / "f*", 0x2F);
  ASSERT_EQ(files.Count(), 30);
  // The steps build on each other, so their order matters. With ten rows PgDn moves both current
  // and top by 10; from 21 it stops at entry 29, and top stays at 20, the last that fills the list
  // (30 - 10).
  const struct {
    KeyCode key;
    int current, top;
  } steps[] = {
      {KeyDown, 1, 0},   {KeyUp, 0, 0},     {KeyUp, 0, 0},     {KeyPgDn, 10, 10}, {KeyDown, 11, 10},
      {KeyPgDn, 21, 20}, {KeyPgDn, 29, 20}, {KeyPgUp, 19, 10}, {KeyEnd, 29, 20},  {KeyHome, 0, 0},
  };
  for (const auto& s : steps) {
    Run({s.key});
    EXPECT_EQ(files.Current(), s.current) << s.key;
    EXPECT_EQ(files.Top(), s.top) << s.key;
  }
}

TEST_F(DirListTest, SearchByTypingFindsTheFirstEntryThatBeginsWithTheLetters) {
  // With the fixture's files the names under "b" are b.txt, Beta, bravo, brown in list order, so
  // one more letter can change the landing place.
  for (const char* n : {"alpha", "Beta", "bravo", "brown", "charlie"}) dir_.Write(n, "");
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  const struct {
    const char* typed;
    const char* lands;
  } cases[] = {
      {"b", "b.txt"},     {"BR", "bravo"}, {"brO", "brown"}, {"brx", "bravo"},  // x matches nothing
      {"brc", "charlie"},  // "brc" fails, "c" alone starts again
      {"be", "Beta"},
  };
  for (const auto& c : cases) {
    vs_.Type(c.typed);
    Run({});
    EXPECT_EQ(files.CurrentEntry()->name, c.lands) << c.typed;
  }
  vs_.Type("bro");
  // "bro" loses its "o" and gains an "a", so the search text is "bra".
  Run({KeyBackspace, CharKey('a')});
  EXPECT_EQ(files.CurrentEntry()->name, "bravo");
  EXPECT_EQ(files.SearchText(), "bra");
  // The name runs on past fifteen letters, so "p" and "q" would still match and only the limit can
  // drop them. The list does not see the new file until it is read again.
  dir_.Write("abcdefghijklmnopqrstuvwxyz", "");
  files.Reread();
  vs_.Type("abcdefghijklmnopq");  // 17 characters: the last two are dropped
  Run({});
  EXPECT_EQ(files.SearchText(), "abcdefghijklmno");
  EXPECT_EQ(files.CurrentEntry()->name, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(DirListTest, EveryFileOfALargeDirectoryIsReachable) {
  // Make gives a budget of 20000 bytes, ten for each of these 2000 entries, yet none may be cut.
  for (int i = 0; i < 2000; ++i) dir_.Write("n" + std::to_string(10000 + i), "");
  DirList& files = Make(DirListKind::Files, dir_ / "n*", 0x2F);
  ASSERT_EQ(files.Count(), 2000);
  Run({KeyEnd});
  EXPECT_EQ(files.CurrentEntry()->name, "n11999");
  vs_.Type("n11500");
  Run({});
  EXPECT_EQ(files.CurrentEntry()->name, "n11500");
}

TEST_F(DirListTest, ADirectoryThatCannotBeReadGivesAnEmptyListAndTheBeep) {
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  // Drops what was drawn so far, so a beep found below comes from the failed read.
  vs_.ClearOutput();
  EXPECT_FALSE(files.ReadDirectory(dir_ / "missing/*.*", 0x2F));
  EXPECT_TRUE(files.Empty());
  EXPECT_EQ(files.Current(), -1);
  EXPECT_EQ(files.CurrentFullPath(), "");
  EXPECT_NE(vs_.Output().find('\a'), std::string::npos);
  EXPECT_EQ(files.LastError(), 0);  // a warning: cleared after the report

  std::vector<int> codes;
  // Replaces the beep and holds codes by reference. A missing directory and a mask that matches
  // nothing must report different codes.
  files.SetErrorProcedure([&](int, int& code, const PString&) { codes.push_back(code); });
  files.ReadDirectory(dir_ / "missing/*.*", 0x2F);
  files.ReadDirectory(dir_ / "*.none", 0x2F);
  EXPECT_EQ(codes,
            (std::vector<int>{DirListWarning + DosPathNotFound, DirListWarning + DosFileNotFound}));
  Run({KeyDown, KeyEnd, CharKey('x'), KeySpace});  // keys on an empty list do no harm
  EXPECT_TRUE(files.Empty());
}

TEST_F(DirListTest, MarkingWhereAllowedAndReReadingClearsTheMarks) {
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  files.SetCurrent(1);
  // Each Space marks and moves down: entry 1, then entry 2, which leaves entry 3 current.
  Run({KeySpace, KeySpace});
  EXPECT_TRUE(files.IsMarked(1));
  EXPECT_TRUE(files.IsMarked(2));
  EXPECT_EQ(files.Current(), 3);
  EXPECT_EQ(files.MarkedCount(), 2);
  EXPECT_EQ(files.MarkedSize(), 1 + 5);
  // Cell 0 is the blank and cell 1 the mark. The cast is needed because a signed char holding 0xFB
  // would compare as a negative number.
  EXPECT_EQ(static_cast<std::uint8_t>(ListRow(1)[1]), 0xFB);
  EXPECT_EQ(ListRow(1).substr(2, 5), "A.TXT");
  files.SetOrder(OrderBySize);  // marks stay with their entries
  EXPECT_EQ(files.MarkedCount(), 2);
  files.Reread();
  EXPECT_EQ(files.MarkedCount(), 0);

  DirList dirs(DirListKind::Directories, 1, 1, 14, 5, 3000, 12);
  dirs.ReadDirectory(dir_ / "*.*", AttrDirectory);
  EXPECT_FALSE(dirs.ToggleMark(0));
}

TEST_F(DirListTest, ANewOrderKeepsTheCurrentEntry) {
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  files.SetCurrent(2);  // b.txt, 5 bytes
  // b.txt and link.txt tie at 5 bytes and go by name. The current index moves from 2 to 3 with
  // b.txt, and the return to OrderByName brings it back to 2.
  files.SetOrder(OrderBySize);
  EXPECT_EQ(NamesOf(files), (Names{"readme", "A.TXT", ".hidden", "b.txt", "link.txt"}));
  EXPECT_EQ(files.CurrentEntry()->name, "b.txt");
  files.SetOrder(OrderByName);
  EXPECT_EQ(files.Current(), 2);
}

TEST_F(DirListTest, RowsShowTheFormatCutWithTildeTheCurrentEntryAndTheScrollBar) {
  // "-" sorts before ".", but the hidden name begins with "." and the long one with "a", so the
  // long name lands in row 1, ahead of A.TXT.
  dir_.Write("a-very-long-file-name.txt", "");
  DirList& files = Make(DirListKind::Files, dir_ / "*.*", 0x2F);
  files.SetFormat([](const DirEntry& e) { return "<" + e.name + ">"; });
  vs_.Call([&] {
    // Row 0: the current entry of the focused list, in pair 24.
    EXPECT_EQ(ListRow(0).substr(0, 11), "  <.hidden>");
    EXPECT_EQ(vs_.Attr(4, 7), 0xE5);
    // Column 25 is the last one before the bar: the highlight covers the whole row, not just the
    // text.
    EXPECT_EQ(vs_.Attr(4, 7 + 18), 0xE5);
    // Row 1: item width 12, the text cut with a final "~".
    EXPECT_EQ(ListRow(1).substr(0, 14), "  <a-very-lon~");
    EXPECT_EQ(vs_.Attr(5, 7), 0x30);
    // The scroll bar in the last column.
    EXPECT_EQ(vs_.Char(4, 26), ScrollArrowChar(2));
    EXPECT_EQ(vs_.Char(5, 26), 18);
    EXPECT_EQ(vs_.Char(6, 26), 177);
    EXPECT_EQ(vs_.Char(13, 26), ScrollArrowChar(3));
    EXPECT_EQ(vs_.Attr(13, 26), 0x31);
  });
  vs_.Key(KeyTab);  // the focus goes to the button: the current entry in pair 23
  vs_.Call([&] { EXPECT_EQ(vs_.Attr(4, 7), 0x3E); });
  Run({});
}

TEST_F(DirListTest, MouseSelectsEntersAndScrolls) {
  for (int i = 0; i < 30; ++i) dir_.Write("f" + std::to_string(100 + i), "");
  DirList& dirs = Make(DirListKind::Directories, dir_ / "*.*", AttrDirectory);
  vs_.Key(KeyTab);  // the button has the focus: the first click only focuses and selects
  // List row 0 is screen row 4, so screen row 7 is entry 3, "sub".
  vs_.Click(7, 10);
  Run({});
  EXPECT_EQ(dirs.CurrentEntry()->name, "sub");
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/");
  vs_.Click(7, 10);  // again on the current directory: Enter
  Run({});
  EXPECT_EQ(dirs.Path(), dir_.Path() + "/sub/");
  EXPECT_EQ(hookCommands_.front(), CmdMouseSelect);
  EXPECT_NE(std::find(hookCommands_.begin(), hookCommands_.end(), CmdAccept), hookCommands_.end());

  DirList& files = Make(DirListKind::Files, dir_ / "f*", 0x2F);
  vs_.Click(13, 26);  // down arrow
  vs_.Click(13, 26);
  Run({});
  EXPECT_EQ(files.Current(), 2);
  // A page is ten entries, so the current entry goes from 2 to 12, and the up arrow then takes it
  // to 11.
  vs_.Click(11, 26);  // the track below the slider: a page
  Run({});
  EXPECT_EQ(files.Current(), 12);
  vs_.Click(4, 26);  // up arrow
  Run({});
  EXPECT_EQ(files.Current(), 11);
}
