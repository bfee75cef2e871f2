/*
 * Opens files and directories that cannot be read or listed and checks the DosResult that comes
 * back. One group checks the text for opening a file, one the DOS code, errno and name kept beside
 * it, and one the text for listing a directory. The cases are made in a temporary directory, apart
 * from the device /dev/null and the empty or malformed names; success is an empty text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "toolkit/host/dos_dir.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// The reason a file cannot be opened for reading, from the open's failure.
std::string ReadFailureText(const std::string& name) {
  DosFile file;
  return file.OpenRead(name).Text();
}

TEST(ReadFailureText, GivesTheSystemsReason) {
  TempDir dir;
  const std::string file = dir.Write("MENU.CFG", "Title\r\n");
  ::mkdir((dir / "DIR.CFG").c_str(), 0700);
  ::mkfifo((dir / "PIPE.CFG").c_str(), 0600);
  dir.Write("file", "x");
  // The FIFO has no writer, and a plain blocking open for reading would wait for one, so that case
  // also shows that OpenRead returns. The last name is built with its length, 9, because a string
  // made from the bare literal would end at the NUL and become the ordinary name MENU.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFailureText(c.name), c.text);
  }
}

TEST(ReadFailureText, AFileWithoutReadPermission) {
  // Root passes the permission bits, so mode 0 would not make the open fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string file = dir.Write("LOCKED.CFG", "Title\r\n");
  ::chmod(file.c_str(), 0);
  EXPECT_EQ(ReadFailureText(file), "Permission denied");
}

}  // namespace

namespace {

// The failure keeps the DOS code the programs show, the errno and the name,
// so no caller opens the file again to learn why.
TEST(OpenFailure, KeepsTheDosCodeTheErrnoAndTheName) {
  TempDir dir;
  ::mkdir((dir / "DIR").c_str(), 0700);
  // The first two cases share ENOENT and differ only in the DOS code: the directory that should
  // hold "none" exists, while "no" on the way to "where" does not. For /dev/null the errno is 0,
  // as no system error describes the refusal of a file that is not regular.
  const struct {
    std::string name;
    DosCode code;
    int err;
  } cases[] = {
      {dir / "none", DosFileNotFound, ENOENT},
      {dir / "no/where", DosPathNotFound, ENOENT},
      {dir / "DIR", DosAccessDenied, EISDIR},
      {"/dev/null", DosAccessDenied, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DosFile file;
    const DosResult r = file.OpenRead(c.name);
    EXPECT_EQ(r.Code(), c.code);
    EXPECT_EQ(r.Errno(), c.err);
    EXPECT_EQ(r.Name(), c.name);
  }
  // A result made from a code alone has no errno to describe, so its text comes from the DOS code.
  EXPECT_EQ(DosResult(DosSharingViolation).Text(), "Sharing violation");
  EXPECT_EQ(DosResult(DosOk).Text(), "");
}

// The reason a directory cannot be listed, from the failure of opening it
// for listing.
std::string ListFailureText(const std::string& name) {
  return CanListDirectory(name).Text();
}

TEST(ListFailureText, GivesTheSystemsReason) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0700);
  const std::string file = dir.Write("file", "x");
  // The link's target is relative to its own directory, so it names itself and resolving it never
  // ends; the system gives up with ELOOP.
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
  EXPECT_EQ(ListFailureText(dir / "locked"), "Permission denied");
  ::chmod((dir / "locked").c_str(), 0700);
}

}  // namespace
