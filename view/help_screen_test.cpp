#include "view/help_screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/testing/pty_console.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

class HelpScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
  }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= ScreenRows; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  // Row and column of a text on the screen (0, 0 when it is not there).
  std::pair<int, int> Find(const std::string& utf8) const {
    const std::string cp = Cp437(utf8);
    for (int r = 1; r <= ScreenRows; ++r) {
      const auto c = vs_.Row(r).find(cp);
      if (c != std::string::npos) return {r, static_cast<int>(c) + 1};
    }
    return {0, 0};
  }
  VirtualScreen vs_;
};

TEST_F(HelpScreenTest, TheTextScrollsToItsEndAndColoursItsHeadings) {
  vs_.Call([&] {
    EXPECT_NE(Find(" VIEW - Help ").first, 0) << Screen();
    const auto title = Find("VIEW - Textfile Viewer");
    ASSERT_NE(title.first, 0) << Screen();
    EXPECT_EQ(vs_.Attr(title.first, title.second), 0x2F);
    EXPECT_NE(Find("View - a Browser which can handle Files up to").first, 0);
    EXPECT_EQ(Find("...have a nice day!").first, 0) << "only the first lines show";
  });
  vs_.Key(KeyEnd);
  vs_.Call([&] {
    const auto last = Find("...have a nice day!");
    ASSERT_NE(last.first, 0) << Screen();
    EXPECT_EQ(vs_.Attr(last.first, last.second), 0x2E);
    EXPECT_NE(Find("programs are welcome: just ask the project.").first, 0) << Screen();
    const auto heading = Find("CONTACT/AUTHOR:");
    ASSERT_NE(heading.first, 0);
    EXPECT_EQ(vs_.Attr(heading.first, heading.second), 0x2E);
  });
  vs_.Key(KeyPgUp);
  vs_.Call([&] {
    EXPECT_NE(Find(" Ctrl P        │ print whole File on LPT 1 imme-").first, 0) << Screen();
  });
  vs_.Key(KeyEsc);
  HelpScreen();
  EXPECT_EQ(Find(" VIEW - Help ").first, 0) << "closed and the screen given back";
}

// The line-end key stands below the hex key, and says how a file's rule is
// chosen; the UTF-8 key follows it.
TEST_F(HelpScreenTest, TheLineEndKeyStandsBesideTheHexKey) {
  vs_.Key(KeyPgDn);
  vs_.Call([&] {
    const auto lineEnds = Find(" Ctrl QL       │ Linux (LF) / DOS (CR) line ends;");
    ASSERT_NE(lineEnds.first, 0) << Screen();
    EXPECT_EQ(Find("               │ a File's line ends choose one").first, lineEnds.first + 1);
    EXPECT_EQ(Find(" Alt H         │ Hex-Mode / normal viewing").first, lineEnds.first - 1);
    EXPECT_EQ(Find(" Ctrl QU       │ UTF-8 text / code page 437").first, lineEnds.first + 2);
  });
  vs_.Key(KeyEsc);
  HelpScreen();
}

// The markup key and the follow keys follow the UTF-8 key.
TEST_F(HelpScreenTest, TheMarkupAndFollowKeysFollowTheUtf8Key) {
  vs_.Key(KeyPgDn);
  for (int i = 0; i < 6; ++i) vs_.Key(KeyDown);
  vs_.Call([&] {
    const int utf8 = Find(" Ctrl QU       │ UTF-8 text / code page 437").first;
    ASSERT_NE(utf8, 0) << Screen();
    EXPECT_EQ(Find(" Ctrl QO       │ bold, underline, colours of").first, utf8 + 1) << Screen();
    EXPECT_EQ(Find("               │ man, git... / their bytes").first, utf8 + 2);
    EXPECT_EQ(Find(" F / Ctrl QZ   │ follow the End while the File").first, utf8 + 3);
    EXPECT_EQ(Find("               │ grows; any key stops it").first, utf8 + 4);
  });
  vs_.Key(KeyEsc);
  HelpScreen();
}

