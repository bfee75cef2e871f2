/*
 * Runs FileSearch on files in temporary directories and checks the hit's byte position, the line
 * it is attributed to and that line's number. The table tests open a file, set its options and its
 * top, search once and compare; the random test compares with a naive search worked out beside it.
 * Each search builds a new FileSearch, so a later one goes on from the top that the earlier one
 * left in the line model, and the tests that step from hit to hit rest on that. The placement
 * tests check which horizontal offset brings a hit into view.
 */
#include "browser/file_search.h"

#include <gtest/gtest.h>

#include <random>

#include "browser/line_model.h"
#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/text.h"

namespace {

struct Case {
  const char* what;
  std::string data;
  std::int64_t topPos, topLine;  // where the search starts
  std::string text, options;
  bool found;
  std::int64_t hitPos, foundPos, line;
  std::uint16_t opts = 0;
};

// Without G a forward search skips the top line, and a backward one takes only hits that end
// before the top. In "xx\r\nc" with the top at 4, "\nc" lies at 3 and 4, but the last start tried
// is 4 - 2 = 2, so it is a miss.
TEST(FileSearch, Cases) {
  const std::string muller = "M\x81ller";  // CP437
  const Case cases[] = {
      {"text on the top line only", "abc xyz\r\nline2\r\n", 0, 1, "xyz", "", false, -1, -1, 0},
      {"... found with G", "abc xyz\r\nline2\r\n", 0, 1, "xyz", "G", true, 4, 0, 1},
      {"G: a hit at position 0", "xyz\r\nxyz", 5, 2, "xyz", "g", true, 0, 0, 1},
      {"next line on", "a\r\nb xyz\r\nxyz", 0, 1, "xyz", "", true, 5, 3, 2},
      {"aab in aaab", "x\r\naaab", 0, 1, "aab", "", true, 4, 3, 2},
      {"backward: the top line's first byte is out", "xcx\r\ncyy\r\nc", 5, 2, "c", "B", true, 1, 0,
       1},
      {"backward: a hit ending at the top is out", "xx\r\nc", 4, 2, "\nc", "B", false, -1, -1, 0},
      {"backward: a hit in the line above", "xxab\r\nyab", 6, 2, "ab", "b", true, 2, 0, 1},
      {"backward with G: the last line of a file ending CR LF", "aa\r\nbb\r\n", 0, 1, "bb", "BG",
       true, 4, 4, 2},
      {"backward with G: a last line of one byte", "ab\r\nX", 0, 1, "X", "BG", true, 4, 4, 2},
      {"backward with G: no final line end", "ab\r\ncd", 0, 1, "ab", "bg", true, 0, 0, 1},
      {"backward with G on one byte", "X", 0, 1, "X", "BG", true, 0, 0, 1},
      {"ub works as UB", "Hello\r\nWorld", 7, 2, "HELLO", "ub", true, 0, 0, 1},
      {"U: müller finds MÜLLER", "x\r\nM\x9ALLER", 0, 1, muller, "U", true, 3, 3, 2},
      {"U: müller finds Müller", "x\r\n" + muller, 0, 1, "m\x81LLER", "U", true, 3, 3, 2},
      {"without U case counts", "x\r\nMULLER", 0, 1, "muller", "", false, -1, -1, 0},
      {"U: e finds é", "x\r\ncaf\x82", 0, 1, "cafe", "U", true, 3, 3, 2},
      {"7-bit: 0xC1 is A", "x\r\nB\xC1", 0, 1, "BA", "", true, 3, 3, 2, SevenBit},
      {"unprompted search ignores G", "xyz\r\nabc", 0, 1, "xyz", "G!", false, -1, -1, 0},
      // The hit's line starts where the line model starts it: after CR LF,
      // the next LF is the first byte of the line.
      {"CR LF LF", "a\r\n\nb", 0, 1, "b", "G", true, 4, 3, 2},
      {"a hit across a line end belongs to its last byte's line", "ab\r\ncd", 0, 1, "b\r\nc", "G",
       true, 1, 4, 2},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenLines(dir.Write("s", c.data), 2, c.opts);
    ASSERT_TRUE(w) << c.what;
    w->SetTop(c.topPos, c.topLine);
    const bool prompted = c.options != "G!";
    const SearchOutcome out =
        FileSearch(*w).Search(c.text, ParseSearchOptions(c.options, prompted));
    // Set on a miss as well, since only an empty search text leaves it false.
    EXPECT_TRUE(out.searched) << c.what;
    EXPECT_EQ(out.found, c.found) << c.what;
    EXPECT_EQ(out.hitPos, c.hitPos) << c.what;
    EXPECT_EQ(out.foundPos, c.foundPos) << c.what;
    if (c.found) {
      EXPECT_EQ(w->TopPos(), c.foundPos) << c.what;
      EXPECT_EQ(w->TopLine(), c.line) << c.what;
    } else {
      // The top moves only on a hit, so after a miss it must still be the pair set above.
      EXPECT_EQ(w->TopPos(), c.topPos) << c.what;
      EXPECT_EQ(w->TopLine(), c.topLine) << c.what;
    }
  }
}

// While the text is read as UTF-8 the typed text (CP437) is matched as its
// UTF-8 encoding; with U, ASCII letters and the letters whose two cases CP437
// holds match either case, and nothing else folds.
TEST(FileSearch, Utf8Cases) {
  const std::string x = "x\r\n";
  const struct {
    const char* what;
    std::string data;
    std::string text, options;
    bool found;
    // Bytes in the file, not characters typed: "München" is 7 typed characters but 8 bytes in
    // UTF-8. This field and those after it have defaults, so that a miss can end at its line and a
    // case with the usual top can leave it out.
    std::int64_t hitPos, line, hitLength = 0;
    std::uint16_t opts = 0;
    std::int64_t topPos = 0, topLine = 1;
  } cases[] = {
      {"typed ü finds its encoding", x + "M\xC3\xBCnchen", "M\x81nchen", "", true, 3, 2, 8},
      {"... and not the CP437 byte", x + "M\x81nchen\r\nM\xC3\xBCnchen", "M\x81nchen", "", true, 12,
       3, 8},
      {"without U case counts", x + "M\xC3\x9CNCHEN", "m\x81nchen", "", false, -1, 0},
      {"U: ü finds Ü", x + "M\xC3\x9CNCHEN", "m\x81nchen", "U", true, 3, 2, 8},
      {"U: Ü finds ü", x + "m\xC3\xBCnchen", "M\x9ANCHEN", "u", true, 3, 2, 8},
      {"U: ä ö é ç ñ å æ", x + "\xC3\x84\xC3\x96\xC3\x89\xC3\x87\xC3\x91\xC3\x85\xC3\x86",
       "\x84\x94\x82\x87\xA4\x86\x91", "U", true, 3, 2, 14},
      {"U: é is not E", x + "cafe", "caf\x82", "U", false, -1, 0},
      {"U: â finds Â, which CP437 lacks", x + "\xC3\x82", "\x83", "U", true, 3, 2, 2},
      {"... and itself", x + "\xC3\xA2", "\x83", "U", true, 3, 2, 2},
      {"a line character", x + "\xE2\x94\x84\xE2\x94\xA4", "\xB4", "U", true, 6, 2, 3},
      {"backward", "\xC3\xA4x\r\nb\r\nc", "\x8E", "UB", true, 0, 1, 2, 0, 6, 3},
      {"backward from the end", "\xC3\xA4x\r\nb\xC3\xA4\r\n", "\x84", "BG", true, 6, 2, 2},
      {"hex rows too", "abc \xC3\xBC", "\x81", "G", true, 4, 1, 2, HexMode},
      // 7-bit: no multibyte sequence is left; the text is CP437, as ever.
      {"7-bit mode", x + "cafe \xC3\xBC", "caf\x82", "U", true, 3, 2, 4, SevenBit},
  };
  TempDir dir;
  for (const auto& c : cases) {
    auto w = OpenLines(dir.Write("u", c.data), 2, c.opts);
    ASSERT_TRUE(w) << c.what;
    // Set outright, so that the reading does not hang on the data, which in one case holds a lone
    // 0x81. The 7-bit case sets it too and still has to be searched as CP437: there é folds to E
    // and finds the 4 bytes "cafe".
    w->SetUtf8Display(true);
    w->SetTop(c.topPos, c.topLine);
    const SearchOutcome out = FileSearch(*w).Search(c.text, ParseSearchOptions(c.options, true));
    EXPECT_EQ(out.found, c.found) << c.what;
    EXPECT_EQ(out.hitPos, c.hitPos) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(w->TopLine(), c.line) << c.what;
    EXPECT_EQ(out.hitLength, c.hitLength) << c.what;
    // One column for each typed character, however many bytes it takes in the file: the seven
    // letters from ä to æ are 14 bytes but 7 columns.
    EXPECT_EQ(out.hitColumns, static_cast<std::int64_t>(c.text.size())) << c.what;
  }
}

// The lines start at 0, 5, 14 and 17, and "key" stands at 0, 5, 9 and 17. Each search goes on from
// the top left by the one before, so the order of the steps is part of the test.
TEST(FileSearch, EmptyTextDoesNothingAndNextContinuesAfterTheHit) {
  TempDir dir;
  auto w = OpenLines(dir.Write("n", "key\r\nkey key\r\nx\r\nkey"));
  ASSERT_TRUE(w);
  EXPECT_FALSE(FileSearch(*w).Search("", ParseSearchOptions("G", true)).searched);
  ASSERT_TRUE(FileSearch(*w).Search("key", ParseSearchOptions("G", true)).found);
  EXPECT_EQ(w->TopLine(), 1);
  // Find next: from the line after the hit, at most one hit per line.
  ASSERT_TRUE(FileSearch(*w).Search("key", ParseSearchOptions("G", false)).found);
  EXPECT_EQ(w->TopLine(), 2);
  ASSERT_TRUE(FileSearch(*w).Search("key", ParseSearchOptions("", false)).found);
  EXPECT_EQ(w->TopLine(), 4);
  EXPECT_EQ(w->TopPos(), 17);
  EXPECT_FALSE(FileSearch(*w).Search("key", ParseSearchOptions("", false)).found);
  // The miss before it left the top at 17. The last hit that ends by then is the one at 9, whose
  // line starts at 5.
  ASSERT_TRUE(FileSearch(*w).Search("key", ParseSearchOptions("B", false)).found);
  EXPECT_EQ(w->TopLine(), 2);
  EXPECT_EQ(w->TopPos(), 5);
}

// The hit's line is numbered as the line model's rule counts lines.
TEST(FileSearch, LineNumbersFollowTheLineEndRule) {
  TempDir dir;
  // Lines under the Unix rule: "a" at 0, "b" (its CR LF the line end) at 2,
  // "xyz\rq" at 5, "xyz" at 11.
  auto w = OpenLines(dir.Write("lf", "a\nb\r\nxyz\rq\nxyz"));
  ASSERT_TRUE(w);
  w->SetLineEndRule(UnixLineEnds);
  struct Step {
    const char* options;
    std::int64_t hitPos, topLine;
  } steps[] = {{"G", 5, 3}, {"", 11, 4}, {"B", 5, 3}, {"BG", 11, 4}};
  for (const Step& st : steps) {
    const SearchOutcome out = FileSearch(*w).Search("xyz", ParseSearchOptions(st.options, true));
    ASSERT_TRUE(out.found) << st.options;
    EXPECT_EQ(out.hitPos, st.hitPos) << st.options;
    EXPECT_EQ(w->TopPos(), st.hitPos) << st.options;
    EXPECT_EQ(w->TopLine(), st.topLine) << st.options;
  }
  // A hit across a line end belongs to the line of its last byte.
  const SearchOutcome out = FileSearch(*w).Search("b\r\nx", ParseSearchOptions("G", true));
  ASSERT_TRUE(out.found);
  EXPECT_EQ(w->TopPos(), 5);
  EXPECT_EQ(w->TopLine(), 3);
}

TEST(FileSearch, HexHitInRow70000) {
  auto sparse = SparseTempDir();
  const std::int64_t at = 69'999 * 16 + 7;
  const std::string path = *sparse / "hex";
  ASSERT_TRUE(MakeSparse(path, 2'000'000, {{at, "\x4B\x4C"}, {1'999'990, "KL"}}));
  auto w = OpenLines(path, 2, HexMode);
  ASSERT_TRUE(w);
  SearchOutcome out = FileSearch(*w).Search("KL", ParseSearchOptions("G", true));
  ASSERT_TRUE(out.found);
  EXPECT_EQ(out.hitPos, at);
  EXPECT_EQ(w->TopLine(), 70'000);
  EXPECT_EQ(w->TopPos(), 69'999 * 16);
  // From the end, the last row is searched too.
  out = FileSearch(*w).Search("KL", ParseSearchOptions("BG", true));
  ASSERT_TRUE(out.found);
  EXPECT_EQ(out.hitPos, 1'999'990);
  EXPECT_EQ(w->TopLine(), 1'999'990 / 16 + 1);
  // The top is now the start of the last row, 1,999,984. The hit at 1,999,990 lies past it, so the
  // search goes back to the earlier one.
  out = FileSearch(*w).Search("KL", ParseSearchOptions("B", false));
  ASSERT_TRUE(out.found);
  EXPECT_EQ(w->TopLine(), 70'000);
}

// Hits across page boundaries in both directions, in both masks and with U,
// against a plain search and the plain line walk; under the DOS rule and
// under the Unix rule, each on the same files.
TEST(FileSearch, AgreesWithAPlainSearch) {
  TempDir dir;
  // Few distinct bytes, so that short texts recur often. 0x8D becomes CR under the 7-bit mask
  // (0x8D & 0x7F = 0x0D), which makes line ends that exist in that mode only, and 0x82 folds to E
  // with U, so it meets 'e'.
  const char alphabet[] = {'a', 'b', 'A', '\r', '\n', char(0x8D), char(0x82), 'e'};
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    // Seeded anew for each rule. No draw below depends on the rule, so both rules get the same
    // files, texts and options.
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
      std::string data(1 + rng() % (3 * PageSize), 'a');
      for (auto& ch : data) ch = alphabet[rng() % 8];
      const std::string path = dir.Write("r", data);
      for (std::uint16_t opt : {std::uint16_t{0}, SevenBit, HexMode}) {
        auto w = OpenLines(path, 2, opt);
        ASSERT_TRUE(w);
        w->SetLineEndRule(rule);
        const std::uint8_t mask = (opt & SevenBit) ? 0x7F : 0xFF;
        const PlainLines plain{data, mask, rule};
        const std::int64_t last = plain.Last();
        // Needed before LineCount is read, as the backward search from the end takes its starting
        // line number from that count.
        w->CountLines();
        const std::int64_t count = w->LineCount();
        for (int k = 0; k < 20; ++k) {
          const bool upper = rng() % 2, backward = rng() % 2, fromEnd = rng() % 3 == 0;
          std::string text;
          // Often a text that lies across a page boundary.
          std::size_t at = rng() % data.size();
          // Two bytes before the first or second page boundary, so a text of 3 or 4 bytes runs
          // across it. The minimum on the next line covers a file that ends before the second
          // boundary, where at would lie past the data.
          if (k % 2 == 0 && data.size() > PageSize + 2) at = PageSize * (1 + rng() % 2) - 2;
          text = data.substr(std::min(at, data.size() - 1), 1 + rng() % 4);
          std::string options =
              std::string(upper ? "U" : "") + (backward ? "B" : "") + (fromEnd ? "G" : "");
          // A known top: a line start (hex: a row start) and its number.
          std::int64_t topPos, topLine;
          const std::int64_t somewhere = static_cast<std::int64_t>(rng() % data.size());
          if (opt & HexMode) {
            topPos = somewhere / 16 * 16;
            topLine = topPos / 16 + 1;
          } else {
            std::tie(topPos, topLine) = plain.WalkTo(0, 1, somewhere);
          }
          w->SetTop(topPos, topLine);

          // What the search sees of a file byte: masked first, then folded. The order matters,
          // since the mask can turn a byte into a letter: 0xC1 becomes A.
          auto fold = [&](char ch) {
            auto b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) & mask);
            return upper ? UpperChar(b) : b;
          };
          // The typed text is folded but not masked. In 7-bit mode a file byte is at most 0x7F, so
          // without U a text holding 0x8D finds nothing, even where it was copied from the file.
          auto patternByte = [&](char ch) {
            auto b = static_cast<std::uint8_t>(ch);
            return upper ? UpperChar(b) : b;
          };
          // Has no bounds check of its own: the loops below call it only where i + m - 1 <= last.
          auto matches = [&](std::int64_t i) {
            for (std::size_t j = 0; j < text.size(); ++j)
              if (fold(data[static_cast<std::size_t>(i) + j]) != patternByte(text[j])) return false;
            return true;
          };
          const auto m = static_cast<std::int64_t>(text.size());
          // The start of the search and its line number, worked out apart from Search by the same
          // rules. Both must agree, since the expected line is counted from this pair.
          std::int64_t s, sLine;
          if (fromEnd && backward) {
            s = last + 1;
            const bool lastIsStart = plain.WalkTo(0, 1, last).first == last;
            // The position after a one-byte last line counts as the next line: in "ab\r\nX" the
            // last byte, 4, is a line start, so s = 5 gets number 3 and the walk back to 4 arrives
            // at 2.
            sLine = count + ((opt & HexMode) == 0 && lastIsStart ? 1 : 0);
          } else if (fromEnd) {
            s = 0, sLine = 1;
          } else if (backward) {
            s = topPos, sLine = topLine;
          } else {
            // The line or row after the top. On the last row topPos + 16 may lie past the data, so
            // it is held to last + 1, from where no match fits.
            s = (opt & HexMode) ? std::min(topPos + 16, last + 1) : plain.Next(topPos);
            sLine = topLine + 1;
          }
          std::int64_t hit = -1;
          if (backward) {
            // Starting at s - m keeps the whole match below s. Going down, the first match met is
            // the one nearest to s; the forward loop likewise takes the lowest start.
            for (std::int64_t i = s - m; i >= 0 && hit < 0; --i)
              if (i + m - 1 <= last && matches(i)) hit = i;
          } else {
            for (std::int64_t i = s; i + m - 1 <= last && hit < 0; ++i)
              if (matches(i)) hit = i;
          }
          const SearchOutcome out = FileSearch(*w).Search(text, ParseSearchOptions(options, true));
          ASSERT_EQ(out.hitPos, hit) << options << " round " << round << " opt " << opt;
          if (hit < 0) {
            ASSERT_EQ(w->TopPos(), topPos);
            continue;
          }
          std::int64_t wantPos, wantLine;
          if (opt & HexMode) {
            wantPos = hit / 16 * 16;
            wantLine = hit / 16 + 1;
          } else {
            // A forward hit is attributed to the line of its last byte, a backward one to the line
            // of its first, so the two directions may name different lines for the same bytes when
            // the text holds a line end.
            std::tie(wantPos, wantLine) = plain.WalkTo(s, sLine, backward ? hit : hit + m - 1);
          }
          ASSERT_EQ(w->TopPos(), wantPos) << options;
          ASSERT_EQ(w->TopLine(), wantLine) << options;
          if (!(opt & HexMode)) {
            // The line number is the one counting from the start gives.
            ASSERT_EQ(plain.WalkTo(0, 1, wantPos), std::make_pair(wantPos, wantLine)) << options;
          }
        }
      }
    }
  }
}

