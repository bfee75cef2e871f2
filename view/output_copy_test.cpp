#include "view/output_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "toolkit/host/testing/temp_dir.h"

namespace {

class OutputCopy : public testing::Test {
 protected:
  // Copies names to a file; its text.
  std::string Copy(const std::vector<PString>& names, int& code) {
    const std::string out = dir_ / "out";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    code = CopyInputsToOutput(names, lines_, fd);
    ::close(fd);
    return TempDir::Read(out);
  }
  TempDir dir_;
  std::vector<std::string> lines_;
};

}  // namespace

// Several inputs one after the other, bytes unchanged (CR, ESC, NUL, BS);
// one that cannot be read gives its line and the rest still comes.
TEST_F(OutputCopy, InputsInOrderUnchangedAndFailuresNamed) {
  const std::string a = dir_.Write("a.txt", std::string("one\r\n\x1b[1mtwo\0x\b_\n", 16));
  const std::string b = dir_.Write("b.txt", "three\n");
  int code = -1;
  EXPECT_EQ(Copy({a, dir_ / "missing", dir_.Path(), b}, code),
            std::string("one\r\n\x1b[1mtwo\0x\b_\n", 16) + "three\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "cannot open " + dir_ / "missing" + ": No such file or directory",
                        "cannot open " + dir_.Path() + ": Is a directory"}));
  lines_.clear();
  EXPECT_EQ(Copy({b}, code), "three\n");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(lines_.empty());
}

// Standard input, named "-" or by naming nothing.
TEST_F(OutputCopy, StandardInputByDashOrByDefault) {
  const std::string in = dir_.Write("in.txt", "from standard input\n");
  for (const std::vector<PString>& names :
       {std::vector<PString>{}, std::vector<PString>{StandardInputName}}) {
    const int saved = ::dup(0);
    const int fd = ::open(in.c_str(), O_RDONLY);
    ::dup2(fd, 0);
    ::close(fd);
    int code = -1;
    EXPECT_EQ(Copy(names, code), "from standard input\n");
    EXPECT_EQ(code, 0);
    ::dup2(saved, 0);
    ::close(saved);
  }
}

// A reader that leaves ends the copy quietly; a full output is named.
TEST_F(OutputCopy, ABrokenPipeEndsQuietlyAFullOutputIsNamed) {
  const std::string a = dir_.Write("a.txt", "text\n");
  const auto old = ::signal(SIGPIPE, SIG_IGN);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  EXPECT_EQ(CopyInputsToOutput({a, dir_ / "missing"}, lines_, p[1]), 0);
  EXPECT_TRUE(lines_.empty());
  ::close(p[1]);
  ::signal(SIGPIPE, old);
  if (::access("/dev/full", W_OK) != 0) return;
  const int full = ::open("/dev/full", O_WRONLY);
  EXPECT_EQ(CopyInputsToOutput({a, a}, lines_, full), 1);
  ::close(full);
  EXPECT_EQ(lines_,
            std::vector<std::string>{"cannot write to standard output: No space left on device"});
}
