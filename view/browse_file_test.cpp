#include "view/browse_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/browse_key_table.h"
#include "browser/testing/file_window_testing.h"
#include "lib/colors.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/host/testing/kernel_file_testing.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/presenter.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"
#include "view/file_dialog.h"
#include "view/search_dialog.h"

namespace {

// Lines "line 1" .. "line n", each ending in CR LF.
std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

class BrowseFileTest : public ::testing::Test {
 protected:
  explicit BrowseFileTest(int rows = 25, bool colour = true) : vs_(rows, colour) {}
  void SetUp() override {
    InitSharedSettings();
    ResetBrowseCommands();
    ResetDialogKeyTable();
    SetSearchDefaults();
    LastDirectory = dir_.Path() + "/";
    file_ = dir_.Write("a.txt", Lines(200));
  }
  void TearDown() override {
    LastDirectory.clear();
    SetMemoryFigures(-1, -1);
  }

  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  bool Shows(const std::string& utf8) const { return Screen().find(utf8) != std::string::npos; }
  // A text row of the window (row 1: screen row 2, columns 2..79).
  std::string Text(int row) const { return vs_.Row(row + 1).substr(1, 78); }
  std::string Title() const { return vs_.RowUtf8(1); }
  // The text of the window's 22 rows.
  std::vector<std::string> Rows() const {
    std::vector<std::string> r;
    for (int row = 1; row <= 22; ++row) r.push_back(Text(row));
    return r;
  }

  // Dialogs and boxes throw away keys typed ahead: a pause first lets the
  // next key wait for them.
  void Pause() {
    vs_.Call([] {});
  }
  void Check(std::function<void()> f) { vs_.Call(std::move(f)); }
  void Type(const std::string& text) {
    Pause();
    vs_.Type(text);
  }
  // A dialog key: after a pause.
  void DialogKey(KeyCode k) {
    Pause();
    vs_.Key(k);
  }
  // Expects a box with these lines, then closes it with Enter.
  void ExpectBox(std::vector<std::string> lines) {
    Pause();
    Check([this, lines] {
      for (const auto& l : lines) EXPECT_TRUE(Shows(l)) << l << "\n" << Screen();
    });
    vs_.Key(KeyEnter);
    Pause();
  }
  // Checks the top line number shown at the bottom left.
  void ExpectTopLine(int line) {
    Check([this, line] {
      std::string digits = std::to_string(line);
      if (digits.size() < 4) digits.insert(0, 4 - digits.size(), ' ');
      const std::string header = " Line: " + digits + " ";
      EXPECT_EQ(vs_.Row(ScreenRows - 1).substr(2, header.size()), header) << Screen();
    });
  }