TEST(FileSearch, Options) {
  const SearchFlags a = ParseSearchOptions("ub", true);
  EXPECT_TRUE(a.ignoreCase);
  EXPECT_TRUE(a.backward);
  EXPECT_FALSE(a.fromEnd);
  // The blank and the '?' are skipped without ending the scan, so the g between them still counts.
  const SearchFlags b = ParseSearchOptions("x g?", true);
  EXPECT_TRUE(b.fromEnd);
  EXPECT_FALSE(b.ignoreCase);
  EXPECT_FALSE(ParseSearchOptions("G", false).fromEnd);
}

TEST(FileSearchPlacement, TextAndHex) {
  // (column after the hit, length, width, offset) -> offset
  struct Text {
    // c is the column after the hit, so the hit starts at c - len. With c 10, len 3 and offset 20
    // the start, 7, lies left of the window and becomes the offset. With c 200 and offset 0 the
    // window ends at 78, so the offset becomes 200 - 78 = 122. With c 2 and len 5 the start is -3,
    // which is held at 0.
    std::int64_t c, len, width, offset, want;
  } text[] = {
      {10, 3, 78, 0, 0},                              // visible: unchanged
      {10, 3, 78, 20, 7},                             // left of the window: its first column first
      {200, 5, 78, 0, 122},                           // right of it: its last column last
      {200, 5, 78, 150, 150}, {3000, 5, 78, 0, 999},  // held at the limit
      {2, 5, 78, 4, 0},                               // a hit across a line start
  };
  for (const Text& t : text)
    EXPECT_EQ(PlaceTextHit(t.c, t.len, t.width, t.offset, 999), t.want) << t.c << " " << t.offset;
  // The offset becomes 75 - 60 = 15, which puts the row's end at the window's edge. In the next
  // line the row would reach 10 + 75 = 85, past 78, so the offset returns to 0; in the last it
  // reaches only 60 and the offset stays.
  EXPECT_EQ(PlaceHexHit(75, 60, 0), 15);   // narrower than the row
  EXPECT_EQ(PlaceHexHit(75, 78, 10), 0);   // the row would be cut
  EXPECT_EQ(PlaceHexHit(40, 78, 20), 20);  // fits
}

