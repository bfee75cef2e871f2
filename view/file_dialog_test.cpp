#include "view/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "lib/colors.h"
#include "lib/text_utils.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

// On a screen of 25 rows the dialog's inner area is columns 6..74, rows
// 4..22: dialog row r, column c stand at screen row 3 + r, column 5 + c.
constexpr int kRow0 = 3, kCol0 = 5;

// The first rows of the files list (screen row 8, names from column 32).
std::string FilesRow(const VirtualScreen& vs, int i) {
  return vs.Row(kRow0 + 5 + i).substr(kCol0 + 25 + 2 - 1, 25);
}

// The file-name field (47 columns from dialog row 2, column 3).
std::string NameField(const VirtualScreen& vs) {
  std::string s = vs.Row(kRow0 + 2).substr(kCol0 + 3 - 1, 47);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool OnScreen(const VirtualScreen& vs, const std::string& text) {
  for (int r = 1; r <= ScreenRows; ++r)
    if (vs.Row(r).find(Cp437(text)) != std::string::npos) return true;
  return false;
}

std::vector<KeyCode> TypeKeys(const std::string& s) {
  std::vector<KeyCode> keys;
  for (char c : s) keys.push_back(CharKey(static_cast<std::uint8_t>(c)));
  return keys;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    LastDirectory.clear();
  }
  void TearDown() override { LastDirectory.clear(); }

  void MakeDir(const std::string& name) { ::mkdir((dir_ / name).c_str(), 0755); }
  // Expects a box with these texts on the screen, then closes it with Enter
  // and waits a moment: the box and the dialog loop after it throw away
  // what is typed meanwhile.
  void ExpectBox(std::vector<std::string> lines) {
    vs_.Call([this, lines] {
      for (const auto& l : lines) EXPECT_TRUE(OnScreen(vs_, l)) << l;
    });
    vs_.Key(KeyEnter);
    vs_.Call([] {});
  }

  VirtualScreen vs_;
  TempDir dir_;
};

TEST_F(FileDialogTest, EnterOnADirectoryShowsItsFilesAndOkGivesTheFullPath) {
  MakeDir("sub");
  MakeDir("void");
  dir_.Write("sub/x.txt", "hello");
  vs_.Keys({KeyDown, KeyEnter});  // the directories list has the focus: ".." "sub" "void"
  vs_.Call([this] {
    EXPECT_EQ(NameField(vs_), dir_.Path() + "/sub/x.txt");
    EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), "x       .txt");
  });
  vs_.Keys({KeyEnter, KeyDown, KeyEnter});  // back up, then into the empty "void"
  vs_.Call([this] {
    EXPECT_EQ(NameField(vs_).rfind(dir_.Path() + "/void/", 0), 0u) << NameField(vs_);
    EXPECT_EQ(FilesRow(vs_, 0), std::string(25, ' '));
  });
  vs_.Keys({KeyEnter, KeyUp, KeyEnter, AltKey('F'), KeyEnter});  // up, into "sub", Ok on x.txt
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "sub/x.txt");
  EXPECT_EQ(LastDirectory, dir_.Path() + "/sub/");
}

TEST_F(FileDialogTest, TheInitialFieldFollowsWhatTheListsHold) {
  MakeDir("onlydirs");
  MakeDir("onlydirs/inner");
  dir_.Write("f.txt", "1");
  // The second letter of each prompt (the first may be the hot letter).
  const struct {
    std::string mask;
    bool save;
    int row, col;
  } cases[] = {
      {dir_ / "*.*", false, 7, kCol0 + 26 + 1},           // the files list
      {dir_ / "onlydirs/*.*", false, 7, kCol0 + 10 + 1},  // the directories list
      {dir_ / "missing/*.*", false, 7, kCol0 + 4 + 1},    // the drives list
      {dir_ / "*.*", true, kRow0 + 1, kCol0 + 3},         // the file-name field
  };
  for (const auto& c : cases) {
    vs_.Call([&] {
      EXPECT_EQ(vs_.Attr(c.row, c.col), 0x7F) << c.mask << " " << c.save;  // focused prompt
    });
    vs_.Key(KeyEsc);
    EXPECT_EQ(FileDialog(c.mask, c.save, " T "), "");
  }
}

