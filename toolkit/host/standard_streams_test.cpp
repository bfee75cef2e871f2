/*
 * Checks the escaping of error lines against a table of messages, then captures both streams to
 * see what the writers send, and last points standard output at a full device to get a write
 * error.
 */
#include "toolkit/host/standard_streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "toolkit/host/testing/captured_stream.h"

namespace {

TEST(ErrorLineText, StartsWithTheProgramAndShowsNoControlByteRaw) {
  // A hex escape takes every hex digit after it, so \x9B before 2J or 31m is split into two
  // literals. Each refused byte is shown by itself: 0x9B is 155 = 2*64 + 3*8 + 3, hence \233.
  const struct {
    const char* message;
    const char* line;
  } cases[] = {
      {"cannot read /x/MENU.CFG: No such file or directory",
       "launcher: cannot read /x/MENU.CFG: No such file or directory\n"},
      {"", "launcher: \n"},
      {"a\x1b]0;title\x07z", "launcher: a\\033]0;title\\007z\n"},
      {"two\nlines\r", "launcher: two\\012lines\\015\n"},
      {"del \x7f", "launcher: del \\177\n"},
      {"csi \xC2\x9B"
       "2J",
       "launcher: csi \\302\\2332J\n"},
      {"B\xC3\xBCro \xC2\xA0 \xE2\x96\xA0", "launcher: B\xC3\xBCro \xC2\xA0 \xE2\x96\xA0\n"},
      {"lone \xC2", "launcher: lone \\302\n"},
      {"\x9B"
       "31m.CFG",
       "launcher: \\23331m.CFG\n"},
      {"overlong \xC0\x9B esc \xE0\x80\x9B", "launcher: overlong \\300\\233 esc \\340\\200\\233\n"},
      {"turned \xE2\x80\xAE around \xE2\x81\xA6 \xD8\x9C \xE2\x80\x8F",
       "launcher: turned \\342\\200\\256 around \\342\\201\\246 \\330\\234 \\342\\200\\217\n"},
      {"surrogate \xED\xA0\x80, past \xF4\x90\x80\x80, cut \xE2\x96",
       "launcher: surrogate \\355\\240\\200, past \\364\\220\\200\\200, cut \\342\\226\n"},
      {"letters \xE2\x80\x94 \xF0\x9F\x99\x82 \xE2\x80\x8B",
       "launcher: letters \xE2\x80\x94 \xF0\x9F\x99\x82 \xE2\x80\x8B\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ErrorLineText("launcher", c.message), c.line);
  }
}

TEST(StandardStreams, WriteTheTextAndTheLineWhole) {
  CapturedStream out(stdout);
  CapturedStream err(stderr);
  EXPECT_EQ(WriteStandardOutput("Usage: view [file]\n"), 0);
  // Split again, as b is a hex digit; ESC is 27 = 3*8 + 3, shown as \033.
  WriteErrorLine("view",
                 "a\x1b"
                 "b");
  EXPECT_EQ(out.Text(), "Usage: view [file]\n");
  EXPECT_EQ(err.Text(), "view: a\\033b\n");
}

TEST(StandardStreams, AFailedWriteGivesItsErrno) {
  // This device fails each write with ENOSPC; systems without it skip the test.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string text(10000, 'x');
  CapturedStream out(stdout, "/dev/full");
  // Because stdio buffers, the failure may come from fwrite or only from fflush; either way its
  // errno must be returned.
  EXPECT_EQ(WriteStandardOutput(text), ENOSPC);
  EXPECT_EQ(ErrnoText(ENOSPC), "No space left on device");
}

}  // namespace
