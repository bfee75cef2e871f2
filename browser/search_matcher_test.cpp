/*
 * Feeds the matcher texts made of pattern characters and one unclosed group, to pin down that a
 * literal search takes them as plain characters and that the engine's complaint reaches the
 * caller.
 */
#include "browser/search_matcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Read as patterns, 1.*5 would match 1235 at 0 and a+b would match aab at 0, so the expected 5 and
// 4 show the quoting works.
TEST(SearchMatcher, ATextMatchesItselfOnly) {
  const struct {
    std::string text, file;
    std::int64_t at;
  } cases[] = {
      {"1.*5", "1235 1.*5", 5},
      {"a+b", "aab a+b", 4},
      {"(x)", "x (x)", 2},
      {"\\E\\Q", "\\E\\Q", 0},
      {"[0-9]", "7 [0-9]", 2},
      {"tab\there", "tab\there", 0},
      {"$^", "a$^", 1},
      {"\x84"
       "ber",
       "\x84"
       "ber",
       0},
      {"{2}", "aa {2}", 3},
  };
  for (const auto& c : cases) {
    PatternMatcher m;
    PatternError error;
    ASSERT_TRUE(m.Compile(LiteralPattern(c.text), PatternOptions{}, error))
        << c.text << ": " << error.reason;
    MatchScratch scratch(m);
    const PatternHit h = m.FindFirst(Bytes(c.file), c.file.size(), 0, scratch);
    EXPECT_EQ(h.pos, c.at) << c.text;
    EXPECT_EQ(h.length, static_cast<std::int64_t>(c.text.size())) << c.text;
  }
}

TEST(SearchMatcher, ABadPatternGivesTheEnginesReasonAndWhere) {
  LineModel lines;
  PatternMatcher m;
  PatternError error;
  EXPECT_FALSE(CompileSearch(lines, "ab(c", true, false, m, error));
  EXPECT_FALSE(error.reason.empty());
  // Offset 4 is the end of the four bytes, where the group is still open.
  EXPECT_EQ(error.offset, 4u);
  EXPECT_TRUE(CompileSearch(lines, "ab(c", false, false, m, error));
  EXPECT_EQ(PatternOptionsFor(lines, true).rule, lines.Rule());
  EXPECT_TRUE(PatternOptionsFor(lines, true).ignoreCase);
}

}  // namespace
