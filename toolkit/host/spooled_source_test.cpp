/*
 * Feeds a real pipe through a spool and checks the size, bytes and identity that the source
 * reports as data arrives.
 */
#include "toolkit/host/spooled_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

// The source grows with what arrives and reads no byte past it.
TEST(SpooledSource, GrowsWithWhatArrives) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  SpooledInput spool;
  // The spool owns p[0] from here on, so the test closes only p[1].
  ASSERT_TRUE(spool.Start(p[0]));
  SpooledSource source(spool, "(standard input)");
  EXPECT_EQ(source.Name(), "(standard input)");
  std::int64_t size = -1;
  ASSERT_EQ(source.SizeNow(size), DosOk);
  EXPECT_EQ(size, 0);
  ASSERT_EQ(::write(p[1], "abc", 3), 3);
  while (spool.Size() < 3) spool.WaitForMore(0, 100);
  ASSERT_EQ(source.SizeNow(size), DosOk);
  EXPECT_EQ(size, 3);
  char buf[8] = {};
  std::size_t got = 0;
  // Asks for 8 bytes at position 1 of 3: only 2 remain, so got is 2.
  EXPECT_EQ(source.ReadAt(1, buf, sizeof buf, got), DosOk);
  EXPECT_EQ(std::string(buf, got), "bc");
  EXPECT_NE(source.Identity(), SourceIdentity{});
  ::close(p[1]);
  spool.Close();
}
