#include "launcher/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/menu_config.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

// The worked example: three entries, the first with a second line
// (4 display lines): window rows 7 to 17, frame rows 6 and 18.
const std::string Example =
    "Worked example\r\n"
    "; key, label, second line\r\n"
    "\"1\",\"&Install\",\"copies everything\"\r\n"
    "\"2\",\"&Read the manual\"\r\n"
    "\"3\",\"&Demo\"\r\n";

// The key field holds the last digit of the number, so entry 10 gets "0", while the label shows
// the number in full. With second lines an entry takes two display lines: Entries(8, true) makes
// 16.
std::string Entries(int count, bool secondLines = false) {
  std::string s = "Many\r\n";
  for (int i = 1; i <= count; ++i) {
    s += "\"" + std::to_string(i % 10) + "\",\"Entry " + std::to_string(i) + "\"";
    if (secondLines) s += ",\"about " + std::to_string(i) + "\"";
    s += "\r\n";
  }
  return s;
}

// True when some screen row holds text.
bool OnScreen(const VirtualScreen& vs, const std::string& text) {
  // Rows are searched one at a time, so a text that wraps onto the next row is not found.
  for (int r = 1; r <= ScreenRows; ++r)
    if (vs.Row(r).find(text) != std::string::npos) return true;
  return false;
}

// Holds the temporary directory for the configurations and turns a list of strings into the argc
// and argv that LauncherMain expects.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDialogKeyTable(); }
  void TearDown() override {
    // LauncherMain reads the configuration into this global. Left filled, it would break a later
    // test that expects no entries because nothing was read.
    Menu = MenuTable{};
    ResetDialogKeyTable();
  }

  // Returns the path to hand to Launch. Tests that need several files at once give them different
  // names.
  std::string Config(const std::string& content, const std::string& name = "MENU.CFG") {
    return dir_.Write(name, content);
  }
  static int Launch(std::vector<std::string> args) {
    std::string failure;
    return Launch(std::move(args), failure);
  }
  // The arguments start at argv[1]: the first is the configuration, and a second one turns on the
  // back mode.
  static int Launch(std::vector<std::string> args, std::string& failure) {
    args.insert(args.begin(), "launcher");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so they are taken after the insert; a later
    // change to the vector could move the strings and leave the pointers dangling.
    for (std::string& a : args) argv.push_back(a.data());
    // The closing null is what argv carries in a real program; argc is taken from args and does
    // not count it.
    argv.push_back(nullptr);
    return LauncherMain(static_cast<int>(args.size()), argv.data(), failure);
  }

  TempDir dir_;
};

TEST_F(LauncherTest, LaysOutTheWorkedExample) {
  VirtualScreen vs;
  vs.Call([&] {
    EXPECT_EQ(vs.Char(6, 14), 0xD5);  // frame rows 6 and 18, columns 14 and 67
    EXPECT_EQ(vs.Char(18, 14), 0xD4);
    EXPECT_EQ(vs.Char(6, 67), 0xB8);
    EXPECT_EQ(vs.Char(5, 14), 177);  // the desktop around it
    EXPECT_EQ(vs.Char(19, 14), 177);
    EXPECT_NE(vs.Row(6).find(" Worked example "), std::string::npos);
    EXPECT_EQ(vs.Char(6, 17), 0xFE);  // the close box
    // The window's inner area starts at screen row 7, column 15, so window row 2, column 3 is
    // screen row 8, column 17, which is offset 16 in the row string. The choices at window column
    // 7 start at offset 20 in the same way.
    EXPECT_EQ(vs.Row(8).substr(16, 14), "Please choose:");
    EXPECT_EQ(vs.Row(10).substr(20, 7), "Install");
    // The second line is a field of its own below its label: five blanks of indent and 17
    // characters of text make the 22 compared here. It pushes the next entry down to row 12.
    EXPECT_EQ(vs.Row(11).substr(20, 22), "     copies everything");
    EXPECT_EQ(vs.Row(12).substr(20, 15), "Read the manual");
    EXPECT_EQ(vs.Row(13).substr(20, 5), "Demo ");
    // Buttons on window row 10: Start at window column 10 (width 15), Quit
    // at 36 (width 8).
    EXPECT_EQ(vs.Row(16).substr(23, 15), "     Start     ");
    EXPECT_EQ(vs.Row(16).substr(49, 8), "  Quit  ");
    const std::string status = " ESC Quit    Cursor Selection    TAB next Button/Field";
    EXPECT_EQ(vs.Row(25), status + std::string(80 - status.size(), ' '));
    // Column 1 is the blank before "ESC" and shows the normal attribute of the line; column 14
    // below is the C of "Cursor".
    EXPECT_EQ(vs.Attr(25, 1), 0x30);
    EXPECT_EQ(vs.Attr(25, 2), 0x3E);  // "ESC", "Cursor" and "TAB" highlighted
    EXPECT_EQ(vs.Attr(25, 14), 0x3E);
    // Entries not marked in black on cyan; the marked one stands out.
    EXPECT_EQ(vs.Attr(12, 22), 0x30);
    EXPECT_EQ(vs.Attr(13, 22), 0x30);
    // The first entry is marked when the menu opens. Column 22 is the second letter of the label,
    // past the hot letter in column 21.
    EXPECT_NE(vs.Attr(10, 22), 0x30);
  });
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config(Example)}), 1);
  EXPECT_TRUE(ScreenHandedBack());  // the exit screen ran
  EXPECT_EQ(vs.Char(10, 21), ' ');
}