  VirtualScreen vs_;
  TempDir dir_;
  std::string file_;
};

TEST_F(BrowseFileTest, FrameHeadersScrollBarsAndKeyBar) {
  Check([this] {
    const ColorSet& c = BrowserColors;
    EXPECT_EQ(c[ColorIndex::Block].mono, 0xF0);
    EXPECT_EQ(vs_.Char(1, 1), 0xD5);
    EXPECT_EQ(vs_.Char(1, 80), 0xB8);
    EXPECT_EQ(vs_.Char(24, 1), 0xD4);
    EXPECT_EQ(vs_.Char(24, 80), 0xBE);
    EXPECT_EQ(vs_.Row(1).substr(2, 3), "[\xFE]");
    const std::string title = " File: " + file_ + " ";
    const auto at = vs_.Row(1).find(title);
    ASSERT_NE(at, std::string::npos) << Screen();
    EXPECT_NEAR(static_cast<double>(at) + title.size() / 2.0, 40.5, 1.0) << "centred";
    EXPECT_EQ(vs_.Attr(1, static_cast<int>(at) + 2), c.Attr(ColorIndex::Header));
    EXPECT_EQ(vs_.Row(24).substr(2, 12), " Line:    1 ");
    EXPECT_EQ(vs_.Attr(24, 4), c.Attr(ColorIndex::Frame));
    // Vertical bar on the right frame line, rows 2..23.
    EXPECT_EQ(vs_.Char(2, 80), 0x1E);
    EXPECT_EQ(vs_.Char(3, 80), 18);
    EXPECT_EQ(vs_.Char(12, 80), 177);
    EXPECT_EQ(vs_.Char(23, 80), 0x1F);
    // Horizontal bar from the 20th column after the corner to column 79.
    EXPECT_EQ(vs_.Char(24, 20), 0xCD);
    EXPECT_EQ(vs_.Char(24, 21), 0x11);
    EXPECT_EQ(vs_.Char(24, 22), 29);
    EXPECT_EQ(vs_.Char(24, 40), 177);
    EXPECT_EQ(vs_.Char(24, 79), 0x10);
    EXPECT_EQ(Text(1).substr(0, 7), "line 1 ");
    EXPECT_EQ(Text(22).substr(0, 8), "line 22 ");

    std::string bar =
        Cp437(" a.txt │ F1 Help   F3 new File   S Search   R repeat Search   ESC Quit");
    bar.resize(80, ' ');
    EXPECT_EQ(vs_.Row(25), bar);
    const std::uint8_t plain = c.Attr(0), high = c.Attr(25);
    const int esc = static_cast<int>(bar.find("ESC")) + 1;
    const struct {
      int column;
      std::uint8_t attr;
    } cells[] = {{1, plain},      {2, high},        {6, high},   {7, plain},
                 {10, high},      {11, high},       {12, plain}, {esc, high},
                 {esc + 2, high}, {esc + 3, plain}, {80, plain}};
    for (const auto& cell : cells) EXPECT_EQ(vs_.Attr(25, cell.column), cell.attr) << cell.column;
  });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_FALSE(Shows("File: ")) << "the window is erased";
}

TEST_F(BrowseFileTest, ALongPathIsShortenedInTheTitleOnly) {
  std::string deep;
  for (int i = 0; i < 6; ++i) {
    deep += "a-directory-level-" + std::to_string(i) + "/";
    ASSERT_EQ(::mkdir((dir_ / deep).c_str(), 0755), 0);
  }
  const std::string name = dir_.Write(deep + "the-file.txt", "x\r\n");
  Check([this] {
    EXPECT_EQ(vs_.Row(1).substr(2, 3), "[\xFE]") << "the close box stays free";
    EXPECT_NE(vs_.Row(1).find("\xFA\xFA\xFA"), std::string::npos) << Screen();
    EXPECT_NE(vs_.Row(1).find("/the-file.txt "), std::string::npos);
    EXPECT_EQ(vs_.Row(25).substr(0, 15), " the-file.txt \xB3");
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);
}

// A bare name (as typed on the command line) too long for the title keeps
// as much of its end as fits there, after the marker.
TEST_F(BrowseFileTest, ABareNameTooLongForTheTitleKeepsItsEnd) {
  const std::string bare = std::string(64, 'n') + "-the-end.txt";
  dir_.Write(bare, "x\r\n");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  Check([&] {
    EXPECT_EQ(vs_.Row(1).substr(2, 3), "[\xFE]") << "the close box stays free";
    EXPECT_NE(vs_.Row(1).find(" File: \xFA\xFA\xFA" + bare.substr(bare.size() - 59) + " "),
              std::string::npos)
        << Screen();
  });
  vs_.Key(KeyEsc);
  BrowseFile(bare);
  std::filesystem::current_path(here);
}

// A UTF-8 name reads as its letters in the title and the key bar; the file
// is opened by its bytes.
TEST_F(BrowseFileTest, AUtf8NameShowsItsLetters) {
  const std::string name = dir_.Write(
      "Gr\xC3\xB6\xC3\x9F"
      "e.txt",
      "inside\r\n");
  Check([this] {
    EXPECT_NE(vs_.Row(1).find("/Gr\x94\xE1"
                              "e.txt "),
              std::string::npos)
        << Screen();
    EXPECT_EQ(vs_.Row(25).substr(0, 12),
              " Gr\x94\xE1"
              "e.txt \xB3")
        << Screen();
    EXPECT_EQ(vs_.Row(2).substr(1, 6), "inside");
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);
}

TEST_F(BrowseFileTest, ANameOfAnyScriptShowsAsItselfInTheTitleAndTheKeyBar) {
  const std::string name = dir_.Write("Zażółć 日本.txt", "inside\r\n");
  Check([this] {
    EXPECT_NE(vs_.RowUtf8(1).find("/Zażółć 日本.txt ═"), std::string::npos) << vs_.RowUtf8(1);
    EXPECT_EQ(vs_.RowUtf8(25).rfind(" Zażółć 日本.txt │", 0), 0u) << vs_.RowUtf8(25);
    EXPECT_EQ(vs_.Row(2).substr(1, 6), "inside");
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);
}

// The key bar for odd names: every byte of the name is text (the switch
// characters 1 to 3 show as their glyphs), and a long name is cut with "~"
// so that every key hint stays on the screen.
TEST_F(BrowseFileTest, TheKeyBarShowsAnyNameAsTextAndKeepsEveryHint) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"a\x01"
       "b.txt",
       "a\x01"
       "b.txt"},
      {"\x02x\x03y\x01", "\x02x\x03y\x01"},
      {"abcdefghijk.txt", "abcdefghijk.txt"},  // just fits
      {"abcdefghijkl.txt", "abcdefghijkl.t~"},
      {"a-rather-long-name-\x01-for-the-bar.txt", "a-rather-long-~"},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.Write(c.name, "x\r\n");
    const struct {
      std::string text;
      bool high;
    } parts[] = {
        {" ", false},          {c.shown, true}, {Cp437(" │ "), false},        {"F1", true},
        {" Help   ", false},   {"F3", true},    {" new File   ", false},      {"S", true},
        {" Search   ", false}, {"R", true},     {" repeat Search   ", false}, {"ESC", true},
        {" Quit", false}};
    Check([this, &parts, &c] {
      const std::uint8_t plain = BrowserColors.Attr(0), high = BrowserColors.Attr(25);
      std::string bar;
      std::vector<std::uint8_t> attrs;
      for (const auto& part : parts) {
        bar += part.text;
        attrs.resize(bar.size(), part.high ? high : plain);
      }
      ASSERT_LE(bar.size(), 80u) << c.shown;
      bar.resize(80, ' ');
      attrs.resize(80, plain);
      EXPECT_EQ(vs_.Row(25), bar) << Screen();
      for (int col = 1; col <= 80; ++col)
        EXPECT_EQ(vs_.Attr(25, col), attrs[static_cast<std::size_t>(col - 1)])
            << c.shown << " column " << col;
    });
    vs_.Key(KeyEsc);
    BrowseFile(path);
  }
}

// The window fills every row above the key bar: dragging its top frame line
// moves it neither down onto the key bar nor sideways.
TEST_F(BrowseFileTest, DraggingTheWindowLeavesItAboveTheKeyBar) {
  std::string bar;
  Check([&] { bar = vs_.Row(25); });
  const struct { int toRow, toColumn; } drags[] = {{8, 40}, {25, 40}, {1, 70}, {12, 10}};
  for (const auto& d : drags) {
    vs_.Drag(1, 40, d.toRow, d.toColumn);
    Check([&] {
      SCOPED_TRACE(d.toRow * 100 + d.toColumn);
      EXPECT_EQ(vs_.Char(1, 1), 0xD5);
      EXPECT_EQ(vs_.Char(24, 1), 0xD4);
      EXPECT_EQ(vs_.Char(24, 80), 0xBE);
      EXPECT_EQ(vs_.Char(23, 80), 0x1F);  // the scroll bar's lower arrow
      EXPECT_EQ(vs_.Row(25), bar) << Screen();
    });
  }
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(BrowseFileTest, KeysAndClicksThatCloseTheWindow) {
  const std::vector<std::function<void()>> closers = {
      [this] { vs_.Key(KeyEsc); },
      [this] { vs_.Key(KeyEnter); },
      [this] { vs_.Key(CtrlKey('M')); },
      [this] { vs_.Key(KeyCtrlBreak); },
      [this] { vs_.Click(1, 4); },  // the close box
      [this] { vs_.Click(10, 40, VirtualScreen::Right); },
  };
  for (std::size_t i = 0; i < closers.size(); ++i) {
    vs_.Key(KeyDown);
    closers[i]();
    BrowseFile(file_);
    EXPECT_FALSE(Shows("File: ")) << i;
    // VIEW's nine new entries (30 bytes, Alt-L and Alt-A among them), the
    // pager's 30 (92, `&` among them), the two follow keys and the markup
    // key (11) and the mouse's two (8), the same for every file: binding
    // again replaces.
    EXPECT_EQ(BrowseKeyTable().UsedBytes(), 228u + 30u + 92u + 11u + 8u) << i;
  }
}

TEST_F(BrowseFileTest, TheBusyNoticeStandsInTheTitleWhileALongWalkRuns) {
  file_ = dir_.Write("long.txt", Lines(30000));
  Check([this] { vs_.ClearOutput(); });
  vs_.Key(KeyCtrlPgDn);
  Check([this] {
    EXPECT_NE(vs_.Output().find(" one moment, View is working... "), std::string::npos);
    EXPECT_NE(Title().find(" File: "), std::string::npos) << "back when the walk is over";
    EXPECT_EQ(Text(21).substr(0, 10), "line 30000");  // the empty line after it at the bottom
  });
  ExpectTopLine(30001 - 21);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST(BusyText, TheNoticeAndHowFarTheWorkHasCome) {
  const struct {
    int percent;
    const char* text;
  } cases[] = {
      {-1, " one moment, View is working... "},       {0, " one moment, View is working...   0% "},
      {7, " one moment, View is working...   7% "},   {42, " one moment, View is working...  42% "},
      {100, " one moment, View is working... 100% "},
  };
  for (const auto& c : cases) EXPECT_EQ(BusyText(c.percent), c.text) << c.percent;
}

// A file whose count walks 32 MiB: "line 1".."line 30", a line of NULs (a
// hole), "end 1".."end 30".
std::string LongWalkFile(TempDir& dir) {
  constexpr std::int64_t size = std::int64_t{32} << 20;
  const std::string path = dir / "long.txt";
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  const std::string head = Lines(30), end = "\r\nend 1\r\nend 2\r\n";
  const bool ok = fd >= 0 && ::ftruncate(fd, size) == 0 &&
                  ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                  ::pwrite(fd, end.data(), end.size(), size - static_cast<off_t>(end.size())) ==
                      static_cast<ssize_t>(end.size());
  if (fd >= 0) ::close(fd);
  return ok ? path : "";
}

// Once the walk of Ctrl-PgDn has run for half a second, the busy notice
// shows how far it has come; Esc then returns the view to where it was, and
// the window stays open for the next key.
TEST_F(BrowseFileTest, ALongWalkShowsItsPercentAndEscReturnsTheView) {
  auto memory = SparseTempDir();
  const std::string big = LongWalkFile(*memory);
  ASSERT_FALSE(big.empty());
  std::vector<std::string> before, after;
  vs_.Key(KeyDown);
  Check([&] {
    before = Rows();
    SetVirtualClockStep(100);
  });
  vs_.Key(KeyCtrlPgDn);
  struct Seen {
    std::string title;
    std::uint8_t attr;
  };
  std::vector<Seen> seen;
  for (int look = 0; look < 8; ++look) Check([&] { seen.push_back({Title(), vs_.Attr(1, 40)}); });
  vs_.Key(KeyEsc);
  Check([&] {
    SetVirtualClockStep(0);
    after = Rows();
    EXPECT_NE(Title().find(" File: "), std::string::npos) << Screen();
  });
  ExpectTopLine(2);
  vs_.Key(KeyDown);
  ExpectTopLine(3);
  vs_.Key(KeyEsc);
  BrowseFile(big);
  EXPECT_EQ(after, before);
  ASSERT_EQ(seen.size(), 8u) << "each look of the walk took one";
  const char* percent = R"( one moment, View is working\.\.\. {1,3}[0-9]{1,3}% )";
  EXPECT_NE(seen.front().title.find(" one moment, View is working... "), std::string::npos);
  EXPECT_THAT(seen.front().title, testing::Not(testing::ContainsRegex(percent)));
  EXPECT_THAT(seen.back().title, testing::ContainsRegex(percent));
  EXPECT_EQ(seen.back().attr, 0x4E);
}

// Alt-H runs between two runs of the engine's command loop; Esc during the
// walk back to text returns to the hex rows it left.
TEST_F(BrowseFileTest, EscDuringTheWalkOfAltHStaysInHex) {
  auto memory = SparseTempDir();
  const std::string big = LongWalkFile(*memory);
  ASSERT_FALSE(big.empty());
  std::vector<std::string> before, after;
  vs_.Key(KeyAltH);
  vs_.Click(12, 80);  // hex rows in the middle of the file
  Check([&] {
    before = Rows();
    SetVirtualClockStep(100);
  });
  vs_.Key(KeyAltH);
  vs_.Key(KeyEsc);
  Check([&] {
    SetVirtualClockStep(0);
    after = Rows();
  });
  vs_.Key(KeyEsc);
  BrowseFile(big);
  EXPECT_EQ(after, before);
  ASSERT_FALSE(before.empty());
  EXPECT_NE(before[0].find("00 00 00 00"), std::string::npos) << "a hex row: " << before[0];
}

TEST_F(BrowseFileTest, HexSwitchWithAltH) {
  vs_.Key(KeyAltH);
  Check([this] {
    EXPECT_EQ(Text(1).substr(0, 26), "000000   6C 69 6E 65 20 31") << Screen();
    EXPECT_EQ(Text(1).substr(59, 8), "line 1\r\n");
  });
  vs_.Key(KeyAltH);
  Check([this] { EXPECT_EQ(Text(1).substr(0, 7), "line 1 "); });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

// A file of LF lines reads by the Unix rule, which the top frame line shows
// right before its corner; Ctrl-Q Ctrl-L switches to the DOS rule, and the
// frame lines are then, cell for cell, those of a DOS file of that name.
TEST_F(BrowseFileTest, TheUnixRuleShowsOnTheTopFrameLine) {
  using Cells = std::vector<std::pair<char, std::uint8_t>>;
  auto frameCells = [this] {
    Cells cells;
    for (int row : {1, ScreenRows - 1})
      for (int c = 1; c <= 80; ++c)
        cells.emplace_back(vs_.Row(row)[static_cast<std::size_t>(c - 1)], vs_.Attr(row, c));
    return cells;
  };
  Cells dos, switched;
  const std::string name = dir_.Write("n.txt", "line 1\r\nline 2\r\n");
  Check([&] {
    EXPECT_EQ(vs_.Row(1).substr(73, 7), "\xCD\xCD\xCD\xCD\xCD\xCD\xB8") << Screen();
    dos = frameCells();
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);

  dir_.Write("n.txt", "line 1\nline 2\r\nline 3\n");
  const std::uint8_t frame = BrowserColors.Attr(ColorIndex::Frame);
  Check([&] {
    EXPECT_EQ(vs_.Row(1).substr(74, 6), "\xCD LF \xB8") << Screen();
    for (int c = 76; c <= 79; ++c) EXPECT_EQ(vs_.Attr(1, c), frame) << c;
    EXPECT_EQ(Text(1).substr(0, 7), "line 1 ");
    EXPECT_EQ(Text(2).substr(0, 7), "line 2 ");
  });
  vs_.Keys({CtrlKey('Q'), CtrlKey('L')});
  Check([&] {
    EXPECT_EQ(Text(1).substr(0, 14), "line 1\nline 2 ") << Screen();
    EXPECT_EQ(Text(2).substr(0, 7), "line 3\n");
    switched = frameCells();
  });
  vs_.Keys({CtrlKey('Q'), CtrlKey('L')});
  Check([&] {
    EXPECT_EQ(vs_.Row(1).substr(74, 6), "\xCD LF \xB8") << Screen();
    EXPECT_EQ(Text(3).substr(0, 7), "line 3 ");
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);
  EXPECT_EQ(switched, dos);
}

// The longest title (a path of 62 characters, shown whole) and the rule's
// header leave each other whole.
TEST_F(BrowseFileTest, TheLineEndHeaderStaysClearOfTheLongestTitle) {
  const std::size_t room = 62 - dir_.Path().size() - 1;
  ASSERT_GT(room, 4u);
  const std::string name = dir_.Write(std::string(room - 4, 'n') + ".txt", "x\n");
  ASSERT_EQ(name.size(), 62u);
  Check([&] {
    EXPECT_EQ(vs_.Row(1).substr(5, 70), " File: " + name + " ") << Screen();
    EXPECT_EQ(vs_.Attr(1, 75), BrowserColors.Attr(ColorIndex::Header));
    EXPECT_EQ(vs_.Row(1).substr(75), " LF \xB8");
  });
  vs_.Key(KeyEsc);
  BrowseFile(name);
}

TEST_F(BrowseFileTest, F1ShowsTheHelpAndComesBackToThePlace) {
  vs_.Keys({KeyPgDn, KeyF1});
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows(" VIEW - Help ")) << Screen();
    EXPECT_TRUE(Shows("VIEW - Textfile Viewer"));
  });
  vs_.Key(KeyEsc);
  Check([this] { EXPECT_FALSE(Shows(" VIEW - Help ")); });
  ExpectTopLine(22);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(BrowseFileTest, AfterTheHelpTheDialogsHaveTheirKeysBack) {
  vs_.Key(KeyF1);
  DialogKey(KeyEsc);
  vs_.Key(CharKey('S'));
  Type("x");
  vs_.Keys({KeyTab, KeyDown, KeySpace});  // the second check box: "backwards  "
  Check([this] { EXPECT_NE(Screen().find("[X] backwards"), std::string::npos) << Screen(); });
  vs_.Key(KeyEsc);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(SearchBackwards);
  EXPECT_TRUE(SearchIgnoreCase);
}

TEST_F(BrowseFileTest, CtrlPPrintsTheFileTheWindowWasOpenedWith) {
  const std::string printer = dir_ / "lpt1.out";
  ScopedEnv lpt1("LPT1", printer);
  dir_.Write("other.txt", "other file\r\n");
  vs_.Key(CtrlKey('P'));
  vs_.Key(KeyF3);
  Type("other");  // the files list finds it by typing
  DialogKey(KeyEnter);
  Check([this] { EXPECT_NE(Title().find("other.txt"), std::string::npos) << Screen(); });
  vs_.Key(CtrlKey('P'));
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(printer), Lines(200) + Lines(200));
}

// A UTF-8 file reads as its letters; printed, it is its bytes.
TEST_F(BrowseFileTest, AUtf8FileShowsItsLettersAndPrintsItsBytes) {
  const std::string text =
      "M\xC3\xBCnchen, Gr\xC3\xB6\xC3\x9F"
      "e\r\n"
      "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\n";
  file_ = dir_.Write("u.txt", text);
  const std::string printer = dir_ / "lpt1.out";
  ScopedEnv lpt1("LPT1", printer);
  Check([this] {
    EXPECT_EQ(Text(1).substr(0, 15), Cp437("München, Größe ")) << Screen();
    EXPECT_EQ(Text(2).substr(0, 4), Cp437("┌─┐ "));
  });
  vs_.Keys({CtrlKey('Q'), CtrlKey('U')});
  Check([this] { EXPECT_TRUE(Shows("M├╝nchen")) << Screen(); });
  vs_.Key(CtrlKey('P'));
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(printer), text);
}

class SearchTest : public BrowseFileTest {};

TEST_F(SearchTest, TheDialogSearchesFromTheTopAndRRepeats) {
  file_ = dir_.Write("s.txt", Lines(100) + "Needle one\r\n" + Lines(50) + "needle two\r\n");
  vs_.Key(CharKey('S'));
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" Text Search ")) << Screen(); });
  Type("needle");
  vs_.Key(KeyEnter);
  ExpectTopLine(101);
  Check([this] {
    EXPECT_EQ(Text(1).substr(0, 10), "Needle one");
    EXPECT_EQ(vs_.Attr(2, 2), BrowserColors.Attr(ColorIndex::Found));
  });
  vs_.Key(CharKey('r'));
  ExpectTopLine(152);
  vs_.Key(CharKey('R'));  // no third hit
  ExpectBox({"An Error occured by excuting Process!", "Please check entry and retry!"});
  ExpectTopLine(152);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(SearchTest, EscInTheDialogClearsTheTextSoRFindsNothingToRepeat) {
  file_ = dir_.Write("s.txt", Lines(100) + "needle\r\n" + Lines(100));
  vs_.Key(CharKey('s'));
  Type("needle");
  vs_.Key(KeyEnter);
  ExpectTopLine(101);
  vs_.Key(KeyCtrlPgUp);
  vs_.Keys({CtrlKey('Q'), CtrlKey('F')});  // the same dialog
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" Text Search ")); });
  vs_.Key(KeyEsc);
  vs_.Key(CtrlKey('L'));  // repeat: nothing to repeat, no box
  ExpectTopLine(1);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(SearchTest, TheCaseAndDirectionBoxesStayForTheNextFile) {
  file_ = dir_.Write("s.txt", "ABC\r\nabc\r\n" + Lines(40) + "abc\r\n");
  vs_.Key(CharKey('S'));
  Type("abc");
  DialogKey(KeyTab);
  vs_.Keys({KeySpace, KeyDown, KeySpace, KeyEnter});  // case counts, backwards
  ExpectTopLine(43);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_FALSE(SearchIgnoreCase);
  EXPECT_TRUE(SearchBackwards);
}

