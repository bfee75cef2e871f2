// The install tree and its manual pages: cmake --install into a DESTDIR puts
// the three programs under bin and their pages under share/man/man1, and
// nothing outside the staged prefix; man renders each installed page without
// a warning, with the sections and names a reader looks for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct ShellResult {
  int code = -1;
  std::string out, err;
};

// Both streams go to files in dir that the next call overwrites, so results are read back before
// returning. The names stand in single quotes, so dir must not contain one.
ShellResult Shell(const std::string& command, const fs::path& dir) {
  const std::string cmd =
      command + " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  ShellResult r;
  const int status = std::system(cmd.c_str());
  // A shell ended by a signal has no exit status; -1 keeps that apart from the codes 0 to 255.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(dir / "out");
  r.err = ReadFile(dir / "err");
  return r;
}

// The install runs again for each test, into a fresh directory that goes away afterwards.
class InstallTree : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("SUITE_BUILD_DIR");
    // A fatal failure in SetUp makes gtest skip the test body, so no test looks at a tree that was
    // not installed.
    ASSERT_NE(build, nullptr);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/install-tree-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // DESTDIR is put in front of the prefix, so files for /opt/suite land in stage/opt/suite and
    // the host's own /opt stays untouched.
    const ShellResult r = Shell("DESTDIR='" + (dir_ / "stage").string() + "' cmake --install '" +
                                    build + "' --prefix /opt/suite",
                                dir_);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Staged(const std::string& rel) const { return dir_ / "stage/opt/suite" / rel; }

  fs::path dir_;
};

TEST_F(InstallTree, HoldsTheProgramsAndTheirPagesUnderTheStagedPrefix) {
  for (const char* program : {"view", "launcher", "makepath"}) {
    SCOPED_TRACE(program);
    const fs::path exe = Staged(std::string("bin/") + program);
    EXPECT_TRUE(fs::is_regular_file(exe));
    EXPECT_EQ(::access(exe.c_str(), X_OK), 0);
    const fs::path page = Staged(std::string("share/man/man1/") + program + ".1");
    // Fatal, because ReadFile gives an empty string for a missing file and the comparison below
    // would only show confusing text.
    ASSERT_TRUE(fs::is_regular_file(page));
    EXPECT_EQ(ReadFile(page),
              ReadFile(fs::path(SUITE_SOURCE_DIR) / "docs/man" / (std::string(program) + ".1")));
  }
  // DESTDIR is honoured: every file lies below the staged prefix.
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "stage")) {
    if (entry.is_directory()) continue;
    const std::string rel = fs::relative(entry.path(), dir_ / "stage").string();
    // rfind from position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(rel.rfind("opt/suite/", 0), 0u) << rel;
  }
}

TEST_F(InstallTree, ManRendersEachPageWithoutAWarning) {
  if (std::system("command -v man >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "man is not installed (tools/need-packages test installs it)";
  const struct {
    const char* page;
    std::vector<const char*> shown;
  } cases[] = {
      {"view",
       {"view [--] [file]", "view --help | --version", "view -- --help", "KEYS", "Ctrl-K Ctrl-W",
        "EXIT STATUS", "ENVIRONMENT", "LPT1 .. LPT9, PRN", "NO_COLOR", "COLORTERM", "TERM",
        "ESCDELAY", "HOME", "FILES", "VIEW.DRV"}},
      {"launcher",
       {"launcher [--] [file.cfg [anything]]", "launcher --help | --version", "KEYS",
        "CONFIGURATION", "EXIT STATUS", "ENVIRONMENT", "NO_COLOR", "COLORTERM", "TERM", "ESCDELAY",
        "FILES", "/SERVICE/LAUNCHER.CFG",
        "launcher: cannot read /x/MENU.CFG: No such file or directory"}},
      {"makepath",
       {"makepath [--] path", "makepath --help | --version", "makepath -- --help", "EXIT STATUS"}},
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.page) + " in " + locale);
      const fs::path page = Staged(std::string("share/man/man1/") + c.page + ".1");
      // The fixed width keeps line breaks the same on every host; a phrase broken across two lines
      // would not be found below.
      const ShellResult r =
          Shell(std::string("LC_ALL=") + locale +
                    " MANPAGER=cat MANWIDTH=80 man --warnings=w -l '" + page.string() + "'",
                dir_);
      EXPECT_EQ(r.code, 0);
      // Warnings go to standard error and need not change the exit code, so both are checked.
      EXPECT_EQ(r.err, "");
      // In C the text is plain ASCII (UTF-8 shows hyphens as U+2010).
      if (std::string(locale) != "C") continue;
      for (const char* text : c.shown) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
  }
}

}  // namespace