// Every key a pager's user reaches for is listed, the search keys beside
// the DOS ones: read line by line through the whole text.
TEST_F(HelpScreenTest, ThePagerKeysAreListed) {
  const std::vector<std::string> wanted = {
      " q / Q         │ Close Browser-Window",
      " Space, f / b  │ page-scrolling down / up",
      " j / k         │ scroll down / up",
      " g, < / G, >   │ goto Top / Bottom of the Text",
      " 123G, 123g    │ goto Line 123",
      " 50%           │ goto 50% of the Text",
      " Ctrl JL       │ goto Line: a Number, N% or",
      "               │ @Offset ($ for hex numbers)",
      " : Enter, : 12 │ the same, 12 typed already",
      " S / Ctrl QF   │ search for Text, or a Pattern",
      "               │ (option: regular eXpression)",
      " / / ?         │ search forward / backward",
      " R / Ctrl L    │ repeat last search",
      " n / N         │ repeat: same / other direction",
      " & / Alt L     │ list every Line with a hit;",
      "               │ Enter: go there, Ctrl KW: write",
      "               │ the listed Lines to a File",
      " Alt A         │ every hit coloured: on / off",
      " F3 / ESC      │ load a new File",
      " :n / Alt N    │ next File (of several named)",
      " :p / Alt P    │ previous File",
  };
  // Each wanted line, with the row of the one before it where both showed.
  std::vector<int> seen(wanted.size(), 0), below(wanted.size(), 0);
  for (int step = 0; step < 60; ++step) {
    vs_.Call([&] {
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        const int row = Find(wanted[i]).first;
        if (row == 0) continue;
        seen[i] = row;
        if (i > 0 && Find(wanted[i - 1]).first != 0) below[i] = row - Find(wanted[i - 1]).first;
      }
    });
    vs_.Key(KeyDown);
  }
  vs_.Key(KeyEsc);
  HelpScreen();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_NE(seen[i], 0) << wanted[i];
    if (i > 0) {
      EXPECT_EQ(below[i], 1) << wanted[i] << " follows " << wanted[i - 1];
    }
  }
}

// A spool has no name: what has arrived is printed, under its title.
TEST_F(HelpScreenTest, PrintingASpoolCopiesWhatArrived) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.Path());
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(p[0]));
  ASSERT_EQ(::write(p[1], "piped text\n", 11), 11);
  ::close(p[1]);
  while (spool.Status().Arriving()) spool.WaitForMore(spool.Size(), 100);
  const std::string printer = dir / "lpt1.out";
  ScopedEnv lpt1("LPT1", printer);
  PrintWholeFile("(standard input)", spool.ReopenName());
  EXPECT_EQ(TempDir::Read(printer), "piped text\n");
  EXPECT_NE(vs_.Output().find("printing File »(standard input)«"), std::string::npos);
  EXPECT_EQ(Find("File not printed").first, 0);
  spool.Close();
}

TEST_F(HelpScreenTest, PrintingCopiesTheFileToTheLpt1SettingWithItsBox) {
  TempDir dir;
  const std::string file = dir.Write("letter.txt", "Dear printer,\r\nhello.\r\n");
  const std::string printer = dir / "lpt1.out";
  dir.Write("lpt1.out", "before|");
  ScopedEnv lpt1("LPT1", printer);
  const std::int64_t start = ClockMs();
  PrintWholeFile(file);
  EXPECT_EQ(TempDir::Read(printer), "before|Dear printer,\r\nhello.\r\n") << "appended to";
  EXPECT_GE(ClockMs() - start, 888);
  const std::string shown = vs_.Output();
  EXPECT_NE(shown.find("printing File »" + file + "«"), std::string::npos);
  EXPECT_NE(shown.find("on LPT1!"), std::string::npos);
  EXPECT_NE(shown.find("One Moment..."), std::string::npos);
  EXPECT_EQ(Find("One Moment...").first, 0) << "the box is taken down";
}

// The box VIEW shows for a refused or given-up print, closed with Enter.
void ExpectErrorBox(VirtualScreen& vs) {
  vs.Call([] {});  // a pause: the box throws away keys typed ahead
  vs.Key(KeyEnter);
}
bool ShowedErrorBox(const VirtualScreen& vs) {
  return vs.Output().find("An Error occured by excuting Process!") != std::string::npos;
}

// Every failed print gets VIEW's error box, its third and fourth lines
// naming the failure: a printer that is not there, a path that leads
// nowhere, a directory, a full disk, a FIFO that nothing reads, and a file
// that is gone.
TEST_F(HelpScreenTest, EveryFailedPrintShowsABoxThatNamesTheFailure) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "abc\r\n");
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnv path("PATH", "/nonexistent");  // no spooler lp
  const struct {
    std::optional<std::string> lpt1;
    std::string printed, why;
  } cases[] = {
      {dir / "no/such/dir/lpt", file, "the path in LPT1 leads nowhere"},
      {dir.Path(), file, "access denied (LPT1 names a directory?)"},
      {"/dev/full", file, "write fault: disk full, or the spooler failed"},
      {fifo, file, "no device there: nothing reads it"},
      {"", file, "no printer: no path in LPT1, no spooler lp"},
      {std::nullopt, file, "no printer: no path in LPT1, no spooler lp"},
      {dir / "lpt1.out", dir / "missing.txt", "the File is gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ScopedEnv lpt1("LPT1", c.lpt1);
    vs_.ClearOutput();
    ExpectErrorBox(vs_);
    PrintWholeFile(c.printed);
    EXPECT_TRUE(ShowedErrorBox(vs_));
    EXPECT_NE(vs_.Output().find("File not printed on LPT1:"), std::string::npos);
    EXPECT_NE(vs_.Output().find(c.why), std::string::npos);
    EXPECT_TRUE(vs_.ScriptEmpty());
    EXPECT_EQ(Find("One Moment...").first, 0);
  }
}

