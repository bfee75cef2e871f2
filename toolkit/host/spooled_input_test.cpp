#include "toolkit/host/spooled_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "toolkit/host/standard_streams.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// A wait that ends long before it, in any sane run: a missing wake-up shows
// as a failure, not as a hung test.
constexpr int Patience = 10000;

// Broken pipes as errors, not as the end of the test program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() { old_ = std::signal(SIGPIPE, SIG_IGN); }
  ~IgnoreSigpipe() { std::signal(SIGPIPE, old_); }

 private:
  void (*old_)(int) = nullptr;
};

// A pipe whose write end the test holds: the producer.
struct Producer {
  int read = -1, write = -1;
  Producer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Producer() {
    if (write >= 0) ::close(write);
  }
  // The read end for the spool, which owns it from then on.
  int Give() { return std::exchange(read, -1); }
  bool Send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(write, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  void End() { ::close(std::exchange(write, -1)); }
};

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 1000) % 26);
  return s;
}

std::string ReadAll(const SpooledInput& spool) {
  std::string out(static_cast<std::size_t>(spool.Size()), '\0');
  std::size_t got = 0;
  EXPECT_EQ(spool.ReadAt(0, out.data(), out.size(), got), DosOk);
  out.resize(got);
  return out;
}

SpoolStatus WaitForSize(const SpooledInput& spool, std::int64_t size) {
  SpoolStatus s = spool.Status();
  while (s.size < size && s.Arriving()) s = spool.WaitForMore(s.size, Patience);
  return s;
}

SpoolStatus WaitForEnd(const SpooledInput& spool) {
  SpoolStatus s = spool.Status();
  while (s.Arriving()) s = spool.WaitForMore(s.size, Patience);
  return s;
}

// Spooling in a directory of the test's own, so no test leaves work in /tmp.
class SpooledInputTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedEnv tmpdir_{"TMPDIR", dir_.Path()};
  IgnoreSigpipe sigpipe_;
};

}  // namespace

// What arrives is readable at once, in pieces larger than the buffer too;
// the size follows it, and the end comes with the producer's.
TEST_F(SpooledInputTest, FollowsWhatArrivesUntilTheEnd) {
  Producer producer;
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(producer.Give())) << ErrnoText(spool.StartError());
  EXPECT_TRUE(spool.Status().Arriving());
  EXPECT_EQ(spool.Size(), 0);

  ASSERT_TRUE(producer.Send("first line\n"));
  SpoolStatus s = WaitForSize(spool, 11);
  EXPECT_EQ(s.size, 11);
  EXPECT_TRUE(s.Arriving());
  EXPECT_EQ(ReadAll(spool), "first line\n");

  const std::string big = Pattern(3 * SpooledInput::BufferSize + 12345);
  std::thread sender([&] { EXPECT_TRUE(producer.Send(big)); });
  s = WaitForSize(spool, 11 + static_cast<std::int64_t>(big.size()));
  sender.join();
  EXPECT_TRUE(s.Arriving());
  producer.End();
  s = WaitForEnd(spool);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(s.error, 0);
  EXPECT_EQ(s.size, static_cast<std::int64_t>(11 + big.size()));
  EXPECT_EQ(ReadAll(spool), "first line\n" + big);

  // Reads stop at what arrived.
  char tail[16];
  std::size_t got = 99;
  EXPECT_EQ(spool.ReadAt(s.size - 3, tail, sizeof tail, got), DosOk);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(spool.ReadAt(s.size, tail, sizeof tail, got), DosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(spool.ReadAt(-1, tail, sizeof tail, got), DosReadFault);
}