TEST_F(FileDialogTest, OkWithNoFileAsksForOne) {
  MakeDir("sub");
  vs_.Key(AltKey('O'));
  ExpectBox({"Please choose a File", "or Quit Program!"});
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");
  EXPECT_TRUE(LastDirectory.empty());
}

TEST_F(FileDialogTest, SaveModeChecksTheNameAndTakesItAsTyped) {
  dir_.Write("f.txt", "1");
  vs_.Keys({CtrlKey('Y'), KeyEnter});
  ExpectBox({"Please enter Filename, choose File", "or Exit Program with <ESC>!"});
  for (const char* bad : {"ABC.", "..", "/out/"}) {
    vs_.Key(CtrlKey('Y'));
    for (KeyCode k : TypeKeys(bad)) vs_.Key(k);
    vs_.Key(KeyEnter);
    ExpectBox({"Illegal Filename!", "Please reenter!"});
  }
  vs_.Key(CtrlKey('Y'));
  for (KeyCode k : TypeKeys("ABC")) vs_.Key(k);
  vs_.Key(KeyEnter);
  // A relative name lies in the directory the dialog shows.
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), dir_ / "ABC");

  for (KeyCode k : TypeKeys("/out/ABC.TXT")) vs_.Key(k);  // typing replaces the shown name
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), "/out/ABC.TXT");
  EXPECT_TRUE(LastDirectory.empty());  // save mode leaves it
}

TEST_F(FileDialogTest, MovingInTheFilesListReplacesTheTypedName) {
  const std::string deep = "a-rather-long-directory-name/and-another-long-level";
  ::mkdir((dir_ / "a-rather-long-directory-name").c_str(), 0755);
  MakeDir(deep);
  dir_.Write(deep + "/one.txt", "1");
  dir_.Write(deep + "/two.txt", "2");
  for (KeyCode k : TypeKeys("ABC")) vs_.Key(k);
  vs_.Keys({AltKey('F'), KeyDown});
  vs_.Call([this] {
    const std::string shown = NameField(vs_);
    EXPECT_LE(shown.size(), 47u);
    EXPECT_NE(shown.find("\xFA\xFA\xFA"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 7), "two.txt");
  });
  vs_.Key(KeyEnter);
  // The shortened text stands for the full path behind it.
  EXPECT_EQ(FileDialog(dir_ / (deep + "/*.*"), true, " Write Block to "),
            dir_ / (deep + "/two.txt"));
}

TEST_F(FileDialogTest, SaveModeTakesRelativeNamesInTheDirectoryShown) {
  MakeDir("sub");
  MakeDir("home");
  ScopedEnv home("HOME", dir_ / "home");
  const struct {
    std::string typed, want;
  } cases[] = {
      {"out.txt", dir_ / "out.txt"},
      {"sub/out.txt", dir_ / "sub/out.txt"},
      {"~/out.txt", dir_ / "home/out.txt"},
      {"/abs/out.txt", "/abs/out.txt"},
  };
  for (const auto& c : cases) {
    vs_.Call([] {});
    vs_.Key(CtrlKey('Y'));
    for (KeyCode k : TypeKeys(c.typed)) vs_.Key(k);
    vs_.Key(KeyEnter);
    EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), c.want) << c.typed;
  }
  // After Enter on "sub" in the directories list, the dialog shows sub.
  vs_.Call([] {});
  vs_.Keys({AltKey('P'), KeyDown, KeyDown, KeyEnter, AltKey('N'), CtrlKey('Y')});
  for (KeyCode k : TypeKeys("there.txt")) vs_.Key(k);
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), dir_ / "sub/there.txt");
}

// Save mode: a printer's name, in any case and after any directory, is the
// printer's device name alone; a name that only looks like one lies in the
// directory shown.
TEST_F(FileDialogTest, SaveModeGivesAPrintersNameAsTheDevice) {
  const struct {
    std::string typed, want;
  } cases[] = {
      {"lpt1", "lpt1"},          {"PRN", "PRN"},
      {"sub/Lpt2", "Lpt2"},      {"/tmp/anywhere/LPT9", "LPT9"},
      {"~/prn", "prn"},          {"lpt1.txt", dir_ / "lpt1.txt"},
      {"LPT0", dir_ / "LPT0"},   {"LPT10", dir_ / "LPT10"},
      {"xlpt1", dir_ / "xlpt1"},
  };
  for (const auto& c : cases) {
    vs_.Call([] {});
    vs_.Key(CtrlKey('Y'));
    for (KeyCode k : TypeKeys(c.typed)) vs_.Key(k);
    vs_.Key(KeyEnter);
    EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), c.want) << c.typed;
  }
}