// One way to end the menu: act queues the input before the launcher starts, and code is the exit
// code expected from it.
struct ChoiceCase {
  const char* what;
  std::function<void(VirtualScreen&)> act;
  int code;
};

// The cases share one configuration, and each gets a new screen so that no input or marking
// carries over. Install is marked at the start, so a Down leads to 2 and an Up to 3.
TEST_F(LauncherTest, ChoosingAndEnding) {
  const ChoiceCase cases[] = {
      {"Enter at once", [](VirtualScreen& vs) { vs.Key(KeyEnter); }, 1},
      {"Down, Enter",
       [](VirtualScreen& vs) {
         vs.Keys({KeyDown, KeyEnter});
       },
       2},
      {"Up wraps to the last",
       [](VirtualScreen& vs) {
         vs.Keys({KeyUp, KeyEnter});
       },
       3},
      {"Down wraps to the first",
       [](VirtualScreen& vs) {
         // The mark goes from 1 to 2, 3 and back to 1.
         vs.Keys({KeyDown, KeyDown, KeyDown, KeyEnter});
       },
       1},
      {"Right, Left",
       [](VirtualScreen& vs) {
         // Right and Left move the mark like Down and Up: 1, 2, 3, then back to 2.
         vs.Keys({KeyRight, KeyRight, KeyLeft, KeyEnter});
       },
       2},
      {"hot letter",
       [](VirtualScreen& vs) {
         // A hot letter of an entry marks it and leaves the dialog open, so Enter is still needed.
         vs.Keys({CharKey('d'), KeyEnter});
       },
       3},
      {"Alt with the hot letter",
       [](VirtualScreen& vs) {
         vs.Keys({AltKey('r'), KeyEnter});
       },
       2},
      {"click on a label, then Enter",
       [](VirtualScreen& vs) {
         // Row 12 holds the label of entry 2, which covers columns 21 to 35. The click marks it
         // without starting it.
         vs.Click(12, 25);
         vs.Key(KeyEnter);
       },
       2},
      {"click on Start",
       [](VirtualScreen& vs) {
         // Start covers columns 24 to 38 of row 16. The click ends the dialog with the entry that
         // Up had marked.
         vs.Key(KeyUp);
         vs.Click(16, 30);
       },
       3},
      {"Start by its letter",
       [](VirtualScreen& vs) {
         // The letter of a button presses it at once, so no Enter follows here.
         vs.Keys({KeyDown, CharKey('s')});
       },
       2},
      {"Tab to Start, Enter",
       [](VirtualScreen& vs) {
         vs.Keys({KeyDown, KeyTab, KeyEnter});
       },
       2},
      {"Enter on Quit",
       [](VirtualScreen& vs) {
         // The first Tab goes from the choices to Start, the second to Quit, and Enter then
         // presses the focused button.
         vs.Keys({KeyTab, KeyTab, KeyEnter});
       },
       0},
      {"click on Quit", [](VirtualScreen& vs) { vs.Click(16, 53); }, 0},
      {"Quit by its letter", [](VirtualScreen& vs) { vs.Key(CharKey('q')); }, 0},
      {"Esc",
       [](VirtualScreen& vs) {
         // Down has already put 2 into the chosen value; the launcher must set it back to 0 when
         // the user quits, or the calling script would run entry 2.
         vs.Keys({KeyDown, KeyEsc});
       },
       0},
      {"Ctrl-Break",
       [](VirtualScreen& vs) {
         vs.Keys({KeyDown, KeyCtrlBreak});
       },
       0},
      {"right button",
       [](VirtualScreen& vs) {
         vs.Key(KeyDown);
         // A right click quits even over a label: the answer is 0 and not the entry under the
         // mouse.
         vs.Click(12, 25, VirtualScreen::Right);
       },
       0},
      {"close box gives the marked entry",
       [](VirtualScreen& vs) {
         // The close box ends the loop without clearing the chosen value, unlike Esc and Quit, so
         // the marked entry is returned.
         vs.Key(KeyDown);
         vs.Click(6, 17);
       },
       2},
      {"a click on the desktop changes nothing",
       [](VirtualScreen& vs) {
         // The launcher leaves its loop on a click only for the close box; after this one it runs
         // the window again with the first entry still marked.
         vs.Click(3, 3);
         vs.Key(KeyEnter);
       },
       1},
      {"the window moved by its top line, then the close box",
       [](VirtualScreen& vs) {
         vs.Key(KeyUp);
         // The top line is dragged from row 6 to row 9, which takes the close box along to row 9,
         // column 17.
         vs.Drag(6, 40, 9, 40);
         vs.Click(9, 17);
       },
       3},
  };
  const std::string config = Config(Example);
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualScreen vs;
    c.act(vs);
    EXPECT_EQ(Launch({config}), c.code);
  }
}

