#include "toolkit/host/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/host/standard_streams.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

int EntriesIn(const std::string& dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") ++n;
    }
    ::closedir(d);
  }
  return n;
}

}  // namespace

TEST(TempDirectory, TmpdirWhenSetElseTmp) {
  {
    ScopedEnv env("TMPDIR", "/some/where");
    EXPECT_EQ(TempDirectory(), "/some/where");
  }
  {
    ScopedEnv env("TMPDIR", "");
    EXPECT_EQ(TempDirectory(), "/tmp");
  }
  ScopedEnv env("TMPDIR", std::nullopt);
  EXPECT_EQ(TempDirectory(), "/tmp");
}

// The file lies in TMPDIR, has no name there from the start, is its owner's
// alone, and holds what is written to it.
TEST(TempFile, UnnamedOwnerOnlyAndUsable) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  TempFile file;
  ASSERT_TRUE(file.Create()) << ErrnoText(file.Error());
  EXPECT_EQ(file.Directory(), dir.Path());
  EXPECT_EQ(EntriesIn(dir.Path()), 0);

  struct stat st;
  ASSERT_EQ(::fstat(file.Handle(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  struct stat dirSt;
  ASSERT_EQ(::stat(dir.Path().c_str(), &dirSt), 0);
  EXPECT_EQ(st.st_dev, dirSt.st_dev);

  ASSERT_EQ(::pwrite(file.Handle(), "spooled", 7, 0), 7);
  char back[8] = {};
  ASSERT_EQ(::pread(file.Handle(), back, 7, 0), 7);
  EXPECT_STREQ(back, "spooled");

  const int fd = file.Handle();
  TempFile moved = std::move(file);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(moved.Handle(), fd);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// A directory that cannot take the file is the failure, with its reason;
// no other directory is tried.
TEST(TempFile, UnusableDirectoryIsTheFailure) {
  TempDir dir;
  const std::string aFile = dir.Write("plain", "x");
  const std::string locked = dir / "locked";
  ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
  // Root writes into a directory whatever its mode says.
  const bool lockedHolds = ::access(locked.c_str(), W_OK) != 0;
  struct Case {
    std::string tmpdir;
    int error;
  } cases[] = {{dir / "missing", ENOENT},
               {aFile, ENOTDIR},
               {locked, EACCES},
               // No file can be made in the kernel's attribute files, by root
               // neither; they refuse an unnamed file first, so the named
               // one is tried.
               {"/sys", EACCES}};
  struct stat sys;
  const bool hasSys = ::stat("/sys", &sys) == 0 && S_ISDIR(sys.st_mode);
  for (const Case& c : cases) {
    if (c.tmpdir == locked && !lockedHolds) continue;
    if (c.tmpdir == "/sys" && !hasSys) continue;
    ScopedEnv env("TMPDIR", c.tmpdir);
    TempFile file;
    EXPECT_FALSE(file.Create()) << c.tmpdir;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), c.error) << c.tmpdir << ": " << ErrnoText(file.Error());
    EXPECT_EQ(file.Directory(), c.tmpdir);
  }
  EXPECT_EQ(EntriesIn(locked), 0);
}

// Data that outgrows memory (the hit list) is written and read back at any
// position; a read past what was written fails, as does a write without a
// file.
TEST(TempFile, WritesAndReadsWholeAtAnyPosition) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  TempFile f;
  ASSERT_TRUE(f.Create());
  const std::string data = "hits and more hits";
  ASSERT_TRUE(f.WriteAt(0, data.data(), data.size()));
  ASSERT_TRUE(f.WriteAt(1 << 20, "end", 3));
  std::string back(data.size(), '\0');
  ASSERT_TRUE(f.ReadAt(0, back.data(), back.size()));
  EXPECT_EQ(back, data);
  char end[3];
  ASSERT_TRUE(f.ReadAt(1 << 20, end, 3));
  EXPECT_EQ(std::string(end, 3), "end");
  EXPECT_FALSE(f.ReadAt((1 << 20) + 1, end, 3));  // past the end

  TempFile none;
  EXPECT_FALSE(none.WriteAt(0, "x", 1));
}
