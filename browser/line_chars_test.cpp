#include "browser/line_chars.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

struct Read {
  std::vector<LineChar> chars;
  std::int64_t end = 0;  // the scan position after the last one
};

Read ReadLine(LineModel& lines, std::int64_t from) {
  lines.SetScanPos(from);
  LineChars reader = lines.CharsAtScan();
  Read r;
  LineChar c;
  while (reader.Next(c)) r.chars.push_back(c);
  r.end = lines.ScanPos();
  return r;
}

// The host decoder over the text as a whole string: what the page-wise
// reading must give.
std::vector<LineChar> DecodeWhole(std::string_view text) {
  std::vector<LineChar> out;
  while (!text.empty()) {
    const Utf8Glyph g = DecodeUtf8Glyph(text);
    out.push_back({g.byte, static_cast<std::uint8_t>(g.length)});
    text.remove_prefix(g.length);
  }
  return out;
}

std::string Show(const std::vector<LineChar>& chars) {
  std::string s;
  for (const LineChar& c : chars)
    s += std::to_string(c.glyph) + "/" + std::to_string(c.length) + " ";
  return s;
}

// UTF-8 pieces, whole, broken and cut, for the random files.
const char* const Pieces[] = {
    "a",
    "Z",
    "\t",
    "\r\n",
    "\r",
    "\n",
    "\xC3\xBC",          // ü
    "\xE2\x94\x80",      // ─
    "\xE2\x82\xAC",      // €: CP437 lacks it
    "\xF0\x9F\x98\x80",  // a 4-byte character
    "\xE2\x86\x92",      // → (Ctrl-Z's glyph)
    "\xC3",
    "\xBC",
    "\xFF",
    "\xC0\xAF",
    "\xE2\x94",
    "\xED\xA0\x80",  // invalid
    "\xF4\x90\x80\x80",
};

std::string RandomUtf8(std::mt19937& rng, std::size_t n) {
  std::string s;
  while (s.size() < n) s += Pieces[rng() % std::size(Pieces)];
  s.resize(n);
  return s;
}

// Every line of random files, read from a cache of two pages, under both
// line-end rules: the characters of the line's text as the host decoder
// reads that text whole, and the scan position left where the text ends.
TEST(LineChars, AgreeWithTheWholeTextDecodedAcrossPageEnds) {
  TempDir dir;
  std::mt19937 rng(77);
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    for (std::size_t size : {std::size_t{5}, std::size_t{4096}, std::size_t{3 * 4096 + 17}}) {
      for (int round = 0; round < 4; ++round) {
        const std::string data = RandomUtf8(rng, size);
        auto w = OpenLines(dir.Write("r", data), 2);
        ASSERT_TRUE(w);
        w->SetLineEndRule(rule);
        w->SetUtf8Display(true);
        const PlainLines plain{data, 0xFF, rule};
        for (std::int64_t p = 0; p <= plain.Last(); p = plain.Next(p)) {
          const std::int64_t end = plain.TextEnd(p);
          const Read got = ReadLine(*w, p);
          const std::vector<LineChar> want = DecodeWhole(std::string_view(data).substr(
              static_cast<std::size_t>(p), static_cast<std::size_t>(end - p)));
          ASSERT_EQ(Show(got.chars), Show(want)) << "line at " << p;
          ASSERT_EQ(got.end, end) << "line at " << p;
        }
      }
    }
  }
}

// A sequence split by a page's end at each of its places reads whole; a lead
// byte at a page's end before a line end, or at the end of the file, stands
// for itself.
TEST(LineChars, SequencesCutByAPageEnd) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string seq;  // starts at 4096 - split
    std::size_t split;
    std::string after;
    LineEndRule rule;
    std::vector<LineChar> tail;  // the characters from the sequence on
  };
  const Case cases[] = {
      {"ü split 1+1", "\xC3\xBC", 1, "b\r\n", DosLineEnds, {{0x81, 2}, {'b', 1}}},
      {"─ split 1+2", "\xE2\x94\x80", 1, "b", DosLineEnds, {{0xC4, 3}, {'b', 1}}},
      {"─ split 2+1", "\xE2\x94\x80", 2, "b", DosLineEnds, {{0xC4, 3}, {'b', 1}}},
      {"4 bytes split 1+3", "\xF0\x9F\x98\x80", 1, "", DosLineEnds, {{Utf8Placeholder, 4}}},
      {"4 bytes split 3+1", "\xF0\x9F\x98\x80", 3, "", DosLineEnds, {{Utf8Placeholder, 4}}},
      {"a lead before a CR LF", "\xC3", 1, "\r\nx", DosLineEnds, {{0xC3, 1}}},
      {"a lead before a CR LF, LF rule", "\xC3", 1, "\r\nx", UnixLineEnds, {{0xC3, 1}}},
      {"a lead, then the LF rule's CR at the page end",
       "\xC3\r",
       2,
       "\nx",
       UnixLineEnds,
       {{0xC3, 1}}},
      {"a lead at the end of the file", "\xE2\x94", 2, "", DosLineEnds, {{0xE2, 1}, {0x94, 1}}},
      {"a lead before ASCII", "\xC3", 1, "a", DosLineEnds, {{0xC3, 1}, {'a', 1}}},
  };
  for (const Case& c : cases) {
    const std::string data = std::string(PageSize - c.split, 'a') + c.seq + c.after;
    auto w = OpenLines(dir.Write("c", data), 2);
    ASSERT_TRUE(w) << c.what;
    w->SetLineEndRule(c.rule);
    w->SetUtf8Display(true);
    const Read got = ReadLine(*w, 0);
    std::vector<LineChar> want(PageSize - c.split, LineChar{'a', 1});
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Show(got.chars), Show(want)) << c.what;
    EXPECT_EQ(got.end, PlainLines({data, 0xFF, c.rule}).TextEnd(0)) << c.what;
  }
}

TEST(LineChars, BytesWithoutDecodingOrUnderTheSevenBitMask) {
  TempDir dir;
  const std::string data = "\xC3\xBC\xE2\x86\x92";  // ü→
  for (std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
    auto w = OpenLines(dir.Write("b", data), 2, opt);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Utf8Display());  // the file says UTF-8
    EXPECT_EQ(w->DecodesUtf8(), opt == 0);
    if (opt == 0) w->SetUtf8Display(false);
    const std::uint8_t mask = opt ? 0x7F : 0xFF;
    std::vector<LineChar> want;
    for (char b : data) want.push_back({static_cast<std::uint8_t>(b & mask), 1});
    EXPECT_EQ(Show(ReadLine(*w, 0).chars), Show(want)) << opt;
  }
}

// A decoded character may carry the glyph of a control byte; only the byte
// itself is a tab or a Ctrl-Z.
TEST(LineChars, OnlyASingleByteIsAControlByte) {
  TempDir dir;
  auto w = OpenLines(dir.Write("g", "\xE2\x86\x92\xE2\x97\x8B\t\x1A"), 2);  // → ○ TAB ^Z
  ASSERT_TRUE(w);
  const Read r = ReadLine(*w, 0);
  ASSERT_EQ(r.chars.size(), 4u);
  EXPECT_EQ(r.chars[0].glyph, 0x1A);
  EXPECT_FALSE(r.chars[0].Is(0x1A));
  EXPECT_EQ(r.chars[1].glyph, 0x09);
  EXPECT_FALSE(r.chars[1].Is(0x09));
  EXPECT_TRUE(r.chars[2].Is(0x09));
  EXPECT_TRUE(r.chars[3].Is(0x1A));
}

}  // namespace
