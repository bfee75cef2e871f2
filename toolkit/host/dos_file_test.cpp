/*
 * Exercises DosFile and the free functions around it on real files, devices, child processes and a
 * pseudo-terminal, and compares the DOS result codes they give. Tests work in the fixture's
 * temporary directory, and output tests also read the target back, since a refusal must leave its
 * bytes untouched. Printer tests steer the route through environment variables: LPT1 and PRN
 * choose a path, and PATH decides which `lp` script is started. State that belongs to the whole
 * process, such as signal actions and the give-up hook, is put back at the end of a test, while
 * file-size limits and the terminal are changed in a child process.
 */
#include "toolkit/host/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/host/print_spooler.h"
#include "toolkit/host/testing/kernel_file_testing.h"
#include "toolkit/host/testing/pty_console.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Reads from the current position until Read gives no bytes. The small buffer makes longer
// contents take several calls. A read failure ends the loop just as the end of the file does, so
// callers compare the text they get.
std::string ReadAll(DosFile& f) {
  std::string out;
  char buf[7];
  std::size_t got = 0;
  while (f.Read(buf, sizeof buf, got) == DosOk && got > 0) out.append(buf, got);
  return out;
}

// GoogleTest builds a new fixture object for each test, so each has its own directory and the same
// file names can be used again.
class DosFileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

}  // namespace

TEST_F(DosFileTest, OpenReadRefusesWhatIsNoRegularFile) {
  const std::string file = dir.Write("f.txt", "data");
  ::mkfifo((dir / "fifo").c_str(), 0600);
  DosFile f;
  EXPECT_EQ(f.OpenRead(dir / "missing"), DosFileNotFound);
  // A regular file stands where a directory is needed, which is a bad path and not a missing file.
  EXPECT_EQ(f.OpenRead(file + "/below"), DosPathNotFound);
  EXPECT_EQ(f.OpenRead(dir.Path()), DosAccessDenied);
  // Nothing writes to this FIFO, so a plain open for reading would wait. OpenNoBlock returns at
  // once and the fstat on the handle then refuses the type.
  EXPECT_EQ(f.OpenRead(dir / "fifo"), DosAccessDenied);  // and does not block
  EXPECT_EQ(f.OpenRead("/dev/null"), DosAccessDenied);
  EXPECT_EQ(f.OpenRead(""), DosFileNotFound);
  // The explicit length of 7 keeps the zero byte and the "x" after it in the string. As a C string
  // the name would end at "f.txt".
  EXPECT_EQ(f.OpenRead(std::string("f.txt\0x", 7)), DosFileNotFound);
  EXPECT_EQ(f.OpenRead(std::string(10000, 'a')), DosPathNotFound);
  // The printer name is recognised before anything is opened, so the result does not depend on
  // LPT1's variable.
  EXPECT_EQ(f.OpenRead("LPT1"), DosAccessDenied);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.OpenRead(file), DosOk);
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Name(), file);
}

TEST_F(DosFileTest, ReadingPositionalAndSequential) {
  DosFile f;
  ASSERT_EQ(f.OpenRead(dir.Write("f", "0123456789")), DosOk);
  char buf[16] = {};
  std::size_t got = 0;
  // Eight bytes are asked for at position 6 of 10, so four arrive. A short count at the end is
  // DosOk, and so is a start past the end, with a count of 0.
  EXPECT_EQ(f.ReadAt(6, buf, 8, got), DosOk);
  EXPECT_EQ(std::string(buf, got), "6789");
  EXPECT_EQ(f.ReadAt(20, buf, 8, got), DosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.ReadAt(-1, buf, 8, got), DosReadFault);
  // ReadAt left the position at 0.
  EXPECT_EQ(f.Read(buf, 3, got), DosOk);
  EXPECT_EQ(std::string(buf, got), "012");
  EXPECT_EQ(f.Seek(8), DosOk);
  EXPECT_EQ(ReadAll(f), "89");
  std::int64_t size = 0;
  EXPECT_EQ(f.Size(size), DosOk);
  EXPECT_EQ(size, 10);
  // A negative position is DosAccessDenied here but DosReadFault in ReadAt; the two methods check
  // it separately.
  EXPECT_EQ(f.Seek(-1), DosAccessDenied);
}

