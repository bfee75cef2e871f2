// tools/need-packages against stand-ins: PATH holds only a directory of small
// shell scripts for g++, cmake, make, pkg-config, tmux, man, rg, clang++,
// clang-format, id, sudo and apt-get, so each case decides what the machine
// has. The apt-get stand-in logs its calls and "installs" a package by
// putting its stand-in in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// SUITE_SOURCE_DIR is a macro from the build that must expand to a string literal. Run puts the
// path between single quotes in a shell command, so it must not hold a single quote itself.
const std::string Script = std::string(SUITE_SOURCE_DIR) + "/tools/need-packages";

// g++: its version from version-<name>, and -E succeeds when every header
// included on standard input is listed in the file headers.
const char* const FakeCompiler = R"(#!/bin/sh
if [ "$1" = -dumpfullversion ]; then read -r v < "$STUBS/version-${0##*/}"; echo "$v"; exit 0; fi
while IFS= read -r line; do
  h=${line#"#include <"}; h=${h%">"}; ok=0
  while IFS= read -r have; do [ "$have" = "$h" ] && ok=1; done < "$STUBS/headers"
  [ $ok = 1 ] || exit 1
done
exit 0
)";

const char* const FakeCmake = R"(#!/bin/sh
read -r v < "$STUBS/version-cmake"; echo "cmake version $v"
)";

// Succeeds silently for any arguments, so it can stand for every command whose presence alone
// matters. It prints no version.
const char* const FakeTool = "#!/bin/sh\nexit 0\n";

// FAKE_UID comes from the env words given to Run: 0 plays root, 1000 an ordinary user. Without it
// an empty line is printed.
const char* const FakeId = "#!/bin/sh\necho \"$FAKE_UID\"\n";

// sudo -n works when FAKE_SUDO is "ok" (no password needed).
const char* const FakeSudo = R"(#!/bin/sh
echo "sudo $*" >> "$STUBS/log"
[ "$FAKE_SUDO" = ok ] || exit 1
shift
[ "$1" = true ] && exit 0
exec "$@"
)";

// An install puts the package's stand-in in place; cmake comes as
// APT_CMAKE (3.25.1 by default), g++ as APT_GXX (12.2.0).
const char* const FakeAptGet = R"(#!/bin/sh
echo "apt-get $*" >> "$STUBS/log"
[ "$1" = install ] || exit 0
[ -n "$APT_FAIL" ] && exit 100
for p in "$@"; do
  case $p in
    g++|g++-12) /bin/cp "$STUBS/pool/g++" "$STUBS/bin/$p"; echo "${APT_GXX:-12.2.0}" > "$STUBS/version-$p" ;;
    cmake) /bin/cp "$STUBS/pool/cmake" "$STUBS/bin/cmake"; echo "${APT_CMAKE:-3.25.1}" > "$STUBS/version-cmake" ;;
    make|tmux|pkg-config) /bin/cp "$STUBS/pool/tool" "$STUBS/bin/$p" ;;
    ripgrep) /bin/cp "$STUBS/pool/tool" "$STUBS/bin/rg" ;;
    man-db) /bin/cp "$STUBS/pool/tool" "$STUBS/bin/man" ;;
    libpcre2-dev) echo pcre2.h >> "$STUBS/headers" ;;
    libgtest-dev) echo gtest/gtest.h >> "$STUBS/headers" ;;
    libgmock-dev) echo gmock/gmock.h >> "$STUBS/headers" ;;
    libbenchmark-dev) echo benchmark/benchmark.h >> "$STUBS/headers" ;;
    clang) /bin/cp "$STUBS/pool/tool" "$STUBS/bin/clang++" ;;
    clang-format) /bin/cp "$STUBS/pool/tool" "$STUBS/bin/clang-format" ;;
    libutf8proc-dev) echo utf8proc.h >> "$STUBS/headers" ;;
    libicu-dev) echo unicode/uchar.h >> "$STUBS/headers" ;;
  esac
done
)";

