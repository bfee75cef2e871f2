// End to end: VIEW in a shell's pipes. Its output not a terminal: the
// inputs copied there unchanged (`view file | cat`, `cmd | view | cat`).
// Its standard input not a terminal: shown while it arrives (a pipe, "-"),
// as are a FIFO and a kernel file whose size says 0, and `PAGER=view man`
// works; while a file is named the keys still come from the terminal.
// Follow mode on a file appended to, truncated and rotated, and ended by a
// key while the file grows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "e2e_suite.h"
#include "sgr_cells.h"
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

// "-" while standard input is the terminal: its keys are never taken for
// input; VIEW ends at once and says why.
TEST_F(ViewPipesE2e, DashOnATerminalIsNoInput) {
  TmuxSession s(InDir("sh -c " + ShellQuote(View("-") + " 2>err.txt")));
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(TempDir::Read(Path("err.txt")), "view: cannot open -: standard input is a terminal\n");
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

void Append(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void ExpectQuitWithZero(TmuxSession& s) {
  s.Text("q");
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
  ExpectModesGivenBack(s, {"icanon", "echo", "isig", "icrnl", "opost"});
}

// A pipe, and "-" among named files: the title names standard input, the
// end and its line number follow what has arrived, and the frame says
// while more arrives.
TEST_F(ViewPipesE2e, StandardInputIsShownWhileItArrives) {
  {
    TmuxSession s(InDir("sh -c " + ShellQuote("seq 100000 | " + View(""))));
    ASSERT_TRUE(s.WaitScreen(" File: (standard input) ")) << s.Screen();
    s.Keys({"C-PageDown"});
    ASSERT_TRUE(s.WaitScreen("Line: 99980 ")) << s.Screen();
    EXPECT_NE(s.Screen().find("│100000 "), std::string::npos) << s.Screen();
    ExpectQuitWithZero(s);
  }
  {
    dir_.Write("named.txt", "a named file\n");
    TmuxSession s(
        InDir("sh -c " + ShellQuote("(seq 3; sleep 1; echo late line) | " + View("- named.txt"))));
    ASSERT_TRUE(s.WaitScreen(" File: (standard input) (1/2), arriving ")) << s.Screen();
    ASSERT_TRUE(s.WaitScreen("│late line")) << s.Screen();
    ASSERT_TRUE(s.WaitScreen(" File: (standard input) (1/2) ")) << s.Screen();
    s.Text(":n");
    ASSERT_TRUE(s.WaitScreen("│a named file")) << s.Screen();
    ExpectQuitWithZero(s);
  }
}

// Input whose first bytes are plain ASCII and whose UTF-8 or markup comes
// later is decoded and marked up once it comes.
TEST_F(ViewPipesE2e, WhatComesLaterStillChoosesDecodingAndMarkup) {
  {
    TmuxSession s(
        InDir("sh -c " + ShellQuote("(echo plain; sleep 1; printf 'Za\\305\\274\\303\\263\\305"
                                    "\\202\\304\\207 g\\304\\231\\305\\233l\\304\\205\\n') | " +
                                    View(""))));
    ASSERT_TRUE(s.WaitScreen("│Zażółć gęślą")) << s.Screen();
    ExpectQuitWithZero(s);
  }
  {
    TmuxSession s(InDir("sh -c " + ShellQuote("(echo plain; sleep 1; printf 'B\\bBo\\bol\\bld\\bd "
                                              "\\033[31mred\\033[m\\n') | " +
                                              View(""))));
    ASSERT_TRUE(s.WaitScreen("│Bold red")) << s.Screen();
    ExpectQuitWithZero(s);
  }
}

// A FIFO and a kernel file whose size says 0 are read as they come; a
// regular empty file is still refused with its box.
TEST_F(ViewPipesE2e, AFifoAKernelFileAndAnEmptyFile) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    TmuxSession s(
        InDir("sh -c " + ShellQuote("(printf 'through the fifo\\n' > fifo &) ; " + View("fifo"))));
    ASSERT_TRUE(s.WaitScreen(" File: fifo ")) << s.Screen();
    EXPECT_NE(s.Screen().find("│through the fifo"), std::string::npos) << s.Screen();
    ExpectQuitWithZero(s);
  }
  if (::access("/proc/cpuinfo", R_OK) == 0) {
    TmuxSession s(View("/proc/cpuinfo"));
    ASSERT_TRUE(s.WaitScreen(" File: /proc/cpuinfo ")) << s.Screen();
    EXPECT_NE(s.Screen().find("processor"), std::string::npos) << s.Screen();
    ExpectQuitWithZero(s);
  }
  dir_.Write("empty.txt", "");
  TmuxSession s(InDir(View("empty.txt")));
  ASSERT_TRUE(s.WaitScreen("Selected Filesize is 0 Bytes!")) << s.Screen();
  s.Keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

// man hands its page to the pager named by PAGER.
TEST_F(ViewPipesE2e, PagerViewManLs) {
  if (std::system("man -w ls >/dev/null 2>&1") != 0) GTEST_SKIP() << "no manual page of ls";
  TmuxSession s("env -u MANPAGER PAGER=" + Program("view/view") + " man ls");
  ASSERT_TRUE(s.WaitScreen(" File: (standard input) ", 10000)) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("NAME", 10000)) << s.Screen();
  ExpectQuitWithZero(s);
}