// The same menu with each kind of line end, tab-indented comments and lines
// of tabs: three entries, numbered as a user counts them.
TEST_F(LauncherTest, LinuxLineEndsKeepTheEntryNumbers) {
  // A comment or a line of tabs taken for an entry would shift the codes and the rows checked
  // below. The mixed text also leaves its last entry without a line end.
  const struct {
    const char* what;
    std::string content;
  } configs[] = {
      {"LF", "Menu\n\t; comment\n\"1\",\"&One\"\n\t \n\"2\",\"&Two\"\n\t\t\n\"3\",\"T&hree\"\n"},
      {"CR", "Menu\r\t; comment\r\"1\",\"&One\"\r\t \r\"2\",\"&Two\"\r\t\t\r\"3\",\"T&hree\"\r"},
      {"mixed",
       "Menu\r\n\t; comment\n\"1\",\"&One\"\r\t \r\n\"2\",\"&Two\"\n\t\t\r\"3\",\"T&hree\""},
  };
  // The letter t must pick "&Two" although "T&hree" begins with the same letter, because the hot
  // letter is the one after the ampersand.
  const struct {
    const char* what;
    std::vector<KeyCode> keys;
    int code;
  } choices[] = {
      {"Enter", {KeyEnter}, 1},
      {"Up wraps to the last", {KeyUp, KeyEnter}, 3},
      {"hot letter", {CharKey('t'), KeyEnter}, 2},
  };
  for (const auto& config : configs) {
    const std::string name = Config(config.content);
    for (const auto& choice : choices) {
      SCOPED_TRACE(std::string(config.what) + ": " + choice.what);
      VirtualScreen vs;
      vs.Call([&] {
        // Three display lines give top 12 - 9 / 2 = 8, so the frame and its title stand on row 7
        // and the entries on rows 11 to 13.
        EXPECT_NE(vs.Row(7).find(" Menu "), std::string::npos);
        EXPECT_EQ(vs.Row(11).substr(20, 3), "One");
        EXPECT_EQ(vs.Row(13).substr(20, 5), "Three");
      });
      for (KeyCode k : choice.keys) vs.Key(k);
      EXPECT_EQ(Launch({name}), choice.code);
    }
  }
}

