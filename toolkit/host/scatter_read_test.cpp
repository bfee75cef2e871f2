/*
 * Reads a 10000-byte file from offset 100 into four buffers of unequal size, then tries a position
 * past the end, a negative one and a closed file.
 */
#include "toolkit/host/scatter_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/host/testing/temp_dir.h"

namespace {

TEST(ScatterRead, FillsThePiecesInOrderUpToTheEnd) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 10000; ++i) data += static_cast<char>('a' + i % 26);
  DosFile f;
  ASSERT_EQ(f.OpenRead(dir.Write("s", data)), DosOk);
  // The dots show which bytes a read left alone; the empty buffer must be stepped over without
  // shifting the next one.
  std::vector<std::string> bufs = {std::string(4096, '.'), std::string(0, '.'),
                                   std::string(3000, '.'), std::string(4096, '.')};
  std::vector<ReadPiece> pieces;
  for (auto& b : bufs) pieces.push_back({b.data(), b.size()});
  std::size_t got = 0;
  ASSERT_EQ(ReadAtScattered(f, 100, pieces.data(), pieces.size(), got), DosOk);
  EXPECT_EQ(got, data.size() - 100);  // short only at the end of the file
  EXPECT_EQ(bufs[0], data.substr(100, 4096));
  EXPECT_EQ(bufs[2], data.substr(4196, 3000));
  // The first three buffers hold 7096 bytes, so the last gets 9900 - 7096 = 2804, from file offset
  // 100 + 7096.
  EXPECT_EQ(bufs[3].substr(0, got - 7096), data.substr(7196));
  EXPECT_EQ(bufs[3][got - 7096], '.');  // past the end: untouched

  ASSERT_EQ(ReadAtScattered(f, 20000, pieces.data(), pieces.size(), got), DosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(ReadAtScattered(f, -1, pieces.data(), pieces.size(), got), DosReadFault);
  f.Close();
  EXPECT_EQ(ReadAtScattered(f, 0, pieces.data(), pieces.size(), got), DosInvalidHandle);
}

}  // namespace
