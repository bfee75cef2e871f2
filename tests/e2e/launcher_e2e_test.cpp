// End to end: LAUNCHER in a real terminal (tmux), seen as the shell script
// that starts it sees it: the exit code of each way of choosing and ending,
// back mode, the notice and the error boxes, bad input of every kind, and
// the terminal given back each time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_suite.h"
#include "sgr_cells.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Three entries, the first with a second line: the window's top frame line
// is screen row 6 (the close box's "■" in column 17), the buttons row 16.
const std::string Example =
    "Worked example\r\n"
    "\"1\",\"&Install\",\"copies everything\"\r\n"
    "\"2\",\"&Read the manual\"\r\n"
    "\"3\",\"&Demo\"\r\n";

class LauncherE2e : public E2eSuite {
 protected:
  static std::string Launcher(const std::string& args) {
    return Program("launcher/launcher") + " " + args;
  }
};

void ExpectTerminalGivenBack(TmuxSession& s) {
  ExpectModesGivenBack(s, {"icanon", "echo", "isig", "iexten", "opost", "icrnl", "ixon"});
  // No mouse report or key reached the shell after the program.
  EXPECT_EQ(s.AllText().find("[<"), std::string::npos) << s.AllText();
}

int ExitCode(TmuxSession& s) {
  int code = -1;
  EXPECT_TRUE(s.WaitExit(code)) << s.Screen();
  return code;
}

TEST_F(LauncherE2e, ExitCodesOfChoosingAndEnding) {
  struct Case {
    const char* what;
    std::function<void(TmuxSession&)> act;
    int code;
  };
  const Case cases[] = {
      {"Enter at once", [](TmuxSession& s) { s.Keys({"Enter"}); }, 1},
      {"Down, Enter",
       [](TmuxSession& s) {
         s.Keys({"Down", "Enter"});
       },
       2},
      {"Up, Enter",
       [](TmuxSession& s) {
         s.Keys({"Up", "Enter"});
       },
       3},
      {"hot letter, Start's letter", [](TmuxSession& s) { s.Text("rs"); }, 2},
      {"Esc",
       [](TmuxSession& s) {
         s.Keys({"Down", "Escape"});
       },
       0},
      {"right button", [](TmuxSession& s) { s.Click(12, 25, 2); }, 0},
      {"click on Quit", [](TmuxSession& s) { s.Click(16, 53); }, 0},
      {"close box",
       [](TmuxSession& s) {
         s.Keys({"Down"});
         s.Click(6, 17);
       },
       2},
  };
  const std::string config = dir_.Write("MENU.CFG", Example);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession s(Launcher(ShellQuote(config)));
    ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
    c.act(s);
    EXPECT_EQ(ExitCode(s), c.code);
    ExpectTerminalGivenBack(s);
  }
}

