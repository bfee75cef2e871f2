#include "toolkit/host/file_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "toolkit/host/testing/temp_dir.h"

namespace {

// A wait far longer than any change takes to be seen: a missed wake-up
// fails the test instead of passing by luck.
constexpr int Patience = 10000;

void Append(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// Every behaviour holds with either way of waiting.
class FileWatchTest : public ::testing::TestWithParam<WatchMethod> {
 protected:
  void SetUp() override {
    log_ = dir_.Write("app.log", "one\ntwo\n");
    int err = -1;
    ASSERT_TRUE(watch_.Open(log_, 8, err));
    EXPECT_EQ(err, 0);
  }

  TempDir dir_;
  std::string log_;
  FileWatch watch_{GetParam()};
};

}  // namespace

TEST_P(FileWatchTest, GrowthUntilSeen) {
  EXPECT_EQ(watch_.Check(), FileChange::None);
  Append(log_, "three\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Grown);
  EXPECT_EQ(watch_.Size(), 14);
  watch_.SetSeenSize(14);
  EXPECT_EQ(watch_.Check(), FileChange::None);
  EXPECT_EQ(watch_.Wait(30), FileChange::None);
}

// Bytes written while the watch waits wake it.
TEST_P(FileWatchTest, WaitWakesOnAnAppend) {
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append(log_, "late\n");
  });
  const FileChange change = watch_.Wait(Patience);
  writer.join();
  EXPECT_EQ(change, FileChange::Grown);
  EXPECT_EQ(watch_.Size(), 13);
}

// Emptied in place and written again, shorter than what was seen: a
// truncation, not growth, until the new end is taken.
TEST_P(FileWatchTest, TruncationInPlace) {
  ASSERT_EQ(::truncate(log_.c_str(), 0), 0);
  Append(log_, "new\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Shrunk);
  EXPECT_EQ(watch_.Size(), 4);
  watch_.SetSeenSize(4);
  EXPECT_EQ(watch_.Check(), FileChange::None);
  Append(log_, "more\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Grown);
}

// Rotation by renaming and creating: the renamed file is still followed
// while the name is gone; once the name names a new file that is the
// change, until the new file is followed from its start.
TEST_P(FileWatchTest, RotationByRenameAndCreate) {
  const std::string old = dir_ / "app.log.1";
  ASSERT_EQ(::rename(log_.c_str(), old.c_str()), 0);
  Append(old, "last\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Grown);
  EXPECT_TRUE(watch_.NameGone());
  watch_.SetSeenSize(watch_.Size());
  EXPECT_EQ(watch_.Wait(30), FileChange::None);

  std::thread creator([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dir_.Write("app.log", "fresh\n");
  });
  const FileChange change = watch_.Wait(Patience);
  creator.join();
  EXPECT_EQ(change, FileChange::Replaced);
  EXPECT_FALSE(watch_.NameGone());
  Append(old, "after the rotation\n");
  EXPECT_EQ(watch_.Check(), FileChange::Replaced);  // it comes before the growth
  EXPECT_EQ(watch_.Size(), 13 + 19);

  int err = -1;
  ASSERT_TRUE(watch_.Reopen(err));
  EXPECT_EQ(watch_.SeenSize(), 0);
  EXPECT_EQ(watch_.Check(), FileChange::Grown);
  EXPECT_EQ(watch_.Size(), 6);
  watch_.SetSeenSize(6);
  Append(log_, "second\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Grown);
  EXPECT_EQ(watch_.Size(), 13);
}

// The other ways a name comes to name another file.
TEST_P(FileWatchTest, OtherReplacements) {
  const std::string staged = dir_.Write("staged", "x\n");
  ASSERT_EQ(::rename(staged.c_str(), log_.c_str()), 0);  // moved over the name
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Replaced);
  int err = -1;
  ASSERT_TRUE(watch_.Reopen(err));
  watch_.SetSeenSize(2);

  ASSERT_EQ(::unlink(log_.c_str()), 0);  // removed and made anew
  EXPECT_EQ(watch_.Wait(30), FileChange::None);
  EXPECT_TRUE(watch_.NameGone());
  dir_.Write("app.log", "y\n");
  EXPECT_EQ(watch_.Wait(Patience), FileChange::Replaced);
}

INSTANTIATE_TEST_SUITE_P(BothWays, FileWatchTest,
                         ::testing::Values(WatchMethod::Auto, WatchMethod::Poll),
                         [](const ::testing::TestParamInfo<WatchMethod>& way) {
                           return way.param == WatchMethod::Auto ? "Auto" : "Poll";
                         });

// inotify on a local disk; looking only when asked to; a name that opens no
// file fails with its reason, and a watch that follows nothing tells none.
TEST(FileWatch, MethodsAndFailures) {
  TempDir dir;
  const std::string log = dir.Write("app.log", "x");
  int err = -1;
  FileWatch automatic;
  ASSERT_TRUE(automatic.Open(log, 1, err));
  EXPECT_TRUE(automatic.UsesInotify());
  FileWatch looking(WatchMethod::Poll);
  ASSERT_TRUE(looking.Open(log, 1, err));
  EXPECT_FALSE(looking.UsesInotify());
  EXPECT_EQ(looking.Name(), log);
  EXPECT_GE(looking.Handle(), 0);

  FileWatch missing;
  EXPECT_FALSE(missing.Open(dir / "none", 0, err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Check(), FileChange::None);
  EXPECT_EQ(missing.Wait(Patience), FileChange::None);  // at once: nothing to wait for

  // A rotation whose new file cannot be opened leaves the watch closed.
  ASSERT_EQ(::unlink(log.c_str()), 0);
  EXPECT_FALSE(automatic.Reopen(err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(automatic.IsOpen());
}