TEST(FileSearchPlacement, ColumnsCountTabStops) {
  TempDir dir;
  // The first TAB runs to column 8, "ab" to 10, the second TAB to the next stop at 16. With "c"
  // and the 3000 x after it, "HIT" ends at column 3020.
  const std::string line = "\tab\tc" + std::string(3000, 'x') + "HIT";
  auto w = OpenLines(dir.Write("t", line));
  ASSERT_TRUE(w);
  // PlaceHit takes the window's width from the line model, so it has to be set before any
  // placement.
  w->SetWidth(78);
  EXPECT_EQ(FileSearch(*w).ColumnOf(1), 8);
  EXPECT_EQ(FileSearch(*w).ColumnOf(3), 10);
  EXPECT_EQ(FileSearch(*w).ColumnOf(4), 16);
  w->ClearBrowseOptions(ExpandTabs);
  EXPECT_EQ(FileSearch(*w).ColumnOf(4), 4);
  // Back on for the placements below: without tab stops "ab" would start at column 1 instead of 8.
  w->SetBrowseOptions(ExpandTabs);
  // Far into a line the offset goes to its limit, as the exact column gives.
  const SearchOutcome hit = FileSearch(*w).Search("HIT", ParseSearchOptions("G", true));
  ASSERT_TRUE(hit.found);
  const std::int64_t c = FileSearch(*w).ColumnOf(hit.hitPos + 3);
  EXPECT_EQ(FileSearch(*w).PlaceHit(hit, 0, 999), PlaceTextHit(c, 3, 78, 0, 999));
  // PlaceHit skips the column count once the fewest columns possible exceed 999 + 78 + 3. The
  // exact way gives 3020 - 78 = 2942, held to 999, so both must agree.
  EXPECT_EQ(FileSearch(*w).PlaceHit(hit, 0, 999), 999);
  const SearchOutcome near = FileSearch(*w).Search("ab", ParseSearchOptions("G", true));
  // "ab" ends at column 10 and starts at 8, left of offset 500, so its start becomes the offset.
  EXPECT_EQ(FileSearch(*w).PlaceHit(near, 500, 999), 8);
}