// A configuration from a Linux editor: LF line ends, a tab-indented comment
// and a line of tabs; the entries keep the numbers a user counts.
TEST_F(LauncherE2e, AnLfConfigurationGivesTheExitCodeOfItsEntry) {
  const std::string config = dir_.Write("LF.CFG",
                                        "Linux menu\n\t; indented comment\n\"1\",\"&One\"\n\t\t\n"
                                        "\"2\",\"&Two\",\"the second\"\n\"3\",\"T&hree\"\n");
  const struct {
    const char* what;
    std::function<void(TmuxSession&)> act;
    int code;
  } cases[] = {
      {"Up, Enter",
       [](TmuxSession& s) {
         s.Keys({"Up", "Enter"});
       },
       3},
      {"hot letter",
       [](TmuxSession& s) {
         s.Keys({"t", "Enter"});
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession s(Launcher(ShellQuote(config)));
    ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
    const std::string screen = s.Screen();
    EXPECT_NE(screen.find(" Linux menu "), std::string::npos) << screen;
    EXPECT_NE(screen.find("     the second"), std::string::npos) << screen;
    c.act(s);
    EXPECT_EQ(ExitCode(s), c.code);
    ExpectTerminalGivenBack(s);
  }
}

// A UTF-8 configuration shows its letters, "€" too, and takes its "&ü"
// entry when ü is typed.
TEST_F(LauncherE2e, AUtf8ConfigurationShowsItsLettersAndTakesTheirHotKeys) {
  const std::string config = dir_.Write("UTF8.CFG",
                                        "Menü für Größen\n"
                                        "\"1\",\"&Start\",\"kostet 5 €\"\n"
                                        "\"2\",\"&Übersicht\"\n"
                                        "\"3\",\"&öffnen\"\n");
  const struct {
    const char* typed;
    int code;
  } cases[] = {{"ü", 2}, {"ö", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TmuxSession s(Launcher(ShellQuote(config)));
    ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
    const std::string screen = s.Screen();
    for (const char* text : {" Menü für Größen ", "     kostet 5 €", "Übersicht", "öffnen"})
      EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    s.Text(c.typed);
    s.Keys({"Enter"});
    EXPECT_EQ(ExitCode(s), c.code);
    ExpectTerminalGivenBack(s);
  }
}

TEST_F(LauncherE2e, BackModeShowsBack) {
  TmuxSession s(Launcher(ShellQuote(dir_.Write("sub.cfg", Example)) + " x"));
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("  back  "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Quit"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" ESC Back    Cursor Selection    TAB next Button/Field"),
            std::string::npos)
      << screen;
  s.Keys({"Down", "Enter"});
  EXPECT_EQ(ExitCode(s), 2);
}

// A monochrome terminal: every entry shows its hot letter, marked by an
// underline, in the marked entry (bold) as in the others.
TEST_F(LauncherE2e, MonochromeHotLettersShow) {
  const std::string sample = std::string(SUITE_SOURCE_DIR) + "/launcher/sample/LAUNCHER.CFG";
  TmuxSession s(Launcher(ShellQuote(sample)), 80, 25, "NO_COLOR=1");
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  const std::vector<SgrRow> rows = SgrRows(s.ScreenWithAttributes());
  const struct {
    const char* label;  // as shown
    int hot;            // the hot letter's place in it
    bool marked;
  } entries[] = {{"Browse the README", 0, true},
                 {"Make a directory", 0, false},
                 {"Show the date and time", 9, false},
                 {"Sub-menu", 0, false}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.label);
    int row = 0, col = -1;
    while (row < static_cast<int>(rows.size()) && (col = FindText(rows[row], e.label)) < 0) ++row;
    ASSERT_GE(col, 0) << s.Screen();
    const SgrCell& hot = rows[row][col + e.hot];
    const SgrCell& next = rows[row][col + e.hot + 1];
    EXPECT_TRUE(hot.underline);
    EXPECT_FALSE(next.underline);
    EXPECT_EQ(hot.bold, e.marked);
    EXPECT_EQ(next.bold, e.marked);
  }
  s.Keys({"Escape"});
  EXPECT_EQ(ExitCode(s), 0);
}

// An 80x24 terminal and 15 display lines: the bottom frame line ends above
// the status line, which stays whole.
TEST_F(LauncherE2e, FifteenDisplayLinesOn80x24KeepTheStatusLine) {
  std::string fifteen = "Fifteen\r\n";
  for (int i = 1; i <= 15; ++i)
    fifteen += "\"" + std::to_string(i % 10) + "\",\"Entry " + std::to_string(i) + "\"\r\n";
  TmuxSession s(Launcher(ShellQuote(dir_.Write("FIFTEEN.CFG", fifteen))), 80, 24);
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  std::istringstream screen(s.Screen());
  std::vector<std::string> lines;
  for (std::string line; std::getline(screen, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 24u) << s.Screen();
  EXPECT_NE(lines[0].find("╒═[■]"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[18].find("│      Entry 15"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[20].find("Start"), std::string::npos) << s.Screen();
  EXPECT_NE(lines[22].find("╘════"), std::string::npos) << s.Screen();
  EXPECT_EQ(lines[23], " ESC Quit    Cursor Selection    TAB next Button/Field") << s.Screen();
  s.Keys({"Up", "Enter"});
  EXPECT_EQ(ExitCode(s), 15);
  ExpectTerminalGivenBack(s);
}

TEST_F(LauncherE2e, ANameWithoutCfgShowsTheNotice) {
  TmuxSession s(Launcher(ShellQuote(dir_.Write("menu.txt", Example))));
  ASSERT_TRUE(s.WaitFor("Usage: launcher [file.cfg [back]]")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Please choose:"), std::string::npos);
  s.Keys({"Enter"});
  EXPECT_EQ(ExitCode(s), 0);
  ExpectTerminalGivenBack(s);
}

// Bad input: each run shows a box (or the menu of what could be read),
// ends with 0 when dismissed and gives the terminal back.
TEST_F(LauncherE2e, BadInputNeverCrashes) {
  struct Case {
    const char* what;
    std::string args;   // shell words after the program
    std::string shown;  // text to wait for; empty: any box or the menu
    const char* key;    // dismisses it
    int code;
  };
  std::vector<Case> cases;
  const std::string errorBox = "Error reading Menue-CFG File!";
  const std::string fatalBox = "Fatal Error initialising Dialog-Box!";

  cases.push_back({"missing file", ShellQuote(dir_ / "NONE.CFG"), errorBox, "Enter", 0});
  if (::geteuid() != 0) {
    const std::string p = dir_.Write("LOCKED.CFG", Example);
    ::chmod(p.c_str(), 0);
    cases.push_back({"unreadable file", ShellQuote(p), errorBox, "Enter", 0});
  }
  ::mkdir((dir_ / "DIR.CFG").c_str(), 0700);
  cases.push_back({"a directory", ShellQuote(dir_ / "DIR.CFG"), errorBox, "Enter", 0});
  ::mkfifo((dir_ / "PIPE.CFG").c_str(), 0600);
  cases.push_back({"a FIFO", ShellQuote(dir_ / "PIPE.CFG"), errorBox, "Enter", 0});
  cases.push_back(
      {"empty file", ShellQuote(dir_.Write("EMPTY.CFG", "")), "Please choose:", "Enter", 0});

  // Escape sequences in the file show as glyphs and never steer the terminal.
  cases.push_back(
      {"control bytes",
       ShellQuote(dir_.Write("CTRL.CFG", "\x1b[2J\x1b]0;x\x07\r\n\"1\",\"\x1b[31mred\"\r\n")),
       "←[31mred", "Enter", 1});
  std::string noise(1 << 20, '\0');
  std::mt19937 rng(7);
  for (char& ch : noise) ch = static_cast<char>(rng());
  cases.push_back({"random bytes", ShellQuote(dir_.Write("NOISE.CFG", noise)), "", "Escape", 0});

  {  // a sparse file of 1 GB without a line end: a title of zeros, no entries
    const std::string p = dir_ / "HUGE.CFG";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);
    std::fclose(f);
    cases.push_back({"huge file", ShellQuote(p), "Please choose:", "Enter", 0});
  }
  const std::string longLine = std::string(10000, 'T') + "\r\n\"1\",\"" + std::string(10000, 'L') +
                               "\",\"" + std::string(10000, 'S') + "\"\r\n\"2\",\"&Second\",\"" +
                               std::string(10000, 's') + "\"\r\n";
  cases.push_back({"lines of 10,000 characters", ShellQuote(dir_.Write("LONG.CFG", longLine)),
                   std::string(40, 'L'), "Enter", 1});
  std::string sixty = "Sixty\r\n";
  for (int i = 1; i <= 60; ++i) sixty += "\"" + std::to_string(i) + "\",\"Entry\"\r\n";
  cases.push_back({"60 entries", ShellQuote(dir_.Write("SIXTY.CFG", sixty)), fatalBox, "Enter", 0});
  std::string sixteen = "Sixteen\r\n";
  for (int i = 1; i <= 8; ++i) sixteen += "\"" + std::to_string(i) + "\",\"Entry\",\"more\"\r\n";
  cases.push_back(
      {"16 display lines", ShellQuote(dir_.Write("SIXTEEN.CFG", sixteen)), fatalBox, "Enter", 0});
  cases.push_back({"an argument of 100,000 characters", "\"$(printf %0100000d 0)\"",
                   "Usage: launcher", "Enter", 0});
  cases.push_back({"a long argument naming a file",
                   ShellQuote(dir_.Write("LONGNAME.CFG", Example)) + "\"$(printf %0100000d 0)\"",
                   errorBox, "Enter", 0});
  cases.push_back({"an empty argument", "''", "Usage: launcher", "Enter", 0});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession s(Launcher(c.args));
    if (!c.shown.empty()) {
      ASSERT_TRUE(s.WaitFor(c.shown, 10000)) << s.Screen();
    } else {                                                        // some box or the menu
      ASSERT_TRUE(s.WaitFor("\xE2\x96\xA0", 10000)) << s.Screen();  // a close box "■"
    }
    s.Keys({c.key});
    EXPECT_EQ(ExitCode(s), c.code);
    ExpectTerminalGivenBack(s);
  }
}

TEST_F(LauncherE2e, WithoutATerminalItSaysSoAndEndsWithZero) {
  const std::string err = dir_ / "err";
  const std::string cmd = Launcher(ShellQuote(dir_.Write("MENU.CFG", Example))) +
                          " </dev/null >/dev/null 2>" + ShellQuote(err);
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(err);
  std::string line, rest;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("launcher: ", 0), 0u) << line;
  EXPECT_NE(line.find("terminal"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(in, rest));
}

// A script loop tells a broken configuration from Quit by the line on
// standard error, written once the box is dismissed and the terminal given
// back; a choice and Quit write nothing. A name's bytes that a terminal
// would take as a command, or that are no UTF-8, are written in octal.
TEST_F(LauncherE2e, ABoxThatEndsTheRunLeavesItsReasonOnStandardError) {
  const std::string menu = dir_.Write("MENU.CFG", Example);
  const struct {
    const char* what;
    std::string config;
    const char* shown;
    const char* key;
    int code;
    std::string line;
  } cases[] = {
      {"missing", dir_ / "x/MENU.CFG", "Error reading Menue-CFG File!", "Enter", 0,
       "launcher: cannot read " + dir_ / "x/MENU.CFG" + ": No such file or directory\n"},
      {"no .CFG", dir_.Write("menu.txt", Example), "Usage: launcher", "Enter", 0,
       "launcher: not a menu configuration (the name has no \".CFG\"): " + dir_ / "menu.txt" +
           "\n"},
      {"a name with a raw CSI, an overlong ESC and a bidirectional control",
       dir_ / "\x9B"
              "31m \xC0\x9B \xE2\x80\xAE.CFG",
       "Error reading Menue-CFG File!", "Enter", 0,
       "launcher: cannot read " + dir_ / "\\23331m \\300\\233 \\342\\200\\256.CFG" +
           ": No such file or directory\n"},
      {"chosen", menu, "Please choose:", "Enter", 1, ""},
      {"quit", menu, "Please choose:", "Escape", 0, ""},
  };
  const std::string err = dir_ / "err";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession s(Launcher(ShellQuote(c.config)) + " 2>" + ShellQuote(err));
    ASSERT_TRUE(s.WaitFor(c.shown)) << s.Screen();
    EXPECT_EQ(TempDir::Read(err), "");
    s.Keys({c.key});
    EXPECT_EQ(ExitCode(s), c.code);
    EXPECT_EQ(TempDir::Read(err), c.line);
    ExpectTerminalGivenBack(s);
  }
}

TEST_F(LauncherE2e, TheSampleScriptBranchesOnTheExitCode) {
  const std::string script = std::string(SUITE_SOURCE_DIR) + "/launcher/sample/menu.sh";
  const char* build = std::getenv("SUITE_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  TmuxSession s("sh " + ShellQuote(script), 80, 25, "SUITE_BUILD_DIR=" + ShellQuote(build));
  ASSERT_TRUE(s.WaitFor("Sample menu")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  s.Keys({"Up", "Enter"});  // the last entry: the sub-menu, in back mode
  ASSERT_TRUE(s.WaitFor("ESC Back")) << s.Screen();
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  s.Keys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitFor("ESC Quit")) << s.Screen();  // the main menu again
  ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
  s.Keys({"Escape"});
  EXPECT_EQ(ExitCode(s), 0);
  const std::string shell = s.AllText();
  EXPECT_NE(shell.find("the sub-menu gave 2"), std::string::npos) << shell;
  EXPECT_NE(shell.find("Quit."), std::string::npos) << shell;
}

// A Down arrow split by a slow link (ESC, a pause, "[B") stays Down: the
// menu waits 100 ms for the rest of a sequence, or as long as ESCDELAY says;
// a lone Esc still ends the menu.
TEST_F(LauncherE2e, AnArrowSplitByASlowLinkStaysAnArrow) {
  const struct {
    const char* what;
    const char* env;
    int pause;  // < 0: a lone Esc
    int code;
  } cases[] = {
      {"the default wait, 40 ms apart", "", 40, 2},
      {"a lone Esc", "", -1, 0},
      {"ESCDELAY=2000, 300 ms apart", "ESCDELAY=2000", 300, 2},
      {"ESCDELAY=10, 300 ms apart: Esc", "ESCDELAY=10", 300, 0},
  };
  const std::string config = dir_.Write("MENU.CFG", Example);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxSession s(Launcher(ShellQuote(config)), 80, 25, c.env);
    ASSERT_TRUE(s.WaitFor("Please choose:")) << s.Screen();
    if (c.pause < 0) {
      s.Bytes("\x1b");
    } else {
      s.SplitBytes("\x1b", c.pause, "[B");
      if (c.code != 0) s.Keys({"Enter"});
    }
    EXPECT_EQ(ExitCode(s), c.code);
    ExpectTerminalGivenBack(s);
  }
}

}  // namespace
