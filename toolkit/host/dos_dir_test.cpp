/*
 * Runs the directory functions against a real temporary tree: wildcard pairs from a table, then
 * searches, single lookups and directory changes. The fixture builds the same entries for each of
 * its tests, and successive searches reuse one result vector, so a check on it speaks of the call
 * just before. Expected lists are in byte order, capitals before small letters, so they test the
 * sorting as well as the selection.
 */
#include "toolkit/host/dos_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Keeps the order of the search, so one comparison checks both which entries came back and how
// they are sorted.
std::vector<std::string> Names(const std::vector<SearchRec>& v) {
  std::vector<std::string> out;
  for (const auto& r : v) out.push_back(r.name);
  return out;
}

using V = std::vector<std::string>;

// Restores the current directory after a test that changes it.
class KeepCwd {
 public:
  KeepCwd() { CurrentDirectory(saved_); }
  // Had the constructor failed to get a path, saved_ would be empty and this call would do
  // nothing.
  ~KeepCwd() { ChangeDirectory(saved_); }

 private:
  std::string saved_;
};

}  // namespace

TEST(WildcardMatch, DosRules) {
  const struct {
    const char* mask;
    const char* name;
    bool want;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".profile", true},
      {"*", "x", true},
      {"*.txt", "NOTES.TXT", true},
      {"*.TXT", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false},
      {"*.txt", "txt", false},
      {"readme.*", "README", true},
      {"readme.*", "README.md", true},
      {"readme.*", "READMEX", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"file????.txt", "file.txt", true},  // trailing ? may match nothing
      {"file????.txt", "file12.txt", true},
      {"file????.txt", "file12345.txt", false},
      {"x?", "x", true},
      {"*.", "Makefile", true},
      {"*.", "a.b", false},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b*", "xxbxxaxx", false},
      {"", "x", false},
      {"exact", "exact", true},
      {"exact", "exactly", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.mask, c.name), c.want) << c.mask << " vs " << c.name;
  // The first star has to absorb 10000 characters before the x; a matcher that recursed once per
  // character would need as many nested calls.
  EXPECT_TRUE(WildcardMatch("*x*", std::string(10000, 'a') + "x"));
}

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("b.txt", "12345");
    dir.Write("A.TXT", "1");
    dir.Write("readme", "");
    dir.Write(".hidden", "hh");
    ::mkdir((dir / "sub").c_str(), 0755);
    ::symlink("b.txt", (dir / "link.txt").c_str());
    ::symlink("nowhere", (dir / "dangling.txt").c_str());
  }
  TempDir dir;
  std::vector<SearchRec> found;
};

TEST_F(FindFilesTest, AttributeMaskTheDosWay) {
  EXPECT_EQ(FindFiles(dir / "*.*", 0, found), DosOk);
  EXPECT_EQ(Names(found), (V{"A.TXT", "b.txt", "link.txt", "readme"}));
  EXPECT_EQ(FindFiles(dir / "*.*", AttrDirectory, found), DosOk);
  EXPECT_EQ(Names(found), (V{"..", "A.TXT", "b.txt", "link.txt", "readme", "sub"}));
  EXPECT_EQ(FindFiles(dir / "*", AttrHidden, found), DosOk);
  EXPECT_EQ(Names(found), (V{".hidden", "A.TXT", "b.txt", "link.txt", "readme"}));
  // 0x3F sets all six attribute bits, so the attributes hold nothing back. dangling.txt fits the
  // pattern but stays out because its target does not exist.
  EXPECT_EQ(FindFiles(dir / "*.txt", 0x3F, found), DosOk);
  EXPECT_EQ(Names(found), (V{"A.TXT", "b.txt", "link.txt"}));
  EXPECT_EQ(found[1].size, 5);
  EXPECT_EQ(found[2].size, 5);  // the link is followed
  EXPECT_EQ(found[1].attr, 0);
}

TEST_F(FindFilesTest, EntryCarriesTimeAndDirectoryAttribute) {
  ASSERT_EQ(FindFiles(dir / "sub", AttrDirectory, found), DosOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attr, AttrDirectory);
  EXPECT_EQ(found[0].size, 0);
  struct stat st;
  ::stat((dir / "sub").c_str(), &st);
  // Packed from the directory's own st_mtime, so the check holds whenever the test runs.
  EXPECT_EQ(found[0].time, PackDosTime(st.st_mtime));
  EXPECT_EQ(FindFiles(dir / "sub", 0, found), DosFileNotFound);  // a directory needs its bit
}