// `git log` with colour: the colours show, their sequences take no column
// and never reach the terminal raw.
TEST_F(ViewPipesE2e, GitLogWithColour) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
  const std::string repo = Path("repo");
  const std::string setup = "git init -q " + ShellQuote(repo) + " && git -C " + ShellQuote(repo) +
                            " -c user.name=T -c user.email=t@example.org commit -q "
                            "--allow-empty -m 'the first commit'";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  TmuxSession s("sh -c " +
                ShellQuote("git -C " + ShellQuote(repo) + " -c color.ui=always log | " + View("")));
  ASSERT_TRUE(s.WaitScreen("│commit ")) << s.Screen();
  EXPECT_NE(s.Screen().find("the first commit"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("[33m"), std::string::npos) << s.Screen();
  // "commit <hash>" in git's yellow, the author line in the window's text.
  const auto rows = SgrRows(s.ScreenWithAttributes());
  ASSERT_GE(rows.size(), 3u);
  const int commit = FindText(rows[1], "commit ");
  const int author = FindText(rows[2], "Author: ");
  ASSERT_GE(commit, 0) << s.Screen();
  ASSERT_GE(author, 0) << s.Screen();
  EXPECT_NE(rows[1][static_cast<std::size_t>(commit)].fg,
            rows[2][static_cast<std::size_t>(author)].fg);
  ExpectQuitWithZero(s);
}

// Quitting while input still arrives stops the reader: the producer gets a
// broken pipe, and the pipeline ends at once.
TEST_F(ViewPipesE2e, QuittingStopsTheProducer) {
  TmuxSession s(InDir("sh -c " + ShellQuote("yes | " + View("") + "; echo ended")));
  ASSERT_TRUE(s.WaitScreen(" File: (standard input), arriving ")) << s.Screen();
  s.Text("q");
  ASSERT_TRUE(s.WaitFor("ended", 5000)) << s.Screen();
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

// Follow mode: lines appended show at the end with their line numbers; a
// truncation goes to the new end, a rotation to the new file, each said in
// the title; Esc ends it.
TEST_F(ViewPipesE2e, FollowAppendTruncationAndRotation) {
  std::string rows;
  for (int i = 1; i <= 30; ++i) rows += "log line " + std::to_string(i) + "\n";
  const std::string log = dir_.Write("app.log", rows);
  TmuxSession s(InDir(View("app.log")));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Text("F");
  ASSERT_TRUE(s.WaitScreen(" File: app.log, following ")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("Line:   10 ")) << s.Screen();
  Append(log, "log line 31\nlog line 32\n");
  ASSERT_TRUE(s.WaitScreen("│log line 32")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("Line:   12 ")) << s.Screen();
  ASSERT_EQ(::truncate(log.c_str(), 0), 0);
  Append(log, "after the truncation\n");
  ASSERT_TRUE(s.WaitScreen(", truncated, following ")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("│after the truncation")) << s.Screen();
  ASSERT_EQ(::rename(log.c_str(), Path("app.log.1").c_str()), 0);
  dir_.Write("app.log", "the new log\n");
  ASSERT_TRUE(s.WaitScreen(", replaced, following ")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("│the new log")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitScreen(" File: app.log ")) << s.Screen();
  ExpectQuitWithZero(s);
}

// A key ends follow mode while the file still grows: between two frames
// VIEW waits for the terminal, and the key ends that wait, then does its
// own work.
TEST_F(ViewPipesE2e, AKeyEndsFollowModeWhileTheFileGrows) {
  const std::string log = dir_.Write("busy.log", "first line\n");
  TmuxSession s(InDir(View("busy.log")));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Text("F");
  ASSERT_TRUE(s.WaitScreen(" File: busy.log, following ")) << s.Screen();
  // A line every 10 ms until the test ends, however it ends.
  struct Writer {
    std::atomic<bool> writing{true};
    std::thread thread;
    ~Writer() {
      writing = false;
      thread.join();
    }
  } writer;
  writer.thread = std::thread([&writer, &log] {
    for (int i = 0; writer.writing && i < 3000; ++i) {
      Append(log, "growing line " + std::to_string(i) + "\n");
      ::usleep(10000);
    }
  });
  ASSERT_TRUE(s.WaitScreen("│growing line ")) << s.Screen();
  ::usleep(300000);  // a few frames into the growth
  s.Text("g");       // ends follow mode, then goes to the top
  ASSERT_TRUE(s.WaitScreen(" File: busy.log ")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("│first line")) << s.Screen();
  ExpectQuitWithZero(s);
}

}  // namespace