// A UTF-8 configuration shows its letters as their CP437 glyphs, a character
// CP437 lacks as the placeholder, and "&ü" is picked by typing ü (UTF-8 from
// the terminal), in either case.
TEST_F(LauncherTest, AUtf8ConfigurationShowsItsLettersAndTakesThem) {
  // The literals are split before e, b and f because a hex escape takes in all hex digits that
  // follow; "\x9Fe" would be one escape with too large a value.
  const std::string config = Config(
      "Men\xC3\xBC f\xC3\xBCr \xC3\x9C\xC3\x9F"
      "e\n"
      "\"1\",\"&Start\",\"5 \xE2\x82\xAC\"\n"
      "\"2\",\"&\xC3\xBC"
      "bersicht\"\n"
      "\"3\",\"&\xC3\xB6"
      "ffnen\"\n");
  // The bytes are typed as UTF-8. The capital letter in the second case must still find the
  // lower-case hot letter of entry 2.
  const struct {
    const char* what;
    std::string typed;  // terminal bytes
    int code;
  } cases[] = {
      {"\xC3\xBC", "\xC3\xBC", 2},
      {"\xC3\x9C", "\xC3\x9C", 2},
      {"\xC3\xB6", "\xC3\xB6", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualScreen vs;
    vs.Call([&] {
      // The title is compared in CP437: 0x81 is ü, 0x9A is Ü and 0xE1 is ß.
      EXPECT_NE(vs.Row(6).find(" Men\x81 f\x81r \x9A\xE1"
                               "e "),
                std::string::npos)
          << vs.Row(6);
      EXPECT_EQ(vs.Row(10).substr(20, 6), "Start ");
      // The euro sign has no place in CP437 and shows as the placeholder 0x04. It takes one column
      // although it is three bytes in the file.
      EXPECT_EQ(vs.Row(11).substr(20, 9), "     5 \x04 ");
      EXPECT_EQ(vs.Row(12).substr(20, 10),
                "\x81"
                "bersicht ");
      EXPECT_EQ(vs.Row(13).substr(20, 7),
                "\x94"
                "ffnen ");
    });
    // Raw bytes go through the terminal decoding, which a ready key code would bypass.
    vs.Bytes(c.typed);
    vs.Key(KeyEnter);
    EXPECT_EQ(Launch({config}), c.code);
  }
}

// Titles and labels of any script show as themselves, a wide character in
// two columns, and a hot letter may be any letter, typed in either case.
TEST_F(LauncherTest, TitlesAndLabelsOfAnyScriptAndTheirHotLetters) {
  const std::string config = Config(
      "Zażółć gęślą jaźń\n"
      "\"1\",\"&Łódź\",\"日本語 and after\"\n"
      "\"2\",\"&Καλημέρα\"\n"
      "\"3\",\"&Привет\"\n");
  const struct {
    const char* typed;  // terminal bytes
    int code;
  } cases[] = {{"ł", 1}, {"Ł", 1}, {"κ", 2}, {"П", 3}, {"п", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    VirtualScreen vs;
    vs.Call([&] {
      EXPECT_NE(vs.RowUtf8(6).find(" Zażółć gęślą jaźń "), std::string::npos) << vs.RowUtf8(6);
      EXPECT_NE(vs.RowUtf8(10).find("Łódź "), std::string::npos) << vs.RowUtf8(10);
      // The CJK line keeps the text after it in its columns: 日本語 takes six.
      EXPECT_NE(vs.RowUtf8(11).find("     日本語 and after "), std::string::npos);
      EXPECT_EQ(vs.Row(11).substr(25, 16), "\x04 \x04 \x04  and after");
      EXPECT_NE(vs.RowUtf8(12).find("Καλημέρα "), std::string::npos);
      EXPECT_NE(vs.RowUtf8(13).find("Привет "), std::string::npos);
    });
    vs.Bytes(c.typed);
    vs.Key(KeyEnter);
    EXPECT_EQ(Launch({config}), c.code);
  }
}

TEST_F(LauncherTest, SecondLinesAreNeverFocused) {
  // Tab from the group: Start, Quit, the group again; never a second line.
  const std::string config = Config(Entries(3, true));
  VirtualScreen vs;
  vs.Call([&] {
    // Six display lines put the top at 12 - 12 / 2 = 6, so entry 1 stands on row 9 and the second
    // lines on rows 10 and 12.
    EXPECT_EQ(vs.Row(10).substr(20, 12), "     about 1");
    EXPECT_EQ(vs.Row(12).substr(20, 12), "     about 2");
  });
  // The third Tab must be back on the choices for Down to mark entry 2. If a second line took the
  // focus, the Tabs would end elsewhere and the code would differ.
  vs.Keys({KeyTab, KeyTab, KeyTab, KeyDown, KeyEnter});
  EXPECT_EQ(Launch({config}), 2);
}

TEST_F(LauncherTest, BackModeWithASecondArgument) {
  const std::string config = Config(Example);
  {
    VirtualScreen vs;
    vs.Call([&] {
      EXPECT_EQ(vs.Row(16).substr(49, 8), "  back  ");
      EXPECT_EQ(vs.Row(25).substr(0, 20), " ESC Back    Cursor ");
    });
    vs.Keys({KeyDown, KeyEnter});
    // The text of the second argument does not matter, just that there is one.
    EXPECT_EQ(Launch({config, "x"}), 2);
    EXPECT_TRUE(BackMode);
  }
  {
    VirtualScreen vs;
    vs.Key(CharKey('b'));
    // Further arguments change nothing. The letter b presses the button that reads "&back", and
    // that gives 0 just as Quit does.
    EXPECT_EQ(Launch({config, "sub", "more", "ignored"}), 0);
  }
  {
    VirtualScreen vs;
    vs.Key(KeyEnter);
    // BackMode is a global still set from the runs above; LauncherMain has to clear it at the
    // start for this run to show Quit again.
    EXPECT_EQ(Launch({config}), 1);
    EXPECT_FALSE(BackMode);
  }
}

TEST_F(LauncherTest, TheCfgTestIgnoresCaseAndLooksAnywhere) {
  EXPECT_TRUE(NamesMenuConfig("MENU.CFG"));
  EXPECT_TRUE(NamesMenuConfig("sub/menu.cfg"));
  EXPECT_TRUE(NamesMenuConfig("MENU.CFG.OLD"));
  EXPECT_TRUE(NamesMenuConfig("a.Cfg"));
  EXPECT_FALSE(NamesMenuConfig("menu.txt"));
  // The dot belongs to what is searched for, so the letters alone do not pass.
  EXPECT_FALSE(NamesMenuConfig("MENUCFG"));
  EXPECT_FALSE(NamesMenuConfig(""));

  // Names are used as given, not upper-cased.
  const std::string config = Config(Example, "menu.cfg.old");
  VirtualScreen vs;
  vs.Keys({KeyUp, KeyEnter});
  EXPECT_EQ(Launch({config}), 3);
  // The whole path comes back unchanged, which it would not if the upper-cased copy made for the
  // test were kept.
  EXPECT_EQ(MenuConfigName, config);
}

TEST_F(LauncherTest, ANameWithoutCfgShowsTheNoticeWithoutReading) {
  // The content is a valid menu, so nothing but the name can be the reason for the notice.
  const std::string name = Config(Example, "menu.txt");
  VirtualScreen vs;
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "LAUNCHER"));
    EXPECT_FALSE(OnScreen(vs, "Please choose:"));
  });
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({name}), 0);
  // Still empty, which shows that the file was not read before the name was turned down.
  EXPECT_EQ(Menu.EntryCount, 0);
  EXPECT_FALSE(ScreenHandedBack());
}