// Replaces what the file held, which lets a later Compiler or Cmake call override an earlier
// version.
void WriteFile(const std::string& path, const std::string& text, bool executable = false) {
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // mode changes and before a shell runs the script.
  std::ofstream(path) << text;
  if (executable) ::chmod(path.c_str(), 0755);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A machine: the commands, versions and headers it has.
class Machine {
 public:
  Machine() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/need-packages-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) dir_ = tmpl;
    ::mkdir((dir_ + "/bin").c_str(), 0755);
    ::mkdir((dir_ + "/pool").c_str(), 0755);
    WriteFile(dir_ + "/pool/g++", FakeCompiler, true);
    WriteFile(dir_ + "/pool/cmake", FakeCmake, true);
    WriteFile(dir_ + "/pool/tool", FakeTool, true);
    WriteFile(dir_ + "/bin/id", FakeId, true);
    WriteFile(dir_ + "/headers", "");
    WriteFile(dir_ + "/log", "");
  }
  // Each case of a table builds its own Machine inside the loop, so its files are gone before the
  // next case begins.
  ~Machine() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // A copy would share the directory, and the first of the two destroyed would delete it under the
  // other.
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The name serves twice: as the command in bin and as the ending of its version file, which the
  // script finds from its own $0. A second call for the same name wins: BuildTools() writes 12.2.0
  // for g++, and Compiler("g++", "11.4.0") after it leaves 11.4.0.
  Machine& Compiler(const std::string& name, const std::string& version) {
    WriteFile(dir_ + "/bin/" + name, FakeCompiler, true);
    WriteFile(dir_ + "/version-" + name, version + "\n");
    return *this;
  }
  Machine& Cmake(const std::string& version) {
    WriteFile(dir_ + "/bin/cmake", FakeCmake, true);
    WriteFile(dir_ + "/version-cmake", version + "\n");
    return *this;
  }
  Machine& Tool(const std::string& name) {
    WriteFile(dir_ + "/bin/" + name, FakeTool, true);
    return *this;
  }
  // Adds to the list and cannot take a header away, so a case that lacks one must list the others
  // itself. The text must match what stands between < and > exactly: "#include <gtest/gtest.h>" is
  // looked up as the line gtest/gtest.h.
  Machine& Header(const std::string& header) {
    std::ofstream(dir_ + "/headers", std::ios::app) << header << "\n";
    return *this;
  }
  Machine& AptGet() {
    WriteFile(dir_ + "/bin/apt-get", FakeAptGet, true);
    return *this;
  }
  // Only puts the command there; whether it lets a call through is decided by FAKE_SUDO at each
  // Run.
  Machine& Sudo() {
    WriteFile(dir_ + "/bin/sudo", FakeSudo, true);
    return *this;
  }
  // Everything the build needs: g++ 12, CMake 3.25, make, PCRE2, utf8proc and pkg-config.
  Machine& BuildTools() {
    return Compiler("g++", "12.2.0")
        .Cmake("3.25.1")
        .Tool("make")
        .Header("pcre2.h")
        .Header("utf8proc.h")
        .Tool("pkg-config");
  }
  Machine& BenchTools() { return Header("benchmark/benchmark.h").Tool("rg"); }
  Machine& TestTools() {
    return Header("gtest/gtest.h")
        .Header("gmock/gmock.h")
        .Header("unicode/uchar.h")
        .Tool("tmux")
        .Tool("man");
  }

  struct Result {
    // Stays -1 when the script did not end by a normal exit, a value no exit status can take.
    int code = -1;
    // out and err belong to one run, while log holds all calls since the machine was made.
    std::string out, err, log;
  };
  // env: extra NAME=value words (FAKE_UID, FAKE_SUDO, APT_...).
  Result Run(const std::string& args, const std::string& env = "FAKE_UID=0") const {
    // env -i clears the caller's environment, so a CXX or PATH set outside cannot change a result.
    // bash is named by its full path because the new PATH does not hold it. args and env stand
    // unquoted for the shell to split: "test bench" becomes two arguments, "" none, and
    // "FAKE_UID=1000 FAKE_SUDO=ok" two variables. With /dev/null as input nothing can wait for an
    // answer.
    const std::string cmd = "/usr/bin/env -i PATH='" + dir_ + "/bin' STUBS='" + dir_ + "' " + env +
                            " /bin/bash '" + Script + "' " + args + " >'" + dir_ + "/out' 2>'" +
                            dir_ + "/err' </dev/null";
    Result r;
    const int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
    // WEXITSTATUS makes it 1 again.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir_ + "/out");
    r.err = ReadFile(dir_ + "/err");
    r.log = ReadFile(dir_ + "/log");
    return r;
  }

 private:
  std::string dir_;
};

