// The programs configure without GoogleTest: the project is configured afresh
// as if GoogleTest were missing, and the generated build offers the three
// programs and their install step, and no test executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(BuildWithoutGoogleTest, ConfiguresTheProgramsAndNoTests) {
  char tmpl[] = "/tmp/no-gtest-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string log = dir + "/log";
  const std::string configure = "cmake -S '" + std::string(SUITE_SOURCE_DIR) + "' -B '" + dir +
                                "/build' -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >'" + log + "' 2>&1";
  const int status = std::system(configure.c_str());
  const std::string output = ReadFile(log);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("no tests"), std::string::npos) << output;

  std::system(("cmake --build '" + dir + "/build' --target help >'" + log + "' 2>&1").c_str());
  const std::string targets = ReadFile(log);
  for (const char* program : {"... view\n", "... launcher\n", "... makepath\n", "... install\n"})
    EXPECT_NE(targets.find(program), std::string::npos) << program << targets;
  EXPECT_EQ(targets.find("_tests"), std::string::npos) << targets;
  EXPECT_EQ(targets.find("e2e"), std::string::npos) << targets;
  EXPECT_NE(ReadFile(dir + "/build/CMakeCache.txt").find("SUITE_TESTS:INTERNAL=OFF"),
            std::string::npos);
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