TEST_F(LauncherTest, AMissingFileShowsTheErrorBox) {
  VirtualScreen vs;
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "Error reading Menue-CFG File!"));
    EXPECT_TRUE(OnScreen(vs, "Terminating Menue!"));
  });
  vs.Key(KeyEnter);
  // The name passes the ".CFG" test, so the run gets as far as reading and fails there.
  EXPECT_EQ(Launch({dir_ / "NONE.CFG"}), 0);
  EXPECT_FALSE(ScreenHandedBack());  // the screen is not cleared
}

TEST_F(LauncherTest, WithoutArgumentsTheDefaultFileIsRead) {
  // With a real file at the root the launcher would show that menu instead of the error box.
  if (std::filesystem::exists(DefaultMenuConfigName)) GTEST_SKIP() << "the host has the file";
  VirtualScreen vs;
  vs.Call([&] { EXPECT_TRUE(OnScreen(vs, "Error reading Menue-CFG File!")); });
  vs.Key(KeyEnter);
  // No arguments leave argc at 1, which selects the default name.
  EXPECT_EQ(Launch({}), 0);
  EXPECT_EQ(MenuConfigName, "/SERVICE/LAUNCHER.CFG");
}

TEST_F(LauncherTest, LongArgumentsKeepTheHostsPathLimit) {
  {
    VirtualScreen vs;  // a path deeper than DOS's 79 characters is read whole
    // The two directory names alone come to 120 characters, well past 79, while the whole path
    // stays far below 4096.
    const std::string deep = dir_.Path() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    const std::string name = deep + "/MENU.CFG";
    {
      // The inner block ends the life of the file object before the launcher opens the same file.
      DosFile f;
      ASSERT_EQ(f.Create(name), DosOk);
      ASSERT_EQ(f.Write(Example.data(), Example.size()), DosOk);
    }
    vs.Call([&] { EXPECT_TRUE(OnScreen(vs, "Please choose:")); });
    vs.Key(KeyEnter);
    EXPECT_EQ(Launch({name}), 1);
    EXPECT_EQ(MenuConfigName, name);
  }
  {
    VirtualScreen vs;  // ".CFG" only after the host's limit: the notice
    vs.Call([&] { EXPECT_TRUE(OnScreen(vs, "LAUNCHER")); });
    vs.Key(KeyEnter);
    // The cut keeps the first 4096 letters a and drops the ".CFG", so the name fails its test
    // although the argument as typed would pass.
    EXPECT_EQ(Launch({std::string(100000, 'a') + ".CFG"}), 0);
    EXPECT_EQ(MenuConfigName.size(), MenuConfigNameLength);
  }
  {
    VirtualScreen vs;  // a real file's name with more after it: no such file
    vs.Call([&] { EXPECT_TRUE(OnScreen(vs, "Error reading Menue-CFG File!")); });
    vs.Key(KeyEnter);
    // The cut name still contains "MENU.CFG" and passes the test, but with the letters after it no
    // file of that name exists. Finding the real file here would mean that the name was cut in the
    // wrong place.
    EXPECT_EQ(Launch({Config(Example) + std::string(100000, 'x')}), 0);
  }
}

TEST_F(LauncherTest, FifteenDisplayLinesFit) {
  struct Case {
    std::string content;
    // The row on which "Entry 8" stands. It is the last entry in the second case, but the middle
    // one of the 15 in the first.
    int lastChoiceRow;
  };
  // Both menus have 15 display lines: 15 single ones, or 7 * 2 + 1. The first entry is on row 5,
  // so entry 8 stands on row 5 + 7 = 12 or row 5 + 14 = 19.
  const Case cases[] = {{Entries(15), 12}, {Entries(7, true) + "\"8\",\"Entry 8\"\r\n", 19}};
  for (const Case& c : cases) {
    VirtualScreen vs;
    vs.Call([&] {
      EXPECT_EQ(vs.Char(1, 14), 0xD5);  // top 2, bottom 23
      EXPECT_EQ(vs.Char(24, 14), 0xD4);
      EXPECT_EQ(vs.Row(c.lastChoiceRow).substr(20, 7), "Entry 8");
      EXPECT_NE(vs.Row(22).find("Start"), std::string::npos);
    });
    // Up wraps from the first entry to the last, so the code equals the number of entries: 15,
    // then 8.
    vs.Keys({KeyUp, KeyEnter});
    EXPECT_EQ(Launch({Config(c.content)}), Menu.EntryCount);
  }
}

