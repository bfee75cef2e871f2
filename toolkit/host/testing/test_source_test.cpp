/*
 * Takes one in-memory source through a failure, a cut, growth and a read into two buffers; each
 * step works on the bytes and read count the earlier ones left, so their order matters.
 */
#include "toolkit/host/testing/test_source.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::string Read(TestSource& s, std::int64_t pos, std::size_t n, DosResult& result) {
  std::string buf(n, '\0');
  std::size_t got = 0;
  result = s.ReadAt(pos, buf.data(), n, got);
  buf.resize(got);
  return buf;
}

TEST(TestSource, FailsReadsShortGrowsAndCountsOnCommand) {
  TestSource s("0123456789", "src");
  DosResult r;
  EXPECT_EQ(Read(s, 3, 4, r), "3456");
  EXPECT_EQ(r, DosOk);
  EXPECT_EQ(Read(s, 8, 4, r), "89");  // the end
  s.FailFrom(5);
  EXPECT_EQ(Read(s, 2, 6, r), "234");  // the bytes before the failure
  EXPECT_EQ(r.Code(), DosReadFault);
  EXPECT_EQ(r.Errno(), EIO);
  EXPECT_EQ(r.Name(), "src");
  // The failure at 5 is still set, but this read ends there: 0 + 5 is not past 5.
  EXPECT_EQ(Read(s, 0, 5, r), "01234");
  EXPECT_EQ(r, DosOk);
  s.Heal();
  s.Shrink(4);
  EXPECT_EQ(Read(s, 2, 6, r), "23");
  EXPECT_EQ(r, DosOk);
  s.Grow("xy");
  std::int64_t size = 0;
  ASSERT_EQ(s.SizeNow(size), DosOk);
  EXPECT_EQ(size, 6);
  std::array<char, 2> a{}, b{};
  const ReadPiece pieces[] = {{a.data(), 2}, {b.data(), 2}};
  std::size_t got = 0;
  // The bytes are "0123xy" by now, so the read crosses from the kept ones into the grown ones.
  ASSERT_EQ(s.ReadPieces(1, pieces, 2, got), DosOk);
  EXPECT_EQ(std::string(a.data(), 2) + std::string(b.data(), 2), "123x");
  std::int64_t seen = -1;
  s.OnRead([&](std::int64_t pos, std::size_t) { seen = pos; });
  Read(s, 5, 1, r);
  EXPECT_EQ(seen, 5);
  // Six ReadAt calls and one ReadPieces; ReadAt counts only through ReadPieces.
  EXPECT_EQ(s.Reads(), 7);
}

}  // namespace
