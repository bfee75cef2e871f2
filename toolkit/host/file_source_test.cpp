#include "toolkit/host/file_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

#include "toolkit/host/testing/kernel_file_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// A regular file: its bytes at any position, in one piece or several, its
// size now (which follows the file as it grows) and its device and inode.
TEST(FileSource, ReadsAtPositionsAndFollowsTheFilesSize) {
  TempDir dir;
  const std::string path = dir.Write("f", "0123456789");
  FileSource source;
  ASSERT_EQ(source.Open(path), DosOk);
  EXPECT_EQ(source.Name(), path);
  std::array<char, 8> buf{};
  std::size_t got = 0;
  ASSERT_EQ(source.ReadAt(6, buf.data(), buf.size(), got), DosOk);
  EXPECT_EQ(std::string(buf.data(), got), "6789");
  std::array<char, 3> a{}, b{};
  const ReadPiece pieces[] = {{a.data(), a.size()}, {b.data(), b.size()}};
  ASSERT_EQ(source.ReadPieces(2, pieces, 2, got), DosOk);
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(std::string(a.data(), 3) + std::string(b.data(), 3), "234567");
  std::int64_t size = 0;
  ASSERT_EQ(source.SizeNow(size), DosOk);
  EXPECT_EQ(size, 10);
  ASSERT_EQ(::truncate(path.c_str(), 13), 0);  // the file grows
  ASSERT_EQ(source.SizeNow(size), DosOk);
  EXPECT_EQ(size, 13);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(source.Identity(), (SourceIdentity{st.st_dev, st.st_ino}));
}

TEST(FileSource, OpensRegularFilesOnly) {
  TempDir dir;
  FileSource source;
  EXPECT_EQ(source.Open(dir / "missing").Code(), DosFileNotFound);
  EXPECT_EQ(source.Open(dir.Path()).Code(), DosAccessDenied);
  EXPECT_FALSE(source.IsOpen());
}

// A file of the kernel's states 4096 bytes and holds a few: its size is what
// it held when it was opened.
TEST(FileSource, AKernelFileHasTheSizeItHolds) {
  const KernelFile k = ShortKernelFile();
  if (k.path.empty()) GTEST_SKIP() << "no short kernel file here";
  FileSource source;
  ASSERT_EQ(source.Open(k.path), DosOk);
  std::int64_t size = 0;
  ASSERT_EQ(source.SizeNow(size), DosOk);
  EXPECT_EQ(size, static_cast<std::int64_t>(k.content.size()));
}

}  // namespace