TEST_F(LauncherTest, MoreThanFifteenDisplayLinesFail) {
  // Sixteen display lines give top 12 - 22 / 2 = 1, which would put the frame on row 0. The same
  // count is reached with 16 single entries and with 8 double ones; the third menu lies far beyond
  // it.
  for (const std::string& content : {Entries(16), Entries(8, true), Entries(60, true)}) {
    VirtualScreen vs;
    vs.Call([&] {
      EXPECT_TRUE(OnScreen(vs, "Fatal Error initialising Dialog-Box!"));
      EXPECT_TRUE(OnScreen(vs, "Possible: no Memory!"));
      EXPECT_TRUE(OnScreen(vs, "Terminating Program!"));
    });
    vs.Key(KeyEnter);
    EXPECT_EQ(Launch({Config(content)}), 0);
    // This way out returns before the desktop is closed, so its pattern is still there and the
    // screen has not been handed back.
    EXPECT_EQ(vs.Char(2, 2), 177);  // the desktop stays
    EXPECT_FALSE(ScreenHandedBack());
  }
}

TEST_F(LauncherTest, StartOnAMenuWithoutEntriesGivesZero) {
  VirtualScreen vs;
  // Without display lines the top is 12 - 6 / 2 = 9, which puts the title on row 8.
  vs.Call([&] { EXPECT_NE(vs.Row(8).find(" Nothing here "), std::string::npos); });
  // Enter starts as usual, but with no entry to mark the chosen value keeps its initial 0.
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config("Nothing here\r\n; no entries\r\n")}), 0);
}

TEST_F(LauncherTest, ADialogErrorShowsItsBox) {
  // A fatal error ends the dialog run with CmdError; a key bound to it
  // stands in for one.
  constexpr KeyCode F10 = 0x4400;
  // The launcher adds its own bindings for the menu and does not reset this table, so the key
  // still works when the dialog runs.
  DialogKeyTable().Bind(CmdError, 1, F10);
  VirtualScreen vs;
  // Down marks entry 2 first, so the 0 below shows that the error clears the choice.
  vs.Keys({KeyDown, F10});
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "Error while activation Dialog-Box!"));
    EXPECT_TRUE(OnScreen(vs, "Possible: No Memory!"));
    EXPECT_TRUE(OnScreen(vs, "Terminating Function!"));
  });
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config(Example)}), 0);
  // An error inside the loop still goes on to close the window and the desktop, unlike the boxes
  // shown before the dialog opens.
  EXPECT_TRUE(ScreenHandedBack());
}

TEST_F(LauncherTest, ATallerTerminalKeepsTheRowsOfTheLayout) {
  // The top is worked out from row 12 and not from the screen's height, so the frame stays on rows
  // 6 and 18; the desktop fills down to row 49 and the status line moves to row 50.
  VirtualScreen vs(50);
  vs.Call([&] {
    EXPECT_EQ(vs.Char(6, 14), 0xD5);
    EXPECT_EQ(vs.Char(18, 14), 0xD4);
    EXPECT_EQ(vs.Char(49, 1), 177);
    EXPECT_EQ(vs.Row(50).substr(0, 8), " ESC Qui");
  });
  vs.Keys({KeyDown, KeyEnter});
  EXPECT_EQ(Launch({Config(Example)}), 2);
}

// An 80x24 terminal: 15 display lines give up the blank row above the
// buttons, so the bottom frame line (row 23) stays off the status line.
TEST_F(LauncherTest, FifteenDisplayLinesFitAboveTheStatusLineOf24Rows) {
  struct Case {
    std::string content, last;  // the last entry stands on row 19
  };
  // Both have 15 display lines, as on 25 rows. There the window ends at row 23 with its frame on
  // row 24; here row 24 is the status line, so the window ends at row 22 and the buttons move from
  // row 22 to row 21.
  const Case cases[] = {{Entries(15), "Entry 15"},
                        {Entries(7, true) + "\"8\",\"Entry 8\"\r\n", "Entry 8 "}};
  const std::string status = " ESC Quit    Cursor Selection    TAB next Button/Field";
  for (const Case& c : cases) {
    VirtualScreen vs(24);
    vs.Call([&] {
      EXPECT_EQ(vs.Char(1, 14), 0xD5);
      EXPECT_EQ(vs.Char(23, 14), 0xD4);
      EXPECT_EQ(vs.Char(23, 67), 0xBE);
      EXPECT_EQ(vs.Row(19).substr(20, c.last.size()), c.last);
      EXPECT_EQ(vs.Row(20).substr(14, 52), std::string(52, ' '));  // one blank row
      EXPECT_NE(vs.Row(21).find("Start"), std::string::npos);
      EXPECT_EQ(vs.Row(24), status + std::string(80 - status.size(), ' '));
      // 0x08 is the attribute of a shadow cell. The frame ends right above this row, so a shadow
      // falling below it would show here.
      for (int col = 1; col <= 80; ++col) EXPECT_NE(vs.Attr(24, col), 0x08) << "shadow " << col;
    });
    // The move limits end at row 23, where the bottom frame line already stands, so the drag must
    // leave it there.
    vs.Drag(1, 40, 12, 40);  // too tall to move down
    vs.Call([&] { EXPECT_EQ(vs.Char(23, 14), 0xD4); });
    vs.Keys({KeyUp, KeyEnter});
    EXPECT_EQ(Launch({Config(c.content)}), Menu.EntryCount);
  }
}