// Decoded, a column is a character: the placement counts the hit's
// characters, and a hit far into a line in bytes may still lie near in
// columns.
TEST(FileSearchPlacement, Utf8ColumnsCountCharacters) {
  TempDir dir;
  std::string lines = "\t\xC3\xA4\xC3\xB6";  // TAB ä ö
  for (int i = 0; i < 100; ++i) lines += "\xE2\x94\x80";
  lines += "Ziel\r\n";
  for (int i = 0; i < 500; ++i) lines += "\xE2\x94\x80";
  lines += "HIT";
  auto w = OpenLines(dir.Write("u", lines));
  ASSERT_TRUE(w);
  // Nothing here sets the UTF-8 display, yet the columns below hold only if the file was opened
  // with it on.
  ASSERT_TRUE(w->Utf8Display());
  w->SetWidth(78);
  EXPECT_EQ(FileSearch(*w).ColumnOf(1), 8);
  EXPECT_EQ(FileSearch(*w).ColumnOf(3), 9);
  EXPECT_EQ(FileSearch(*w).ColumnOf(5), 10);
  w->ClearBrowseOptions(ExpandTabs);
  // TAB, ä and ö are 5 bytes but 3 characters, and an unexpanded TAB takes a single column.
  EXPECT_EQ(FileSearch(*w).ColumnOf(5), 3);
  w->SetBrowseOptions(ExpandTabs);
  const SearchOutcome ziel = FileSearch(*w).Search("Ziel", ParseSearchOptions("G", true));
  ASSERT_TRUE(ziel.found);
  // TAB to 8, two letters, 100 line characters and the 4 of "Ziel" end at column 114, so the
  // offset is 36. Counted in bytes the end would lie past 300.
  EXPECT_EQ(FileSearch(*w).PlaceHit(ziel, 0, 999), 8 + 2 + 100 + 4 - 78);
  const SearchOutcome ae = FileSearch(*w).Search("\x84", ParseSearchOptions("G", true));
  ASSERT_TRUE(ae.found);
  EXPECT_EQ(FileSearch(*w).PlaceHit(ae, 500, 999), 8);  // its first column first
  const SearchOutcome far = FileSearch(*w).Search("HIT", ParseSearchOptions("", false));
  ASSERT_TRUE(far.found);
  // The hit ends 1503 bytes into its line. Taken as columns that would exceed 999 + 78 + 3 and
  // give the limit, 999; a quarter of it, 375, does not, so the characters are counted and the
  // offset is 425.
  EXPECT_EQ(FileSearch(*w).PlaceHit(far, 0, 999), 503 - 78);  // 1503 bytes in
}

}  // namespace

