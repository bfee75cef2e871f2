/*
 * Runs the copy over small temporary files and compares the bytes the sink collected, for two line
 * end rules, a line of several chunks and a sink that refuses.
 */
#include "browser/hit_lines_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/testing/file_window_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string Copied(FileWindow& w, HitStore& store, const LineEndRule& rule,
                   std::uint8_t mask = 0xFF) {
  std::string out;
  EXPECT_TRUE(CopyHitLines(w, store, rule, mask, [&](const std::uint8_t* d, std::size_t n) {
    out.append(reinterpret_cast<const char*>(d), n);
    return true;
  }));
  return out;
}

TEST(HitLinesCopy, EachLineWholeWithItsLineEndAsBytes) {
  TempDir dir;
  const std::string text = "one\r\ntwo\rthree\nfour\r\n\xF0\x9F\x98\x80 five\n\rsix";
  auto w = OpenWindow(dir.Write("f", text));
  ASSERT_TRUE(w);
  // Both cases share the same bytes: a lone CR ends "two" under the first rule but lies inside a
  // line under the second. "six" has no line end and stops at the file's end.
  const struct {
    LineEndRule rule;
    std::vector<HitLine> lines;
    std::string want;
  } cases[] = {
      {DosLineEnds, {{0, 1}, {9, 3}, {32, 5}}, "one\r\nthree\nfour\r\nsix"},
      {UnixLineEnds, {{5, 2}, {21, 4}, {31, 5}}, "two\rthree\n\xF0\x9F\x98\x80 five\n\rsix"},
  };
  for (const auto& c : cases) {
    HitStore store;
    for (const HitLine& h : c.lines) ASSERT_TRUE(store.Append(h));
    EXPECT_EQ(Copied(*w, store, c.rule), c.want);
  }
}

TEST(HitLinesCopy, ALineLongerThanAChunkAndAStoppedSink) {
  TempDir dir;
  // Longer than three 64 KiB chunks (196608 bytes), so the line end turns up in the fourth read.
  const std::string longLine(200'000, 'x');
  auto w = OpenWindow(dir.Write("f", "a\r\n" + longLine + "\r\nb"));
  ASSERT_TRUE(w);
  HitStore store;
  ASSERT_TRUE(store.Append({3, 2}));
  EXPECT_EQ(Copied(*w, store, DosLineEnds), longLine + "\r\n");
  EXPECT_FALSE(CopyHitLines(*w, store, DosLineEnds, 0xFF,
                            [](const std::uint8_t*, std::size_t) { return false; }));
}

}  // namespace