TEST_F(DosFileTest, HeldSizeOfFilesThatHoldTheirSize) {
  const std::string sparse = dir / "sparse";
  const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 3 * 4096 + 1 is 12289 bytes, none of them written. HeldSize reads the byte at 12288, gets a
  // zero byte back and so accepts the stated size without counting.
  ASSERT_EQ(::ftruncate(fd, 3 * 4096 + 1), 0);  // holes read as zeros: held
  ::close(fd);
  const struct {
    std::string path;
    // The empty file covers the early return for size 0; without it HeldSize would ask ReadAt for
    // position -1.
    std::int64_t size;
  } cases[] = {{dir.Write("ten", "0123456789"), 10}, {dir.Write("empty", ""), 0}, {sparse, 12289}};
  for (const auto& c : cases) {
    DosFile f;
    ASSERT_EQ(f.OpenRead(c.path), DosOk) << c.path;
    std::int64_t size = -1;
    EXPECT_EQ(f.HeldSize(size), DosOk) << c.path;
    EXPECT_EQ(size, c.size) << c.path;
  }
  DosFile closed;
  std::int64_t size = -1;
  EXPECT_EQ(closed.HeldSize(size), DosFileNotOpen);
}

// Here the read of the last promised byte finds nothing, so HeldSize counts by reading from
// position 0 until a read comes up short. Size still reports what fstat states, hence the two
// different numbers.
TEST_F(DosFileTest, HeldSizeOfAKernelFileIsWhatItHolds) {
  const KernelFile k = ShortKernelFile();
  if (k.path.empty()) GTEST_SKIP() << "no file of /sys that says more than it holds";
  DosFile f;
  ASSERT_EQ(f.OpenRead(k.path), DosOk);
  std::int64_t stated = 0, held = 0;
  ASSERT_EQ(f.Size(stated), DosOk);
  EXPECT_GT(stated, static_cast<std::int64_t>(k.content.size()));
  EXPECT_EQ(f.HeldSize(held), DosOk);
  EXPECT_EQ(held, static_cast<std::int64_t>(k.content.size()));
}

TEST_F(DosFileTest, ClosedHandleSaysFileNotOpen) {
  DosFile f;
  char buf[4];
  // A value other than 0 shows that Read clears the count even when it fails.
  std::size_t got = 7;
  std::int64_t pos = 7;
  EXPECT_EQ(f.Close(), DosFileNotOpen);
  EXPECT_EQ(f.Read(buf, 4, got), DosFileNotOpen);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.ReadAt(0, buf, 4, got), DosFileNotOpen);
  EXPECT_EQ(f.Write(buf, 4), DosFileNotOpen);
  EXPECT_EQ(f.Seek(0), DosFileNotOpen);
  EXPECT_EQ(f.SeekEnd(pos), DosFileNotOpen);
  EXPECT_EQ(f.Size(pos), DosFileNotOpen);
}

