// The base of the end-to-end suites: each test skips itself where tmux is
// missing and has a temporary directory of its own (in memory, /dev/shm,
// for a suite that asks and where it can be written), removed with
// everything in it at the end.
//
//   class ViewE2e : public E2eSuite { ... };
//   TEST_F(ViewE2e, X) { TmuxSession s(Program("view/view") + " " + Path("a.txt")); ... }
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

class E2eSuite : public testing::Test {
 protected:
  E2eSuite() = default;
  struct InMemory {};
  explicit E2eSuite(InMemory) : dir_(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr) {}

  // A suite's own SetUp calls this first and returns when the test is
  // skipped or has failed.
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_FALSE(dir_.Path().empty());
  }

  // A name in the test's directory.
  std::string Path(const std::string& name) const { return dir_ / name; }
  // A command run in the test's directory.
  std::string InDir(const std::string& command) const {
    return "sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " + command);
  }
  // A built program, quoted for the shell (rel: its path in the build).
  static std::string Program(const std::string& rel) { return ShellQuote(ProgramPath(rel)); }

  TempDir dir_;
};

// The program has ended and given the terminal back: the modes of `stty -a`
// hold these flags, and the pane is off the alternate screen.
inline void ExpectModesGivenBack(TmuxSession& s, std::initializer_list<const char*> modes) {
  std::istringstream stty(s.SttyAfterExit());
  std::set<std::string> flags;
  for (std::string w; stty >> w;) flags.insert(w);
  for (const char* f : modes) EXPECT_TRUE(flags.count(f)) << f;
  EXPECT_EQ(s.AlternateScreen(), 0);
}
