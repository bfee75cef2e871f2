#include "browser/line_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Rows are built from a position and leave the scan cursor where it was, in
// text and in hex mode, also for a line longer than the cache.
TEST(LineRows, RowsComeFromTheirPositionAndLeaveTheScanCursor) {
  TempDir dir;
  const std::string longLine(3 * PageSize, 'w');
  auto w = OpenLines(dir.Write("f", "a\tb\r\n" + longLine + "\r\nlast"), 2);
  ASSERT_TRUE(w);
  w->SetScanPos(7);
  EXPECT_EQ(RowText(*w, 0, 0, 12), Pad("a       b", 12));
  EXPECT_EQ(RowText(*w, 0, 8, 4), Pad("b", 4));
  EXPECT_EQ(RowText(*w, 5, 0, 4), "wwww");
  const std::int64_t last = 5 + static_cast<std::int64_t>(longLine.size()) + 2;
  EXPECT_EQ(RowAfter(*w, 0), 5);
  EXPECT_EQ(RowAfter(*w, 5), last);
  EXPECT_EQ(RowText(*w, last, 0, 6), "last  ");
  EXPECT_EQ(RowText(*w, w->LastPos() + 1, 0, 3), "   ");  // past the end
  EXPECT_EQ(w->ScanPos(), 7);

  w->SetWidth(78);
  w->SetBrowseOptions(HexMode);
  w->SetScanPos(3);
  EXPECT_EQ(RowText(*w, 0, 0, 14), "000000   61 09");
  EXPECT_EQ(RowText(*w, 16, 9, 11), "77 77 77 77");  // the offset scrolls the row
  EXPECT_EQ(RowAfter(*w, 0), 16);
  EXPECT_EQ(RowAfter(*w, w->RowStart(w->LastPos())), w->LastPos() + 1);
  EXPECT_EQ(w->ScanPos(), 3);
}

}  // namespace
