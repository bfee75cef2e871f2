/*
 * Drives a GrowthFollower over real files and a real pipe, checking what each wait reports and the
 * size it leaves behind. The test plays the caller's part: after a change it moves the seen size,
 * since the next wait would otherwise report the same change again. Waits that must see a change
 * get a long limit, waits that must see nothing a short one.
 */
#include "toolkit/host/growth_follower.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "toolkit/host/spooled_input.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

constexpr int Patience = 10000;

void Append(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

// A named file: growth, then a truncation, then a rotation whose old rest
// is told before the new file is taken.
TEST(GrowthFollower, AFileGrowsShrinksAndIsReplaced) {
  TempDir dir;
  const std::string log = dir.Write("app.log", "one\n");
  GrowthFollower follower;
  int err = 0;
  ASSERT_TRUE(follower.FollowFile(log, 4, err)) << err;
  EXPECT_EQ(follower.Wait(20), Growth::None);
  Append(log, "two\n");
  EXPECT_EQ(follower.Wait(Patience), Growth::Grown);
  EXPECT_EQ(follower.Size(), 8);
  follower.SetSeen(8);
  EXPECT_EQ(follower.Wait(20), Growth::None);
  ASSERT_EQ(::truncate(log.c_str(), 2), 0);
  EXPECT_EQ(follower.Wait(Patience), Growth::Shrunk);
  EXPECT_EQ(follower.Size(), 2);
  follower.SetSeen(2);
  ASSERT_EQ(::rename(log.c_str(), (dir / "app.log.1").c_str()), 0);
  // The renamed file still exists and keeps its inode, so the file created here must have another
  // one, which is how the watch tells a rotation.
  dir.Write("app.log", "new\n");
  EXPECT_EQ(follower.Wait(Patience), Growth::Replaced);
  EXPECT_EQ(follower.Size(), 2);  // the old file's rest
  ASSERT_TRUE(follower.TakeReplacement(err)) << err;
  // Taking the replacement set the seen size to 0, so the 4 bytes already in the new file count as
  // growth.
  EXPECT_EQ(follower.Wait(Patience), Growth::Grown);
  EXPECT_EQ(follower.Size(), 4);
  EXPECT_GE(follower.FileHandle(), 0);
  follower.Stop();
  EXPECT_FALSE(follower.Following());
  EXPECT_FALSE(follower.FollowFile(dir / "missing", 0, err));
}

// A spool: what arrives is growth; its end is told once.
TEST(GrowthFollower, ASpoolGrowsUntilItsInputEnds) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  SpooledInput spool;
  ASSERT_TRUE(spool.Start(p[0]));
  GrowthFollower follower;
  follower.FollowSpool(spool, 0);
  EXPECT_TRUE(follower.Following());
  EXPECT_EQ(follower.Wait(20), Growth::None);
  ASSERT_EQ(::write(p[1], "abc\n", 4), 4);
  EXPECT_EQ(follower.Wait(Patience), Growth::Grown);
  EXPECT_EQ(follower.Size(), 4);
  EXPECT_EQ(follower.FileHandle(), -1);
  // Wait compares sizes before it looks for the end: with 0 still seen, the 4 bytes would be told
  // as Grown again instead of Ended.
  follower.SetSeen(4);
  ::close(p[1]);
  EXPECT_EQ(follower.Wait(Patience), Growth::Ended);
  EXPECT_EQ(follower.Wait(10), Growth::None);
}
