// The checks of .ci/run on small trees of their own: tools/check-includes
// finds modules that include each other, and tools/check-format lists the
// files clang-format would change. Each tree is a temporary directory with a
// copy of the script in its tools/ folder, as the scripts work from the top
// of their tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "toolkit/host/testing/temp_dir.h"

namespace {

const std::string Source = SUITE_SOURCE_DIR;

struct Result {
  int code = -1;
  std::string err;
};

// A tree with the files given (path: text) and a copy of the script.
class Tree {
 public:
  Tree(const std::string& script, const std::map<std::string, std::string>& files) {
    const std::string top = "'" + dir_.Path() + "'";
    // The tools folder must exist before the copy, and the script is copied rather than called in
    // place so that it works on this tree.
    std::system(("mkdir " + top + "/tools && cp '" + Source + "/tools/" + script + "' " + top +
                 "/tools/ && cp '" + Source + "/.clang-format' " + top)
                    .c_str());
    for (const auto& [path, text] : files) {
      const std::string full = dir_ / path;
      // The path may have folders that do not exist yet, so they are made before the file is
      // written.
      std::system(("mkdir -p \"$(dirname '" + full + "')\"").c_str());
      dir_.Write(path, text);
    }
    script_ = dir_ / ("tools/" + script);
  }
  Result Run(const std::string& args) const {
    // The arguments stand unquoted so that the shell splits them: "low high" becomes two folders,
    // and an empty string becomes no argument. Each run overwrites the err file of the one before.
    const std::string cmd = "'" + script_ + "' " + args + " >/dev/null 2>'" + dir_.Path() + "/err'";
    Result r;
    const int status = std::system(cmd.c_str());
    // A script ended by a signal gives -1, which matches none of the expected codes.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = TempDir::Read(dir_ / "err");
    return r;
  }

 private:
  TempDir dir_;
  std::string script_;
};

// The closing declaration gives the file some code even when the list is empty.
std::string Includes(std::initializer_list<const char*> headers) {
  std::string text;
  for (const char* h : headers) text += std::string("#include \"") + h + "\"\n";
  return text + "int x;\n";
}

TEST(CheckIncludes, ListsTheModulesOfACircle) {
  // A module is named by its path without the extension. In the first case neither header includes
  // the other: the circle exists only because a.cpp includes b.h and b.cpp includes a.h, so header
  // and source must be counted together.
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    const char* folders;
    int code;
    std::vector<const char*> listed;  // modules named in the report
  } cases[] = {
      {"a header and a source of two modules",
       {{"lay/a.h", ""},
        {"lay/a.cpp", Includes({"lay/a.h", "lay/b.h"})},
        {"lay/b.h", ""},
        {"lay/b.cpp", Includes({"lay/b.h", "lay/a.h"})}},
       "lay",
       1,
       {"lay/a", "lay/b"}},
      {"three modules round",
       {{"lay/a.h", Includes({"lay/b.h"})},
        {"lay/b.h", Includes({"lay/c.h"})},
        {"lay/c.cpp", Includes({"lay/a.h"})},
        {"lay/d.h", Includes({"lay/a.h"})}},
       "lay",
       1,
       {"lay/a", "lay/b", "lay/c"}},
      {"a test may reach anything",
       {{"lay/a.cpp", Includes({"lay/b.h"})},
        {"lay/b.h", ""},
        {"lay/b_test.cpp", Includes({"lay/a.h"})},
        {"lay/a.h", ""}},
       "lay",
       0,
       {}},
      {"downwards only, across folders",
       {{"low/a.h", ""}, {"high/b.cpp", Includes({"low/a.h", "high/b.h"})}, {"high/b.h", ""}},
       "low high",
       0,
       {}},
      {"a folder not given is not looked at",
       {{"lay/a.h", Includes({"lay/b.h"})}, {"lay/b.h", Includes({"lay/a.h"})}, {"other/c.h", ""}},
       "other",
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Tree tree("check-includes", c.files);
    const Result r = tree.Run(c.folders);
    EXPECT_EQ(r.code, c.code) << r.err;
    for (const char* m : c.listed) {
      EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
    }
    // A run that finds nothing must also be silent on the error stream.
    if (c.code == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(CheckFormat, ListsTheFilesToFormat) {
  if (std::system("command -v clang-format >/dev/null") != 0) GTEST_SKIP() << "no clang-format";
  const std::string formatted = "int main() {\n  return 0;\n}\n";
  const std::string unformatted = "int  main( ){return 0;}\n";
  const Tree tree("check-format", {{"a/good.cpp", formatted},
                                   {"a/bad.cpp", unformatted},
                                   {"a/bad.h", unformatted},
                                   {"build/made.cpp", unformatted}});
  const Result all = tree.Run("");
  EXPECT_EQ(all.code, 1);
  EXPECT_NE(all.err.find("a/bad.cpp"), std::string::npos) << all.err;
  EXPECT_NE(all.err.find("a/bad.h"), std::string::npos) << all.err;
  EXPECT_EQ(all.err.find("good.cpp"), std::string::npos) << all.err;
  EXPECT_EQ(all.err.find("made.cpp"), std::string::npos) << "the build folders are left out";

  // Naming one file limits the check to it: the same tree now passes although a/bad.cpp and
  // a/bad.h are still there.
  const Result good = tree.Run("a/good.cpp");
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(good.err, "");
}

}  // namespace
