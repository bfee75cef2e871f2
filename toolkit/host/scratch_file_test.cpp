/*
 * Checks the scratch file both through its own reads and writes and from outside, through the
 * process's open descriptors, since an unlinked file has no name left to stat. TMPDIR is set for
 * the length of each test to choose the directory: a temporary one, one that does not exist, or
 * none.
 */
#include "toolkit/host/scratch_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// The stat of the open file whose path starts with prefix, through /proc.
bool StatOfOpenFileIn(const std::string& prefix, struct stat& st) {
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string fd = std::string("/proc/self/fd/") + e->d_name;
    char target[4096];
    const ssize_t n = ::readlink(fd.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    // readlink adds no NUL, so n gives the length. rfind with position 0 matches just at the
    // start, so it tests the prefix; whatever /proc adds after the path of a deleted file does not
    // matter. stat follows the link to the open file itself.
    if (std::string(target, static_cast<std::size_t>(n)).rfind(prefix + "/", 0) == 0 &&
        ::stat(fd.c_str(), &st) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

TEST(ScratchFile, AnUnlinkedFileOfTheUsersOwnInTmpdir) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.Path());
  ScratchFile f;
  ASSERT_TRUE(f.Create());
  const std::string data = "hits and more hits";
  ASSERT_TRUE(f.WriteAt(0, data.data(), data.size()));
  // Writes far past the present end, which leaves a gap between the two pieces.
  ASSERT_TRUE(f.WriteAt(1 << 20, "end", 3));
  std::string back(data.size(), '\0');
  ASSERT_TRUE(f.ReadAt(0, back.data(), back.size()));
  EXPECT_EQ(back, data);
  char end[3];
  ASSERT_TRUE(f.ReadAt(1 << 20, end, 3));
  EXPECT_EQ(std::string(end, 3), "end");
  // One byte further on just 2 of the 3 bytes are left: the first pread gives 2, the next 0, and
  // ReadAt fails.
  EXPECT_FALSE(f.ReadAt((1 << 20) + 1, end, 3));  // past the end
  // No name in the directory; the file is the user's alone.
  DIR* d = ::opendir(dir.Path().c_str());
  ASSERT_NE(d, nullptr);
  // Names that begin with a dot are not counted, which leaves out the entries "." and "..".
  int names = 0;
  while (const dirent* e = ::readdir(d)) names += e->d_name[0] != '.';
  ::closedir(d);
  EXPECT_EQ(names, 0);
  struct stat st {};
  ASSERT_TRUE(StatOfOpenFileIn(dir.Path(), st));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
}

TEST(ScratchFile, WithoutAWritableDirectoryThereIsNone) {
  ScopedEnv tmp("TMPDIR", "/nonexistent/dir");
  ScratchFile f;
  EXPECT_FALSE(f.Create());
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.WriteAt(0, "x", 1));
}

TEST(ScratchFile, FallsBackToTmp) {
  // Empty counts as not set; taken as it stands, it would put the named file in the root
  // directory.
  ScopedEnv tmp("TMPDIR", "");
  ScratchFile f;
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(f.WriteAt(0, "x", 1));
  struct stat st {};
  EXPECT_TRUE(StatOfOpenFileIn("/tmp", st));
}

}  // namespace
