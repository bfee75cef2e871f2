// End to end: VIEW in a real terminal (tmux, 80 x 25). A user's session
// (open, page, hex, search, mark and write a block, print, help, quit) read
// back from the screen and the files written, and bad input: odd names on
// the command line, empty, unreadable, huge and binary files, a printer that
// is not there. The terminal is given back every time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_suite.h"
#include "sgr_cells.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + " of the e2e text\r\n";
  return s;
}

class ViewE2e : public E2eSuite {
 protected:
  static std::string View(const std::string& args = "") {
    return Program("view/view") + " " + args;
  }

  // VIEW has ended with exit code 0 (or the one given), its closing line
  // stands on the normal screen and the terminal is back in its cooked mode.
  static void ExpectEndedWell(TmuxSession& s, int expected = 0) {
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, expected);
    EXPECT_NE(s.AllText().find("VIEW  Ver 1.00"), std::string::npos) << s.AllText();
    ExpectTerminalGivenBack(s);
  }
  static void ExpectTerminalGivenBack(TmuxSession& s) {
    ExpectModesGivenBack(s, {"icanon", "echo", "isig", "icrnl", "opost"});
  }
};

TEST_F(ViewE2e, AUsersSession) {
  const std::string file =
      dir_.Write("text.txt", Lines(300) + "a needle in the text\r\n" + Lines(20));
  const std::string printer = Path("lpt1.out");
  TmuxSession s(View(ShellQuote(file)), 80, 25, "LPT1=" + ShellQuote(printer));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  std::string screen = s.Screen();
  EXPECT_NE(screen.find("╒═[■]"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" File: " + file + " "), std::string::npos);
  EXPECT_NE(screen.find("line 1 of the e2e text"), std::string::npos);
  EXPECT_NE(
      screen.find(" text.txt │ F1 Help   F3 new File   S Search   R repeat Search   ESC Quit"),
      std::string::npos);

  s.Keys({"PageDown"});
  ASSERT_TRUE(s.WaitScreen("Line:   22 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│line 22 of the e2e text"), std::string::npos);

  s.Keys({"M-h"});  // hex: 16-byte rows, the offset of the top row
  char offset[32];
  std::snprintf(offset, sizeof offset, "│%06zX   ", Lines(21).size() & ~std::size_t{15});
  ASSERT_TRUE(s.WaitScreen(offset)) << offset << "\n" << s.Screen();
  s.Keys({"M-h"});
  ASSERT_TRUE(s.WaitScreen("│line 22 of the e2e text")) << s.Screen();

  s.Keys({"S"});
  ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
  s.Text("NEEDLE");  // the case is ignored
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:  301 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│a needle in the text"), std::string::npos);

  // The block: lines 301 and 302, written to a new file.
  s.Keys({"F7", "Down", "F8", "C-k", "C-w"});
  ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei:")) << s.Screen();
  s.Keys({"C-y"});
  s.Text(Path("block.txt"));
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:  302 ")) << s.Screen();
  EXPECT_EQ(TempDir::Read(Path("block.txt")), "a needle in the text\r\nline 1 of the e2e text\r\n");

  s.Keys({"C-p"});
  ASSERT_TRUE(s.WaitScreen("One Moment...")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("F1 Help")) << s.Screen();
  const auto printedDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (TempDir::Read(printer).size() < TempDir::Read(file).size() &&
         std::chrono::steady_clock::now() < printedDeadline) {
  }
  EXPECT_EQ(TempDir::Read(printer), TempDir::Read(file));

  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitScreen(" VIEW - Help ")) << s.Screen();
  EXPECT_NE(s.Screen().find("VIEW - Textfile Viewer"), std::string::npos);
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitScreen("│line 1 of the e2e text")) << s.Screen();  // back at 302

  s.Keys({"Escape"});
  ExpectEndedWell(s);
  EXPECT_EQ(TempDir::Read(file), Lines(300) + "a needle in the text\r\n" + Lines(20))
      << "never written";
}

