/*
 * Tests the path creation at two levels: CreatePathLevels called directly, and the built program
 * run as a child process. The direct tests look at the result, at the directories on disk and at
 * the current directory, which must come back unchanged. The program tests can see only the exit
 * code, the output and the disk, since MakePathMain drops the result. Both work inside a temporary
 * directory of their own.
 */
#include "makepath/make_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/paths.h"
#include "toolkit/host/dos_dir.h"
#include "toolkit/host/testing/temp_dir.h"

extern char** environ;

namespace {

// stat follows symbolic links, so a link to a directory counts as one; a missing path gives false.
bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Cwd() {
  std::string c;
  CurrentDirectory(c);
  return c;
}

class CreatePathLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Cwd(); }
  // The current directory belongs to the whole process, and one test moves into dir. TearDown runs
  // before dir is destroyed, so the process has left it by then.
  void TearDown() override { ChangeDirectory(saved_); }
  TempDir dir;

 private:
  std::string saved_;
};

}  // namespace

TEST_F(CreatePathLevelsTest, CreatesWhatIsMissingAndKeepsTheCurrentDirectory) {
  ::mkdir((dir / "a").c_str(), 0755);
  const std::string before = Cwd();
  EXPECT_TRUE(CreatePathLevels(dir / "a/b/c"));
  EXPECT_TRUE(IsDir(dir / "a/b/c"));
  EXPECT_EQ(Cwd(), before);
  EXPECT_TRUE(CreatePathLevels(dir / "a/b/c"));  // again: nothing to do
  // The doubled slash yields an empty level, which is skipped; the three at the end are first cut
  // to one.
  EXPECT_TRUE(CreatePathLevels(dir / "x//y///"));
  EXPECT_TRUE(IsDir(dir / "x/y"));
  EXPECT_TRUE(CreatePathLevels(dir / "t/u/  "));  // trailing blanks and slashes
  EXPECT_TRUE(IsDir(dir / "t/u"));
  EXPECT_FALSE(IsDir(dir / "t/u/  "));
  // The root splits into a single empty level, which is passed over, and an empty path has no
  // levels: both count as success with nothing made.
  EXPECT_TRUE(CreatePathLevels("/"));
  EXPECT_TRUE(CreatePathLevels(""));
}

TEST_F(CreatePathLevelsTest, LongNamesDeepPathsAndOddBytes) {
  const std::string longName(40, 'n');
  EXPECT_TRUE(CreatePathLevels(dir / (longName + "/with space/\x81\xFF")));
  EXPECT_TRUE(IsDir(dir / (longName + "/with space/\x81\xFF")));
  std::string deep = dir.Path();
  for (int i = 0; i < 15; ++i) deep += "/l" + std::to_string(i);
  EXPECT_TRUE(CreatePathLevels(deep));
  EXPECT_TRUE(IsDir(deep));
}

TEST_F(CreatePathLevelsTest, RelativePathsGoBelowTheCurrentDirectory) {
  ASSERT_EQ(ChangeDirectory(dir.Path()), DosOk);
  const std::string here = Cwd();
  EXPECT_TRUE(CreatePathLevels("rel/one/two"));
  EXPECT_TRUE(IsDir(dir / "rel/one/two"));
  EXPECT_EQ(Cwd(), here);
  // Dots are not resolved beforehand but entered like other levels, so the last path tried ends in
  // "/./rel/../dot" and dot lands beside rel.
  EXPECT_TRUE(CreatePathLevels("./rel/../dot"));
  EXPECT_TRUE(IsDir(dir / "dot"));
}

TEST_F(CreatePathLevelsTest, ALevelThatCannotBeMadeFailsTheRest) {
  dir.Write("file", "x");
  const std::string before = Cwd();
  // "file" can be neither entered nor made because its name is taken, and the two levels below it
  // then fail as well.
  EXPECT_FALSE(CreatePathLevels(dir / "file/sub/deeper"));
  EXPECT_EQ(TempDir::Read(dir / "file"), "x");
  EXPECT_EQ(Cwd(), before);
  EXPECT_FALSE(CreatePathLevels(std::string(10000, 'q')));
  EXPECT_EQ(Cwd(), before);
}

TEST_F(CreatePathLevelsTest, NoPermission) {
  // Root is not held back by the 0555 mode, so the expected failure would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  ::mkdir((dir / "locked").c_str(), 0555);
  EXPECT_FALSE(CreatePathLevels(dir / "locked/a/b"));
  EXPECT_FALSE(IsDir(dir / "locked/a"));
}

namespace {

// Runs the built program in cwd with the given arguments.
struct RunResult {
  // Stays -1 when the program could not be started or was ended by a signal, so neither passes for
  // exit code 0.
  int exitCode = -1;
  std::string output;  // standard output and error together
};

std::string ProgramFile() {
  const char* build = std::getenv("SUITE_BUILD_DIR");
  if (build != nullptr && *build != '\0') return std::string(build) + "/makepath/makepath";
  return ProgramDir() + "/makepath";  // beside this test program
}

// The argument pointers lead into arg0 and copies, so both must stay unchanged until the spawn.
// The change of directory applies to the child alone. Output goes to a file in cwd, which is read
// once the child has ended and then removed.
RunResult RunMakePath(const std::string& cwd, const std::vector<std::string>& args) {
  RunResult r;
  const std::string exe = ProgramFile();
  const std::string out = cwd + "/.out";
  std::vector<char*> argv;
  std::string arg0 = "makepath";
  argv.push_back(arg0.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of descriptor 1, or standard error would not go to the file.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.output = TempDir::Read(out);
  ::unlink(out.c_str());
  return r;
}

class MakePathProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(ProgramFile().c_str(), X_OK) != 0) GTEST_SKIP() << "no " << ProgramFile();
  }
  TempDir dir;
};

}  // namespace

TEST_F(MakePathProgramTest, OneArgumentCreatesThePathSilently) {
  const RunResult r = RunMakePath(dir.Path(), {dir / "g/demo/data/"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(IsDir(dir / "g/demo/data"));
  // A relative path counts from the child's directory, and the trailing blank does not become part
  // of the name.
  const RunResult rel = RunMakePath(dir.Path(), {"rel/x "});
  EXPECT_EQ(rel.exitCode, 0);
  EXPECT_TRUE(IsDir(dir / "rel/x"));
}

TEST_F(MakePathProgramTest, AnyOtherArgumentCountDoesNothing) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"p", "q"}, {"p", "q", "r"}}) {
    const RunResult r = RunMakePath(dir.Path(), args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
  }
  // With two or three arguments not even the first is created.
  EXPECT_FALSE(IsDir(dir / "p"));
  EXPECT_FALSE(IsDir(dir / "q"));
}

TEST_F(MakePathProgramTest, FailuresStillEndWithZero) {
  dir.Write("file", "x");
  // The path below a file and the overlong name fail, while the empty, root and blank arguments
  // leave nothing to create; the exit code is 0 for both kinds.
  for (const std::string& arg : {dir / "file/sub", std::string(), std::string(10000, 'z'),
                                 std::string("/"), std::string("   ")}) {
    const RunResult r = RunMakePath(dir.Path(), {arg});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
  }
}