// Host names are UTF-8: the lists and the field show a name's characters,
// a picked name gives its bytes, and a name typed with letters beyond ASCII
// (CP437 from the keyboard) names the file in its UTF-8 form, also after a
// shown directory whose name is not ASCII.
TEST_F(FileDialogTest, Utf8NamesShowAsTheirLettersAndTypedNamesBecomeUtf8) {
  const std::string grosse =
      "Gr\xC3\xB6\xC3\x9F"
      "e";  // "Größe"
  const std::string shown =
      "Gr\x94\xE1"
      "e";
  MakeDir(grosse);
  dir_.Write(grosse + "/" + grosse + ".txt", "x");
  vs_.Keys({KeyDown, KeyEnter});  // into the directory
  vs_.Call([&] {
    EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), shown + "   .txt") << FilesRow(vs_, 0);
    EXPECT_EQ(NameField(vs_), dir_.Path() + "/" + shown + "/" + shown + ".txt");
  });
  vs_.Keys({AltKey('F'), KeyEnter});
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "),
            dir_ / (grosse + "/" + grosse + ".txt"));

  LastDirectory.clear();
  vs_.Call([] {});
  vs_.Key(CtrlKey('Y'));
  for (KeyCode k : TypeKeys("neu-\x84.txt")) vs_.Key(k);  // "neu-ä.txt" as typed
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), dir_ / "neu-\xC3\xA4.txt");

  // The name after a shown directory edited: the directory's real bytes.
  vs_.Keys({AltKey('P'), KeyDown, KeyEnter, AltKey('N'), KeyEnd});
  for (int i = 0; i < 4; ++i) vs_.Key(KeyBackspace);
  for (KeyCode k : TypeKeys("\x81.txt")) vs_.Key(k);  // "...Größeü.txt"
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "),
            dir_ / (grosse + "/" + grosse + "\xC3\xBC.txt"));
}

// Names of any script show as their characters in the files list, a wide
// character in two columns, so the size column stays where it belongs.
TEST_F(FileDialogTest, NamesOfAnyScriptShowAsTheirCharacters) {
  for (const char* name : {"Zażółć.txt", "日本語.txt", "λόγος.md", "a-rather-long-ąęść.txt"})
    dir_.Write(name, "x");
  vs_.Call([&] {
    std::string rows;
    for (int i = 0; i < 5; ++i) rows += vs_.RowUtf8(kRow0 + 5 + i) + "\n";
    for (const char* shown :
         {"Zażółć  .txt │", "日本語  .txt │", "λόγος   .md  │", "a-rather-lo~ │"})
      EXPECT_NE(rows.find(shown), std::string::npos) << shown << "\n" << rows;
    // The size column is in the same cells on every row.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vs_.Char(kRow0 + 5 + i, kCol0 + 25 + 2 + 13), 0xB3) << i;
  });
  vs_.Key(KeyEsc);
  FileDialog(dir_ / "*.*", false, " View File ");
}

// A name of any script is typed as its characters: in the files list it
// finds the file, without regard to case, which Enter opens; in the name
// field of save mode it is the name written, and the field shows it.
TEST_F(FileDialogTest, TypedNamesOfAnyScriptFindAndNameFiles) {
  for (const char* name : {"zebra.txt", "żółw.txt", "Łódź.txt"}) dir_.Write(name, "x");
  vs_.Bytes("ŻÓŁ");  // the files list has the focus
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "żółw.txt");
  LastDirectory.clear();
  vs_.Bytes("łó");
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "Łódź.txt");

  LastDirectory.clear();
  vs_.Call([] {});
  vs_.Key(CtrlKey('Y'));
  vs_.Bytes("żółw-2.txt");
  vs_.Call([&] {
    const std::string row = vs_.RowUtf8(kRow0 + 2);
    EXPECT_NE(row.find(" żółw-2.txt "), std::string::npos) << row;
  });
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), dir_ / "żółw-2.txt");
}

class LongDirectoryTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    ::mkdir((dir_ / "a-rather-long-directory-name").c_str(), 0755);
    MakeDir(deep_);
    dir_.Write(deep_ + "/one.txt", "1");
  }
  const std::string deep_ = "a-rather-long-directory-name/and-another-long-level";
};

TEST_F(LongDirectoryTest, ThePrefilledNameStandsForItsFullPath) {
  vs_.Call([this] {
    EXPECT_NE(NameField(vs_).find("\xFA\xFA\xFA"), std::string::npos) << NameField(vs_);
  });
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / (deep_ + "/*.*"), true, " Write Block to "),
            dir_ / (deep_ + "/one.txt"));
}

TEST_F(LongDirectoryTest, AnEditedNameAfterTheShortenedDirectoryLiesInTheRealOne) {
  // BkSp over "one.txt", then a new name after the shown directory.
  vs_.Call([] {});
  for (int i = 0; i < 7; ++i) vs_.Key(KeyBackspace);
  for (KeyCode k : TypeKeys("new.txt")) vs_.Key(k);
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / (deep_ + "/*.*"), true, " Write Block to "),
            dir_ / (deep_ + "/new.txt"));
}

TEST_F(LongDirectoryTest, AShortenedTextThatNamesNoDirectoryIsRefused) {
  // Home, then Del over the first level: the text keeps the marker but no
  // longer begins with the shown directory.
  vs_.Call([] {});
  vs_.Keys({KeyHome, KeyDel});
  vs_.Key(KeyEnter);
  ExpectBox({"Illegal Filename!", "Please reenter!"});
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / (deep_ + "/*.*"), true, " Write Block to "), "");
}

TEST_F(FileDialogTest, ANameIsTakenWholeUpToTheHostsPathLimit) {
  // 310 characters: levels below the host's name limit.
  const std::string a(100, 'a'), b(100, 'b');
  std::string name = dir_ / (a + "/" + b + "/");
  name += std::string(310 - name.size() - 4, 'c') + ".txt";
  ASSERT_EQ(name.size(), 310u);
  vs_.Call([] {});
  vs_.Key(CtrlKey('Y'));
  vs_.Type(name);
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), name);

  // Past the limit: refused, never cut to a name that fits.
  const std::string tooLong = "/" + std::string(HostPathMax, 'x');
  vs_.Call([] {});
  vs_.Key(CtrlKey('Y'));
  vs_.Type(tooLong);
  vs_.Key(KeyEnter);
  ExpectBox({"Filename too long!", "Please reenter!"});
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", true, " Write Block to "), "");
}

TEST_F(FileDialogTest, TheListsMoveAfterATextDialogTookTheirKeys) {
  dir_.Write("one.txt", "1");
  dir_.Write("two.txt", "2");
  // A text dialog shown before binds Up, Down, Space and the rest to its
  // scrolling commands in the shared table.
  const KeyCode taken[] = {KeyF1,   KeyUp,  KeyDown, KeyPgUp,  KeyPgDn,
                           KeyHome, KeyEnd, 0xE700,  KeySpace, KeyEsc};
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(DialogKeyTable().Bind(246 + i, 1, taken[i]));
  vs_.Key(KeyDown);
  vs_.Call([this] { EXPECT_EQ(NameField(vs_).substr(NameField(vs_).size() - 7), "two.txt"); });
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "two.txt");
}

TEST_F(FileDialogTest, SortOrdersLastForOneDialogOnly) {
  dir_.Write("a.txt", std::string(30, 'a'));
  dir_.Write("b.txt", std::string(10, 'b'));
  dir_.Write("c.txt", std::string(20, 'c'));
  vs_.Keys({AltKey('S'), AltKey('I'), KeyEnter});  // Sort, " by S&ize", Ok
  vs_.Call([this] {
    EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), "b       .txt");
    EXPECT_EQ(FilesRow(vs_, 1).substr(0, 12), "c       .txt");
    EXPECT_EQ(FilesRow(vs_, 2).substr(0, 12), "a       .txt");
    EXPECT_EQ(vs_.Attr(7, kCol0 + 26 + 1), 0x7F);  // the files list has the focus
  });
  vs_.Keys({KeyHome, KeyEnter});
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "b.txt");

  vs_.Call([this] {
    EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), "a       .txt");
    EXPECT_EQ(FilesRow(vs_, 2).substr(0, 12), "c       .txt");
  });
  vs_.Keys({AltKey('S'), AltKey('T'), KeyEsc});  // Sort, then Esc: the order stays
  vs_.Call([this] { EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), "a       .txt"); });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog("*.*", false, " View File "), "");  // LastDirectory leads there
}