TEST_F(ViewE2e, ColoursOfTheWindowAndTheKeyBar) {
  const std::string file = dir_.Write("c.txt", Lines(5));
  TmuxSession s(View(ShellQuote(file)), 80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  const std::string attrs = s.ScreenWithAttributes();
  EXPECT_NE(attrs.find("38;2;255;255;85"), std::string::npos) << "yellow title";
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

// Monochrome (NO_COLOR): a marked block row, a found line and a marker's
// digit each look different from the text rows, as they do in colour.
TEST_F(ViewE2e, MonochromeShowsTheBlockTheFoundLineAndTheMarkers) {
  const std::string file = dir_.Write("m.txt", Lines(5));
  TmuxSession s(View(ShellQuote(file)), 80, 25, "NO_COLOR=1");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"Down", "F7", "F8", "Up", "C-k", "1", "s"});  // line 2 the block, marker 1 on line 1
  ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
  s.Text("line 3 ");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:    3 ")) << s.Screen();
  s.Keys({"Up", "Up"});
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  const std::vector<SgrRow> rows = SgrRows(s.ScreenWithAttributes());
  ASSERT_GE(rows.size(), 6u);
  // A letter of the text of screen row r (row 2 shows line 1), and the
  // marker's column.
  const auto look = [&rows](int r, int column = 3) {
    const SgrCell& c = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(column)];
    return std::to_string(c.bold) + std::to_string(c.underline) + std::to_string(c.reverse);
  };
  ASSERT_EQ(rows[1][1].text, "1") << CellText(rows[1]);
  EXPECT_NE(look(3), look(5)) << "the block\n" << CellText(rows[2]);
  EXPECT_NE(look(4), look(5)) << "the found line\n" << CellText(rows[3]);
  EXPECT_NE(look(3), look(4)) << "the block and the found line";
  EXPECT_NE(look(2, 1), look(2)) << "the marker\n" << CellText(rows[1]);
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

