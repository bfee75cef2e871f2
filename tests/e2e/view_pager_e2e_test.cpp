// End to end: VIEW with a pager's keys and command line in a real terminal
// (tmux, 80 x 25): q, /, G, 500G, 50%, the go-to dialog after ":", +N,
// +/text, two files with the keys to the next and the previous, unknown
// options refused by all three programs without a terminal taken, and an
// unreadable file named on the command line, its reason on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// "row 1" .. "row n", LF lines.
std::string Rows(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "row " + std::to_string(i) + " of the pager text\n";
  return s;
}

class ViewPagerE2e : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_FALSE(dir_.Path().empty());
    file_ = dir_.Write("rows.txt", Rows(1000));
  }
  static std::string Program(const std::string& name, const std::string& args) {
    return ShellQuote(ProgramPath(name + "/" + name)) + " " + args;
  }
  static std::string View(const std::string& args) { return Program("view", args); }
  std::string InDir(const std::string& command) const {
    return "sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " + command);
  }
  static void ExpectEnded(TmuxSession& s, int expected) {
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, expected);
    std::istringstream stty(s.SttyAfterExit());
    std::set<std::string> flags;
    for (std::string w; stty >> w;) flags.insert(w);
    for (const char* f : {"icanon", "echo", "isig", "icrnl", "opost"})
      EXPECT_TRUE(flags.count(f)) << f;
    EXPECT_EQ(s.AlternateScreen(), 0);
  }

  TempDir dir_;
  std::string file_;
};

TEST_F(ViewPagerE2e, PagerKeysMoveAndQCloses) {
  TmuxSession s(View(ShellQuote(file_)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"Space"});
  ASSERT_TRUE(s.WaitScreen("Line:   22 ")) << s.Screen();
  s.Text("G");  // the last page: row 1000 and the empty line after it
  ASSERT_TRUE(s.WaitScreen("Line:  980 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│row 1000 of the pager text"), std::string::npos);
  s.Text("500G");
  ASSERT_TRUE(s.WaitScreen("Line:  500 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│row 500 of the pager text"), std::string::npos);
  s.Text("g");
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  // 50 %: the line that holds the middle byte.
  s.Text("50%");
  ASSERT_TRUE(s.WaitScreenWithout("Line:    1 ")) << s.Screen();
  const std::string screen = s.Screen();
  const auto at = screen.find("Line:  ");
  ASSERT_NE(at, std::string::npos) << screen;
  const int line = std::stoi(screen.substr(at + 6, 5));
  EXPECT_GT(line, 480) << screen;
  EXPECT_LT(line, 520) << screen;
  // ":" and a number: the go-to dialog with the number typed, taken at once.
  s.Text(":750");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:  750 ")) << s.Screen();
  EXPECT_EQ(s.Screen().find(" Go to Line "), std::string::npos);
  s.Text("q");
  ExpectEnded(s, 0);
  EXPECT_TRUE(s.WaitFor("VIEW  Ver 1.00")) << s.AllText();
}

TEST_F(ViewPagerE2e, SlashSearchesAndNRepeats) {
  const std::string file =
      dir_.Write("needles.txt", Rows(100) + "a needle\n" + Rows(100) + "another needle\n");
  TmuxSession s(View(ShellQuote(file)));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Text("/");
  ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
  EXPECT_NE(s.Screen().find("[ ] backwards"), std::string::npos) << s.Screen();
  s.Text("NEEDLE");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:  101 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│a needle"), std::string::npos);
  s.Text("n");
  ASSERT_TRUE(s.WaitScreen("Line:  202 ")) << s.Screen();
  s.Text("N");
  ASSERT_TRUE(s.WaitScreen("Line:  101 ")) << s.Screen();
  s.Keys({"Escape"});
  ExpectEnded(s, 0);
}