TEST_F(BrowseFileTest, GotoLineLeavesTheViewWhereItIs) {
  vs_.Key(KeyPgDn);
  vs_.Keys({CtrlKey('J'), CtrlKey('L')});
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" Go to Line ")) << Screen(); });
  vs_.Key(KeyEnter);  // the preset, the top line
  ExpectTopLine(22);
  vs_.Keys({CtrlKey('J'), CtrlKey('L')});
  Type("7");
  vs_.Key(KeyEsc);  // cancelled
  ExpectTopLine(22);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

class WriteBlockTest : public BrowseFileTest {
 protected:
  // Marks lines 1 to 3 and asks to write them.
  void MarkAndWrite() {
    vs_.Keys({KeyF7, KeyDown, KeyDown, KeyF8, KeyCtrlPgUp});
    vs_.Keys({CtrlKey('K'), CtrlKey('W')});
  }
  // Types a name into the save dialog's name field and takes it.
  void Name(const std::string& path) {
    Pause();
    Check([this] { EXPECT_TRUE(Shows("Name der Ausgabedatei: ")) << Screen(); });
    vs_.Key(CtrlKey('Y'));
    vs_.Type(path);
    vs_.Key(KeyEnter);
  }
  const std::string block_ = "line 1\r\nline 2\r\nline 3\r\n";
};