// Dragged down as far as it goes, the menu still ends above the status line.
TEST_F(LauncherTest, TheMenuIsNeverDraggedOntoTheStatusLine) {
  VirtualScreen vs;
  // The drag asks for 19 rows. The limit is row 24 and the bottom frame line starts on row 18, so
  // the window stops after 6.
  vs.Drag(6, 40, 25, 40);
  vs.Call([&] {
    EXPECT_EQ(vs.Char(12, 14), 0xD5);  // moved by six rows, not seven
    EXPECT_EQ(vs.Char(24, 14), 0xD4);
    EXPECT_EQ(vs.Row(25).substr(0, 9), " ESC Quit");
    EXPECT_EQ(vs.Attr(25, 20), 0x30);  // no shadow on it
  });
  vs.Keys({KeyDown, KeyEnter});
  EXPECT_EQ(Launch({Config(Example)}), 2);
}

// The desktop and the status line take the new last row; the menu keeps
// its rows (frame rows 6 and 18), cut by a shorter terminal, and works on.
TEST_F(LauncherTest, TheDesktopAndTheStatusLineFollowTheTerminalsHeight) {
  VirtualScreen vs;
  // Taller, then too short for the whole menu, then back to the first height, all within one run
  // of the dialog.
  for (int rows : {30, 14, 25}) {
    // The resize and the checks are separate calls so that the launcher can react and redraw in
    // between. They run after this loop has ended, so rows is captured by value.
    vs.Call([&vs, rows] { vs.ResizeTerminal(rows, 80); });
    vs.Call([&vs, rows] {
      SCOPED_TRACE(rows);
      EXPECT_EQ(vs.Row(rows).substr(0, 9), " ESC Quit");
      EXPECT_EQ(vs.Row(6).substr(13, 5), Cp437("╒═[■]"));
      EXPECT_TRUE(OnScreen(vs, "Please choose:"));
      // At 14 rows the bottom frame line on row 18 is cut off, and there is no desktop below the
      // menu to look at.
      if (rows > 18) {
        EXPECT_EQ(vs.Char(18, 14), 0xD4);
        EXPECT_EQ(vs.Char(rows - 1, 40), 177);  // the desktop below the menu
      }
    });
  }
  vs.Key(KeyDown);
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config(Example)}), 2);
}

// Shrunk below the menu's bottom while it is open, the terminal keeps the
// whole status line on its last row: the menu is cut above it, also when
// the choice moves and its rows are drawn again.
TEST_F(LauncherTest, AShorterTerminalCutsTheMenuAboveTheStatusLine) {
  std::string status = " ESC Quit    Cursor Selection    TAB next Button/Field";
  status.resize(80, ' ');
  VirtualScreen vs;
  vs.Call([&vs] { vs.ResizeTerminal(12, 80); });
  for (KeyCode k : {KeyDown, KeyDown, KeyDown}) {
    vs.Call([&] {
      EXPECT_EQ(vs.Row(12), status);
      EXPECT_EQ(vs.Row(11).substr(13, 1), Cp437("│")) << "the menu above it";
    });
    vs.Key(k);
  }
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config(Example)}), 1);  // three Downs from the first of three
}

TEST_F(LauncherTest, ATerminalTooShortForTheWindowGivesTheTooSmallBox) {
  VirtualScreen vs(16);  // the example's bottom frame line is row 18
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "The terminal is too small (80x16)."));
    // On 18 rows the menu gives up one blank row above its buttons: the window ends at row 16, the
    // frame at row 17, and the status line takes row 18. One row fewer no longer fits.
    EXPECT_TRUE(OnScreen(vs, "LAUNCHER needs at least 80x18."));
    EXPECT_FALSE(OnScreen(vs, "Fatal Error initialising Dialog-Box!"));
  });
  vs.Key(KeyEnter);
  EXPECT_EQ(Launch({Config(Example)}), 0);
}

// Made tall enough while the too-small box is up, the terminal shows the
// menu after Ok, at the rows of the new height, and it works.
TEST_F(LauncherTest, ATerminalGrownUnderTheTooSmallBoxShowsTheMenuAfterOk) {
  VirtualScreen vs(16);
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "LAUNCHER needs at least 80x18."));
    vs.ResizeTerminal(25, 80);
  });
  vs.Key(KeyEnter);
  vs.Call([] {});  // the box throws away what follows at once
  vs.Call([&] {
    EXPECT_EQ(vs.Row(6).substr(13, 5), Cp437("╒═[■]"));
    EXPECT_EQ(vs.Char(18, 14), 0xD4);
    EXPECT_EQ(vs.Row(25).substr(0, 9), " ESC Quit");
  });
  vs.Keys({KeyDown, KeyEnter});
  std::string failure;
  EXPECT_EQ(Launch({Config(Example)}, failure), 2);
  EXPECT_EQ(failure, "");
}

