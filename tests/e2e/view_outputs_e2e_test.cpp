// End to end: VIEW's outputs in a real terminal (tmux, 80 x 25). A printer
// that names the shown file, a block appended to the terminal, a printer
// that is the terminal, and a print spooler that never ends. The shown file
// holds a sequence that would take the terminal off the alternate screen if
// it ever reached it raw.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

const std::string Shown = "first line\r\nsecond \x1b[?1049l\x1b[2J line\r\nthird line\r\n";

class ViewOutputsE2e : public E2eSuite {
 protected:
  void SetUp() override {
    E2eSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    file_ = dir_.Write("shown.txt", Shown);
  }
  std::string View() const { return Program("view/view") + " " + ShellQuote(file_); }

  // Closes VIEW's box with Enter and waits until the browser reads keys
  // again (the box throws away keys typed while it closes): a Down moves
  // the top line, Ctrl-PgUp takes it back.
  static void CloseBox(TmuxSession& s) {
    s.Keys({"Enter"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      s.Keys({"Down"});
    } while (!WaitGone(s, "Line:    1 ", 200) && std::chrono::steady_clock::now() < deadline);
    s.Keys({"C-PPage"});
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  }
  static bool WaitGone(TmuxSession& s, const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      if (s.Screen().find(text) == std::string::npos) return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // VIEW still owns its screen: the alternate screen, its window and key bar.
  static void ExpectViewsScreen(TmuxSession& s) {
    EXPECT_EQ(s.AlternateScreen(), 1);
    const std::string screen = s.Screen();
    EXPECT_NE(screen.find("│first line"), std::string::npos) << screen;
    EXPECT_NE(screen.find("F1 Help"), std::string::npos) << screen;
  }
  void ExpectEndedWithTheFileUnchanged(TmuxSession& s) {
    s.Keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(TempDir::Read(file_), Shown);
  }

  std::string file_;
};

TEST_F(ViewOutputsE2e, APrinterThatIsTheShownFileIsRefused) {
  for (const std::string& lpt1 : {file_, std::string("shown.txt")}) {
    TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " + View()), 80,
                  25, "LPT1=" + ShellQuote(lpt1));
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
    s.Keys({"C-p"});  // the whole file
    ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
    EXPECT_EQ(TempDir::Read(file_), Shown) << lpt1;
    CloseBox(s);
    s.Keys({"F7", "F8", "C-k", "C-p"});  // a block
    ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
    CloseBox(s);
    ExpectViewsScreen(s);
    ExpectEndedWithTheFileUnchanged(s);
  }
}

// A printer's name typed in the block-write dialog (in any case) is the
// printer: the block goes to the path of its variable, and no file of that
// name appears in the dialog's directory.
TEST_F(ViewOutputsE2e, APrinterNameTypedForABlockIsThePrinter) {
  const std::string printer = Path("printer.out");
  TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " + View()), 80,
                25, "LPT1=" + ShellQuote(printer));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  for (const char* name : {"LPT1", "lpt1"}) {
    s.Keys({"F7", "F8", "C-k", "C-w"});  // the first line
    ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei:")) << s.Screen();
    s.Keys({"C-y"});
    s.Text(name);
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitScreenWithout("Name der Ausgabedatei:")) << s.Screen();
  }
  ExpectViewsScreen(s);
  ExpectEndedWithTheFileUnchanged(s);
  EXPECT_EQ(TempDir::Read(printer), "first line\r\nfirst line\r\n");
  for (const char* name : {"LPT1", "lpt1"})
    EXPECT_NE(::access(Path(name).c_str(), F_OK), 0) << name;
}

TEST_F(ViewOutputsE2e, OverlayOntoTheTerminalIsRefused) {
  for (const char* name : {"/dev/tty", "/dev/stdout", "/proc/self/fd/1"}) {
    TmuxSession s(View());
    ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
    s.Keys({"F7", "Down", "F8", "Up", "C-k", "C-w"});  // the block holds the sequence
    ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei:")) << s.Screen();
    s.Keys({"C-y"});
    s.Text(name);
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitScreen(" Caution! ")) << name << "\n" << s.Screen();
    s.Keys({"Enter"});  // " Over&lay "
    ASSERT_TRUE(s.WaitScreen("An Error occured by adding Data!")) << name << "\n" << s.Screen();
    EXPECT_EQ(s.AlternateScreen(), 1) << name;
    CloseBox(s);
    ExpectViewsScreen(s);
    ExpectEndedWithTheFileUnchanged(s);
  }
}

TEST_F(ViewOutputsE2e, APrinterThatIsTheTerminalIsRefused) {
  TmuxSession s(View(), 80, 25, "LPT1=/dev/tty");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"C-p"});
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  EXPECT_EQ(s.AlternateScreen(), 1);
  CloseBox(s);
  ExpectViewsScreen(s);
  ExpectEndedWithTheFileUnchanged(s);
}

// A spooler that never ends (a minute stands for ever): Esc gives the print
// up, says so, ends the spooler, and VIEW goes on.
TEST_F(ViewOutputsE2e, EscGivesUpAPrintTheSpoolerNeverEnds) {
  ::mkdir(Path("bin").c_str(), 0755);
  const std::string lp = dir_.Write(
      "bin/lp", "#!/bin/sh\necho $$ > " + ShellQuote(Path("lp.pid")) + "\nexec sleep 60\n");
  ::chmod(lp.c_str(), 0755);
  TmuxSession s(View(), 80, 25, "-u LPT1 PATH=" + ShellQuote(Path("bin") + ":/usr/bin:/bin"));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"C-p"});
  ASSERT_TRUE(s.WaitScreen("One Moment...")) << s.Screen();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (TempDir::Read(Path("lp.pid")).empty() && std::chrono::steady_clock::now() < deadline) {
  }
  const int pid = std::atoi(TempDir::Read(Path("lp.pid")).c_str());
  ASSERT_GT(pid, 0);
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  EXPECT_NE(::kill(pid, 0), 0) << "the spooler is ended";
  CloseBox(s);
  EXPECT_EQ(s.Screen().find("One Moment..."), std::string::npos);
  ExpectViewsScreen(s);
  ExpectEndedWithTheFileUnchanged(s);
}

}  // namespace