TEST(NeedPackages, NothingMissingIsQuietAndAsksNoPackageList) {
  const struct {
    const char* what;
    // Runs on a fresh machine after the common set-up, so it lists only what the case adds.
    std::function<void(Machine&)> have;
    const char* args;
  } cases[] = {
      {"build", [](Machine& m) { m.BuildTools(); }, "build"},
      {"no set given means build", [](Machine& m) { m.BuildTools(); }, ""},
      {"test", [](Machine& m) { m.BuildTools().TestTools(); }, "test"},
      {"bench", [](Machine& m) { m.BuildTools().BenchTools(); }, "bench"},
      {"ci", [](Machine& m) { m.BuildTools().Tool("clang++").Tool("clang-format"); }, "ci"},
      {"a newer g++ beside an old one",
       [](Machine& m) { m.BuildTools().Compiler("g++", "11.4.0").Compiler("g++-13", "13.1.0"); },
       "build"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    // Both commands are present and would log a call, so the empty log below shows that neither
    // was used, not that they were lacking.
    m.AptGet().Sudo();
    c.have(m);
    const Machine::Result r = m.Run(c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.log, "");
  }
}

TEST(NeedPackages, InstallsWhatIsMissingAsRootOrThroughSudo) {
  const struct {
    const char* what;
    std::function<void(Machine&)> have;
    const char* args;
    const char* env;
    const char* log;
  } cases[] = {
      {"as root, the test packages", [](Machine& m) { m.BuildTools().Tool("man"); }, "test",
       "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q libgtest-dev libgmock-dev libicu-dev tmux\n"},
      {"a fresh machine", [](Machine&) {}, "test", "FAKE_UID=0",
       "apt-get update -q\n"
       "apt-get install -y -q g++ cmake make libpcre2-dev libutf8proc-dev libgtest-dev "
       "libgmock-dev "
       "libicu-dev pkg-config tmux man-db\n"},
      {"a fresh machine, build only", [](Machine&) {}, "build", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q g++ cmake make libpcre2-dev libutf8proc-dev "
       "pkg-config\n"},
      {"the pattern engine",
       [](Machine& m) {
         // BuildTools() written out without pcre2.h, since a header once added cannot be removed.
         m.Compiler("g++", "12.2.0")
             .Cmake("3.25.1")
             .Tool("make")
             .Header("utf8proc.h")
             .Tool("pkg-config");
       },
       "build", "FAKE_UID=0", "apt-get update -q\napt-get install -y -q libpcre2-dev\n"},
      {"benchmarks", [](Machine& m) { m.BuildTools().Tool("rg"); }, "bench", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q libbenchmark-dev\n"},
      {"the benchmarks' reference",
       [](Machine& m) { m.BuildTools().Header("benchmark/benchmark.h"); }, "bench", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q ripgrep\n"},
      {"the checks of CI", [](Machine& m) { m.BuildTools().Tool("clang++"); }, "ci", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q clang-format\n"},
      {"through sudo -n", [](Machine& m) { m.BuildTools().TestTools().Tool("man").Tool("rg"); },
       "test bench", "FAKE_UID=1000 FAKE_SUDO=ok",
       "sudo -n true\nsudo -n apt-get update -q\napt-get update -q\n"
       "sudo -n apt-get install -y -q libbenchmark-dev\n"
       "apt-get install -y -q libbenchmark-dev\n"},
      // No compiler to look at the headers with: the libraries are asked for.
      {"g++ too old: g++-12 beside it",
       [](Machine& m) { m.BuildTools().Compiler("g++", "11.4.0"); }, "build", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q g++-12 libpcre2-dev libutf8proc-dev\n"},
      {"cmake too old", [](Machine& m) { m.BuildTools().Cmake("3.18.4"); }, "build", "FAKE_UID=0",
       "apt-get update -q\napt-get install -y -q cmake\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.AptGet().Sudo();
    c.have(m);
    const Machine::Result r = m.Run(c.args, c.env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.log, c.log);
    EXPECT_EQ(r.out, "");
    // Afterwards everything is there: a second run does nothing.
    const Machine::Result again = m.Run(c.args, c.env);
    EXPECT_EQ(again.code, 0) << again.err;
    // The log is never emptied between runs, so an equal log means that the second run added no
    // call.
    EXPECT_EQ(again.log, r.log);
  }
}

TEST(NeedPackages, WithoutRootOrPasswordlessSudoPrintsTheCommandAndFails) {
  const struct {
    const char* what;
    bool sudo;
    const char* env;
    const char* command;
  } cases[] = {
      {"sudo wants a password", true, "FAKE_UID=1000 FAKE_SUDO=password",
       "run: sudo apt-get update && sudo apt-get install -y libgtest-dev tmux\n"},
      {"no sudo", false, "FAKE_UID=1000",
       "run as root: apt-get update && apt-get install -y libgtest-dev tmux\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    // Of what the test set needs, only gtest/gtest.h and tmux are left out, which gives the two
    // names in the expected messages.
    m.AptGet().BuildTools().Header("gmock/gmock.h").Header("unicode/uchar.h").Tool("man");
    if (c.sudo) m.Sudo();
    const Machine::Result r = m.Run("test", c.env);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing: libgtest-dev tmux"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.command), std::string::npos) << r.err;
    // Asking sudo whether it works may leave a line such as "sudo -n true"; what must not appear
    // is apt-get, whether called directly or handed to sudo.
    EXPECT_EQ(r.log.find("apt-get"), std::string::npos) << r.log;
  }
}

// All that the build needs but CMake.
void NoCmake(Machine& m) {
  // CMake is then the one thing missing, so the messages expected in the next test can name it
  // alone.
  m.Compiler("g++", "12.2.0")
      .Tool("make")
      .Header("pcre2.h")
      .Header("utf8proc.h")
      .Tool("pkg-config");
}

// Three ways to fail: there is no installer; the installer fails (with APT_FAIL set, update still
// succeeds and install exits with 100); or it succeeds but brings CMake 3.16.3, which must still
// count as missing. The last shows that the result is checked again after an install.
TEST(NeedPackages, FailsWhenTheInstallCannotHelp) {
  const struct {
    const char* what;
    std::function<void(Machine&)> have;
    const char* env;
    const char* said;
  } cases[] = {
      {"no apt-get", [](Machine& m) { NoCmake(m); }, "FAKE_UID=0", "no apt-get here"},
      {"apt-get fails", [](Machine& m) { NoCmake(m.AptGet()); }, "FAKE_UID=0 APT_FAIL=1",
       "apt-get install -y cmake failed"},
      {"the packaged cmake is too old", [](Machine& m) { NoCmake(m.AptGet()); },
       "FAKE_UID=0 APT_CMAKE=3.16.3", "still missing after the install: cmake"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.have(m);
    const Machine::Result r = m.Run("build", c.env);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

TEST(NeedPackages, NamesTheCompilerForCmake) {
  const struct {
    const char* what;
    std::function<void(Machine&)> have;
    const char* env;
    int code;
    const char* out;
  } cases[] = {
      {"g++ itself", [](Machine& m) { m.Compiler("g++", "12.2.0"); }, "", 0, "g++\n"},
      {"a newer one beside an old g++",
       [](Machine& m) { m.Compiler("g++", "11.4.0").Compiler("g++-12", "12.3.0"); }, "", 0,
       "g++-12\n"},
      {"CXX chosen by the user", [](Machine& m) { m.Compiler("g++", "12.2.0").Tool("c++"); },
       "CXX=c++", 0, "c++\n"},
      {"none", [](Machine& m) { m.Compiler("g++", "10.2.1"); }, "", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.have(m);
    const Machine::Result r = m.Run("--compiler", c.env);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(NeedPackages, RefusesAnUnknownSet) {
  Machine m;
  // With all the build tools in place, the failure can only come from the argument. Its code 2
  // differs from the 1 expected when packages stay missing.
  m.BuildTools();
  const Machine::Result r = m.Run("tests");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown set 'tests'"), std::string::npos) << r.err;
}

}  // namespace
