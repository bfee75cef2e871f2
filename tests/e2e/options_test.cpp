// The built programs' standard options, as a shell sees them: --help and
// --version answer on standard output with exit code 0 and no terminal, and
// create nothing; "--" ends the options, so a file named like an option is
// reached; every other argument keeps its meaning.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ProgramOptions : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    fs::create_directory(Cwd());
  }
  // The directory the programs run in.
  fs::path Cwd() const { return dir_ / "cwd"; }

  struct Result {
    int code = -1;
    std::string out, err;
  };
  // Runs a built program in the empty directory cwd, with no terminal.
  Result Run(const std::string& program, const std::string& args,
             const std::string& out = "") const {
    const std::string outPath = out.empty() ? dir_ / "out" : out;
    const std::string cmd = "cd " + ShellQuote(Cwd().string()) + " && " +
                            ShellQuote(ProgramPath(program)) + " " + args + " </dev/null >" +
                            ShellQuote(outPath) + " 2>" + ShellQuote(dir_ / "err");
    Result r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (out.empty()) r.out = TempDir::Read(dir_ / "out");
    r.err = TempDir::Read(dir_ / "err");
    return r;
  }
  bool CwdEmpty() const { return fs::is_empty(Cwd()); }

  TempDir dir_;
};

TEST_F(ProgramOptions, HelpAndVersionAnswerWithoutATerminalAndCreateNothing) {
  const struct {
    const char* program;
    const char* args;
    const char* starts;
  } cases[] = {
      {"view/view", "--help", "Usage: view [--] [FILE]\n"},
      {"view/view", "--version", "view 1.00\n"},
      {"view/view", "--help more words", "Usage: view"},
      {"launcher/launcher", "--help", "Usage: launcher [--] [FILE.CFG [back]]\n"},
      {"launcher/launcher", "--version", "launcher 1.00\n"},
      {"launcher/launcher", "--version x.cfg back", "launcher 1.00\n"},
      {"makepath/makepath", "--help", "Usage: makepath [--] PATH\n"},
      {"makepath/makepath", "--version", "makepath 1.00\n"},
      {"makepath/makepath", "--help --version", "Usage: makepath"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const Result r = Run(c.program, c.args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(CwdEmpty());
  }
  // The version is one line.
  EXPECT_EQ(Run("view/view", "--version").out, "view 1.00\n");
}

TEST_F(ProgramOptions, AFullStandardOutputFailsWithItsReason) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* program : {"view", "launcher", "makepath"}) {
    SCOPED_TRACE(program);
    const Result r = Run(std::string(program) + "/" + program, "--help", "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(program) +
                         ": cannot write to standard output: No space left on device\n");
  }
}

TEST_F(ProgramOptions, OtherArgumentsKeepTheirMeaning) {
  const struct {
    const char* program;
    const char* args;
    int code;
    const char* err;      // the start of standard error
    const char* created;  // in cwd afterwards, or ""
    int lines = 1;        // on standard error, when err is not empty
  } cases[] = {
      // Not options: file names, which VIEW copies to its output (no
      // terminal there), and LAUNCHER wants its terminal.
      {"view/view", "-- --help", 1, "view: cannot open --help: No such file", ""},
      {"view/view", "file --help", 1, "view: cannot open file: No such file", "", 2},
      {"view/view", "-- -h +5", 1, "view: cannot open -h: No such file", "", 2},
      {"view/view", "+5 - file", 1, "view: cannot open file: No such file", ""},
      {"launcher/launcher", "-- --help", 0, "launcher: This program needs a terminal", ""},
      {"launcher/launcher", "./-V", 0, "launcher: This program needs a terminal", ""},
      // MAKEPATH: "--" lets a path look like an option.
      {"makepath/makepath", "-- --help", 0, "", "--help"},
      {"makepath/makepath", "./--version", 0, "", "--version"},
      {"makepath/makepath", "-- -h", 0, "", "-h"},
      {"makepath/makepath", "--", 0, "", ""},
      {"makepath/makepath", "-- a b", 0, "", ""},
      {"makepath/makepath", "a --help", 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const Result r = Run(c.program, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    if (*c.err != '\0') {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.lines) << r.err;
      EXPECT_EQ(r.err.back(), '\n');
    }
    if (*c.created != '\0') {
      EXPECT_TRUE(fs::is_directory(Cwd() / c.created));
      EXPECT_EQ(std::distance(fs::directory_iterator(Cwd()), fs::directory_iterator()), 1);
    } else {
      EXPECT_TRUE(CwdEmpty());
    }
    fs::remove_all(Cwd());
    fs::create_directory(Cwd());
  }
}

// An option the programs do not know: its name and the usage on standard
// error, no terminal wanted, nothing created; VIEW and MAKEPATH end with 2,
// LAUNCHER with its error code 0 (a shell script reads 2 as the second
// entry).
TEST_F(ProgramOptions, AnUnknownOptionIsRefusedAndNothingIsDone) {
  const struct {
    const char* program;
    const char* args;
    int code;
    const char* err;
  } cases[] = {
      {"view/view", "--bogus", 2,
       "view: unrecognized option '--bogus'\nview: usage: view [--] [FILE]\n"},
      {"view/view", "-h", 2, "view: unrecognized option '-h'\n"},
      {"view/view", "--helpx", 2, "view: unrecognized option '--helpx'\n"},
      {"view/view", "a.txt -x b.txt", 2, "view: unrecognized option '-x'\n"},
      {"view/view", "+0 a.txt", 2, "view: unrecognized option '+0'\n"},
      {"view/view", "+x a.txt", 2, "view: unrecognized option '+x'\n"},
      {"view/view", "+/ a.txt", 2, "view: unrecognized option '+/'\n"},
      {"launcher/launcher", "--bogus", 0,
       "launcher: unrecognized option '--bogus'\nlauncher: usage: launcher [--] [FILE.CFG "
       "[back]]\n"},
      {"launcher/launcher", "-V", 0, "launcher: unrecognized option '-V'\n"},
      {"makepath/makepath", "--bogus", 2,
       "makepath: unrecognized option '--bogus'\nmakepath: usage: makepath [--] PATH\n"
       "makepath: usage: makepath --help | --version\n"},
      {"makepath/makepath", "-h", 2, "makepath: unrecognized option '-h'\n"},
      {"makepath/makepath", "a -p", 2, "makepath: unrecognized option '-p'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const Result r = Run(c.program, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("terminal"), std::string::npos) << r.err;
    EXPECT_TRUE(CwdEmpty());
  }
}

// VIEW in a terminal: a file named like an option is shown after "--" or
// with a path in front of it.
TEST_F(ProgramOptions, ViewShowsAFileNamedLikeAnOption) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  dir_.Write("cwd/--help", "the file named --help\r\n");
  for (const char* args : {"-- --help", "./--help"}) {
    SCOPED_TRACE(args);
    TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(Cwd().string()) + " && exec " +
                                        ShellQuote(ProgramPath("view/view")) + " " + args));
    ASSERT_TRUE(s.WaitFor("the file named --help")) << s.Screen();
    EXPECT_NE(s.Screen().find("--help"), std::string::npos);
    s.Keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