TEST_F(DosFileTest, CreateTruncatesAndWrites) {
  const std::string name = dir.Write("out", "old contents");
  DosFile f;
  ASSERT_EQ(f.Create(name), DosOk);
  EXPECT_EQ(f.Write("abc", 3), DosOk);
  EXPECT_EQ(f.Close(), DosOk);
  EXPECT_EQ(TempDir::Read(name), "abc");

  ASSERT_EQ(f.OpenReadWrite(name), DosOk);  // no truncation
  std::int64_t end = 0;
  // OpenReadWrite starts at position 0, so without this seek "de" would overwrite the start and
  // leave "dec" instead of "abcde".
  EXPECT_EQ(f.SeekEnd(end), DosOk);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(f.Write("de", 2), DosOk);
  f.Close();
  EXPECT_EQ(TempDir::Read(name), "abcde");

  EXPECT_EQ(f.OpenReadWrite(dir / "missing"), DosFileNotFound);
  EXPECT_EQ(f.Create(dir / "no/such/dir"), DosPathNotFound);
  EXPECT_EQ(f.Create(dir.Path()), DosAccessDenied);
  ::mkfifo((dir / "fifo").c_str(), 0600);
  EXPECT_EQ(f.Create(dir / "fifo"), DosAccessDenied);
  // The truncation in OpenOutput is made for regular files only, so a device is opened without it.
  EXPECT_EQ(f.Create("/dev/null"), DosOk);  // a character device is opened
  EXPECT_EQ(f.Write("x", 1), DosOk);
}

TEST_F(DosFileTest, FullDiskIsWriteFault) {
  DosFile f;
  if (f.Create("/dev/full") != DosOk) GTEST_SKIP() << "no /dev/full";
  // Writing to /dev/full fails with ENOSPC, which Write turns into DosWriteFault like every errno
  // but EBADF and the retried EINTR.
  EXPECT_EQ(f.Write("x", 1), DosWriteFault);
}

// The registry counts readers per device and inode: two opens make 2, closing one leaves 1, and
// writing is refused until the count is gone. The contents are checked as well, because Create
// must be refused before it truncates.
TEST_F(DosFileTest, DenyWriteWhileReadHandleIsOpen) {
  const std::string name = dir.Write("browsed", "keep me");
  ASSERT_EQ(::link(name.c_str(), (dir / "alias").c_str()), 0);
  DosFile reader, second, writer;
  ASSERT_EQ(reader.OpenRead(name), DosOk);
  ASSERT_EQ(second.OpenRead(name), DosOk);
  EXPECT_EQ(writer.Create(name), DosSharingViolation);
  EXPECT_EQ(writer.Create(dir / "alias"), DosSharingViolation);  // same inode
  EXPECT_EQ(writer.OpenReadWrite(name), DosSharingViolation);
  EXPECT_EQ(TempDir::Read(name), "keep me");
  reader.Close();
  EXPECT_EQ(writer.Create(name), DosSharingViolation);  // the second reader holds it
  {
    // The move clears the lock flag in the source, so the count is dropped once, when this object
    // is destroyed at the end of the block, and not again by the emptied one.
    DosFile moved(std::move(second));  // the lock travels with the handle
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(writer.OpenReadWrite(name), DosSharingViolation);
  }
  EXPECT_EQ(writer.OpenReadWrite(name), DosOk);
  // Another file is not affected at any time.
  DosFile other;
  EXPECT_EQ(other.Create(dir / "other"), DosOk);
}

TEST_F(DosFileTest, PrinterGoesToTheFileItsVariableNames) {
  const std::string out = dir.Write("printer", "before|");
  ScopedEnv lpt1("LPT1", out);
  // PRN must have no path of its own here, or the fallback to LPT1's variable would not be
  // reached.
  ScopedEnv prn("PRN", std::nullopt);
  DosFile p;
  ASSERT_EQ(p.Create("lpt1"), DosOk);  // any case; appended to, not truncated
  EXPECT_EQ(p.Write("one|", 4), DosOk);
  EXPECT_EQ(p.Close(), DosOk);
  ASSERT_EQ(p.OpenReadWrite("PRN"), DosOk);  // PRN is LPT1 when it has no own path
  EXPECT_EQ(p.Write("two", 3), DosOk);
  p.Close();
  EXPECT_EQ(TempDir::Read(out), "before|one|two");
}

