#include "toolkit/host/standard_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/host/testing/temp_dir.h"

// Which names are spooled: those that cannot be read at a position or whose
// size says nothing of what they hold.
TEST(NameNeedsSpool, PipesDevicesAndFilesWhoseSizeSaysZero) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string name;
    bool spooled;
  } cases[] = {
      {fifo, true},
      {"/dev/null", true},
      {"/dev/zero", true},
      {dir.Write("empty.txt", ""), true},  // a regular empty file ends at 0 bytes
      {dir.Write("text.txt", "text\n"), false},
      {dir.Path(), false},
      {dir / "missing", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NameNeedsSpool(c.name), c.spooled) << c.name;
  if (::access("/proc/cpuinfo", R_OK) == 0) {
    EXPECT_TRUE(NameNeedsSpool("/proc/cpuinfo"));
  }
}

// The input moves to a handle of its own; handle 0 then reads something
// else, so the input's handle is the spool's alone.
TEST(TakeStandardInput, TheInputMovesAndHandleZeroIsLetGo) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const int saved = ::dup(0);
  ::dup2(p[0], 0);
  ::close(p[0]);
  int err = 0;
  const int input = TakeStandardInput(err);
  struct stat zero, taken;
  ASSERT_EQ(::fstat(0, &zero), 0);
  ::dup2(saved, 0);
  ::close(saved);
  ASSERT_GE(input, 3) << err;
  EXPECT_NE(::fcntl(input, F_GETFD) & FD_CLOEXEC, 0);
  ASSERT_EQ(::fstat(input, &taken), 0);
  EXPECT_TRUE(S_ISFIFO(taken.st_mode));
  EXPECT_FALSE(S_ISFIFO(zero.st_mode));
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  char c = 0;
  EXPECT_EQ(::read(input, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  ::close(input);
  // No reader is left: the producer's write fails.
  const auto old = ::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(::write(p[1], "y", 1), -1);
  ::signal(SIGPIPE, old);
  ::close(p[1]);
}