// A write that falls short (a file-size limit) stops the print with the
// bytes before it printed, and says so.
TEST_F(HelpScreenTest, AShortWriteKeepsWhatWasPrintedBeforeIt) {
  TempDir dir;
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::string file = dir.Write("long.txt", text);
  const std::string printer = dir / "lpt1.out";
  ScopedEnv lpt1("LPT1", printer);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limit = before;
  limit.rlim_cur = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  ExpectErrorBox(vs_);
  PrintWholeFile(file);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(vs_.Output().find("write fault: disk full, or the spooler failed"), std::string::npos);
  EXPECT_EQ(TempDir::Read(printer), text.substr(0, 1 << 20));
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// LPT1 naming the shown file, or a link to it: the copy onto itself would
// run until the disk is full. It is refused and said so; the file stays as
// it was. (A file-size limit keeps a failing run from filling the disk.)
TEST_F(HelpScreenTest, PrintingOntoTheShownFileIsRefusedWithTheErrorBox) {
  TempDir dir;
  const std::string file = dir.Write("shown.txt", "shown\r\n");
  ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 1 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  for (const std::string& lpt1 : {file, dir / "link"}) {
    vs_.ClearOutput();
    ScopedEnv setting("LPT1", lpt1);
    ExpectErrorBox(vs_);
    PrintWholeFile(file);
    EXPECT_TRUE(ShowedErrorBox(vs_)) << lpt1;
    EXPECT_TRUE(vs_.ScriptEmpty()) << lpt1;
    EXPECT_EQ(TempDir::Read(file), "shown\r\n") << lpt1;
  }
}

// LPT1 naming the terminal by any of its names: refused with the box, and
// no byte of the file reaches the terminal.
TEST_F(HelpScreenTest, PrintingToTheTerminalIsRefusedWithTheErrorBox) {
  TempDir dir;
  const std::string file = dir.Write("esc.txt", "\x1b[?1049l\x1b[2J raw\r\n");
  const auto child = [&] {
    PtyConsole console;
    if (!console.Ready()) std::_Exit(2);
    int failures = 0;
    for (const char* lpt1 : {"/dev/tty", "/dev/stdout", "/proc/self/fd/1"}) {
      vs_.ClearOutput();
      ScopedEnv setting("LPT1", lpt1);
      ExpectErrorBox(vs_);
      PrintWholeFile(file);
      if (!ShowedErrorBox(vs_) || !vs_.ScriptEmpty()) {
        std::fprintf(stderr, "no box for %s\n", lpt1);
        ++failures;
      }
    }
    const std::string written = console.Written();
    if (!written.empty()) {
      std::fprintf(stderr, "the terminal got %zu bytes\n", written.size());
      ++failures;
    }
    std::_Exit(failures == 0 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// A print spooler that does not end (30 s stand for ever): Esc while VIEW
// waits for it ends it, and the print is reported as failed.
TEST_F(HelpScreenTest, EscGivesUpAPrintTheSpoolerNeverEnds) {
  TempDir dir;
  const std::string pidFile = dir / "pid";
  ::chmod(dir.Write("lp", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 30\n").c_str(), 0755);
  ScopedEnv path("PATH", dir.Path() + ":" + EnvValue("PATH"));
  ScopedEnv lpt1("LPT1", std::nullopt);
  vs_.Call([&] {  // the user sees the box and waits until the spooler runs
    EXPECT_NE(Find("One Moment...").first, 0) << Screen();
    for (int i = 0; i < 1000 && ::access(pidFile.c_str(), F_OK) != 0; ++i) ::usleep(10000);
  });
  vs_.Key(KeyEsc);
  ExpectErrorBox(vs_);
  PrintWholeFile(dir.Write("a.txt", "abc\r\n"));
  EXPECT_TRUE(ShowedErrorBox(vs_));
  EXPECT_TRUE(vs_.ScriptEmpty());
  EXPECT_EQ(Find("One Moment...").first, 0);
  const int pid = std::atoi(TempDir::Read(pidFile).c_str());
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0) << "the spooler is ended";
}

}  // namespace