TEST_F(FindFilesTest, PlainNamesAreExactAndFailuresAreDosCodes) {
  EXPECT_EQ(FindFiles(dir / "b.txt", 0, found), DosOk);
  EXPECT_EQ(Names(found), V{"b.txt"});
  // Without a wildcard the case counts, although *.txt does find A.TXT.
  EXPECT_EQ(FindFiles(dir / "B.TXT", 0, found), DosFileNotFound);
  EXPECT_EQ(FindFiles(dir / "*.none", 0x3F, found), DosFileNotFound);
  EXPECT_TRUE(found.empty());
  // The code tells which part failed: a missing or non-directory parent is a path failure, a
  // missing last level a file failure.
  EXPECT_EQ(FindFiles(dir / "missing/*.*", 0x3F, found), DosPathNotFound);
  EXPECT_EQ(FindFiles(dir / "b.txt/*.*", 0x3F, found), DosPathNotFound);
  EXPECT_EQ(FindFiles(dir / "missing/x", 0x3F, found), DosPathNotFound);
  EXPECT_EQ(FindFiles(dir / "dangling.txt", 0x3F, found), DosFileNotFound);
  EXPECT_EQ(FindFiles("", 0x3F, found), DosFileNotFound);
  EXPECT_EQ(FindFiles(dir.Path() + "/", 0x3F, found), DosFileNotFound);
  EXPECT_EQ(FindFiles(std::string(10000, 'x'), 0x3F, found), DosPathNotFound);
}

TEST_F(FindFilesTest, FindEntryTakesTheNameExactly) {
  // As a pattern q?.txt would fit both files, and q!.txt sorts first; the name and the size of 8
  // show that the right one was taken.
  dir.Write("q?.txt", "8 bytes.");
  dir.Write("q!.txt", "");
  SearchRec rec;
  EXPECT_EQ(FindEntry(dir / "q?.txt", 0, rec), DosOk);
  EXPECT_EQ(rec.name, "q?.txt");
  EXPECT_EQ(rec.size, 8);
  const struct {
    std::string name;
    std::uint8_t attr;
    DosResult want;
  } cases[] = {
      {dir / "*.txt", 0x3F, DosFileNotFound},        {dir / "b.*", 0x3F, DosFileNotFound},
      {dir / "B.TXT", 0x3F, DosFileNotFound},        {dir / "sub", 0, DosFileNotFound},
      {dir / "sub", AttrDirectory, DosOk},           {dir / ".hidden", 0, DosFileNotFound},
      {dir / ".hidden", AttrHidden, DosOk},          {dir / "link.txt", 0, DosOk},
      {dir / "dangling.txt", 0x3F, DosFileNotFound}, {dir / "missing/x", 0x3F, DosPathNotFound},
      {dir.Path() + "/", 0x3F, DosFileNotFound},     {"", 0x3F, DosFileNotFound},
      {"/..", AttrDirectory, DosFileNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(FindEntry(c.name, c.attr, rec), c.want) << c.name;
}

TEST_F(FindFilesTest, UnreadableDirectory) {
  // Permission bits do not stop root, so mode 0 would prove nothing there.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  ::chmod((dir / "sub").c_str(), 0);
  EXPECT_EQ(FindFiles(dir / "sub/*.*", 0x3F, found), DosAccessDenied);
}

TEST(FindFilesRoot, NoDotDotAtTheRoot) {
  std::vector<SearchRec> found;
  // Both bits are set, so neither attribute can be the reason that the dot entries are absent.
  ASSERT_EQ(FindFiles("/*", AttrDirectory | AttrHidden, found), DosOk);
  for (const auto& r : found) {
    EXPECT_NE(r.name, "..");
    EXPECT_NE(r.name, ".");
  }
  EXPECT_EQ(FindFiles("/..", AttrDirectory, found), DosFileNotFound);
}

TEST(Directories, MakeChangeAndCurrent) {
  TempDir dir;
  // Declared after dir and therefore destroyed first: the process has left the temporary tree
  // before the destructor of dir runs.
  KeepCwd keep;
  EXPECT_EQ(MakeDirectory(dir / "new"), DosOk);
  EXPECT_EQ(MakeDirectory(dir / "new"), DosAccessDenied);  // exists
  EXPECT_EQ(MakeDirectory(dir / "a/b"), DosPathNotFound);
  EXPECT_EQ(MakeDirectory(dir.Write("file", "") + "/x"), DosPathNotFound);
  EXPECT_EQ(MakeDirectory(""), DosPathNotFound);

  EXPECT_EQ(ChangeDirectory(dir / "new"), DosOk);
  std::string cwd;
  EXPECT_EQ(CurrentDirectory(cwd), DosOk);
  char real[4096];
  // The current directory is reported with symbolic links resolved, so the expected path must be
  // resolved too.
  ASSERT_NE(::realpath((dir / "new").c_str(), real), nullptr);
  EXPECT_EQ(cwd, real);
  EXPECT_EQ(ChangeDirectory(""), DosOk);  // nothing
  EXPECT_EQ(CurrentDirectory(cwd), DosOk);
  EXPECT_EQ(cwd, real);
  EXPECT_EQ(ChangeDirectory(dir / "none"), DosPathNotFound);
  EXPECT_EQ(ChangeDirectory(dir / "file"), DosPathNotFound);
  EXPECT_EQ(ChangeDirectory("/"), DosOk);
  EXPECT_EQ(CurrentDirectory(cwd), DosOk);
  EXPECT_EQ(cwd, "/");
}

TEST(Directories, ProgramPathIsThisTestProgram) {
  const std::string p = ProgramPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], '/');
  // Ties the test to the name of the built program or its directory; renaming that breaks this
  // check.
  EXPECT_NE(p.find("host_tests"), std::string::npos);
}