// Writing a block onto an existing file asks " Caution! ": only its default
// button, " Over&lay ", shows the focus colour (yellow on dark grey), and
// Enter appends.
TEST_F(ViewE2e, TheCautionQuestionShowsTheFocusOnItsDefaultButtonOnly) {
  const std::string file = dir_.Write("c.txt", Lines(5));
  const std::string out = dir_.Write("out.txt", "kept\r\n");
  TmuxSession s(View(ShellQuote(file)), 80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"F7", "F8", "C-k", "C-w"});
  ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei:")) << s.Screen();
  s.Keys({"C-y"});
  s.Text(out);
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen(" Caution! ")) << s.Screen();
  const std::string yellow = "38;2;255;255;85";
  bool seen = false;
  for (const SgrRow& row : SgrRows(s.ScreenWithAttributes())) {
    const int overwrite = FindText(row, "Overwrite"), overlay = FindText(row, "Overlay"),
              cancel = FindText(row, "Cancel");
    if (overwrite < 0) continue;
    seen = true;
    ASSERT_GE(overlay, 0);
    ASSERT_GE(cancel, 0);
    // A letter of each caption that is not its hot letter.
    EXPECT_NE(row[overwrite + 1].fg, yellow) << CellText(row);
    EXPECT_EQ(row[overlay + 1].fg, yellow) << CellText(row);
    EXPECT_NE(row[cancel + 1].fg, yellow) << CellText(row);
  }
  EXPECT_TRUE(seen) << s.Screen();
  s.Keys({"Enter"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((TempDir::Read(out) == "kept\r\n" || s.Screen().find(" Caution! ") != std::string::npos) &&
         std::chrono::steady_clock::now() < deadline) {
  }
  EXPECT_EQ(TempDir::Read(out), "kept\r\nline 1 of the e2e text\r\n");
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

// The window fills every row above the key bar: dragging its top frame line
// down or sideways moves nothing, and the key bar stays whole.
TEST_F(ViewE2e, DraggingTheWindowNeverCoversTheKeyBar) {
  const std::string file = dir_.Write("d.txt", Lines(50));
  TmuxSession s(View(ShellQuote(file)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  const std::string before = s.Screen();
  auto row = [](const std::string& screen, int n) {
    std::istringstream in(screen);
    std::string line;
    for (int i = 0; i < n && std::getline(in, line);) ++i;
    return line;
  };
  const std::string keyBar = row(before, 25);
  ASSERT_NE(keyBar.find("d.txt │ F1 Help"), std::string::npos) << before;
  for (const auto& [toRow, toColumn] : {std::pair{9, 40}, {25, 40}, {4, 60}}) {
    s.Press(1, 40);
    for (int r = 1, c = 40; r != toRow || c != toColumn;) {
      r += r < toRow ? 1 : r > toRow ? -1 : 0;
      c += c < toColumn ? 1 : c > toColumn ? -1 : 0;
      s.Bytes("\x1b[<32;" + std::to_string(c) + ";" + std::to_string(r) + "M");
    }
    s.Release(toRow, toColumn);
    s.Keys({"Down"});  // a command cycle after the drag redraws the status
    ASSERT_TRUE(s.WaitScreen("Line:    2 ")) << s.Screen();
    const std::string after = s.Screen();
    EXPECT_EQ(row(after, 1).rfind("╒═[■]", 0), 0u) << after;
    EXPECT_EQ(row(after, 24).rfind("╘═ Line:    2 ", 0), 0u) << after;
    EXPECT_EQ(row(after, 25), keyBar) << after;
    s.Keys({"Up"});
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  }
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, WithoutAFileTheDialogOpensAndEscEnds) {
  dir_.Write("one.txt", "one\r\n");
  TmuxSession s(InDir(View()));
  ASSERT_TRUE(s.WaitScreen(" View File ")) << s.Screen();
  s.Text("one");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("one.txt │ F1 Help")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitScreen(" View File ")) << s.Screen();  // again
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, NamesOfAnyLengthOrContentOnTheCommandLine) {
  const std::string odd = dir_.Write("odd name ü \x01 $x.txt", "odd\r\n");
  {
    TmuxSession s(View(ShellQuote(odd)));
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
    s.Keys({"Enter"});
    ExpectEndedWell(s);
  }
  // A name that is no file is not shown (exit code 1, its reason on standard
  // error); a directory is where the dialog opens (exit code 0).
  for (const std::string& name : {std::string(5000, 'x'), std::string("\x1b[2J\x1b]0;title\x07"),
                                  std::string("./-h"), std::string("*.*"), dir_.Path()}) {
    TmuxSession s(InDir(View(ShellQuote(name))));
    ASSERT_TRUE(s.WaitScreen(" View File ")) << name.substr(0, 40) << "\n" << s.Screen();
    s.Keys({"Escape"});
    ExpectEndedWell(s, name == dir_.Path() ? 0 : 1);
  }
}

TEST_F(ViewE2e, TheKeyBarShowsAnOddLongNameAsTextAndKeepsEveryHint) {
  const std::string file = dir_.Write("an odd \x01 name for the key bar.txt", "odd\r\n");
  TmuxSession s(View(ShellQuote(file)), 80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  const std::string bar =
      " an odd ☺ name ~ │ F1 Help   F3 new File   S Search   R repeat Search   ESC Quit";
  EXPECT_NE(s.Screen().find(bar), std::string::npos) << s.Screen();
  // One colour for the whole name: no attribute change inside it.
  EXPECT_NE(s.ScreenWithAttributes().find("an odd ☺ name ~"), std::string::npos)
      << s.ScreenWithAttributes();
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, EmptyAndUnreadableFiles) {
  dir_.Write("empty.txt", "");
  for (const std::string& name : {Path("empty.txt"), std::string("/dev/null")}) {
    TmuxSession s(View(ShellQuote(name)));
    ASSERT_TRUE(s.WaitScreen("Selected Filesize is 0 Bytes!")) << s.Screen();
    s.Keys({"Enter"});
    ExpectEndedWell(s);
  }
  const std::string secret = dir_.Write("secret.txt", "secret\r\n");
  ::chmod(secret.c_str(), 0);
  ::chmod(dir_.Path().c_str(), 0755);
  // As root every file is readable: the program runs as nobody then.
  const std::string as =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  TmuxSession s(as + View(ShellQuote(secret)));
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Error on opening")) << s.Screen();
  s.Keys({"Enter"});
  ExpectEndedWell(s, 1);
}

TEST_F(ViewE2e, AHugeSparseFileShowsItsEnd) {
  const std::string huge = dir_.Write("huge.txt", "start\r\n");
  ASSERT_EQ(::truncate(huge.c_str(), 2200LL * 1024 * 1024), 0);  // past 2 GB
  {
    std::ofstream out(huge, std::ios::binary | std::ios::app);
    out << "\r\nthe last line\r\n";
  }
  TmuxSession s(View(ShellQuote(huge)));
  ASSERT_TRUE(s.WaitScreen("│start")) << s.Screen();
  // The last page is the whole file, the first screen already; the Down
  // typed during the walk is taken after it, so its line number shows that
  // the walk is over (an Esc typed during it would stop it).
  s.Keys({"C-NPage", "Down"});
  ASSERT_TRUE(s.WaitScreen(" Line:    2 ", 120000)) << s.Screen();
  EXPECT_NE(s.Screen().find("│the last line"), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, ABinaryFileCannotSteerTheTerminal) {
  std::string bin;
  for (int i = 0; i < 4094; ++i) bin += static_cast<char>((i * 37 + i / 256) & 0xFF);
  bin += "\r\n\x1b[2J\x1b[?1049l\x1b]0;owned\x07\x1b[31m\r\n";  // a line of its own
  const std::string file = dir_.Write("data.bin", bin);
  TmuxSession s(View(ShellQuote(file)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"C-NPage"});
  ASSERT_TRUE(s.WaitScreen("←[2J←[?1049l←]0;owned•←[31m")) << s.Screen();
  EXPECT_EQ(s.AlternateScreen(), 1);
  EXPECT_NE(s.Screen().find("F1 Help"), std::string::npos);
  s.Keys({"M-h", "C-NPage"});  // the last rows: the sequence starts a row
  ASSERT_TRUE(s.WaitScreen("001000   1B 5B 32 4A 1B 5B 3F 31")) << s.Screen();
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, APrinterThatIsNotThere) {
  const std::string file = dir_.Write("p.txt", Lines(3));
  // Neither an LPT1 setting that works nor a print spooler on the PATH.
  TmuxSession s(View(ShellQuote(file)), 80, 25, "-u LPT1 PATH=/nonexistent");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"C-p"});
  ASSERT_TRUE(s.WaitScreen("One Moment...")) << s.Screen();
  // The whole file is reported as not printed, and why.
  ASSERT_TRUE(s.WaitScreen("no printer: no path in LPT1, no spooler lp")) << s.Screen();
  EXPECT_NE(s.Screen().find("File not printed on LPT1:"), std::string::npos) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreenWithout("File not printed on LPT1:")) << s.Screen();
  // The box throws away keys typed while it closes: a Down once the browser
  // reads keys again moves the top line, Ctrl-PgUp takes it back.
  for (int i = 0; i < 25 && !s.WaitScreen("Line:    2 ", 200); ++i) s.Keys({"Down"});
  s.Keys({"C-PPage"});
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"F7", "F8", "C-k", "C-p"});  // printing a block reports it too
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  s.Keys({"Enter"});
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

TEST_F(ViewE2e, TheTerminalIsGivenBackOnATermSignal) {
  const std::string file = dir_.Write("t.txt", Lines(3));
  TmuxSession s(View(ShellQuote(file)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  const int pid = s.ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_NE(code, 0);
  ExpectTerminalGivenBack(s);
}

TEST_F(ViewE2e, ABlockGoesToTheLongNamePickedInTheSaveDialog) {
  // A name of 100 characters, shown shortened in the dialog, and the other
  // file that its first 79 characters name.
  const std::string deep = Path("deep-directory-for-a-long-name");
  ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  std::string target = deep + "/report-";
  target += std::string(100 - target.size() - 4, 'x') + ".txt";
  const std::string cut = target.substr(0, 79);
  ASSERT_GT(cut.size(), deep.size() + 1);
  const std::size_t below = dir_.Path().size() + 1;  // the names inside dir_
  dir_.Write(target.substr(below), "old|");
  dir_.Write(cut.substr(below), "other|");
  const std::string file = dir_.Write("src.txt", Lines(3));
  TmuxSession s("sh -c " +
                ShellQuote("cd " + ShellQuote(deep) + " && exec " + View(ShellQuote(file))));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"F7", "F8", "C-k", "C-w"});
  ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei")) << s.Screen();
  s.Keys({"M-f", "Down"});  // the cut name sorts first, the long one next
  ASSERT_TRUE(s.WaitScreen("xxx.txt ")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen(" Caution! ")) << s.Screen();
  EXPECT_NE(s.Screen().find("xxx.txt exist!"), std::string::npos) << s.Screen();
  s.Keys({"Enter"});  // " Over&lay "
  ASSERT_TRUE(s.WaitScreen("F1 Help")) << s.Screen();
  s.Keys({"Escape"});
  ExpectEndedWell(s);
  EXPECT_EQ(TempDir::Read(target), "old|line 1 of the e2e text\r\n");
  EXPECT_EQ(TempDir::Read(cut), "other|");
}

// Every signal whose default action ends the process, sent from outside:
// VIEW ends by it, and the terminal is back (cooked, normal screen, mouse
// reporting off). The sessions run side by side.
TEST_F(ViewE2e, TheTerminalIsGivenBackOnEverySignalThatEnds) {
  const std::string file = dir_.Write("s.txt", Lines(3));
  const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT,  SIGUSR1,      SIGUSR2, SIGALRM,
                         SIGPROF, SIGVTALRM, SIGXCPU,  SIGIO,        SIGSYS,  SIGTRAP,
                         SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  // No core files from the signals that would leave one.
  const std::string command = "sh -c " + ShellQuote("ulimit -c 0; exec " + View(ShellQuote(file)));
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (std::size_t i = 0; i < std::size(signals); ++i)
    sessions.push_back(std::make_unique<TmuxSession>(command));
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    TmuxSession& s = *sessions[i];
    ASSERT_TRUE(s.WaitScreen("Line:    1 ", 20000)) << signals[i] << "\n" << s.Screen();
    ASSERT_EQ(s.MouseReporting(), 1);
    const int pid = s.ProgramPid();
    ASSERT_GT(pid, 0);
    ::kill(pid, signals[i]);
  }
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    SCOPED_TRACE(signals[i]);
    TmuxSession& s = *sessions[i];
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code));
    EXPECT_EQ(code, 128 + signals[i]);
    ExpectTerminalGivenBack(s);
    EXPECT_EQ(s.MouseReporting(), 0);
  }
}

