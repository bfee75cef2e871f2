/*
 * Compares the texts given for files that cannot be read, and for directories that cannot be
 * listed, with the exact words expected. The table tests build their cases in a temporary
 * directory and expect an empty text where nothing stands in the way. The permission tests stand
 * apart because their outcome depends on the user who runs them.
 */
#include "toolkit/host/read_failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/host/testing/temp_dir.h"

namespace {

TEST(ReadFailureText, GivesTheSystemsReason) {
  TempDir dir;
  const std::string file = dir.Write("MENU.CFG", "Title\r\n");
  ::mkdir((dir / "DIR.CFG").c_str(), 0700);
  ::mkfifo((dir / "PIPE.CFG").c_str(), 0600);
  // A regular file, used below as if it were a directory: a path through it fails with ENOTDIR,
  // not ENOENT.
  dir.Write("file", "x");
  const struct {
    std::string name;
    const char* text;
  } cases[] = {
      {file, ""},
      {dir / "NONE.CFG", "No such file or directory"},
      {dir / "none/MENU.CFG", "No such file or directory"},
      {dir / "file/MENU.CFG", "Not a directory"},
      {dir / "DIR.CFG", "Is a directory"},
      {dir / "PIPE.CFG", "Not a regular file"},
      {"/dev/null", "Not a regular file"},
      {"", "No such file or directory"},
      {std::string("MENU\0.CFG", 9), "No such file or directory"},
  };
  // The length 9 in the last case keeps the NUL inside the name (4 + 1 + 4 bytes); without it the
  // string would end after MENU.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFailureText(c.name), c.text);
  }
}

TEST(ReadFailureText, AFileWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string file = dir.Write("LOCKED.CFG", "Title\r\n");
  ::chmod(file.c_str(), 0);
  EXPECT_EQ(ReadFailureText(file), "Permission denied");
}

}  // namespace

namespace {

TEST(ListFailureText, GivesTheSystemsReason) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0700);
  const std::string file = dir.Write("file", "x");
  // The link points to itself, so resolving it fails with ELOOP.
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  const struct {
    std::string name;
    const char* text;
  } cases[] = {
      {dir.Path(), ""},
      {dir / "sub", ""},
      {dir / "none", "No such file or directory"},
      {file, "Not a directory"},
      {dir / "loop", "Too many levels of symbolic links"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListFailureText(c.name), c.text);
  }
}

TEST(ListFailureText, ADirectoryWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  TempDir dir;
  ::mkdir((dir / "locked").c_str(), 0);
  // EXPECT lets a failed check still reach the chmod below, which gives the directory its access
  // back before dir goes out of scope.
  EXPECT_EQ(ListFailureText(dir / "locked"), "Permission denied");
  ::chmod((dir / "locked").c_str(), 0700);
}

}  // namespace
