// End to end: long work in VIEW in a real terminal (tmux, 80 x 25). Ctrl-PgDn
// on a huge sparse file counts its lines for seconds: the busy notice shows
// how far the count has come in percent, and Esc stops it with the view as
// it was and the window open; keys typed during a walk that ends by itself
// are taken after it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// The walks of these tests take seconds under the sanitizers.
constexpr int LongMs = 10000;

std::string Lines(int n, const std::string& prefix) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + " " + std::to_string(i) + "\r\n";
  return s;
}

// In memory where there is room: the holes of a disk file read slower.
class ViewLongWorkE2e : public E2eSuite {
 protected:
  ViewLongWorkE2e() : E2eSuite(InMemory{}) {}

  // "head 1".."head 30", a hole of 1 TiB (one line of NULs, seconds of
  // work even on every core), "tail 1".."tail 30": neither the first
  // screen nor the last page holds the long line, so only the count walks
  // it.
  std::string HugeFile() const {
    const std::string path = dir_ / "huge.txt";
    const std::string head = Lines(30, "head"), tail = "\r\n" + Lines(30, "tail");
    const off_t size = off_t{1} << 40;
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    const bool ok =
        fd >= 0 && ::ftruncate(fd, size) == 0 &&
        ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size()) &&
        ::pwrite(fd, tail.data(), tail.size(), size - off_t(tail.size())) == ssize_t(tail.size());
    if (fd >= 0) ::close(fd);
    return ok ? path : "";
  }
  static std::string View(const std::string& file) {
    return Program("view/view") + " " + ShellQuote(file);
  }
  // Polls the visible screen until its top line matches.
  static bool WaitTitle(TmuxSession& s, const char* title, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      const std::string screen = s.Screen();
      if (testing::Value(screen.substr(0, screen.find('\n')), testing::ContainsRegex(title)))
        return true;
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
};

// The test library's regular expressions: POSIX extended ones.
const char* const Percent = R"(one moment, View is working\.\.\. {1,3}[0-9]{1,3}% )";

TEST_F(ViewLongWorkE2e, TheCountShowsItsPercentAndEscStopsIt) {
  const std::string file = HugeFile();
  ASSERT_FALSE(file.empty());
  TmuxSession s(View(file));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ", LongMs)) << s.Screen();
  s.Keys({"Down"});
  ASSERT_TRUE(s.WaitScreen("Line:    2 ", LongMs)) << s.Screen();
  const std::string before = s.Screen();

  s.Keys({"C-NPage"});
  ASSERT_TRUE(WaitTitle(s, Percent)) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(WaitTitle(s, " File: ")) << s.Screen();
  EXPECT_EQ(s.Screen(), before) << "the view as it was";

  s.Keys({"Down"});  // the window is still open
  ASSERT_TRUE(s.WaitScreen("Line:    3 ", LongMs)) << s.Screen();
  EXPECT_NE(s.Screen().find("│head 3 "), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

}  // namespace