TEST_F(WriteBlockTest, ToANewFile) {
  MarkAndWrite();
  Name(dir_ / "new.txt");
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(dir_ / "new.txt"), block_);
}

TEST_F(WriteBlockTest, OntoAnExistingFileOverwriteOverlayOrCancel) {
  const std::string out = dir_.Write("out.txt", "old|");
  const struct {
    KeyCode answer;
    std::string after;
  } cases[] = {{KeyEsc, "old|"},
               {AltKey('C'), "old|"},
               {KeyEnter, "old|" + block_},
               {AltKey('L'), "old|" + block_ + block_},
               {AltKey('O'), block_}};
  for (const auto& c : cases) {
    MarkAndWrite();
    Name(out);
    Pause();
    Check([this] { EXPECT_TRUE(Shows(" Caution! ")) << Screen(); });
    vs_.Key(c.answer);
    vs_.Key(KeyEsc);
    BrowseFile(file_);
    EXPECT_EQ(TempDir::Read(out), c.after) << c.answer;
  }
}

// The " Caution! " question gives F1 the meaning "end with 31", and the
// shared key table keeps it: F1 in a later help screen closes it.
TEST_F(WriteBlockTest, AfterTheCautionQuestionF1ClosesTheHelp) {
  const std::string out = dir_.Write("out.txt", "old|");
  MarkAndWrite();
  Name(out);
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" Caution! ")) << Screen(); });
  vs_.Key(KeyEsc);
  vs_.Key(KeyF1);
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" VIEW - Help ")) << Screen(); });
  vs_.Key(KeyF1);
  Pause();
  Check([this] {
    EXPECT_FALSE(Shows(" VIEW - Help ")) << Screen();
    EXPECT_TRUE(Shows("F1 Help")) << Screen();
  });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(out), "old|");
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// A printer's name typed in the block-write dialog, in any case and after
// any directory, is the printer: the block goes to the path of its variable
// (PRN falls back to LPT1's) or, without one, to the spooler, never to a
// file of that name in the dialog's directory, and an existing file of that
// name is not asked about.
TEST_F(WriteBlockTest, APrinterNameIsThePrinterWhereverTheDialogStands) {
  const std::string printer = dir_ / "printer.out", spooled = dir_ / "spooled.out";
  ::mkdir((dir_ / "bin").c_str(), 0755);
  ::chmod(dir_.Write("bin/lp", "#!/bin/sh\ncat >> '" + spooled + "'\n").c_str(), 0755);
  ScopedEnv path("PATH", dir_ / "bin" + ":" + EnvValue("PATH"));
  ScopedEnv lpt1("LPT1", printer);
  ScopedEnv lpt2("LPT2", printer);
  ScopedEnv lpt3("LPT3", std::nullopt);
  ScopedEnv prn("PRN", std::nullopt);
  dir_.Write("lpt1", "a file|");
  const std::string typed[] = {"LPT1", "lpt1", "PRN", "LPT2", dir_ / "no-such-dir/Lpt1", "lpt3"};
  for (const std::string& name : typed) {
    MarkAndWrite();
    Name(name);
  }
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(printer), block_ + block_ + block_ + block_ + block_);
  EXPECT_EQ(TempDir::Read(spooled), block_);
  EXPECT_EQ(TempDir::Read(dir_ / "lpt1"), "a file|");
  for (const char* file : {"LPT1", "PRN", "LPT2", "lpt3"})
    EXPECT_NE(::access((dir_ / file).c_str(), F_OK), 0) << file;
  EXPECT_TRUE(vs_.ScriptEmpty()) << "no question, no box";
}