namespace {

// Like Case, with the line end rule added, because a match cannot cross a line end and the rule
// says what one is. The hit's length is given since the typed pattern does not tell it.
struct PatternCase {
  const char* what;
  std::string data;
  LineEndRule rule;
  std::int64_t topPos, topLine;
  std::string text, options;
  std::int64_t hitPos, hitLength, foundPos, line;  // hitPos -1: none
  std::uint16_t opts = 0;
};

TEST(FileSearch, Patterns) {
  const PatternCase cases[] = {
      {"a pattern from the top", "ab\r\nx12y\r\n", DosLineEnds, 0, 1, "[0-9]+y", "GX", 5, 3, 4, 2},
      {"1.*5 within a line", "1 a\r\n2 1xx5\r\n", DosLineEnds, 0, 1, "1.*5", "GX", 7, 4, 5, 2},
      {"no match across a DOS line end", "1\r\n5\r\n", DosLineEnds, 0, 1, "1.*5", "GX", -1, 0, -1,
       0},
      {"no match across a Unix line end", "1\n5\n", UnixLineEnds, 0, 1, "1.*5", "GX", -1, 0, -1, 0},
      {"a lone LF is text by the DOS rule", "1\n5\r\n", DosLineEnds, 0, 1, "1.5", "GX", 0, 3, 0, 1},
      {"a lone CR is text by the Unix rule", "z\n1\r5\n", UnixLineEnds, 0, 1, "1.5", "GX", 2, 3, 2,
       2},
      {"$ before the CR of CR LF, Unix rule", "ab\r\ncd\n", UnixLineEnds, 0, 1, "b$", "GX", 1, 1, 0,
       1},
      {"^ at each line start", "xa\r\nay\r\n", DosLineEnds, 0, 1, "^a", "GX", 4, 1, 4, 2},
      {"next: from the line after the top", "k1\r\nk2\r\nk3", DosLineEnds, 4, 2, "k[0-9]", "X", 8,
       2, 8, 3},
      {"backward: the last match before the top", "k1 k1\r\nk2\r\nk3", DosLineEnds, 11, 3, "k.",
       "BX", 7, 2, 7, 2},
      {"backward from the end", "k1\r\nk2\r\nk3", DosLineEnds, 0, 1, "k.", "BGX", 8, 2, 8, 3},
      {"U ignores case", "x\r\nERROR 7\r\n", DosLineEnds, 0, 1, "error [0-9]", "GUX", 3, 7, 3, 2},
      {"without U case counts", "x\r\nERROR 7\r\n", DosLineEnds, 0, 1, "error", "GX", -1, 0, -1, 0},
      {"$ at the end of a last line without a line end, from the end", "ab\r\nc", DosLineEnds, 0, 1,
       "$", "BGX", 5, 0, 4, 2},
      {"forward from the last line: nothing past it", "ab\r\nc", DosLineEnds, 4, 2, "$", "X", -1, 0,
       -1, 0},
      {"without X the text is plain", "a.c abc\r\n", DosLineEnds, 0, 1, "a.c", "G", 0, 3, 0, 1},
      {"hex: the row of the hit", "0123456789abcdefXY", DosLineEnds, 0, 1, "X[A-Z]", "GX", 16, 2,
       16, 2, HexMode},
  };
  TempDir dir;
  for (const PatternCase& c : cases) {
    auto w = OpenLines(dir.Write("p", c.data), 2, c.opts);
    ASSERT_TRUE(w) << c.what;
    // Must come before the search, which matches by the rule in force: in "1\n5\r\n" the pattern
    // "1.5" matches under the DOS rule, where the lone LF is text.
    w->SetLineEndRule(c.rule);
    w->SetTop(c.topPos, c.topLine);
    const SearchOutcome out = FileSearch(*w).Search(c.text, ParseSearchOptions(c.options, true));
    EXPECT_FALSE(out.badPattern) << c.what;
    EXPECT_EQ(out.found, c.hitPos >= 0) << c.what;
    EXPECT_EQ(out.hitPos, c.hitPos) << c.what;
    if (c.hitPos < 0) {
      EXPECT_EQ(w->TopPos(), c.topPos) << c.what;
      continue;
    }
    EXPECT_EQ(out.hitLength, c.hitLength) << c.what;
    EXPECT_EQ(out.foundPos, c.foundPos) << c.what;
    EXPECT_EQ(w->TopPos(), c.foundPos) << c.what;
    EXPECT_EQ(w->TopLine(), c.line) << c.what;
  }
}

// A pattern that does not compile sets badPattern and ends the search before the file is read, so
// a caller can tell it from a text that is not there.
TEST(FileSearch, ABadPatternIsNoMiss) {
  TempDir dir;
  auto w = OpenLines(dir.Write("p", "a(b\r\n"));
  ASSERT_TRUE(w);
  const SearchOutcome out = FileSearch(*w).Search("a(b", ParseSearchOptions("GX", true));
  EXPECT_TRUE(out.badPattern);
  EXPECT_FALSE(out.found);
  EXPECT_FALSE(out.patternError.reason.empty());
  // The offset is the length of "a(b": the error is noticed at the end, where the group is still
  // open.
  EXPECT_EQ(out.patternError.offset, 3u);
  // Without X the parenthesis is an ordinary character and the same text is found.
  EXPECT_TRUE(FileSearch(*w).Search("a(b", ParseSearchOptions("G", true)).found);
}

// The pattern search on every core finds what it finds alone, on random
// files of both rules, forward and backward.
TEST(FileSearch, PatternsInPartsAsAlone) {
  TempDir dir;
  std::mt19937 rng(9);
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    std::string data = RandomText(rng, 20000, 9);
    // Plants up to 40 matches, some of which may overwrite others. A start below 19,990 leaves
    // room for the five bytes, so the length stays the same.
    for (int k = 0; k < 40; ++k) data.replace(rng() % 19990, 5, "E1234");
    const std::string path = dir.Write("r", data);
    for (const char* options : {"GX", "BGX", "GUX"}) {
      std::vector<std::pair<std::int64_t, std::int64_t>> found[2];
      for (int parallel = 0; parallel < 2; ++parallel) {
        ParallelTuning t;
        t.threads = parallel ? 4 : 1;
        t.threshold = 1;
        // Far smaller than the file, so that some 200 parts arise and a match may lie across the
        // edge between two of them.
        t.partSize = 97;
        t.bufferSize = 64;
        t.progressMs = 0;
        auto w = OpenLines(path);
        ASSERT_TRUE(w);
        w->SetParallelTuning(t);
        w->SetLineEndRule(rule);
        SearchOutcome out = FileSearch(*w).Search("E[0-9]{3}4", ParseSearchOptions(options, true));
        // The first search starts at an end of the file because of G; the rest are unprompted,
        // drop it and go on from the top just set. Each step leaves the line of the last hit, so
        // at most one hit a line is recorded, and the limit of 60 ends the loop in any event.
        for (int n = 0; out.found && n < 60; ++n) {
          found[parallel].push_back({out.hitPos, w->TopLine()});
          out = FileSearch(*w).Search("E[0-9]{3}4", ParseSearchOptions(options, false));
        }
      }
      // Without this, two searches that both find nothing would pass as equal.
      EXPECT_FALSE(found[0].empty()) << options;
      EXPECT_EQ(found[0], found[1]) << options;
    }
  }
}

}  // namespace
