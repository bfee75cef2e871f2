/*
 * Checks the column and byte flags of shown rows against strings of x and dots. Each test writes a
 * small temporary file, opens it as a line model, compiles a search with For, and compares the
 * marks of a row with the expected string. The cases cover scrolling, tabs, decoded and wide
 * characters, and a match that crosses hex rows.
 */
#include "browser/row_hits.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/search_matcher.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// The columns as a string: x where a hit shows, . elsewhere.
std::string Marks(const std::vector<bool>& v) {
  std::string s;
  for (bool b : v) s += b ? 'x' : '.';
  return s;
}

// A failed compile is reported, but the test goes on with the matcher as it is.
PatternMatcher For(LineModel& lines, const std::string& text, bool pattern) {
  PatternMatcher m;
  PatternError error;
  EXPECT_TRUE(CompileSearch(lines, text, pattern, false, m, error)) << error.reason;
  return m;
}

TEST(RowHits, TextColumnsOfEveryMatch) {
  TempDir dir;
  const struct {
    std::string data, text;
    bool pattern;
    std::int64_t pos, offset;
    std::string want;
  } cases[] = {
      {"ab ab xab\r\n", "ab", false, 0, 0, "xx.xx..xx."},
      {"ab ab xab\r\n", "ab", false, 0, 2, ".xx..xx..."},
      {"a1 b22 c333\r\n", "[0-9]+", true, 0, 0, ".x..xx..xxx"},
      {"x\r\n\tab\r\n", "ab", false, 3, 0, "........xx"},  // after the tab stop
      {"ab\r\nab\r\n", "b$", true, 4, 0, ".x........"},    // the second line's row
      {"ab\r\n", "zz", false, 0, 0, ".........."},
  };
  for (const auto& c : cases) {
    auto lines = OpenLines(dir.Write("r", c.data));
    ASSERT_TRUE(lines);
    const PatternMatcher m = For(*lines, c.text, c.pattern);
    // No case has its row at 1, so a scan position left at the row's start would show.
    lines->SetScanPos(1);
    // The expected string also sets the row's width.
    const std::size_t columns = c.want.size();
    EXPECT_EQ(Marks(TextRowHits(*lines, m, c.pos, c.offset, columns)), c.want) << c.data;
    EXPECT_EQ(lines->ScanPos(), 1) << "the scan position stays";
  }
}

TEST(RowHits, DecodedCharactersTakeAColumnEach) {
  TempDir dir;
  auto lines = OpenLines(dir.Write("u", "Gr\xC3\xBC\xC3\x9F Gott \xC3\xBC\r\n"));
  ASSERT_TRUE(lines);
  ASSERT_TRUE(lines->DecodesUtf8());
  const PatternMatcher m = For(*lines, "\x81", false);  // CP437 ü
  // The two hits start at bytes 2 and 12, but at columns 2 and 10, as each two-byte character
  // before them takes one column.
  EXPECT_EQ(Marks(TextRowHits(*lines, m, 0, 0, 12)), "..x.......x.");
}

TEST(RowHits, HexBytesOfAMatchFromTheRowAbove) {
  TempDir dir;
  auto lines = OpenLines(dir.Write("h", "0123456789abcdefXYZ"), 2, HexMode);
  ASSERT_TRUE(lines);
  // The match covers bytes 15 to 17: the last byte of the first row and the first two of the
  // second.
  const PatternMatcher m = For(*lines, "fXY", false);
  EXPECT_EQ(Marks(HexRowHits(*lines, m, 0)), "...............x");
  EXPECT_EQ(Marks(HexRowHits(*lines, m, 16)), "xx..............");
}

}  // namespace

namespace {

TEST(RowHits, DecodedRowsPlaceWideCharactersInTwoColumns) {
  TempDir dir;
  auto lines = OpenLines(dir.Write("w", "\xE6\x97\xA5\xE6\x9C\xAC ab \xE6\x97\xA5\r\n"));
  ASSERT_TRUE(lines);
  ASSERT_TRUE(lines->DecodesUtf8());
  const PatternMatcher ab = For(*lines, "ab", false);
  // The two wide characters fill columns 0 to 3 and the space column 4, so the match is at 5 and
  // 6.
  EXPECT_EQ(Marks(DecodedRowHits(*lines, ab, 0, 0, 10)), ".....xx...");
  EXPECT_EQ(Marks(DecodedRowHits(*lines, ab, 0, 3, 6)), "..xx..");
  // The match ends in a wide character, so its three characters mark four columns, 6 to 9.
  const PatternMatcher wide = For(*lines, "b \\S", true);
  EXPECT_EQ(Marks(DecodedRowHits(*lines, wide, 0, 0, 11)), "......xxxx.");
}

}  // namespace