TEST_F(WriteBlockTest, NamesLongerThanDosAllowedAreUsedWhole) {
  // 100 characters, and another file named by its first 79.
  std::string name = dir_ / "report-";
  name += std::string(100 - name.size() - 4, 'x') + ".txt";
  const std::string cut = name.substr(0, 79);
  ASSERT_GT(cut.size(), dir_.Path().size() + 1);
  dir_.Write(name.substr(dir_.Path().size() + 1), "long|");
  dir_.Write(cut.substr(dir_.Path().size() + 1), "other|");
  MarkAndWrite();
  Name(name);
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows(" Caution! ")) << Screen();
    EXPECT_TRUE(Shows("xxx.txt exist!")) << Screen();
  });
  vs_.Key(KeyEnter);  // " Over&lay "

  // 310 characters, past a PString's 255.
  std::string deep = dir_ / (std::string(100, 'a') + "/" + std::string(100, 'b'));
  ASSERT_EQ(::mkdir(deep.substr(0, deep.rfind('/')).c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  deep += "/" + std::string(310 - deep.size() - 5, 'c') + ".txt";
  ASSERT_EQ(deep.size(), 310u);
  MarkAndWrite();
  Name(deep);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(name), "long|" + block_);
  EXPECT_EQ(TempDir::Read(cut), "other|");
  EXPECT_EQ(TempDir::Read(deep), block_);
}

TEST_F(WriteBlockTest, TheBrowsedFileIsNeverWritten) {
  MarkAndWrite();
  Name(file_);
  DialogKey(AltKey('O'));  // overwrite: the engine's create is refused
  ExpectBox({"An Error occured by excuting Process!"});
  MarkAndWrite();
  Name(file_);
  DialogKey(AltKey('L'));  // overlay: the append is refused
  ExpectBox({"An Error occured by adding Data!", "Please Check Drive!"});
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(file_), Lines(200));
}

class NewFileTest : public BrowseFileTest {};