TEST_F(DosFileTest, PrinterWithoutPathUsesTheSpooler) {
  ScopedEnv lpt3("LPT3", std::nullopt);
  {
    // With only the temporary directory on the path, and no `lp` written there yet, the spooler
    // cannot start and the open itself fails.
    ScopedEnv path("PATH", dir.Path());  // no lp at all
    DosFile p;
    EXPECT_EQ(p.Create("LPT3"), DosFileNotFound);
  }
  const std::string got = dir / "spooled";
  const std::string lp = dir.Write("lp", "#!/bin/sh\ncat > '" + got + "'\necho queued\n");
  ::chmod(lp.c_str(), 0755);
  // The temporary directory comes first so that the script is found before an installed `lp`; the
  // other directories supply cat.
  ScopedEnv path("PATH", dir.Path() + ":/bin:/usr/bin");
  DosFile p;
  ASSERT_EQ(p.Create("LPT3"), DosOk);
  char buf[4];
  std::size_t n = 0;
  // The handle is the sending end to the spooler, so Read refuses it by its spooled mark before
  // touching the descriptor.
  EXPECT_EQ(p.Read(buf, 4, n), DosAccessDenied);
  EXPECT_EQ(p.Write("page", 4), DosOk);
  EXPECT_EQ(p.Close(), DosOk);
  EXPECT_EQ(TempDir::Read(got), "page");

  // A spooler that fails: the failure is reported when the handle is closed.
  dir.Write("lp", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
  // The script reads all its input before it exits with 1, so the write succeeds. The exit code is
  // known only once Close has waited for the process.
  ASSERT_EQ(p.Create("LPT3"), DosOk);
  EXPECT_EQ(p.Write("page", 4), DosOk);
  EXPECT_EQ(p.Close(), DosWriteFault);
}

// The program ignores SIGPIPE and SIGXFSZ for its own writes; the spooler
// starts with their default actions, as from a shell.
TEST_F(DosFileTest, TheSpoolerStartsWithTheDefaultSignalActions) {
  ScopedEnv lpt3("LPT3", std::nullopt);
  // The script copies the SigIgn line of its own shell. Ignored signals stay ignored across exec,
  // so the settings made below would show up there unless they were reset for the spooler.
  const std::string got = dir / "ignored";
  ::chmod(
      dir.Write("lp", "#!/bin/sh\ngrep SigIgn /proc/$$/status > '" + got + "'\ncat >/dev/null\n")
          .c_str(),
      0755);
  ScopedEnv path("PATH", dir.Path() + ":/bin:/usr/bin");
  struct sigaction ignore {
  }, oldPipe{}, oldSize{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &oldPipe);
  ::sigaction(SIGXFSZ, &ignore, &oldSize);
  DosFile p;
  ASSERT_EQ(p.Create("LPT3"), DosOk);
  // Close waits for the script to end, so the file it writes is complete before it is read below.
  EXPECT_EQ(p.Close(), DosOk);
  ::sigaction(SIGPIPE, &oldPipe, nullptr);
  ::sigaction(SIGXFSZ, &oldSize, nullptr);
  const std::string line = TempDir::Read(got);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // Skips the seven characters of "SigIgn:" and reads the rest as hexadecimal. Signal n is bit n -
  // 1, so SIGPIPE, 13 on Linux, would show as 0x1000.
  const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
}

TEST_F(DosFileTest, CopyFileService) {
  const std::string src = dir.Write("src", std::string(10000, 'q') + "end");
  // An odd size makes the last piece a partial one: 10003 bytes are 30 pieces of 333 and one of
  // 13.
  std::uint8_t buf[333];
  EXPECT_EQ(CopyFileService(src, dir / "dst", buf, sizeof buf), DosOk);
  EXPECT_EQ(TempDir::Read(dir / "dst"), TempDir::Read(src));
  // The source is already open for reading when the target is opened, so the copy onto itself is
  // refused before truncation and keeps its 10003 bytes.
  EXPECT_EQ(CopyFileService(src, src, buf, sizeof buf), DosSharingViolation);
  EXPECT_EQ(TempDir::Read(src).size(), 10003u);
  EXPECT_EQ(CopyFileService(dir / "none", dir / "dst2", buf, sizeof buf), DosFileNotFound);
  EXPECT_EQ(CopyFileService(src, dir / "none/dst", buf, sizeof buf), DosPathNotFound);
  // The buffer is checked before either file is opened, so dst3 is not created.
  EXPECT_EQ(CopyFileService(src, dir / "dst3", buf, 0), DosNotEnoughMemory);
  ScopedEnv lpt1("LPT1", dir / "printed");
  EXPECT_EQ(CopyFileService(src, "LPT1", buf, sizeof buf), DosOk);
  EXPECT_EQ(TempDir::Read(dir / "printed"), TempDir::Read(src));
}

TEST_F(DosFileTest, Attributes) {
  const std::string file = dir.Write("plain", "x");
  const std::string hidden = dir.Write(".hidden", "x");
  // Starts with all bits set, so a result of 0 shows that the value is replaced and not added to.
  std::uint8_t a = 0xFF;
  EXPECT_EQ(GetFileAttributes(file, a), DosOk);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(GetFileAttributes(hidden, a), DosOk);
  EXPECT_EQ(a, AttrHidden);
  EXPECT_EQ(GetFileAttributes(dir.Path(), a), DosOk);
  EXPECT_EQ(a, AttrDirectory);
  // The hidden test strips trailing slashes before it looks at the last part of the name.
  EXPECT_EQ(GetFileAttributes(dir.Path() + "/", a), DosOk);
  EXPECT_EQ(a, AttrDirectory);
  ::chmod(file.c_str(), 0444);
  EXPECT_EQ(GetFileAttributes(file, a), DosOk);
  EXPECT_EQ(a, AttrReadOnly);
  EXPECT_EQ(GetFileAttributes("/dev/null", a), DosOk);
  // Only the system bit is compared, because the read-only bit depends on the permissions the
  // device has on this host.
  EXPECT_EQ(a & AttrSystem, AttrSystem);
  EXPECT_EQ(GetFileAttributes(dir / "missing", a), DosFileNotFound);
  EXPECT_EQ(a, 0);

  EXPECT_TRUE(FileAttrExists(file));
  EXPECT_FALSE(FileAttrExists(dir.Path()));
  EXPECT_FALSE(FileAttrExists(dir / "missing"));
  EXPECT_FALSE(FileAttrExists(""));
}

TEST_F(DosFileTest, ConsoleHandle) {
  DosFile f;
  ASSERT_EQ(f.OpenRead(dir.Write("f", "x")), DosOk);
  EXPECT_FALSE(IsConsoleHandle(f.Handle()));
  EXPECT_FALSE(IsConsoleHandle(-1));
  const int null = ::open("/dev/null", O_WRONLY);
  // IsConsoleHandle asks isatty before it compares devices, which rules /dev/null out.
  EXPECT_FALSE(IsConsoleHandle(null));  // even when standard input is /dev/null
  ::close(null);
  const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY);
  // Opening /dev/tty fails when the process has no controlling terminal, as in a batch run; the
  // check is then left out.
  if (tty >= 0) {
    EXPECT_TRUE(IsConsoleHandle(tty));
    ::close(tty);
  }
}