// The line on standard error: each box that ends the run leaves its reason
// and the file; a choice, Quit and Back leave none.
TEST_F(LauncherTest, EveryBoxThatEndsTheRunLeavesItsReason) {
  constexpr KeyCode F10 = 0x4400;  // stands in for a fatal dialog error
  const std::string menu = Config(Example);
  const std::string sixteen = Config(Entries(16), "SIXTEEN.CFG");
  const std::string text = Config(Example, "menu.txt");
  const std::string directory = dir_ / "DIR.CFG";
  // Opening a directory for reading can succeed on Linux, so this case needs a reason of its own,
  // not the one for a missing file.
  std::filesystem::create_directory(directory);
  const std::string fifo = dir_ / "PIPE.CFG";
  ::mkfifo(fifo.c_str(), 0600);
  const struct {
    const char* what;
    std::vector<std::string> args;
    int rows;
    // The 9-row case has no keys: on that terminal no box can be shown that would wait for Enter.
    std::vector<KeyCode> keys;
    int code;
    std::string failure;
  } cases[] = {
      {"chosen", {menu}, 25, {KeyDown, KeyEnter}, 2, ""},
      {"quit", {menu}, 25, {KeyEsc}, 0, ""},
      {"back", {menu, "back"}, 25, {KeyEsc}, 0, ""},
      {"missing",
       {dir_ / "NONE.CFG"},
       25,
       {KeyEnter},
       0,
       "cannot read " + (dir_ / "NONE.CFG") + ": No such file or directory"},
      {"no such directory",
       {dir_ / "none/MENU.CFG"},
       25,
       {KeyEnter},
       0,
       "cannot read " + (dir_ / "none/MENU.CFG") + ": No such file or directory"},
      {"a directory",
       {directory},
       25,
       {KeyEnter},
       0,
       "cannot read " + directory + ": Is a directory"},
      {"a FIFO", {fifo}, 25, {KeyEnter}, 0, "cannot read " + fifo + ": Not a regular file"},
      {"no .CFG",
       {text},
       25,
       {KeyEnter},
       0,
       "not a menu configuration (the name has no \".CFG\"): " + text},
      {"too many entries",
       {sixteen},
       25,
       {KeyEnter},
       0,
       "cannot show the menu of " + sixteen + ": 16 rows of entries, at most 15 fit"},
      {"a short terminal",
       {menu},
       16,
       {KeyEnter},
       0,
       "cannot show the menu of " + menu +
           ": the terminal is too small (80x16); LAUNCHER needs at least 80x18"},
      {"a terminal too short for the box too",
       {menu},
       9,
       {},
       0,
       "cannot show the menu of " + menu +
           ": the terminal is too small (80x9); LAUNCHER needs at least 80x18"},
      {"a failed dialog",
       {menu},
       25,
       {KeyDown, F10, KeyEnter},
       0,
       "the menu of " + menu + " failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDialogKeyTable();
    // Bound again for each case, since the reset just above removes it. Cases that do not press
    // F10 are not affected.
    DialogKeyTable().Bind(CmdError, 1, F10);
    VirtualScreen vs(c.rows);
    for (KeyCode k : c.keys) vs.Key(k);
    // Starts with a text so that the cases expecting an empty reason prove that the launcher
    // clears it.
    std::string failure = "left over";
    EXPECT_EQ(Launch(c.args, failure), c.code);
    EXPECT_EQ(failure, c.failure);
    // The launcher takes the notice itself when it fills in the reason. Left in place, the same
    // message would be reported twice.
    EXPECT_EQ(TakeTooSmallNotice(), "");  // a too-small menu says it in the reason alone
  }
}

// Over a slow link ESC and the rest of a Down arrow come 40 ms apart: the
// menu takes Down, not Esc; a lone Esc still quits.
TEST_F(LauncherTest, AnArrowSplitByASlowLinkStaysAnArrow) {
  const std::string config = Config(Example);
  {
    VirtualScreen vs;
    // ESC [ B is the Down arrow. Had the first byte been taken as Esc during the pause, the menu
    // would have quit with 0 instead of giving entry 2.
    vs.Bytes("\x1b");
    vs.Hold(40);
    vs.Bytes("[B");
    vs.Key(KeyEnter);
    EXPECT_EQ(Launch({config}), 2);
  }
  {
    VirtualScreen vs;
    // Nothing follows this byte, so the wait for the rest of a sequence must end and yield Esc.
    vs.Bytes("\x1b");
    EXPECT_EQ(Launch({config}), 0);
  }
}

}  // namespace