TEST_F(NewFileTest, F3OpensAGoodFileInTheSameWindow) {
  dir_.Write("good.txt", "good file\r\n");
  vs_.Keys({KeyPgDn, KeyF3});
  Pause();
  Check([this] { EXPECT_TRUE(Shows(" Choose File ")) << Screen(); });
  Type("good");
  vs_.Key(KeyEnter);
  Check([this] {
    EXPECT_NE(Title().find(" File: " + dir_.Path() + "/good.txt "), std::string::npos) << Screen();
    EXPECT_EQ(Text(1).substr(0, 9), "good file");
    EXPECT_NE(vs_.Row(25).find(" good.txt"), std::string::npos);
  });
  ExpectTopLine(1);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(NewFileTest, AnEmptyOrVanishedFileKeepsTheCurrentOne) {
  dir_.Write("empty.txt", "");
  const std::string gone = dir_.Write("gone.txt", "soon gone");
  vs_.Keys({KeyPgDn, KeyF3});
  Type("empty");
  vs_.Key(KeyEnter);
  ExpectBox({"Selected Filesize is 0 Bytes", "Please choose annother File!"});
  Check([this] { EXPECT_FALSE(Shows("0 Bytes!")); });
  vs_.Key(KeyF3);
  Type("gone");
  Check([gone] { ::unlink(gone.c_str()); });
  vs_.Key(KeyEnter);
  ExpectBox({"File ", "gone.txt", "doesn't exist!"});
  vs_.Key(KeyF3);
  DialogKey(KeyEsc);  // quitting the dialog keeps the file too
  Check([this] { EXPECT_NE(Title().find("a.txt"), std::string::npos) << Screen(); });
  ExpectTopLine(22);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(NewFileTest, TooLittleMemoryForTheFileDialog) {
  SetMemoryFigures(69999, 69999);
  vs_.Key(KeyF3);
  ExpectBox({"Sorry, less Memory for File-Dialog!", "Free Memory: 69999 Bytes"});
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(BrowseFileTest, AKernelFileShowsWhatItHoldsAndPagesWithoutAnError) {
  const KernelFile k = ShortKernelFile();
  if (k.path.empty()) GTEST_SKIP() << "no file of /sys that says more than it holds";
  const std::string firstLine = k.content.substr(0, k.content.find('\n'));
  Check([&] { EXPECT_EQ(Text(1).substr(0, firstLine.size()), firstLine) << Screen(); });
  vs_.Keys({KeyPgDn, KeyCtrlPgDn});
  Pause();
  Check([this] { EXPECT_FALSE(Shows("An Error occured")) << Screen(); });
  vs_.Key(KeyEsc);
  BrowseFile(k.path);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST_F(BrowseFileTest, FailuresBeforeBrowsing) {
  SetMemoryFigures(10000, 10000);  // a cache of one page
  ExpectBox({" ERROR ", "Low Memory for executing Browser!"});
  BrowseFile(file_);
  SetMemoryFigures(-1, -1);

  ExpectBox({"An Error occured by excuting Process!"});  // the engine's report first
  ExpectBox({"Error on opening ", "missing.txt"});
  BrowseFile(dir_ / "missing.txt");

  BrowseFile("");  // nothing at all
}

class TallScreenTest : public BrowseFileTest {
 protected:
  TallScreenTest() : BrowseFileTest(28) {}
};

TEST_F(TallScreenTest, TheFrameEndsAboveTheKeyBar) {
  Check([this] {
    EXPECT_EQ(vs_.Char(27, 1), 0xD4);
    EXPECT_EQ(vs_.Char(27, 80), 0xBE);
    EXPECT_EQ(vs_.Row(27).substr(2, 12), " Line:    1 ");
    EXPECT_NE(vs_.Row(28).find("F1 Help"), std::string::npos);
    EXPECT_EQ(Text(25).substr(0, 8), "line 25 ");
  });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

// The terminal changes height while a file is shown: the window and the key
// bar take the new height, and all comes back after a terminal too short.
TEST_F(BrowseFileTest, TheWindowAndTheKeyBarFollowTheTerminalsHeight) {
  for (int rows : {30, 12, 3, 25, 40}) {
    Check([this, rows] { vs_.ResizeTerminal(rows, 80); });
    Check([this, rows] {
      SCOPED_TRACE(rows);
      EXPECT_EQ(ScreenRows, rows);
      EXPECT_EQ(Text(1).substr(0, 7), "line 1 ");
      if (rows < 4) {  // one text row and the bottom frame line; no key bar
        EXPECT_EQ(vs_.Char(3, 1), 0xD4);
        return;
      }
      EXPECT_NE(vs_.Row(rows).find("F1 Help"), std::string::npos) << Screen();
      EXPECT_EQ(vs_.Char(rows - 1, 1), 0xD4);
      EXPECT_EQ(vs_.Row(rows - 1).substr(2, 12), " Line:    1 ");
      EXPECT_EQ(vs_.Char(rows - 1, 79), 0x10);  // the horizontal bar's right arrow
      EXPECT_EQ(vs_.Char(rows - 2, 80), 0x1F);  // the vertical bar's down arrow
      const std::string last = "line " + std::to_string(rows - 3) + " ";
      EXPECT_EQ(Text(rows - 3).substr(0, last.size()), last);
    });
  }
  vs_.Key(KeyPgDn);  // a page of the new height: 37 rows, the last one kept
  ExpectTopLine(37);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

// A dialog open while the terminal shrinks keeps its place; once it is
// closed the screen under it is the window at the new height, not what the
// dialog covered before.
TEST_F(BrowseFileTest, ADialogOpenAtAResizeLeavesTheNewLayoutWhenItCloses) {
  vs_.Key(CharKey('s'));
  Check([this] { EXPECT_TRUE(Shows(" Text Search ")); });
  Check([this] { vs_.ResizeTerminal(16, 80); });
  Check([this] {
    EXPECT_TRUE(Shows(" Text Search "));
    EXPECT_EQ(vs_.Row(8).find("Text Search"), vs_.Row(8).find(" Text Search ") + 1);
    EXPECT_EQ(vs_.Row(16).substr(0, 6), " a.txt");  // the key bar on the new last row
    EXPECT_EQ(vs_.Char(15, 1), 0xD4);
  });
  DialogKey(KeyEsc);
  Check([this] {
    EXPECT_FALSE(Shows(" Text Search ")) << Screen();
    EXPECT_EQ(Text(10).substr(0, 8), "line 10 ");
    EXPECT_EQ(vs_.Char(15, 30), 177);  // the bottom frame line's bar, under the dialog
    EXPECT_NE(vs_.Row(16).find("F1 Help"), std::string::npos) << Screen();
  });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

class ShortScreenTest : public BrowseFileTest {
 protected:
  ShortScreenTest() : BrowseFileTest(12) {}
  void SetUp() override {
    BrowseFileTest::SetUp();
    SetProgramTitle("VIEW");
  }
};

// On 12 rows the help screen, the file dialog and the search dialog do not
// fit: each says so and browsing goes on.
TEST_F(ShortScreenTest, DialogsThatDoNotFitSayTheTerminalIsTooSmall) {
  const struct {
    KeyCode key;
    const char* need;
  } cases[] = {
      {KeyF1, "VIEW needs at least 80x21."},
      {KeyF3, "VIEW needs at least 80x21."},
      {CharKey('s'), "VIEW needs at least 80x17."},
  };
  for (const auto& c : cases) {
    vs_.Key(c.key);
    ExpectBox({"The terminal is too small (80x12).", c.need});
  }
  Check([this] { EXPECT_NE(vs_.Row(12).find("F1 Help"), std::string::npos) << Screen(); });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(TakeTooSmallNotice(), "");
}

// ---------------------------------------------------------------------------
// A pager's keys, the go-to dialog, the list of files and the start

// Every key of the DOS table keeps its command once VIEW has added its own
// keys, the pager's included: only the right button and F1, which VIEW's
// table gives new commands, differ.
TEST_F(BrowseFileTest, EveryDosBindingKeepsItsMeaning) {
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  const auto keys = DefaultBrowseKeys();
  int checked = 0;
  for (std::size_t at = 0; at < keys.size() && keys[at] != 0; at += 1 + keys[at]) {
    const std::size_t n = keys[at] - 1u;
    const std::uint8_t expected = keys[at + 1 + n];
    std::uint8_t command = 0;
    ASSERT_EQ(BrowseKeyTable().Lookup(keys.subspan(at + 1, n), command), KeyTable::Match::Full);
    const bool f1 = n == 2 && keys[at + 1] == 0 && keys[at + 2] == 0x3B;
    EXPECT_EQ(command, f1 ? CmdViewHelp : expected) << "entry at " << at;
    ++checked;
  }
  EXPECT_EQ(checked, 60);
  // And VIEW's own letters: S, s, R, r.
  for (char c : {'S', 's', 'R', 'r'}) {
    std::uint8_t command = 0;
    EXPECT_TRUE(BrowseKeyTable().CommandOf(1, CharKey(static_cast<std::uint8_t>(c)), 0, command));
    EXPECT_EQ(command, c == 'S' || c == 's' ? CmdFind : CmdFindNext) << c;
  }
}

TEST_F(BrowseFileTest, PagerKeysMove) {
  // 200 lines and the empty line after the last: the last page starts at
  // line 180; 50 % of the 1892 bytes lies in line 106.
  const struct {
    std::vector<KeyCode> keys;
    int top;
  } steps[] = {
      {{KeySpace}, 22},
      {{CharKey('f')}, 43},
      {{CharKey('b')}, 22},
      {{CharKey('j')}, 23},
      {{CharKey('k')}, 22},
      {{CharKey('G')}, 180},
      {{CharKey('g')}, 1},
      {{CharKey('>')}, 180},
      {{CharKey('<')}, 1},
      {{CharKey('5'), CharKey('0'), CharKey('0'), CharKey('G')}, 201},  // past the end
      {{CharKey('5'), CharKey('0'), CharKey('G')}, 50},
      {{CharKey('5'), CharKey('g')}, 5},
      {{CharKey('5'), CharKey('0'), CharKey('%')}, 106},
      {{CharKey('%')}, 1},
      {{CtrlKey('C')}, 22},  // a DOS key keeps its command
      {{CharKey('7'), KeyDown, CharKey('G')}, 180},
  };
  for (const auto& step : steps) {
    for (KeyCode k : step.keys) vs_.Key(k);
    ExpectTopLine(step.top);
  }
  Check([this] { EXPECT_EQ(Text(1).substr(0, 9), "line 180 "); });
  vs_.Key(CharKey('q'));
  EXPECT_EQ(BrowseFile(file_), BrowseEnd::Closed);
  EXPECT_FALSE(Shows("File: "));
  vs_.Key(CharKey('Q'));
  EXPECT_EQ(BrowseFile(file_), BrowseEnd::Closed);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// "/" searches forward, "?" backward (the dialog shows it ticked), n
// repeats the way the last search went and N the other way.
TEST_F(SearchTest, SlashQuestionMarkAndN) {
  file_ = dir_.Write("s.txt", Lines(50) + "needle one\r\n" + Lines(50) + "needle two\r\n" +
                                  Lines(50) + "needle three\r\n");
  SearchBackwards = true;
  vs_.Key(CharKey('/'));
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows(" Text Search ")) << Screen();
    EXPECT_TRUE(Shows("[ ] backwards")) << Screen();
  });
  Type("needle");
  vs_.Key(KeyEnter);
  ExpectTopLine(51);
  vs_.Key(CharKey('n'));
  ExpectTopLine(102);
  vs_.Key(CharKey('n'));
  ExpectTopLine(153);
  vs_.Key(CharKey('N'));
  ExpectTopLine(102);
  vs_.Key(CharKey('N'));
  ExpectTopLine(51);
  vs_.Key(CharKey('G'));
  vs_.Key(CharKey('?'));
  Pause();
  Check([this] { EXPECT_TRUE(Shows("[X] backwards")) << Screen(); });
  vs_.Key(KeyEnter);  // the text is still there: backward from the end
  ExpectTopLine(153);
  vs_.Key(CharKey('n'));  // the way the last search went: backward
  ExpectTopLine(102);
  vs_.Key(CharKey('N'));
  ExpectTopLine(153);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(SearchBackwards);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// ":" shows its hints on the key bar and waits for one more key.
TEST_F(BrowseFileTest, ColonWaitsForTheNextKey) {
  vs_.Key(KeySpace);
  vs_.Key(CharKey(':'));
  Check([this] {
    std::string bar = " " + ColonHints();
    bar.erase(std::remove(bar.begin(), bar.end(), '\x01'), bar.end());
    bar.resize(80, ' ');
    EXPECT_EQ(vs_.Row(25), bar) << Screen();
    EXPECT_EQ(vs_.Attr(25, 2), BrowserColors.Attr(25));
  });
  vs_.Key(KeyEsc);  // nothing
  Check([this] { EXPECT_NE(vs_.Row(25).find("F1 Help"), std::string::npos); });
  ExpectTopLine(22);
  vs_.Keys({CharKey(':'), CharKey('n')});  // no list: nothing
  vs_.Keys({CharKey(':'), CharKey('p')});
  vs_.Key(AltKey('N'));
  vs_.Key(AltKey('P'));
  ExpectTopLine(22);
  // ":" and a number: the go-to dialog with the number typed; the keys
  // typed ahead are kept.
  vs_.Keys({CharKey(':'), CharKey('1'), CharKey('5'), CharKey('0'), KeyEnter});
  ExpectTopLine(150);
  // ":" and Enter: the dialog with the top line.
  vs_.Keys({CharKey(':'), KeyEnter});
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows(" Go to Line ")) << Screen();
    EXPECT_NE(vs_.Row(10).find("150"), std::string::npos) << Screen();
  });
  vs_.Key(KeyEnter);
  ExpectTopLine(150);
  vs_.Key(KeyEsc);
  EXPECT_EQ(BrowseFile(file_), BrowseEnd::Closed);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// The go-to dialog: the line preset and replaced by typing, the forms of
// the answer, a bad answer asked again as typed, Esc that changes nothing.
TEST_F(BrowseFileTest, TheGotoDialog) {
  vs_.Keys({CtrlKey('J'), CtrlKey('L')});
  Pause();
  Check([this] {
    EXPECT_TRUE(Shows(" Go to Line ")) << Screen();
    EXPECT_EQ(vs_.Row(10).substr(20, 4), "Line") << Screen();
    EXPECT_EQ(vs_.Row(10).substr(31, 2), "1 ");
    EXPECT_TRUE(Shows("a Line, N% of the File or @Offset ($ = hex)"));
    EXPECT_TRUE(Shows("Ok"));
    EXPECT_TRUE(Shows("Cancel"));
  });
  vs_.Type("12a");
  vs_.Key(KeyEnter);
  ExpectBox({"An Error occured by excuting Process!", "Please check entry and retry!"});
  Check([this] {
    EXPECT_TRUE(Shows(" Go to Line ")) << "asked again";
    EXPECT_EQ(vs_.Row(10).substr(31, 4), "12a ") << Screen();
  });
  vs_.Type("$10");  // replaces what stood there
  vs_.Key(KeyEnter);
  ExpectTopLine(16);
  const struct {
    const char* answer;
    int top;
  } answers[] = {{"50%", 106}, {"@0", 1}, {"@1000", 111}, {"100%", 180}, {"  42  ", 42}};
  for (const auto& a : answers) {
    vs_.Keys({CtrlKey('J'), CtrlKey('L')});
    Type(a.answer);
    vs_.Key(KeyEnter);
    ExpectTopLine(a.top);
  }
  vs_.Keys({CtrlKey('J'), CtrlKey('L')});
  Type("7");
  vs_.Key(KeyEsc);
  ExpectTopLine(42);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// In a list of files the title shows the place; the next and previous file
// keys end the window only where the list goes on.
TEST_F(BrowseFileTest, ThePlaceInTheListAndTheKeysToTheNeighbours) {
  const std::string title = " File: " + file_ + " (2/3) ";
  Check([&] { EXPECT_NE(Title().find(title), std::string::npos) << Title(); });
  vs_.Key(AltKey('N'));
  EXPECT_EQ(BrowseFile(file_, {2, 3}), BrowseEnd::NextFile);
  vs_.Key(AltKey('P'));
  EXPECT_EQ(BrowseFile(file_, {2, 3}), BrowseEnd::PreviousFile);
  vs_.Keys({CharKey(':'), CharKey('n')});
  EXPECT_EQ(BrowseFile(file_, {2, 3}), BrowseEnd::NextFile);
  vs_.Keys({CharKey(':'), CharKey('p')});
  EXPECT_EQ(BrowseFile(file_, {2, 3}), BrowseEnd::PreviousFile);
  // The last has no next, the first no previous.
  vs_.Keys({AltKey('N'), CharKey(':'), CharKey('n'), KeyEsc});
  EXPECT_EQ(BrowseFile(file_, {3, 3}), BrowseEnd::Closed);
  vs_.Keys({AltKey('P'), CharKey(':'), CharKey('p'), CharKey('q')});
  EXPECT_EQ(BrowseFile(file_, {1, 3}), BrowseEnd::Closed);
  // Another file opened with F3 is no place of the list.
  const std::string other = dir_.Write("other.txt", "other\r\n");
  vs_.Key(KeyF3);
  Type("other");
  vs_.Key(KeyEnter);
  Check([&] {
    EXPECT_NE(Title().find(" File: " + other + " "), std::string::npos) << Title();
    EXPECT_EQ(Title().find("(1/3)"), std::string::npos) << Title();
  });
  vs_.Key(AltKey('N'));
  EXPECT_EQ(BrowseFile(file_, {1, 3}), BrowseEnd::NextFile);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// The command line's start: a line, the first hit of a text, the end; the
// found text is the one n repeats.
TEST_F(BrowseFileTest, WhatTheWindowDoesFirst) {
  file_ = dir_.Write("s.txt", Lines(100) + "Needle one\r\n" + Lines(50) + "needle two\r\n");
  ExpectTopLine(50);
  vs_.Key(KeyEsc);
  BrowseFile(file_, {}, {StartCommand::Kind::Line, 50, {}});
  ExpectTopLine(101);  // ignoring case, as the search dialog starts
  vs_.Key(CharKey('n'));
  ExpectTopLine(152);
  vs_.Key(KeyEsc);
  BrowseFile(file_, {}, {StartCommand::Kind::Text, 0, "needle"});
  ExpectTopLine(153 - 21);
  vs_.Key(KeyEsc);
  BrowseFile(file_, {}, {StartCommand::Kind::End, 0, {}});
  ExpectTopLine(1);  // a text that is not there: the box, then the top
  ExpectBox({"An Error occured by excuting Process!"});
  vs_.Key(KeyEsc);
  BrowseFile(file_, {}, {StartCommand::Kind::Text, 0, "no such text"});
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// Three rows leave no room for the window nor for a box: the notice is
// left for standard error.
TEST(BrowseFileTiny, ATerminalTooShortForTheWindowLeavesTheNotice) {
  VirtualScreen vs(3);
  InitSharedSettings();
  ResetBrowseCommands();
  ResetDialogKeyTable();
  SetProgramTitle("VIEW");
  TempDir dir;
  BrowseFile(dir.Write("a.txt", Lines(5)));  // would throw if it waited for a key
  EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (80x3); VIEW needs at least 80x4");
}

class MonoScreenTest : public BrowseFileTest {
 protected:
  MonoScreenTest() : BrowseFileTest(25, false) {}
};

// Monochrome: the text rows, the block, the found line and the markers'
// digits on each of them all look different on the terminal (Down F7 F8
// Up marks line 2; S finds line 3).
TEST_F(MonoScreenTest, EveryStateKeepsItsOwnLook) {
  vs_.Keys({KeyDown, KeyF7, KeyF8, CtrlKey('K'), CharKey('2'), KeyUp, CtrlKey('K'), CharKey('1')});
  vs_.Key(CharKey('S'));
  Type("line 3");
  vs_.Key(KeyEnter);
  ExpectTopLine(3);
  vs_.Keys({CtrlKey('K'), CharKey('3'), KeyUp, KeyUp});
  Check([this] {
    ASSERT_EQ(Text(2).substr(0, 6), "2ine 2") << Screen();
    // The look a cell of a text row (1-based) has on a monochrome terminal.
    const auto look = [this](int row, int column) {
      return AttributeSgr(vs_.Attr(row + 1, column + 1), ColorDepth::Mono, false);
    };
    const std::string text = look(4, 3), block = look(2, 3), found = look(3, 3);
    EXPECT_NE(block, text);
    EXPECT_NE(found, text);
    EXPECT_NE(found, block);
    for (int row : {1, 2, 3}) EXPECT_NE(look(row, 1), look(row, 3)) << "the marker on row " << row;
  });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(MonoScreenTest, TheBusyNoticeIsBright) {
  Check([this] { vs_.ClearOutput(); });
  vs_.Key(KeyCtrlPgDn);
  Check([this] { EXPECT_NE(vs_.Output().find("one moment"), std::string::npos); });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_EQ(BrowserColors[ColorIndex::Block].mono, 0xF0);
}

}  // namespace

namespace {

class HitListTest : public BrowseFileTest {};

TEST_F(HitListTest, AmpersandListsTheLinesOfTheLastSearchAndEnterJumps) {
  // "line 7", "line 17", "line 27", ... hold "7".
  vs_.Key(CharKey('S'));
  Type("7");
  DialogKey(KeyEnter);
  ExpectTopLine(7);
  vs_.Key(CharKey('&'));
  Check([this] {
    EXPECT_TRUE(Shows("Lines with a hit: 38")) << Screen();
    EXPECT_EQ(Text(1).substr(0, 13), "    7 line 7 ");
    EXPECT_EQ(Text(2).substr(0, 14), "   17 line 17 ");
    EXPECT_EQ(Text(8).substr(0, 14), "   70 line 70 ");
  });
  vs_.Keys({KeyDown, KeyDown, KeyEnter});
  ExpectTopLine(27);
  // Esc leaves the browser where it was; Alt-L opens the same list.
  vs_.Keys({AltKey('L'), KeyPgDn, KeyEsc});
  ExpectTopLine(27);
  Check([this] { EXPECT_FALSE(Shows("Lines with a hit")); });
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

TEST_F(HitListTest, CtrlKCtrlWWritesTheListedLinesAsBytes) {
  file_ = dir_.Write("w.txt", "a7\r\nb\r\n77\nc\r\nx7");
  const std::string out = dir_ / "out.txt";
  vs_.Key(CharKey('S'));
  Type("7");
  DialogKey(KeyEnter);
  vs_.Keys({AltKey('L'), KeyCtrlK, KeyCtrlW});
  Type(out);
  DialogKey(KeyEnter);
  Pause();
  vs_.Keys({KeyEsc, KeyEsc});
  BrowseFile(file_);
  EXPECT_EQ(TempDir::Read(out), "a7\r\n77\nc\r\nx7");
}

// The list's rows are the browser's: decoded text of any script, a wide
// character in two columns with the text after it aligned, a formatter's
// bold on its letters.
TEST_F(HitListTest, TheListShowsTheLinesAsTheBrowsersRows) {
  file_ = dir_.Write("u.txt",
                     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 hit\n"    // Zażółć hit
                     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E|hit\n"  // 日本語|hit
                     "none\n"
                     "\xC5\xBC\b\xC5\xBC\xE4\xB8\xAD\b\xE4\xB8\xAD hit\n");  // ż 中 bold
  vs_.Key(CharKey('S'));
  Type("hit");
  DialogKey(KeyEnter);
  vs_.Key(CharKey('&'));
  Check([this] {
    EXPECT_TRUE(Shows("Lines with a hit: 3")) << Screen();
    const auto startsWith = [this](int row, const std::string& text) {
      return vs_.RowUtf8(row).rfind(text, 0) == 0;
    };
    EXPECT_TRUE(startsWith(2, "│    1 Zażółć hit ")) << vs_.RowUtf8(2);
    EXPECT_EQ(Text(2).substr(0, 16), "    2 \x04 \x04 \x04 |hit");
    EXPECT_TRUE(startsWith(3, "│    2 日本語|hit ")) << vs_.RowUtf8(3);
    EXPECT_TRUE(startsWith(4, "│    4 ż中 hit ")) << vs_.RowUtf8(4);
    const std::uint8_t plain = vs_.Attr(4, 12);
    EXPECT_NE(vs_.Attr(4, 8), plain);  // ż bold
    EXPECT_EQ(vs_.Attr(4, 9), vs_.Attr(4, 8));
    EXPECT_EQ(vs_.Attr(4, 10), vs_.Attr(4, 8));  // both columns of 中
  });
  vs_.Key(KeyEsc);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
}

}  // namespace

namespace {

class PatternSearchTest : public BrowseFileTest {};

TEST_F(PatternSearchTest, TheThirdOptionSearchesForAPattern) {
  vs_.Key(CharKey('S'));
  Type("^line 1[0-9]5$");
  DialogKey(KeyTab);
  vs_.Keys({KeyDown, KeyDown, KeySpace});
  Check([this] { EXPECT_TRUE(Shows("[X] regular eXpression")) << Screen(); });
  vs_.Key(KeyEnter);
  ExpectTopLine(105);
  vs_.Key(CharKey('n'));
  ExpectTopLine(115);
  vs_.Key(CharKey('N'));
  ExpectTopLine(105);
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  EXPECT_TRUE(SearchPattern);
}

TEST_F(PatternSearchTest, ABadPatternGivesItsReasonThenTheDialogAgain) {
  SearchPattern = true;
  vs_.Key(CharKey('S'));
  Type("line (1");
  DialogKey(KeyEnter);
  ExpectBox({"The regular expression is not valid:", "missing closing parenthesis",
             "at character 8 of «line (1»"});
  Check([this] {
    EXPECT_TRUE(Shows("Text Search")) << Screen();
    EXPECT_TRUE(Shows("line (1")) << Screen();
  });
  vs_.Keys({KeyEsc});
  Pause();
  vs_.Key(KeyEsc);
  BrowseFile(file_);
  ExpectTopLine(1);
}

}  // namespace