// The block is written up to the file-size limit: the error box comes, the
// bytes before the limit stay, and VIEW goes on (SIGXFSZ does not end it).
TEST_F(ViewE2e, AWritePastTheFileSizeLimitShowsTheErrorBox) {
  if (std::system("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "no prlimit";
  std::string text;
  for (int i = 0; text.size() < 7000; ++i) text += "block line " + std::to_string(i) + "\r\n";
  const std::string file = dir_.Write("big.txt", text);
  const std::string out = Path("out.txt");
  TmuxSession s("prlimit --fsize=4096 -- " + View(ShellQuote(file)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"F7", "C-NPage", "F8", "C-k", "C-w"});
  ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei:")) << s.Screen();
  s.Keys({"C-y"});
  s.Text(out);
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  EXPECT_EQ(TempDir::Read(out), text.substr(0, 4096));
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreenWithout("An Error occured")) << s.Screen();
  const int pid = s.ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGXFSZ);
  // Keys typed while the box closes are thrown away: send until one arrives.
  bool atTop = false;
  for (int attempt = 0; attempt < 20 && !atTop; ++attempt) {
    s.Keys({"C-PPage"});
    atTop = s.WaitScreen("│block line 0 ", 500);
  }
  ASSERT_TRUE(atTop) << s.Screen();
  s.Keys({"Escape"});
  ExpectEndedWell(s);
}

