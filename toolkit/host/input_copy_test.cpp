/*
 * Copies a regular file and a FIFO through OpenInputToCopy and CopyInput and compares the results
 * byte for byte, then provokes failures on either side of the copy. The errno must land in the
 * field for its side: readError for the input, writeError for the output.
 */
#include "toolkit/host/input_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "toolkit/host/testing/temp_dir.h"

namespace {

// Every byte value, more than one buffer's worth, so pieces join exactly.
std::string AllBytes(std::size_t n) {
  // The i / 251 term keeps whole buffers distinguishable. i * 7 alone repeats every 256 bytes,
  // which divides the 256 KiB buffer, so swapped or repeated buffers would compare equal; with it,
  // bytes 262144 apart differ by 20 or 21 modulo 256.
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

}  // namespace

TEST(InputCopy, AFileAndAFifoArriveUnchanged) {
  TempDir dir;
  // 614417 bytes: two full buffers of 262144 and a rest of 90129.
  const std::string data = AllBytes(600 * 1024 + 17);
  const std::string file = dir.Write("in.bin", data);
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own thread;
  // it waits there while the loop copies the regular file first.
  std::thread writer([&] {
    const int w = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < data.size();) {
      const ssize_t n = ::write(w, data.data() + at, std::min<std::size_t>(4093, data.size() - at));
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::close(w);
  });
  for (const std::string& name : {file, fifo}) {
    SCOPED_TRACE(name);
    int err = 0;
    const int in = OpenInputToCopy(name, err);
    ASSERT_GE(in, 0) << err;
    const std::string outPath = dir / "out";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(CopyInput(in, out).Ok());
    ::close(out);
    CloseInputToCopy(in);
    EXPECT_EQ(TempDir::Read(outPath), data);
  }
  writer.join();
}

TEST(InputCopy, FailuresCarryTheirErrno) {
  TempDir dir;
  int err = 0;
  EXPECT_EQ(OpenInputToCopy(dir / "missing", err), -1);
  EXPECT_EQ(err, ENOENT);
  // A directory opens but cannot be read.
  const int d = OpenInputToCopy(dir.Path(), err);
  ASSERT_GE(d, 0);
  // The output handle -1 is never written to, as the first read already fails.
  EXPECT_EQ(CopyInput(d, -1).readError, EISDIR);
  CloseInputToCopy(d);
  // A reader that has left: EPIPE, not a signal.
  const auto old = ::signal(SIGPIPE, SIG_IGN);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  const int in = OpenInputToCopy(dir.Write("a", "text"), err);
  EXPECT_EQ(CopyInput(in, p[1]).writeError, EPIPE);
  CloseInputToCopy(in);
  ::close(p[1]);
  ::signal(SIGPIPE, old);
  if (::access("/dev/full", W_OK) == 0) {
    const int full = ::open("/dev/full", O_WRONLY);
    const int again = OpenInputToCopy(dir / "a", err);
    EXPECT_EQ(CopyInput(again, full).writeError, ENOSPC);
    CloseInputToCopy(again);
    ::close(full);
  }
}
