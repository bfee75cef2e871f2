// The top-level Makefile, read by make's dry run: `make run` and `make
// install` build the three programs alone, `make test` everything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The cmake --build lines of `make -n goal` with the build directory b.
std::vector<std::string> BuildLines(const std::string& goal) {
  const std::string cmd = "make -n -C '" + std::string(SUITE_SOURCE_DIR) + "' " + goal +
                          " BUILD=/nonexistent/b JOBS=3 2>&1";
  std::vector<std::string> lines;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return lines;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("cmake --build", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(Makefile, RunAndInstallBuildTheProgramsAlone) {
  if (std::system("command -v make >/dev/null 2>&1") != 0) GTEST_SKIP() << "no make";
  const std::vector<std::string> programs{
      "cmake --build /nonexistent/b -j 3 --target view launcher makepath"};
  EXPECT_EQ(BuildLines("run"), programs);
  EXPECT_EQ(BuildLines("install"), programs);
  const std::vector<std::string> everything{"cmake --build /nonexistent/b -j 3"};
  EXPECT_EQ(BuildLines("test"), everything);
  EXPECT_EQ(BuildLines("build"), everything);
}

}  // namespace