// Until the shell has reported the nth stop of its job.
bool WaitStopsReported(TmuxSession& s, int n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    const std::string text = s.AllText();
    int count = 0;
    for (auto at = text.find("Stopped"); at != std::string::npos; at = text.find("Stopped", at + 1))
      ++count;
    if (count >= n) return true;
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// A job-control shell stops VIEW from outside and brings it back with `fg`,
// directly or after `bg`. In the background VIEW leaves the terminal to the
// shell; in the foreground it has taken it back: its screen repainted, the
// alternate screen, mouse reporting and raw keys.
TEST_F(ViewE2e, StoppedThenBackgroundThenForeground) {
  const std::string file = dir_.Write("j.txt", Lines(100));
  const std::string pidFile = Path("view.pid");
  struct Shell {
    const char *name, *command;
  };
  const Shell shells[] = {{"bash", "bash --norc --noprofile -i"}, {"dash", "dash -i"}};
  for (const Shell& shell : shells) {
    SCOPED_TRACE(shell.name);
    if (std::system(("command -v " + std::string(shell.name) + " >/dev/null").c_str()) != 0)
      continue;
    TmuxSession s(shell.command, 80, 25, "PS1=" + ShellQuote("job$ "));
    ASSERT_TRUE(s.WaitFor("job$")) << s.Screen();
    s.Text("sh -c " +
           ShellQuote("echo $$ > " + ShellQuote(pidFile) + "; exec " + View(ShellQuote(file))));
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
    const int pid = std::atoi(TempDir::Read(pidFile).c_str());
    ASSERT_GT(pid, 0);
    int answer = 6 * 7;
    int stops = 0;
    for (const bool throughBackground : {false, true, true}) {
      SCOPED_TRACE(throughBackground ? "bg, fg" : "fg");
      ++stops;
      ::kill(pid, SIGTSTP);
      ASSERT_TRUE(WaitStopsReported(s, stops)) << s.AllText();
      EXPECT_EQ(s.AlternateScreen(), 0);
      if (throughBackground) {
        s.Text("bg");
        s.Keys({"Enter"});
        // The shell has the terminal: what it runs shows, VIEW draws nothing.
        ++answer;
        s.Text("echo $((" + std::to_string(answer) + "))X");
        s.Keys({"Enter"});
        ASSERT_TRUE(s.WaitScreen("\n" + std::to_string(answer) + "X\n")) << s.Screen();
        EXPECT_EQ(s.AlternateScreen(), 0);
        EXPECT_EQ(s.Screen().find("F1 Help"), std::string::npos) << s.Screen();
      }
      s.Text("fg");
      s.Keys({"Enter"});
      ASSERT_TRUE(s.WaitScreen("F1 Help")) << s.Screen();
      ASSERT_TRUE(s.WaitScreen("│line 1 of the e2e text")) << s.Screen();
      EXPECT_EQ(s.AlternateScreen(), 1);
      EXPECT_EQ(s.MouseReporting(), 1);
      s.Keys({"PageDown"});  // a cursor key: only raw mode passes it on at once
      ASSERT_TRUE(s.WaitScreen("Line:   22 ")) << s.Screen();
      s.Keys({"PageUp"});
      ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
    }
    s.Keys({"Escape"});
    ASSERT_TRUE(s.WaitFor("VIEW  Ver 1.00")) << s.Screen();
    ASSERT_TRUE(s.WaitScreen("job$")) << s.Screen();
    EXPECT_EQ(s.AlternateScreen(), 0);
    s.Text("exit");
    s.Keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  }
}

// Without a terminal, a named file is copied to standard output as it is.
TEST(ViewWithoutTerminal, CopiesANamedFileToStandardOutputAndEndsWithZero) {
  const TempDir dir;
  const std::string out = dir / "noterm";
  const std::string file = dir.Write("shown.txt", "one\r\ntwo\x1b[1m\n");
  const std::string cmd = ShellQuote(ProgramPath("view/view")) + " " + ShellQuote(file) +
                          " </dev/null >" + ShellQuote(out + ".out") + " 2>" +
                          ShellQuote(out + ".err");
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TempDir::Read(out + ".err"), "");
  EXPECT_EQ(TempDir::Read(out + ".out"), "one\r\ntwo\x1b[1m\n");
}

}  // namespace
