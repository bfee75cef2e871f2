/*
 * Checks the path and name helpers against tables of input and expected result. Absolute paths
 * need no directory on disk, since tidying works on the text alone. For relative paths a fixture
 * moves the process into a temporary directory and back again, and one test removes that directory
 * while standing in it.
 */
#include "toolkit/dialogs/dir_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/host/dos_dir.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Steps up at the root must be ignored and not fail: "/../../a" drops both and gives "/a/".
TEST(TidyDirectory, ResolvesAnAbsolutePathLexically) {
  const struct {
    const char* dir;
    const char* want;
  } cases[] = {
      {"/", "/"},
      {"//", "/"},
      {"/usr/bin", "/usr/bin/"},
      {"/usr//bin///", "/usr/bin/"},
      {"/usr/./bin/.", "/usr/bin/"},
      {"/usr/bin/..", "/usr/"},
      {"/usr/bin/../..", "/"},
      {"/..", "/"},
      {"/../../a", "/a/"},
      {"/a/b/../../c/./d/..", "/c/"},
      {"/a/..b/...", "/a/..b/.../"},  // names, not steps
      {"/a/.hidden", "/a/.hidden/"},
      {"/A b/\x84rger", "/A b/\x84rger/"},  // case and every byte kept
  };
  for (const auto& c : cases) EXPECT_EQ(TidyDirectory(c.dir), c.want) << c.dir;
}

// The current directory belongs to the whole process, so it is saved before anything changes and
// put back for the tests that follow.
class InDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CurrentDirectory(saved_), DosOk);
    ASSERT_EQ(::mkdir((dir_ / "here").c_str(), 0755), 0);
    ASSERT_EQ(ChangeDirectory(dir_ / "here"), DosOk);
    ASSERT_EQ(CurrentDirectory(here_), DosOk);  // as the host spells it
  }
  // Runs before dir_ is destroyed, so the process has left the temporary directory by then.
  void TearDown() override { ChangeDirectory(saved_); }

  TempDir dir_;
  std::string saved_, here_;
};

TEST_F(InDirectory, TakesARelativePathAgainstTheCurrentDirectory) {
  // Keeps the trailing slash, as a tidied path has one.
  const std::string parent = here_.substr(0, here_.rfind('/') + 1);
  const struct {
    const char* dir;
    std::string want;
  } cases[] = {
      {"", here_ + "/"},        {".", here_ + "/"},
      {"sub", here_ + "/sub/"}, {"./sub//deeper/", here_ + "/sub/deeper/"},
      {"..", parent},           {"../other/x/..", parent + "other/"},
  };
  for (const auto& c : cases) EXPECT_EQ(TidyDirectory(c.dir), c.want) << c.dir;
}

TEST_F(InDirectory, AGoneCurrentDirectoryCountsAsTheRoot) {
  // The host can no longer name the current directory after this, so TidyDirectory goes on with an
  // empty one and the path starts at "/".
  ASSERT_EQ(::rmdir(here_.c_str()), 0);
  EXPECT_EQ(TidyDirectory("sub/x"), "/sub/x/");
  EXPECT_EQ(TidyDirectory(""), "/");
}

TEST(LastLevel, IsTheNameBeforeTheTrailingSlash) {
  const struct {
    const char* dir;
    const char* want;
  } cases[] = {
      {"/", ""},
      {"/usr/", "usr"},
      {"/usr/bin/", "bin"},
      {"/a/b c/\x84rger/", "\x84rger"},
      {"/a/.hidden/", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(LastLevel(c.dir), c.want) << c.dir;
}

TEST(DriveRoot, IsTheTidiedHomeForTildeAndTheRootOtherwise) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  // An untidy value, so that a home returned as it stands would fail the first check.
  ScopedEnv home("HOME", dir / "sub/../");
  EXPECT_EQ(DriveRoot("~"), dir.Path() + "/");
  EXPECT_EQ(DriveRoot("/"), "/");
  EXPECT_EQ(DriveRoot("~x"), "/");
  EXPECT_EQ(DriveRoot(""), "/");
}

// CompareNames may end in std::string::compare, which promises only a sign and not -1 or 1.
int Sign(int n) {
  return (n > 0) - (n < 0);
}

TEST(CompareNames, IgnoresCaseFirstThenComparesBytes) {
  // Some bytes are written in octal because a hex escape takes in every hex digit after it:
  // "\x84b" would be one oversized character and not 0x84 and "b".
  const struct {
    const char* a;
    const char* b;
    int want;  // the sign
  } cases[] = {
      {"", "", 0},            // equal
      {"same", "same", 0},    //
      {"a", "B", -1},         // without regard to case, although 'a' > 'B'
      {"Za", "_a", -1},       // upper-cased: 'Z' before '_'
      {"za", "_a", -1},       // (lower-cased, 'z' would come after '_')
      {"ab", "abc", -1},      // a prefix first
      {"ABC", "abc", -1},     // equal but for case: then the bytes
      {"\204b", "\216a", 1},  // the case table's ä (0x84) and Ä (0x8E) are one letter
      {"\204", "\216", -1},   // ... and then their bytes decide
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareNames(c.a, c.b)), c.want) << c.a << " " << c.b;
    // Swapping the names must turn the sign round, or the order would depend on which one is asked
    // first.
    EXPECT_EQ(Sign(CompareNames(c.b, c.a)), -c.want) << c.b << " " << c.a;
  }
}

TEST(NameStartsWith, IgnoresCase) {
  const struct {
    const char* name;
    const char* prefix;
    bool want;
  } cases[] = {
      {"README.md", "read", true}, {"readme", "README", true}, {"abc", "", true},
      {"\x84rger", "\x8E", true},  {"abc", "abcd", false},     {"abc", "b", false},
      {"_x", "z", false},
  };
  // Letters match across the case table too, and a prefix longer than the name fails instead of
  // reading past it.
  for (const auto& c : cases)
    EXPECT_EQ(NameStartsWith(c.name, c.prefix), c.want) << c.name << " " << c.prefix;
}

}  // namespace