TEST_F(FileDialogTest, TheNextDialogStartsInTheLastDirectory) {
  MakeDir("docs");
  dir_.Write("docs/a.txt", "x");
  dir_.Write("top.txt", "x");
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "docs/*.*", false, " View File "), dir_ / "docs/a.txt");
  EXPECT_EQ(LastDirectory, dir_.Path() + "/docs/");
  vs_.Call([this] { EXPECT_EQ(FilesRow(vs_, 0).substr(0, 12), "a       .txt"); });
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "docs/a.txt");
}

TEST_F(FileDialogTest, EveryFileOfALargeDirectoryIsReachable) {
  for (int i = 0; i < 2000; ++i) dir_.Write("n" + std::to_string(10000 + i), "");
  vs_.Keys({KeyEnd, KeyEnter});
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "n11999");
  LastDirectory.clear();
  for (KeyCode k : TypeKeys("n11234")) vs_.Key(k);
  vs_.Key(KeyEnter);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), dir_ / "n11234");
}

TEST_F(FileDialogTest, SummaryDateAndTimeOfTheFiles) {
  const std::string f = dir_.Write("one.dat", std::string(1234, 'x'));
  std::tm tm{};
  tm.tm_year = 2021 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 4;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 10;
  tm.tm_isdst = -1;
  const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
  ::utime(f.c_str(), &times);
  const int summaryRow = kRow0 + 18, summaryCol = kCol0 + 25;
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 26),
              "   " + std::string("    1") + "  File \xB3" + "     1.234");
    EXPECT_EQ(vs_.Row(kRow0 + 2).substr(kCol0 + 51 - 1, 10), "04.03.2021");
    EXPECT_EQ(vs_.Row(kRow0 + 2).substr(kCol0 + 62 - 1, 6), "13:45h");
    EXPECT_EQ(FilesRow(vs_, 0), "one     .dat \xB3      1.234");
  });
  vs_.Key(KeySpace);  // marked
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 30),
              " 1 File = 1.234 Bytes" + std::string(9, ' '));
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");

  dir_.Write("two.dat", std::string(766, 'x'));
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 27),
              " " + std::string("    2") + "   Files \xB3 " + "     2.000");
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");
}

// Sizes past 2 GB (sparse files): a size that no longer fits its column is
// shown in a larger unit, never cut.
TEST_F(FileDialogTest, SizesThatNoLongerFitTheirColumnsShowInLargerUnits) {
  constexpr std::int64_t GiB = std::int64_t{1} << 30;
  const struct {
    const char* name;
    std::int64_t size;
  } files[] = {{"a.dat", 5 * GiB}, {"b.dat", 3 * GiB + 12345}, {"c.dat", 999999999}};
  for (const auto& f : files)
    ASSERT_EQ(::truncate(dir_.Write(f.name, "").c_str(), f.size), 0) << f.name;
  const int summaryRow = kRow0 + 18, summaryCol = kCol0 + 25;
  auto files26 = [this](int i) { return vs_.Row(kRow0 + 5 + i).substr(kCol0 + 26, 26); };
  vs_.Call([&] {
    EXPECT_EQ(files26(0), "a       .dat \xB3   5.120 MB ");
    EXPECT_EQ(files26(1), "b       .dat \xB3   3.072 MB ");
    EXPECT_EQ(files26(2), "c       .dat \xB3 999.999.999");  // fits: as ever
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 28),
              " " + std::string("    3") + "   Files \xB3 " + "  9.145 MB ");
  });
  vs_.Keys({KeySpace, KeySpace});  // a and b marked
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 30),
              " 2 Files = 8.388.620 KByte" + std::string(4, ' '));
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");

  // A directory holding one file of 5 GiB.
  ASSERT_EQ(::mkdir((dir_ / "one").c_str(), 0755), 0);
  ASSERT_EQ(::truncate(dir_.Write("one/big.iso", "").c_str(), 5 * GiB), 0);
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(summaryRow).substr(summaryCol - 1, 26),
              "   " + std::string("    1") + "  File \xB3" + "  5.120 MB");
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "one/*.*", false, " View File "), "");
}