// Every route by which an output can name the file held deny-write is
// refused before a byte is written: the name, links, /proc's view of the
// handle, and the printers' variables (PRN falls back to LPT1's).
TEST_F(DosFileTest, TheBrowsedFileIsRefusedOnEveryOutputRoute) {
  const std::string name = dir.Write("browsed", "keep me");
  ASSERT_EQ(::symlink(name.c_str(), (dir / "soft").c_str()), 0);
  ASSERT_EQ(::link(name.c_str(), (dir / "hard").c_str()), 0);
  DosFile reader;
  ASSERT_EQ(reader.OpenRead(name), DosOk);
  // Opening this name makes a new handle on the same inode, so the registry finds it though the
  // path differs.
  const std::string byHandle = "/proc/self/fd/" + std::to_string(reader.Handle());
  const struct {
    std::string device;  // the name opened
    std::optional<std::string> lpt1, prn;
  } routes[] = {
      {name, {}, {}},
      {dir / "soft", {}, {}},
      {dir / "hard", {}, {}},
      {byHandle, {}, {}},
      {"LPT1", name, {}},
      {"lpt1", dir / "soft", {}},
      {"LPT1", dir / "hard", {}},
      {"LPT1", byHandle, {}},
      {"PRN", name, {}},
      {"PRN", {}, dir / "soft"},
  };
  for (const auto& r : routes) {
    // Both variables are set for each route, empty ones included, so that no value from the
    // surrounding environment changes where a printer leads.
    ScopedEnv lpt1("LPT1", r.lpt1);
    ScopedEnv prn("PRN", r.prn);
    DosFile out;
    EXPECT_EQ(out.Create(r.device), DosSharingViolation) << r.device << " " << r.lpt1.value_or("");
    EXPECT_EQ(out.OpenReadWrite(r.device), DosSharingViolation) << r.device;
    EXPECT_FALSE(out.IsOpen());
  }
  EXPECT_EQ(TempDir::Read(name), "keep me");
}