// The spool is the unnamed temporary file in TMPDIR: nothing shows there
// while it runs, and its space is the directory's file system.
TEST_F(SpooledInputTest, SpoolsIntoAnUnnamedFileInTmpdir) {
  Producer producer;
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(producer.Give()));
  EXPECT_EQ(spool.Directory(), dir_.Path());
  struct stat st, dirSt;
  ASSERT_EQ(::fstat(spool.Handle(), &st), 0);
  ASSERT_EQ(::stat(dir_.Path().c_str(), &dirSt), 0);
  EXPECT_EQ(st.st_dev, dirSt.st_dev);
  EXPECT_EQ(st.st_nlink, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A pipe that never ends and never sends: closing stops the reader at once
// and the producer's next write is a broken pipe. So is that of a producer
// writing on when the spool closes.
TEST_F(SpooledInputTest, CloseStopsTheReaderAndBreaksThePipe) {
  {
    Producer producer;
    SpooledInput spool;
    ASSERT_TRUE(spool.Start(producer.Give()));
    EXPECT_TRUE(spool.WaitForMore(0, 20).Arriving());
    spool.Close();
    EXPECT_FALSE(spool.IsOpen());
    EXPECT_EQ(spool.WaitForMore(0, Patience).size, 0);  // at once: closed
    EXPECT_EQ(::write(producer.write, "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  {
    Producer producer;
    SpooledInput spool;
    ASSERT_TRUE(spool.Start(producer.Give()));
    int sendErrno = 0;
    std::thread sender([&] {
      const std::string chunk(64 * 1024, 'z');
      while (::write(producer.write, chunk.data(), chunk.size()) > 0) {
      }
      sendErrno = errno;
    });
    WaitForSize(spool, 1 << 20);
    spool.Close();
    sender.join();
    EXPECT_EQ(sendErrno, EPIPE);
  }
}

// A full disk: what was written stays readable, the input is not called
// complete, and the producer is let go with a broken pipe.
TEST_F(SpooledInputTest, FullDiskKeepsWhatArrivedUnfinished) {
  constexpr std::int64_t room = 100000;
  SpooledInput spool([](int handle, const void* data, std::size_t n, std::int64_t pos) -> long {
    if (pos >= room) {
      errno = ENOSPC;
      return -1;
    }
    const auto fits = static_cast<std::size_t>(std::min<std::int64_t>(room - pos, 4096));
    return static_cast<long>(::pwrite(handle, data, std::min(n, fits), pos));
  });
  Producer producer;
  ASSERT_TRUE(spool.Start(producer.Give()));
  // More than the pipe and the reader's buffer hold, so the producer is
  // still writing when the spool fails.
  const std::string data = Pattern(8 << 20);
  int sendErrno = 0;
  std::thread sender([&] {
    if (!producer.Send(data)) sendErrno = errno;
  });
  const SpoolStatus s = WaitForEnd(spool);
  sender.join();
  EXPECT_FALSE(s.ended);
  EXPECT_FALSE(s.Arriving());
  EXPECT_EQ(s.error, ENOSPC);
  EXPECT_TRUE(s.writeFailed);
  EXPECT_EQ(s.size, room);
  EXPECT_EQ(ReadAll(spool), data.substr(0, room));
  EXPECT_EQ(sendErrno, EPIPE);
}

// Each piece's line-end bytes are counted as it is written, LF and CR
// apart, and published with the size as one snapshot: a CR LF split between
// two pieces is one of each, pieces larger than the buffer add up, and a
// full disk's count holds what was written, not what was read.
TEST_F(SpooledInputTest, CountsTheLineEndsOfWhatWasWritten) {
  const auto expect = [](const CountedLineEnds& c, const std::string& bytes) {
    EXPECT_EQ(c.size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(c.lf, std::count(bytes.begin(), bytes.end(), '\n'));
    EXPECT_EQ(c.cr, std::count(bytes.begin(), bytes.end(), '\r'));
  };
  std::string lines;
  for (int i = 0; lines.size() < 3 * SpooledInput::BufferSize; ++i)
    lines += std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  {
    Producer producer;
    SpooledInput spool;
    ASSERT_TRUE(spool.Start(producer.Give()));
    expect(spool.Counted(), "");
    std::string sent;
    for (const std::string& piece : {std::string("a\r"), std::string("\nb\r\n\n"), lines}) {
      std::thread sender([&] { EXPECT_TRUE(producer.Send(piece)); });
      sent += piece;
      WaitForSize(spool, static_cast<std::int64_t>(sent.size()));
      sender.join();
      expect(spool.Counted(), sent);
    }
  }
  constexpr std::int64_t room = 100001;
  SpooledInput full([](int handle, const void* data, std::size_t n, std::int64_t pos) -> long {
    if (pos >= room) {
      errno = ENOSPC;
      return -1;
    }
    const auto fits = static_cast<std::size_t>(std::min<std::int64_t>(room - pos, 4096));
    return static_cast<long>(::pwrite(handle, data, std::min(n, fits), pos));
  });
  Producer producer;
  ASSERT_TRUE(full.Start(producer.Give()));
  std::thread sender([&] { producer.Send(lines); });
  EXPECT_TRUE(WaitForEnd(full).writeFailed);
  sender.join();
  expect(full.Counted(), lines.substr(0, room));
}

// A file size limit (ulimit -f) stops the spool as a full disk does, with
// its own writer and with one the caller gives. In a child, since the limit
// is the process's.
TEST_F(SpooledInputTest, FileSizeLimitStopsLikeAFullDisk) {
  const auto child = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    constexpr rlim_t limit = 100000;
    const rlimit small{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(2);
    const std::string data = Pattern(8 << 20);
    bool ok = true;
    for (const bool spliced : {true, false}) {
      Producer producer;
      SpooledInput spliceable;
      SpooledInput buffered([](int handle, const void* bytes, std::size_t n, std::int64_t pos) {
        return static_cast<long>(::pwrite(handle, bytes, n, pos));
      });
      SpooledInput& spool = spliced ? spliceable : buffered;
      if (!spool.Start(producer.Give())) std::_Exit(3);
      std::thread sender([&] { producer.Send(data); });
      const SpoolStatus s = WaitForEnd(spool);
      sender.join();
      const bool right = s.error == EFBIG && s.writeFailed && !s.ended &&
                         s.size == static_cast<std::int64_t>(limit) &&
                         ReadAll(spool) == data.substr(0, limit);
      if (!right)
        std::fprintf(stderr, "%s: error %d, size %lld\n", spliced ? "spliced" : "buffered", s.error,
                     static_cast<long long>(s.size));
      ok = ok && right;
    }
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// A temporary directory that cannot be written fails the start, with its
// reason; the input is let go.
TEST_F(SpooledInputTest, UnwritableTempDirFailsTheStart) {
  ScopedEnv missing("TMPDIR", dir_ / "missing");
  Producer producer;
  SpooledInput spool;
  EXPECT_FALSE(spool.Start(producer.Give()));
  EXPECT_EQ(spool.StartError(), ENOENT);
  EXPECT_EQ(spool.Directory(), dir_ / "missing");
  EXPECT_FALSE(spool.IsOpen());
  const SpoolStatus s = spool.WaitForMore(0, Patience);  // at once
  EXPECT_FALSE(s.Arriving());
  EXPECT_EQ(s.error, ENOENT);
  EXPECT_TRUE(s.writeFailed);
  EXPECT_EQ(::write(producer.write, "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
}

// A failing input ends the spool with the input's reason; no input at all
// is no start.
TEST_F(SpooledInputTest, ReadFailureOfTheInput) {
  SpooledInput none;
  EXPECT_FALSE(none.Start(-1));
  EXPECT_EQ(none.StartError(), EBADF);
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(::open(dir_.Path().c_str(), O_RDONLY | O_CLOEXEC)));
  const SpoolStatus s = WaitForEnd(spool);
  EXPECT_FALSE(s.ended);
  EXPECT_EQ(s.error, EISDIR);
  EXPECT_FALSE(s.writeFailed);
  EXPECT_EQ(s.size, 0);
}

// A FIFO opened before its writer comes: the spool waits for one (no end
// at once), then takes what it writes until it leaves.
TEST_F(SpooledInputTest, FifoWaitsForItsWriter) {
  const std::string fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int err = -1;
  const int input = OpenSpoolInput(fifo, err);
  ASSERT_GE(input, 0) << ErrnoText(err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(InputNeedsSpool(input));
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(input));
  EXPECT_TRUE(spool.WaitForMore(0, 50).Arriving());

  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(::write(writer, "from the fifo\n", 14), 14);
  EXPECT_EQ(WaitForSize(spool, 14).size, 14);
  EXPECT_TRUE(spool.Status().Arriving());
  ::close(writer);
  const SpoolStatus s = WaitForEnd(spool);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(ReadAll(spool), "from the fifo\n");

  int missingErr = 0;
  EXPECT_EQ(OpenSpoolInput(dir_ / "none", missingErr), -1);
  EXPECT_EQ(missingErr, ENOENT);
}

// A kernel file whose size says 0 is spooled whole; an empty regular file
// ends at once with nothing.
TEST_F(SpooledInputTest, FilesWhoseSizeSaysZero) {
  const std::string version = TempDir::Read("/proc/version");
  if (!version.empty()) {
    int err = 0;
    const int input = OpenSpoolInput("/proc/version", err);
    ASSERT_GE(input, 0);
    EXPECT_TRUE(InputNeedsSpool(input));
    SpooledInput spool;
    ASSERT_TRUE(spool.Start(input));
    EXPECT_TRUE(WaitForEnd(spool).ended);
    EXPECT_EQ(ReadAll(spool), version);
  }
  int err = 0;
  SpooledInput empty;
  ASSERT_TRUE(empty.Start(OpenSpoolInput(dir_.Write("empty", ""), err)));
  const SpoolStatus s = WaitForEnd(empty);
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(s.size, 0);
}

TEST_F(SpooledInputTest, WhichInputsNeedTheSpool) {
  Producer producer;
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct Case {
    const char* what;
    int handle;
    bool spooled;
  } cases[] = {
      {"pipe", producer.read, true},
      {"socket", sockets[0], true},
      {"/dev/null", ::open("/dev/null", O_RDONLY | O_CLOEXEC), true},
      {"empty file", ::open(dir_.Write("empty", "").c_str(), O_RDONLY | O_CLOEXEC), true},
      {"file", ::open(dir_.Write("text", "text\n").c_str(), O_RDONLY | O_CLOEXEC), false},
      {"directory", ::open(dir_.Path().c_str(), O_RDONLY | O_CLOEXEC), false},
      {"terminal", terminal, false},
      {"closed handle", -1, false},
  };
  for (const Case& c : cases) {
    if (c.handle < 0 && std::string(c.what) != "closed handle") continue;  // no pty here
    EXPECT_EQ(InputNeedsSpool(c.handle), c.spooled) << c.what;
  }
  for (std::size_t i = 1; i < std::size(cases) - 1; ++i)
    if (cases[i].handle >= 0) ::close(cases[i].handle);
  ::close(sockets[1]);
}