TEST_F(FileDialogTest, ADirectoryThatCannotBeReadBeepsAndListsNothing) {
  vs_.Call([this] {
    EXPECT_NE(vs_.Output().find('\a'), std::string::npos);
    EXPECT_EQ(FilesRow(vs_, 0), std::string(25, ' '));
    EXPECT_EQ(NameField(vs_), "/");  // no file, no directory: the drive
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "missing/*.*", false, " View File "), "");

  MakeDir("gone");
  dir_.Write("f.txt", "1");
  vs_.Keys({AltKey('P'), KeyDown});
  vs_.Call([this] {
    ::rmdir((dir_ / "gone").c_str());
    vs_.ClearOutput();
  });
  vs_.Key(KeyEnter);
  vs_.Call([this] {
    EXPECT_NE(vs_.Output().find('\a'), std::string::npos);
    EXPECT_EQ(FilesRow(vs_, 0), std::string(25, ' '));
  });
  vs_.Key(AltKey('O'));
  ExpectBox({"Please choose a File"});
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");
}

TEST_F(FileDialogTest, HelpBoxFromF1WhichStaysBoundTo203) {
  vs_.Key(KeyF1);
  ExpectBox({"<TAB>    next Field/Button         ", "<SPACE>  mark entry (if allowed)   ",
             "<RETURN> choose Button/change Path ", "<ESC>    Quit                      "});
  vs_.Key(KeyEsc);
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");
  std::uint8_t command = 0;
  ASSERT_TRUE(DialogKeyTable().CommandOf(1, KeyF1, 0, command));
  EXPECT_EQ(command, 203);
}

TEST_F(FileDialogTest, TitleLayoutAndTheCloseBox) {
  dir_.Write("f.txt", "1");
  vs_.Call([this] {
    EXPECT_TRUE(OnScreen(vs_, " View File "));
    EXPECT_EQ(vs_.Row(7).substr(kCol0 + 26 - 1, 20), Cp437("Files         │ Size"));
    EXPECT_EQ(vs_.Row(kRow0 + 1).substr(kCol0 + 51 - 1, 4), "Date");
    EXPECT_EQ(vs_.Row(kRow0 + 1).substr(kCol0 + 62 - 1, 4), "Time");
    EXPECT_NE(vs_.Row(kRow0 + 5).find("Ok"), std::string::npos);
  });
  vs_.Click(kRow0, kCol0 + 3);  // the "■" of the close box
  EXPECT_EQ(FileDialog(dir_ / "*.*", false, " View File "), "");
}

// The dialog needs 21 rows: on fewer a box says so, and nothing is chosen.
TEST(FileDialogScreen, ATerminalTooShortForTheWindowGivesTheTooSmallBox) {
  for (int rows : {15, 20}) {
    VirtualScreen vs(rows);
    ResetDialogKeyTable();
    SetProgramTitle("VIEW");
    vs.Call([&] {
      EXPECT_TRUE(OnScreen(vs, "The terminal is too small (80x" + std::to_string(rows) + ")."));
      EXPECT_TRUE(OnScreen(vs, "VIEW needs at least 80x21."));
      EXPECT_FALSE(OnScreen(vs, "Fatal Error occured by executing File-Dialog!"));
    });
    vs.Key(KeyEnter);
    EXPECT_EQ(FileDialog("*.*", false, " View File "), "");
    EXPECT_EQ(TakeTooSmallNotice(), "");  // the box said it
  }
  VirtualScreen vs(21);
  ResetDialogKeyTable();
  vs.Call([&] { EXPECT_TRUE(OnScreen(vs, " View File ")); });
  vs.Key(KeyEsc);
  EXPECT_EQ(FileDialog("*.*", false, " View File "), "");
}

}  // namespace