// The copy that would run until the disk is full: the printer's variable
// names the source, which the copy holds open for reading. (A file-size
// limit keeps a failing run from filling the disk.)
TEST_F(DosFileTest, CopyingAFileToAPrinterThatIsTheFile) {
  const std::string src = dir.Write("src", std::string(5000, 's'));
  ScopedEnv lpt1("LPT1", src);
  // Runs in a child because the file-size limit and the signal action apply to the whole process.
  const auto child = [&src] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 100000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // With the signal ignored, a write past the limit fails with an error instead of killing the
    // child, so a failing run still ends with a result code.
    std::signal(SIGXFSZ, SIG_IGN);
    std::uint8_t buf[512];
    // If the open were admitted, each piece appended would give the next read more to find, and
    // the count of 0 that ends the copy would not come. The refusal is the exit status.
    std::_Exit(CopyFileService(src, "LPT1", buf, sizeof buf));
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(DosSharingViolation), "");
  EXPECT_EQ(TempDir::Read(src), std::string(5000, 's'));
}

// In a child whose terminal is a pseudo-terminal: every name that leads to
// the terminal is refused as console output, and not a byte reaches it.
TEST_F(DosFileTest, TheTerminalIsRefusedOnEveryOutputRoute) {
  const auto child = [] {
    PtyConsole console;
    if (!console.Ready()) {
      std::fprintf(stderr, "no pseudo-terminal\n");
      // A status of its own tells a missing pseudo-terminal from a wrong result, which ends with
      // 1; the test fails on either.
      std::_Exit(2);
    }
    const struct {
      std::string device;
      std::optional<std::string> lpt1, prn;
    } routes[] = {
        {"/dev/tty", {}, {}},        {"/dev/stdout", {}, {}},        {"/proc/self/fd/1", {}, {}},
        {"/dev/fd/0", {}, {}},       {console.Path(), {}, {}},       {"LPT1", "/dev/tty", {}},
        {"LPT1", "/dev/stdout", {}}, {"PRN", "/proc/self/fd/1", {}}, {"PRN", {}, "/dev/tty"},
    };
    int failures = 0;
    for (const auto& r : routes) {
      ScopedEnv lpt1("LPT1", r.lpt1);
      ScopedEnv prn("PRN", r.prn);
      for (const bool create : {true, false}) {
        DosFile out;
        const DosResult got = create ? out.Create(r.device) : out.OpenReadWrite(r.device);
        if (got != DosConsoleOutput) {
          std::fprintf(stderr, "%s (%s) %s: %d\n", r.device.c_str(),
                       r.lpt1.value_or(r.prn.value_or("")).c_str(),
                       create ? "Create" : "OpenReadWrite", static_cast<int>(got.Code()));
          ++failures;
          // A route wrongly admitted is also written to, so that the check of the terminal's
          // contents below shows whether bytes get through.
          out.Write("RAW", 3);
        }
      }
    }
    DosFile null;  // another character device is still an output
    if (null.Create("/dev/null") != DosOk) ++failures;
    const std::string written = console.Written();
    if (!written.empty()) {
      std::fprintf(stderr, "the terminal got \"%s\"\n", written.c_str());
      ++failures;
    }
    std::_Exit(failures == 0 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

namespace {

// Shared by the test and the hook, which takes no arguments; both are set anew for each spooler.
int spoolerAsks = 0;
std::string spoolerPidFile;

// The user gives up on the second question, once the spooler has started.
bool GiveUpOnceStarted() {
  // The count comes first in the condition, so each question counts. The first is answered no, and
  // later ones too while the pid file is missing. Giving up earlier could end the script before it
  // has recorded its pid.
  return ++spoolerAsks >= 2 && ::access(spoolerPidFile.c_str(), F_OK) == 0;
}

}  // namespace

// Spoolers that hang (a bounded 30 s stands for ever): one that takes its
// data but does not end, one that ignores SIGTERM too, one that takes no
// data at all. The user's give-up ends each, and the job fails as given up.
TEST_F(DosFileTest, AHangingSpoolerIsGivenUp) {
  ScopedEnv lpt1("LPT1", std::nullopt);
  ScopedEnv path("PATH", dir.Path() + ":/bin:/usr/bin");
  spoolerPidFile = dir / "pid";
  const struct {
    const char* what;
    std::string script;
    std::size_t bytes;
  } spoolers[] = {
      {"never ends", "echo $$ > pid\nexec sleep 30\n", 4},
      {"ignores SIGTERM", "trap '' TERM\necho $$ > pid\nsleep 30\n", 4},
      {"takes nothing", "echo $$ > pid\nexec sleep 30\n", 8 << 20},
  };
  SetSpoolerGiveUpHook(GiveUpOnceStarted);
  for (const auto& s : spoolers) {
    // A pid file left by the previous spooler would make the hook give up before the new one has
    // started.
    std::remove(spoolerPidFile.c_str());
    spoolerAsks = 0;
    ::chmod(dir.Write("lp", "#!/bin/sh\ncd '" + dir.Path() + "'\n" + s.script).c_str(), 0755);
    DosFile p;
    ASSERT_EQ(p.Create("LPT1"), DosOk) << s.what;
    const std::string data(s.bytes, 'd');
    const DosResult written = p.Write(data.data(), data.size());
    if (s.bytes > 4) {
      EXPECT_EQ(written, DosGivenUp) << s.what;
      // The handle stays marked as spooled after the give-up, so later writes and the Close still
      // report it instead of treating the descriptor as a file.
      EXPECT_EQ(p.Write("more", 4), DosGivenUp) << s.what;
    } else {
      EXPECT_EQ(written, DosOk) << s.what;
    }
    EXPECT_EQ(p.Close(), DosGivenUp) << s.what;
    EXPECT_GE(spoolerAsks, 2) << s.what;
    const int pid = std::atoi(TempDir::Read(spoolerPidFile).c_str());
    // A missing or empty file gives 0, and kill with pid 0 would address the test's own process
    // group.
    ASSERT_GT(pid, 0) << s.what;
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
    // nobody has waited for still exists, so a failure here shows that it was reaped too.
    EXPECT_NE(::kill(pid, 0), 0) << s.what << ": the spooler is ended and reaped";
  }
  // The hook outlives the test, so it is removed before other tests start a spooler.
  SetSpoolerGiveUpHook(nullptr);
}