TEST_F(ViewPagerE2e, TheCommandLinesStart) {
  const std::string file = dir_.Write("start.txt", Rows(300) + "the marked line\n" + Rows(30));
  {
    TmuxSession s(View("+250 " + ShellQuote(file)));
    ASSERT_TRUE(s.WaitScreen("Line:  250 ")) << s.Screen();
    EXPECT_NE(s.Screen().find("│row 250 of the pager text"), std::string::npos);
    s.Text("q");
    ExpectEnded(s, 0);
  }
  {
    TmuxSession s(View(ShellQuote("+/marked line") + " " + ShellQuote(file)));
    ASSERT_TRUE(s.WaitScreen("Line:  301 ")) << s.Screen();
    EXPECT_NE(s.Screen().find("│the marked line"), std::string::npos);
    s.Text("q");
    ExpectEnded(s, 0);
  }
  {
    TmuxSession s(View("+ " + ShellQuote(file)));
    ASSERT_TRUE(s.WaitScreen("Line:  311 ")) << s.Screen();  // 331 lines + 1, less 21
    s.Text("q");
    ExpectEnded(s, 0);
  }
}

TEST_F(ViewPagerE2e, TwoFilesWithTheNextAndThePrevious) {
  const std::string second = dir_.Write("second.txt", "the second file\n");
  TmuxSession s(InDir(View("rows.txt second.txt")));
  ASSERT_TRUE(s.WaitScreen(" File: rows.txt (1/2) ")) << s.Screen();
  s.Text(":n");
  ASSERT_TRUE(s.WaitScreen(" File: second.txt (2/2) ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│the second file"), std::string::npos);
  s.Text(":p");
  ASSERT_TRUE(s.WaitScreen(" File: rows.txt (1/2) ")) << s.Screen();
  s.Keys({"M-n"});
  ASSERT_TRUE(s.WaitScreen(" File: second.txt (2/2) ")) << s.Screen();
  s.Keys({"M-p"});
  ASSERT_TRUE(s.WaitScreen(" File: rows.txt (1/2) ")) << s.Screen();
  s.Text("q");
  ExpectEnded(s, 0);
  EXPECT_EQ(s.AllText().find(" View File "), std::string::npos) << "no file dialog";
}

// No terminal is taken: the lines stand on the normal screen, the alternate
// one never came, and nothing is created.
TEST_F(ViewPagerE2e, AnUnknownOptionIsRefused) {
  const struct {
    const char* program;
    int code;
  } cases[] = {{"view", 2}, {"makepath", 2}, {"launcher", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::filesystem::create_directory(dir_ / "empty");
    TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(dir_ / "empty") + " && exec " +
                                        Program(c.program, "--bogus")));
    // The lines reach the pane a moment after the program has ended.
    const std::string prefix = std::string(c.program) + ": ";
    EXPECT_TRUE(s.WaitFor(prefix + "unrecognized option '--bogus'")) << s.AllText();
    EXPECT_TRUE(s.WaitFor(prefix + "usage: " + c.program)) << s.AllText();
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(s.AlternateScreen(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "empty"));
    std::filesystem::remove_all(dir_ / "empty");
  }
}

// A file that cannot be read: the window's boxes, then once the terminal is
// back the reason on standard error, and exit code 1. As root every file is
// readable: the program runs as nobody then.
TEST_F(ViewPagerE2e, AnUnreadableFileLeavesItsReason) {
  const std::string secret = dir_.Write("secret.txt", "secret\n");
  ::chmod(secret.c_str(), 0);
  ::chmod(dir_.Path().c_str(), 0755);
  const std::string as =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  TmuxSession s(as + View(ShellQuote(secret)));
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Error on opening")) << s.Screen();
  s.Keys({"Enter"});
  ExpectEnded(s, 1);
  EXPECT_TRUE(s.WaitFor("view: cannot open " + secret + ": Permission denied")) << s.AllText();
}

// A name that does not exist opens the file dialog; quit, the reason
// stands on standard error and the exit code is 1.
TEST_F(ViewPagerE2e, AMissingFileLeavesItsReason) {
  TmuxSession s(InDir(View("missing.txt")));
  ASSERT_TRUE(s.WaitScreen(" View File ")) << s.Screen();
  s.Keys({"Escape"});
  ExpectEnded(s, 1);
  EXPECT_TRUE(s.WaitFor("view: cannot open missing.txt: No such file or directory")) << s.AllText();
}

}  // namespace
