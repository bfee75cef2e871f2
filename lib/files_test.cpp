/*
 * Exercises the file helpers on real files in a temporary directory. The helpers report no
 * reasons, so failures are checked as false or 0, and copies by reading the target back. The copy
 * test also changes the memory figures, which set the size of the copy buffer.
 */
#include "lib/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "toolkit/host/dos_memory.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  // Puts the figures back, so that the small values set by the copy test do not reach later tests.
  void TearDown() override { SetMemoryFigures(-1, -1); }
  TempDir dir;
};

}  // namespace

TEST_F(FilesTest, FileExists) {
  const std::string f = dir.Write("has space.txt", "x");
  EXPECT_TRUE(FileExists(f));
  EXPECT_TRUE(FileExists(dir.Write("\x81\xFF", "")));  // bytes beyond ASCII
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir / "missing"));
  // The path uses a regular file as if it were a directory, so nothing can be found there.
  EXPECT_FALSE(FileExists(f + "/through"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(std::string(10000, 'a')));
}

TEST_F(FilesTest, FileSizeOf) {
  dir.Write("a.txt", "12345");
  dir.Write("b.txt", "1");
  ::mkdir((dir / "sub").c_str(), 0755);
  EXPECT_EQ(FileSizeOf(dir / "a.txt"), 5);
  // Names are looked up exactly: a mask names no file here.
  EXPECT_EQ(FileSizeOf(dir / "*.txt"), 0);
  // As a mask this would match b.txt and give 1.
  EXPECT_EQ(FileSizeOf(dir / "b.*"), 0);
  EXPECT_EQ(FileSizeOf(dir / "sub"), 0);
  EXPECT_EQ(FileSizeOf(dir / "missing"), 0);
  EXPECT_EQ(FileSizeOf(""), 0);
  EXPECT_EQ(FileSizeOf(std::string(255, 'x')), 0);
}

TEST_F(FilesTest, WildcardCharactersAreOrdinaryCharactersOfAName) {
  // "q!.txt" sorts before "q?.txt" and matches it as a mask.
  dir.Write("q!.txt", "");
  dir.Write("q?.txt", "8 bytes.");
  dir.Write("q*", "star");
  const struct {
    const char* name;
    std::int64_t size;
  } cases[] = {{"q?.txt", 8}, {"q!.txt", 0}, {"q*", 4}, {"q?", 0}, {"*.*", 0}};
  for (const auto& c : cases) EXPECT_EQ(FileSizeOf(dir / c.name), c.size) << c.name;
  EXPECT_TRUE(FileExists(dir / "q?.txt"));
  // As a mask this would match both q!.txt and q?.txt.
  EXPECT_FALSE(FileExists(dir / "q??txt"));
}

TEST_F(FilesTest, CopyFile) {
  // The odd remainder makes the last piece shorter than the buffer, so a copy that handled only
  // full buffers would lose the end.
  const std::string data(2 * CopyBufferMax + 12345, 'z');  // two buffers and a bit
  const std::string src = dir.Write("src", data);
  EXPECT_TRUE(CopyFile(src, dir / "dst"));
  EXPECT_EQ(TempDir::Read(dir / "dst"), data);
  EXPECT_FALSE(CopyFile(dir / "missing", dir / "dst2"));
  EXPECT_FALSE(CopyFile(src, dir / "no/dir/dst"));
  EXPECT_FALSE(CopyFile(src, src));  // the source is open deny-write
  // The refused copy onto itself must not have emptied or shortened the file.
  EXPECT_EQ(TempDir::Read(src), data);

  SetMemoryFigures(100, 100);  // little memory: still copies, in small pieces
  EXPECT_TRUE(CopyFile(src, dir / "small"));
  EXPECT_EQ(TempDir::Read(dir / "small"), data);
  // With no free block CopyFile gives up before it opens either file.
  SetMemoryFigures(0, 0);
  EXPECT_FALSE(CopyFile(src, dir / "none"));
}
