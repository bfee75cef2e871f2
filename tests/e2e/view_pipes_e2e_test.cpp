// End to end: VIEW in a shell's pipes. Its output not a terminal: the
// inputs copied there unchanged (`view file | cat`, `cmd | view | cat`).
// Its standard input not a terminal while a file is named: the keys still
// come from the terminal.
#include <gtest/gtest.h>

#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

class ViewPipesE2e : public E2eSuite {
 protected:
  static std::string View(const std::string& args) { return Program("view/view") + " " + args; }
};

// `view file | cat` and `cmd | view | cat`: the bytes come out as they
// went in, the exit code is 0 and the terminal is never taken.
TEST_F(ViewPipesE2e, OutputNotATerminalCopiesTheInput) {
  dir_.Write("a.txt", "first line of a\nsecond line of a\n");
  {
    TmuxSession s(InDir("sh -c " + ShellQuote(View("a.txt") + " | cat; echo \"code=$?\"")));
    ASSERT_TRUE(s.WaitFor("code=0")) << s.AllText();
    EXPECT_NE(s.AllText().find("first line of a\nsecond line of a\ncode=0"), std::string::npos)
        << s.AllText();
  }
  {
    TmuxSession s(InDir(
        "sh -c " + ShellQuote("printf 'piped\\n' | " + View("") + " | cat; echo \"code=$?\"")));
    ASSERT_TRUE(s.WaitFor("code=0")) << s.AllText();
    EXPECT_NE(s.AllText().find("piped\ncode=0"), std::string::npos) << s.AllText();
  }
}

// A file named while standard input is a pipe: the window shows the file
// and takes its keys from the terminal.
TEST_F(ViewPipesE2e, KeysComeFromTheTerminalWhenStandardInputIsNot) {
  std::string rows;
  for (int i = 1; i <= 100; ++i) rows += "row " + std::to_string(i) + "\n";
  dir_.Write("rows.txt", rows);
  TmuxSession s(InDir("sh -c " + ShellQuote("echo ignored | " + View("rows.txt"))));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Keys({"Down"});
  ASSERT_TRUE(s.WaitScreen("Line:    2 ")) << s.Screen();
  s.Text("q");
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
  ExpectModesGivenBack(s, {"icanon", "echo", "isig", "icrnl", "opost"});
}

// Output not a terminal and nothing to copy (no name, the keyboard on
// standard input): one line on standard error, exit code 1.
TEST_F(ViewPipesE2e, NeitherATerminalNorAnythingToCopySaysSo) {
  TmuxSession s(InDir("sh -c " + ShellQuote(View("") + " >out.txt 2>err.txt")));
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(TempDir::Read(Path("err.txt")), "view: This program needs a terminal.\n");
  EXPECT_EQ(TempDir::Read(Path("out.txt")), "");
}

// A temporary directory that cannot be written: standard input cannot be
// spooled, which one line says before any terminal is taken.
TEST_F(ViewPipesE2e, AnUnwritableTemporaryDirectoryIsOneLine) {
  TmuxSession s(InDir(
      "sh -c " + ShellQuote("seq 10 | TMPDIR=" + Path("missing") + " " + View("") + " 2>err.txt")));
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(TempDir::Read(Path("err.txt")),
            "view: cannot spool the input in " + Path("missing") + ": No such file or directory\n");
  EXPECT_EQ(s.AlternateScreen(), 0);
}

}  // namespace
