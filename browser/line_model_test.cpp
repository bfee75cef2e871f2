#include "browser/line_model.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "browser/file_search.h"
#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/spooled_source.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/testing/test_source.h"

namespace {

const std::string CRLF = "\r\n";

// n bytes of the file from pos on, read straight from it.
std::string ReadBytes(const std::string& path, std::int64_t pos, std::size_t n) {
  std::string bytes(n, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), n, pos);
  if (fd >= 0) ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// ---------------------------------------------------------------------------
// Opening

TEST(LineModelOpen, StartsCleanAndKeepsTheNameAsGiven) {
  TempDir dir;
  const std::string first = dir.Write("MixedCase.Txt", "one\r\ntwo\r\n");
  const std::string second = dir.Write("b", "x");
  LineModel w;
  ASSERT_EQ(w.File().Create(4 * PageCost), DosOk);
  w.SetBrowseOptions(SevenBit);
  ASSERT_EQ(w.OpenFile(first), 0);
  EXPECT_EQ(w.File().FileName(), first);
  EXPECT_EQ(w.CharMask(), 0x7F);
  w.CountLines();
  w.SetTop(5, 2);
  ASSERT_EQ(w.OpenFile(second), 0);
  EXPECT_EQ(w.LastPos(), 0);
  EXPECT_EQ(w.TopPos(), 0);
  EXPECT_EQ(w.TopLine(), 1);
  EXPECT_EQ(w.LineCount(), 0);
  EXPECT_EQ(w.File().UseCounter(), 0);
  EXPECT_EQ(w.BrowseOptions(), DefaultBrowseOptions | SevenBit);  // options survive
  for (const PageEntry& e : w.File().Pages()) EXPECT_EQ(e.page, -1);
}

// One sample of the file's start chooses both the line-end rule and the
// decoding, for a file opened by name and for any source; an empty file and
// a failed open leave the rule as it was, the top line 0 and decoding off.
TEST(LineModelOpen, OneSampleChoosesTheRuleAndTheDecoding) {
  const std::string ue = "\xC3\xBC";
  const struct {
    const char* what;
    std::string data;
    LineEndRule rule;
    bool utf8;
  } cases[] = {
      {"LF, ASCII", "a\nb\n", UnixLineEnds, false},
      {"LF, UTF-8", "M" + ue + "nchen\nb\n", UnixLineEnds, true},
      {"CR LF, UTF-8", "M" + ue + "nchen\r\nb\r\n", DosLineEnds, true},
      {"CR LF, CP437", "M\x81ller\r\nb\r\n", DosLineEnds, false},
  };
  TempDir dir;
  LineModel w;
  ASSERT_EQ(w.File().Create(4 * PageCost), DosOk);
  for (const auto& c : cases) {
    ASSERT_EQ(w.OpenFile(dir.Write("f", c.data)), DosOk) << c.what;
    EXPECT_EQ(w.Rule(), c.rule) << c.what;
    EXPECT_EQ(w.Utf8Display(), c.utf8) << c.what;
    ASSERT_EQ(w.OpenSource(std::make_unique<TestSource>(c.data)), DosOk) << c.what;
    EXPECT_EQ(w.Rule(), c.rule) << c.what;
    EXPECT_EQ(w.Utf8Display(), c.utf8) << c.what;
  }
  ASSERT_EQ(w.OpenFile(dir.Write("empty", "")), DosOk);
  EXPECT_EQ(w.LastPos(), -1);
  EXPECT_EQ(w.TopLine(), 0);
  EXPECT_EQ(w.Rule(), DosLineEnds);  // as the last case left it
  EXPECT_FALSE(w.Utf8Display());
  EXPECT_EQ(w.OpenFile(dir / "missing"), DosFileNotFound);
  EXPECT_EQ(w.TopLine(), 0);
}

// ---------------------------------------------------------------------------
// Lines

// The edge cases of small files, under the DOS rule and in their LF forms
// under the Unix rule.
TEST(LineModelLines, SmallFiles) {
  struct Case {
    LineEndRule rule;
    std::string data;
    std::int64_t count;
    std::vector<std::pair<std::int64_t, std::int64_t>> next, prev;  // from -> to
  } cases[] = {
      {DosLineEnds, "x", 1, {{0, 1}}, {{1, 0}, {0, 0}}},
      {DosLineEnds, "abc", 2, {{0, 3}}, {{3, 0}, {2, 0}}},
      {DosLineEnds, "abc\r\n", 2, {{0, 5}}, {{5, 0}}},
      {DosLineEnds, "a\r\nb", 2, {{0, 3}, {3, 4}}, {{4, 3}, {3, 0}}},
      {DosLineEnds, "a\r\nbc", 3, {{0, 3}}, {{5, 3}, {4, 3}, {3, 0}}},
      // CR CR: an empty line starts at the second CR.
      {DosLineEnds, "a\r\rb", 3, {{0, 2}, {2, 3}}, {{3, 2}, {2, 0}}},
      // CR LF LF: the second LF starts the next line; a lone LF is text.
      {DosLineEnds, "a\r\n\nb", 3, {{0, 3}, {3, 5}}, {{5, 3}, {4, 3}, {3, 0}}},
      {DosLineEnds, "ab\ncd", 2, {{0, 5}}, {{5, 0}, {3, 0}}},
      // A leading LF: PrevLine from the second line returns position 0.
      {DosLineEnds, "\nab\rcd", 3, {{0, 4}}, {{4, 0}, {1, 0}}},
      {DosLineEnds, "\n", 1, {{0, 1}}, {{1, 0}}},
      {DosLineEnds, "\r\n", 2, {{0, 2}}, {{2, 0}, {1, 0}}},

      {UnixLineEnds, "abc", 2, {{0, 3}}, {{3, 0}, {2, 0}}},
      {UnixLineEnds, "abc\n", 2, {{0, 4}}, {{4, 0}}},  // a final LF
      {UnixLineEnds, "a\nb", 2, {{0, 2}, {2, 3}}, {{3, 2}, {2, 0}}},
      {UnixLineEnds, "a\nbc", 3, {{0, 2}}, {{4, 2}, {3, 2}, {2, 0}}},
      // LF LF: an empty line starts at the second LF.
      {UnixLineEnds, "a\n\nb", 3, {{0, 2}, {2, 3}}, {{3, 2}, {2, 0}}},
      // CR LF mixed in: the CR belongs to the line end; a lone CR is text.
      {UnixLineEnds, "a\r\n\nb", 3, {{0, 3}, {3, 4}}, {{4, 3}, {3, 0}}},
      {UnixLineEnds, "ab\rcd", 2, {{0, 5}}, {{5, 0}, {3, 0}}},
      {UnixLineEnds, "a\rb\r\nc\n", 3, {{0, 5}, {5, 7}}, {{7, 5}, {6, 5}, {5, 0}}},
      // A leading LF: PrevLine from the second line returns position 0.
      // (Its last line has two characters and no line end: one more.)
      {UnixLineEnds, "\nab\ncd", 4, {{0, 1}, {1, 4}}, {{4, 1}, {1, 0}, {2, 1}}},
      {UnixLineEnds, "\n", 1, {{0, 1}}, {{1, 0}}},
      {UnixLineEnds, "\r\n", 2, {{0, 2}}, {{2, 0}, {1, 0}}},
      {UnixLineEnds, "\n\n", 2, {{0, 1}, {1, 2}}, {{2, 1}, {1, 0}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenLines(dir.Write("f", c.data));
    ASSERT_TRUE(w);
    w->SetLineEndRule(c.rule);
    w->CountLines();
    EXPECT_EQ(w->LineCount(), c.count) << c.data;
    for (auto [from, to] : c.next) {
      w->SetScanPos(from);
      w->NextLine();
      EXPECT_EQ(w->ScanPos(), to) << "NextLine " << from << " in " << c.data;
    }
    for (auto [from, to] : c.prev) {
      w->SetScanPos(from);
      w->PrevLine();
      EXPECT_EQ(w->ScanPos(), to) << "PrevLine " << from << " in " << c.data;
    }
  }
}

// The line ends of the first 64 KiB, read unmasked, choose the rule: the
// Unix rule where lone LFs outnumber the CR line ends (CR LF or a lone CR)
// and the sample looks like text, else the DOS rule.
TEST(LineModelLines, TheFileStartChoosesTheRule) {
  const std::string sample(LineEndSampleSize - 1, 'x');
  // 31 and 32 bytes of LF text holding one control byte of binary data.
  const std::string text31 = std::string(14, 'a') + "\n" + std::string(14, 'b') + "\n\x01";
  struct Case {
    const char* what;
    std::string data;
    std::uint16_t options;
    LineEndRule rule;
  } cases[] = {
      {"LF", "a\nb\n", 0, UnixLineEnds},
      {"a leading LF", "\nab", 0, UnixLineEnds},
      {"CR LF", "a\r\nb\r\n", 0, DosLineEnds},
      {"CR", "a\rb\r", 0, DosLineEnds},
      {"no line end", "abc", 0, DosLineEnds},
      {"a stray LF in the first line of CR LF lines", "head\nstill line1\r\nline2\r\n", 0,
       DosLineEnds},
      {"as many lone LFs as CR LFs", "a\nb\r\n", 0, DosLineEnds},
      {"CR LF first, more lone LFs after", "a\r\nb\nc\n", 0, UnixLineEnds},
      {"as many lone LFs as CR LFs and lone CRs", "a\rb\nc\r\nd\n", 0, DosLineEnds},
      {"more lone LFs than CR LFs and lone CRs", "a\rb\nc\nd\n", 0, UnixLineEnds},
      {"the first LF on the third page", std::string(9000, 'y') + "\n", 0, UnixLineEnds},
      {"an LF as the last byte of the sample", sample + "\n", 0, UnixLineEnds},
      {"an LF just past the sample", sample + "x\n", 0, DosLineEnds},
      {"CR last in the sample, LF past it", sample + "\r\n", 0, DosLineEnds},
      {"0x8A is no LF with 8 bits",
       "a\x8A"
       "b\r\n",
       0, DosLineEnds},
      {"0x8A is no LF in 7-bit mode either",
       "a\x8A"
       "b\r\n",
       SevenBit, DosLineEnds},
      {"0x8D is no CR in 7-bit mode either",
       "a\x8D"
       "b\n",
       SevenBit, UnixLineEnds},
      {"a program file: its 0x0A bytes beside NULs",
       std::string("MZ\x90\0\x03\0\0\0\n\n\x04\0\xFF\xFF\n", 15), 0, DosLineEnds},
      {"binary data without a NUL", "\x01\x02\n\x03\n\x05\x06\n", 0, DosLineEnds},
      {"LF text with colours, overstrikes, a page break and Ctrl-Z",
       "\x1b[1mbold\x1b[0m\nb\bb_\bu\n\f\npage\n\x1a", 0, UnixLineEnds},
      {"one control byte in 32", text31 + "c", 0, UnixLineEnds},
      {"one control byte in 31", text31, 0, DosLineEnds},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenLines(dir.Write("s", c.data), 2, c.options);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RuleOfFileStart(), c.rule) << c.what;
    EXPECT_EQ(w->Rule(), DosLineEnds) << c.what;  // the rule in force stays
  }
}

// The fast page scans against the plain byte loop, in both masks, with a
// two-page cache so that every walk crosses replaced pages; under the DOS
// rule and under the Unix rule, each on the same files.
TEST(LineModelLines, AgreeWithAPlainWalk) {
  TempDir dir;
  int fileNo = 0;
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    std::mt19937 rng(1234);
    for (int runLength : {2, 5, 60, 3000}) {
      for (std::size_t size : {std::size_t{1}, std::size_t{37}, std::size_t{4096},
                               std::size_t{4097}, std::size_t{3 * 4096 + 1234}}) {
        const std::string data = RandomText(rng, size, runLength);
        const std::string path = dir.Write("r" + std::to_string(fileNo++), data);
        for (std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
          auto w = OpenLines(path, 2, opt);
          ASSERT_TRUE(w);
          w->SetLineEndRule(rule);
          const PlainLines plain{data, static_cast<std::uint8_t>(opt ? 0x7F : 0xFF), rule};
          const std::int64_t last = plain.Last();
          for (std::int64_t p = 0; p <= last + 1; ++p) {
            w->SetScanPos(p);
            w->NextLine();
            ASSERT_EQ(w->ScanPos(), plain.Next(p)) << "NextLine from " << p;
            w->SetScanPos(p);
            w->PrevLine();
            ASSERT_EQ(w->ScanPos(), plain.Prev(p)) << "PrevLine from " << p;
          }
          w->CountLines();
          const std::int64_t count = plain.Count();
          ASSERT_EQ(w->LineCount(), count);
          for (int k = 0; k < 40; ++k) {
            // GotoPosition from a known line start.
            const std::int64_t from =
                plain.WalkTo(0, 1, static_cast<std::int64_t>(rng() % size)).first;
            const std::int64_t fromLine = plain.WalkTo(0, 1, from).second;
            const std::int64_t target = static_cast<std::int64_t>(rng() % size);
            w->SetTop(from, fromLine);
            const LinePosition got = w->GotoPosition(target);
            const auto want = plain.WalkTo(from, fromLine, target);
            ASSERT_EQ(got.pos, want.first);
            ASSERT_EQ(got.line, want.second);
            // GotoLine lands where walking from the top lands (or, near the
            // end, where walking back from LastPos lands).
            const std::int64_t n =
                1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(count));
            const LinePosition line = w->GotoLine(n);
            std::int64_t pos = 0, l = 1;
            const bool fromEnd = n > fromLine && count - n < n && count / 2 < n;
            const bool fromTop = n < fromLine && fromLine - n > n && fromLine / 2 > n;
            if (fromEnd) {
              pos = last;
              l = count;
            } else if (!fromTop) {
              pos = from;
              l = fromLine;
            }
            while (l < n && pos < last) pos = plain.Next(pos), ++l;
            while (l > n && pos > 0) pos = plain.Prev(pos), --l;
            ASSERT_EQ(line.pos, pos) << "GotoLine " << n;
            ASSERT_EQ(line.line, l);
          }
        }
      }
    }
  }
}

// A line's text stops at the first byte of its line end: under the Unix rule
// at a CR right before the LF, also where that CR ends a page and the LF
// starts the next.
TEST(LineModelLines, LineTextStopsWhereItsLineEndBegins) {
  const std::string page(PageSize - 1, 'x');
  struct Case {
    const char* what;
    std::string data;
    LineEndRule rule;
    std::int64_t from, width;
  } cases[] = {
      {"DOS: at the CR", "ab\r\ncd", DosLineEnds, 0, 2},
      {"DOS: an LF is text", "ab\ncd\r", DosLineEnds, 0, 5},
      {"DOS: a CR ends the page", page + "\r\nz", DosLineEnds, 4000, 95},
      {"Unix: at the CR before the LF", "ab\r\ncd", UnixLineEnds, 0, 2},
      {"Unix: any other CR is text", "a\rb\r\r\n", UnixLineEnds, 0, 4},
      {"Unix: from the CR of the line end", "ab\r\n", UnixLineEnds, 2, 0},
      {"Unix: CR and LF on two pages", page + "\r\nz", UnixLineEnds, 4000, 95},
      {"Unix: a CR ends the page, text follows", page + "\rz\n", UnixLineEnds, 4000, 97},
      {"Unix: a CR ends the page and the file", page + "\r", UnixLineEnds, 4000, 96},
      {"no line end", "abc", UnixLineEnds, 1, 2},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenLines(dir.Write("t", c.data), 2);
    ASSERT_TRUE(w);
    w->ClearBrowseOptions(ExpandTabs);
    w->SetLineEndRule(c.rule);
    w->SetScanPos(c.from);
    EXPECT_EQ(w->LineWidth(), c.width) << c.what;
    EXPECT_EQ(w->ScanPos(), c.from + c.width) << c.what;
  }
  // From every position of random files, in both masks and under both rules.
  std::mt19937 rng(31);
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    for (int runLength : {3, 40}) {
      const std::string data = RandomText(rng, 3 * PageSize + 7, runLength);
      const std::string path = dir.Write("r", data);
      for (std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
        auto w = OpenLines(path, 2, opt);
        ASSERT_TRUE(w);
        w->ClearBrowseOptions(ExpandTabs);
        w->SetLineEndRule(rule);
        const PlainLines plain{data, static_cast<std::uint8_t>(opt ? 0x7F : 0xFF), rule};
        for (std::int64_t p = 0; p <= plain.Last() + 1; ++p) {
          w->SetScanPos(p);
          ASSERT_EQ(w->LineWidth(), plain.TextEnd(p) - p) << "from " << p;
          ASSERT_EQ(w->ScanPos(), plain.TextEnd(p)) << "from " << p;
        }
      }
    }
  }
}

TEST(LineModelLines, LinesLongerThanTheCache) {
  TempDir dir;
  const std::string data = std::string(20000, 'x') + CRLF + std::string(10000, 'y') + "\r\r" + "z";
  auto w = OpenLines(dir.Write("long", data), 2);
  ASSERT_TRUE(w);
  w->SetScanPos(0);
  w->NextLine();
  EXPECT_EQ(w->ScanPos(), 20002);
  w->NextLine();
  EXPECT_EQ(w->ScanPos(), 30003);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), 20002);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), 0);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 4);
}

// A 100 MB line of NUL bytes (a sparse file) without a CR.
TEST(LineModelLines, HundredMegabyteLine) {
  auto sparse = SparseTempDir();
  TempDir& dir = *sparse;
  const std::int64_t size = 100'000'000;
  const std::string path = dir / "nul";
  ASSERT_TRUE(MakeSparse(path, size, {{size - 5, "\r\nabc"}}));
  auto w = OpenLines(path, 4);
  ASSERT_TRUE(w);
  w->SetScanPos(0);
  w->NextLine();
  EXPECT_EQ(w->ScanPos(), size - 3);
  w->SetScanPos(size);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), size - 3);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), 0);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 3);
}

TEST(LineModelLines, HexRows) {
  auto sparse = SparseTempDir();
  TempDir& dir = *sparse;
  struct Case {
    std::int64_t size;
    int width;
    int rowBytes;
  } cases[] = {{524'280, 50, 8}, {524'281, 50, 16}, {524'280, 51, 16}, {100, 40, 8}};
  for (const Case& c : cases) {
    const std::string path = dir / "hex";
    ASSERT_TRUE(MakeSparse(path, c.size, {}));
    auto w = OpenLines(path, 2, HexMode);
    ASSERT_TRUE(w);
    w->SetWidth(c.width);
    EXPECT_EQ(w->RowBytes(), c.rowBytes) << c.size << " " << c.width;
    const std::int64_t rb = c.rowBytes, last = c.size - 1;
    EXPECT_EQ(w->RowOf(last), last / rb + 1);
    EXPECT_EQ(w->RowStart(last), last / rb * rb);
    w->CountLines();
    EXPECT_EQ(w->LineCount(), last / rb + 1);
    w->SetScanPos(w->RowStart(last));
    w->NextLine();
    EXPECT_EQ(w->ScanPos(), last + 1);
    w->SetScanPos(rb - 1);
    w->PrevLine();
    EXPECT_EQ(w->ScanPos(), 0);
    const LinePosition end = w->GotoLine(1'000'000'000);
    EXPECT_EQ(end.pos, w->RowStart(last));
    EXPECT_EQ(end.line, w->LineCount());
    const LinePosition mid = w->GotoPosition(5 * rb + 3);
    EXPECT_EQ(mid.pos, 5 * rb);
    EXPECT_EQ(mid.line, 6);
  }
}

// ---------------------------------------------------------------------------
// Walks

// Lines of exactly one page each: line k starts at page k - 1.
TEST(LineModelWalks, GotoLineStartsFromTheNearestKnownPoint) {
  TempDir dir;
  std::string data;
  for (int k = 0; k < 100; ++k) data += std::string(PageSize - 2, 'x') + CRLF;
  auto w = OpenLines(dir.Write("lines", data), 2);
  ASSERT_TRUE(w);
  w->CountLines();
  ASSERT_EQ(w->LineCount(), 101);
  int reads = 0;
  w->File().SetPageLoaded([&](const std::uint8_t*, std::uint16_t) { ++reads; });
  struct Case {
    std::int64_t topLine, n;
    int minReads, maxReads;
  } cases[] = {
      {90, 10, 9, 11},   // far below the top: from line 1
      {1, 95, 6, 8},     // in the second half with the count known: back from LastPos
      {50, 60, 40, 43},  // ... even when the top is nearer
      {20, 30, 10, 12},  // otherwise from the top
      {50, 40, 10, 12},
  };
  for (const Case& c : cases) {
    w->SetTop((c.topLine - 1) * PageSize, c.topLine);
    reads = 0;
    const LinePosition to = w->GotoLine(c.n);
    EXPECT_EQ(to.pos, (c.n - 1) * PageSize);
    EXPECT_EQ(to.line, c.n);
    EXPECT_GE(reads, c.minReads) << c.topLine << " -> " << c.n;
    EXPECT_LE(reads, c.maxReads) << c.topLine << " -> " << c.n;
  }
  // Above the count: the count, from the end, without a walk: LastPos.
  EXPECT_EQ(w->GotoLine(500).line, 101);
  EXPECT_EQ(w->GotoLine(500).pos, w->LastPos());
}

TEST(LineModelWalks, EndOfFilePositions) {
  struct Case {
    std::string data;
    std::int64_t count, searchTop;
  } cases[] = {
      {"ab\r\ncd", 3, 6},
      {"ab\r\n", 2, 4},
      {"ab\r\nX", 2, 4},  // a line end followed by a single byte: LastPos itself
      {"ab\rX", 2, 3},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenLines(dir.Write("e", c.data));
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->EndOfFile(false));
    EXPECT_EQ(w->TopPos(), w->LastPos());
    EXPECT_EQ(w->TopLine(), c.count);
    w->SetTop(0, 1);
    ASSERT_TRUE(w->EndOfFile(true));
    EXPECT_EQ(w->TopPos(), c.searchTop) << c.data;
    EXPECT_EQ(w->TopLine(), c.count);
    EXPECT_FALSE(w->EndOfFile(true));  // TopPos >= LastPos: nothing
  }
  // Their LF forms under the Unix rule.
  const Case unixCases[] = {
      {"ab\ncd", 3, 5}, {"ab\n", 2, 3}, {"ab\nX", 2, 3}, {"ab\r\nX", 2, 4}, {"\nX", 2, 1},
  };
  for (const Case& c : unixCases) {
    auto w = OpenLines(dir.Write("e", c.data));
    ASSERT_TRUE(w);
    w->SetLineEndRule(UnixLineEnds);
    ASSERT_TRUE(w->EndOfFile(false));
    EXPECT_EQ(w->TopPos(), w->LastPos());
    EXPECT_EQ(w->TopLine(), c.count) << c.data;
    w->SetTop(0, 1);
    ASSERT_TRUE(w->EndOfFile(true));
    EXPECT_EQ(w->TopPos(), c.searchTop) << c.data;
    EXPECT_EQ(w->TopLine(), c.count);
  }
  auto w = OpenLines(dir.Write("h", std::string(40, 'h')), 2, HexMode);
  ASSERT_TRUE(w);
  w->SetWidth(40);
  ASSERT_TRUE(w->EndOfFile(false));
  EXPECT_EQ(w->TopPos(), 32);
  EXPECT_EQ(w->TopLine(), 5);
}

// The walk to a position stops at the start of the line holding it: on a
// line longer than the cache it reads no page past the position's, under
// either rule.
TEST(LineModelWalks, GotoPositionReadsNoPagePastThePosition) {
  TempDir dir;
  const std::string line(50 * PageSize, 'x');
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    const std::string end = rule == DosLineEnds ? "\r\n" : "\n";
    const std::string path = dir.Write("long", "ab" + end + line + end + "cd");
    const auto start = static_cast<std::int64_t>(2 + end.size());
    for (std::int64_t p : {start, start + 1, 20 * std::int64_t{PageSize} + 5}) {
      auto w = OpenLines(path, 4);
      ASSERT_TRUE(w);
      w->SetLineEndRule(rule);
      const LinePosition got = w->GotoPosition(p);
      EXPECT_EQ(got.pos, start) << p;
      EXPECT_EQ(got.line, 2) << p;
      for (const PageEntry& e : w->File().Pages()) EXPECT_LE(e.page, p / PageSize) << p;
    }
  }
}

TEST(LineModelWalks, LongWalksAnnounceWork) {
  TempDir dir;
  auto w = OpenLines(dir.Write("w", "a\r\nb\r\nc"));
  ASSERT_TRUE(w);
  std::vector<bool> calls;
  w->File().SetSignalWork([&](bool force) { calls.push_back(force); });
  w->CountLines();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_TRUE(calls[0]);   // the walk first
  EXPECT_FALSE(calls[1]);  // then its first page read
  calls.clear();
  w->GotoPosition(4);
  EXPECT_EQ(calls, std::vector<bool>{true});  // the page is cached
}

// ---------------------------------------------------------------------------
// Progress

// Lines a and b, a line of NULs (a hole) of eight progress steps, lines y
// and z; and one that ends with its line of NULs.
struct LongLineFile {
  static constexpr std::int64_t Size = 8 * WalkProgressStep + 100;
  std::unique_ptr<TempDir> dir = SparseTempDir();
  std::string path = *dir / "long";
  std::string endsLong = *dir / "ends-long";
  bool Make() {
    return MakeSparse(path, Size, {{0, "a\r\nb\r\n"}, {Size - 6, "\r\ny\r\nz"}}) &&
           MakeSparse(endsLong, Size, {{0, "a\r\nb\r\n"}});
  }
};

// A long walk, from the top it sets, and where it takes the line model.
struct Walk {
  const char* name;
  std::function<void(LineModel&)> setup;
  std::function<LinePosition(LineModel&)> run;
  // The bytes it says it covers, from the model after setup.
  std::function<std::int64_t(const LineModel&)> total;
  bool endsLong = false;  // on the file that ends with its long line
};

std::vector<Walk> LongWalks() {
  const std::int64_t size = LongLineFile::Size, zeros = 6;  // the NUL line's start
  auto top = [](std::int64_t pos, std::int64_t line) {
    return [=](LineModel& w) { w.SetTop(pos, line); };
  };
  auto search = [](const char* text, const char* options) {
    return [=](LineModel& w) {
      FileSearch finder(w);
      finder.Search(text, ParseSearchOptions(options, true));
      return LinePosition{w.TopPos(), w.TopLine()};
    };
  };
  return {
      {"CountLines", top(0, 1),
       [](LineModel& w) {
         w.CountLines();
         return LinePosition{0, w.LineCount()};
       },
       [](const LineModel& w) { return w.LastPos(); }},
      {"GotoLine forward", top(0, 1), [](LineModel& w) { return w.GotoLine(5); },
       [](const LineModel& w) { return w.LastPos(); }},
      {"GotoLine backward", top(size - 1, 5), [](LineModel& w) { return w.GotoLine(3); },
       [](const LineModel&) { return size - 1; }},
      {"GotoPosition", top(0, 1), [](LineModel& w) { return w.GotoPosition(size / 3 * 2); },
       [](const LineModel&) { return size / 3 * 2; }},
      {"EndOfFile", top(0, 1),
       [](LineModel& w) {
         w.EndOfFile(true);
         return LinePosition{w.TopPos(), w.TopLine()};
       },
       [](const LineModel& w) { return w.LastPos(); }},
      {"EndOfFile onto a long last line, the count known",
       [](LineModel& w) {
         w.CountLines();
         w.SetTop(0, 1);
       },
       [](LineModel& w) {
         w.EndOfFile(true);
         return LinePosition{w.TopPos(), w.TopLine()};
       },
       [](const LineModel& w) { return w.LastPos() - 1; }, true},
      {"NextLine over the long line", top(zeros, 3),
       [](LineModel& w) {
         w.RewindToTop();
         w.NextLine();
         return LinePosition{w.ScanPos(), 0};
       },
       [](const LineModel& w) { return w.LastPos() + 1 - zeros; }},
      {"PrevLine over the long line", top(size - 4, 4),
       [](LineModel& w) {
         w.RewindToTop();
         w.PrevLine();
         return LinePosition{w.ScanPos(), 0};
       },
       [](const LineModel&) { return size - 7; }},
      {"a search forward", top(0, 1), search("z", ""),
       [](const LineModel& w) { return w.LastPos() + 1 - zeros / 2; }},
      {"a search backward", top(size - 1, 5), search("a", "b"),
       [](const LineModel&) { return size - 1; }},
  };
}

// Every long walk tells the hook how far it has come: at least every couple
// of steps and never more often than a step, each figure of a walk (the
// walk itself first, then the steps over the long line of a move into it)
// growing towards its total.
TEST(LineModelProgress, EveryLongWalkReportsItsWay) {
  LongLineFile file;
  ASSERT_TRUE(file.Make());
  for (const Walk& walk : LongWalks()) {
    SCOPED_TRACE(walk.name);
    auto w = OpenLines(walk.endsLong ? file.endsLong : file.path, 8);
    ASSERT_TRUE(w);
    walk.setup(*w);
    const std::int64_t total = walk.total(*w);
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    w->SetWalkProgress([&](std::int64_t done, std::int64_t all) { calls.emplace_back(done, all); });
    walk.run(*w);
    std::string seen;
    for (const auto& [done, all] : calls)
      seen += std::to_string(done) + "/" + std::to_string(all) + " ";
    SCOPED_TRACE(seen);
    ASSERT_GE(static_cast<std::int64_t>(calls.size()), total / WalkProgressStep - 1);
    EXPECT_EQ(calls.front().second, total);
    // A figure that falls back starts the next walk.
    const auto startsWalk = [&](std::size_t i) {
      return i == 0 || i == calls.size() || calls[i].first < calls[i - 1].first;
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const auto [done, all] = calls[i];
      const std::int64_t last = startsWalk(i) ? 0 : calls[i - 1].first;
      EXPECT_GE(done - last, WalkProgressStep) << i;
      EXPECT_LT(done - last, 2 * WalkProgressStep) << i;
      EXPECT_LE(done, all) << i;
      if (!startsWalk(i)) {
        EXPECT_EQ(all, calls[i - 1].second) << i;
      }
      if (startsWalk(i + 1)) {
        EXPECT_LT(all - done, 2 * WalkProgressStep) << i;
      }
    }
  }
}

// The hook may throw to abandon a walk: the top and the counts stay as they
// were, and the page cache holds only what the file holds, so the same walk
// run again ends where it ends on a fresh model.
TEST(LineModelProgress, AnAbandonedWalkLeavesTheModelAsItWas) {
  LongLineFile file;
  ASSERT_TRUE(file.Make());
  struct Abandoned {};
  for (const Walk& walk : LongWalks()) {
    SCOPED_TRACE(walk.name);
    const std::string& path = walk.endsLong ? file.endsLong : file.path;
    auto fresh = OpenLines(path, 8);
    ASSERT_TRUE(fresh);
    walk.setup(*fresh);
    const LinePosition want = walk.run(*fresh);

    auto w = OpenLines(path, 8);
    ASSERT_TRUE(w);
    walk.setup(*w);
    const LineModel::LineState before = w->State();
    int calls = 0;
    w->SetWalkProgress([&](std::int64_t, std::int64_t) {
      if (++calls == 3) throw Abandoned{};
    });
    EXPECT_THROW(walk.run(*w), Abandoned);
    const LineModel::LineState after = w->State();
    EXPECT_EQ(after.top.pos, before.top.pos);
    EXPECT_EQ(after.top.line, before.top.line);
    EXPECT_EQ(after.lineCount, before.lineCount);
    for (const PageEntry& e : w->File().Pages()) {
      if (e.page < 0) continue;
      const std::string held(reinterpret_cast<const char*>(e.buffer.get()), e.count);
      EXPECT_EQ(held, ReadBytes(path, e.page * PageSize, e.count)) << "page " << e.page;
    }
    w->SetWalkProgress(nullptr);
    const LinePosition got = walk.run(*w);
    EXPECT_EQ(got.pos, want.pos);
    EXPECT_EQ(got.line, want.line);
  }
}

// ---------------------------------------------------------------------------
// Copying and options

TEST(LineModelCopy, CopiesMaskedBytesWithinItsLimits) {
  TempDir dir;
  std::string data = PagesOf(2) + "tail";
  data[4095] = static_cast<char>(0xC1);
  auto w = OpenLines(dir.Write("c", data), 2);
  ASSERT_TRUE(w);
  std::vector<std::uint8_t> buf(10000, 0xEE);
  EXPECT_EQ(w->CopyRange(4094, 4098, buf.data(), buf.size()), 4u);
  EXPECT_EQ(buf[1], 0xC1);
  EXPECT_EQ(w->CopyRange(0, 100000, buf.data(), 10), 10u);            // bounded by the buffer
  EXPECT_EQ(w->CopyRange(8190, 100000, buf.data(), buf.size()), 6u);  // and by LastPos
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 6), "BBtail");
  w->SetBrowseOptions(SevenBit);
  EXPECT_EQ(w->CopyRange(4095, 4096, buf.data(), buf.size()), 1u);
  EXPECT_EQ(buf[0], 'A');
  EXPECT_EQ(w->CopyRange(9000, 9500, buf.data(), buf.size()), 0u);
}

TEST(LineModelOptions, HexSwitchExchangesTheCounts) {
  TempDir dir;
  auto w = OpenLines(dir.Write("o", std::string(100, 'o') + "\r\n" + "p"));
  ASSERT_TRUE(w);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 2);
  EXPECT_TRUE(w->SetBrowseOptions(HexMode));
  EXPECT_EQ(w->LineCount(), 0);
  EXPECT_EQ(w->OtherLineCount(), 2);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 7);
  EXPECT_FALSE(w->SetBrowseOptions(HexMode));  // no change, no exchange
  EXPECT_FALSE(w->SetBrowseOptions(SevenBit));
  EXPECT_EQ(w->CharMask(), 0x7F);
  EXPECT_FALSE(w->ClearBrowseOptions(SevenBit));
  EXPECT_EQ(w->CharMask(), 0xFF);
  EXPECT_TRUE(w->ClearBrowseOptions(HexMode | ExpandTabs));
  EXPECT_EQ(w->LineCount(), 2);
  EXPECT_EQ(w->OtherLineCount(), 7);
  EXPECT_EQ(w->BrowseOptions(), ArrowsPage);
}

// Text line numbers belong to one rule: a new rule forgets the text count,
// also while hex rows are shown; the row count stays.
TEST(LineModelOptions, ANewRuleForgetsTheTextCount) {
  TempDir dir;
  auto w = OpenLines(dir.Write("r", "a\nb\r\nc"));
  ASSERT_TRUE(w);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 2);
  w->SetLineEndRule(UnixLineEnds);
  EXPECT_EQ(w->LineCount(), 0);
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 3);
  w->SetBrowseOptions(HexMode);
  w->CountLines();
  w->SetLineEndRule(DosLineEnds);
  EXPECT_EQ(w->LineCount(), 1);
  EXPECT_EQ(w->OtherLineCount(), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Growth

// A file that grows while it is shown: the count after taking the size
// again, made from the line that held the old end over the new bytes only,
// is the count of the whole file made afresh, for both rules, whatever the
// old end cut (a CR LF pair, a line, a page); hex rows follow the new end.
TEST(LineModelGrowth, ACountMadeOnEqualsAFreshCount) {
  TempDir dir;
  std::mt19937 rng(77);
  int fileNo = 0;
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    for (int runLength : {2, 7, 3000}) {
      const std::string data = RandomText(rng, 3 * 4096 + 321, runLength);
      for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{4095}, std::size_t{4096},
                              std::size_t{4097}, std::size_t{5000}, data.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "run " << runLength << " cut " << cut);
        const std::string path = dir / ("g" + std::to_string(fileNo++));
        dir.Write("g" + std::to_string(fileNo - 1), data.substr(0, cut));
        auto w = OpenLines(path, 2);
        ASSERT_TRUE(w);
        w->SetLineEndRule(rule);
        w->CountLines();
        w->SetScanPos(3);
        EXPECT_EQ(w->TakeSizeAgain(), FileWindow::SizeChange::Same);
        {
          std::FILE* f = std::fopen(path.c_str(), "ab");
          std::fwrite(data.data() + cut, 1, data.size() - cut, f);
          std::fclose(f);
        }
        ASSERT_EQ(w->TakeSizeAgain(), FileWindow::SizeChange::Grown);
        EXPECT_EQ(w->ScanPos(), 3);
        EXPECT_EQ(w->LastPos(), static_cast<std::int64_t>(data.size()) - 1);
        EXPECT_EQ(w->LineCount(), (PlainLines{data, 0xFF, rule}.Count()));
        // The page that held the old end is read anew: its new bytes show.
        EXPECT_EQ(w->File().ByteAt(static_cast<std::int64_t>(cut)),
                  static_cast<std::uint8_t>(data[cut]));
      }
    }
  }
  // Hex rows: counted from the new end; an unknown count stays unknown.
  const std::string path = dir.Write("hex", std::string(100, 'x'));
  auto w = OpenLines(path, 2, HexMode);
  ASSERT_TRUE(w);
  w->CountLines();
  dir.Write("hex", std::string(300, 'x'));
  ASSERT_EQ(w->TakeSizeAgain(), FileWindow::SizeChange::Grown);
  EXPECT_EQ(w->LineCount(), w->RowOf(299));
  auto unknown = OpenLines(path, 2);
  dir.Write("hex", std::string(400, 'x'));
  ASSERT_EQ(unknown->TakeSizeAgain(), FileWindow::SizeChange::Grown);
  EXPECT_EQ(unknown->LineCount(), 0);
}

// A growth longer than the pieces that are counted past the page cache: the
// count made on is the count made afresh, for both rules and the 7-bit mask,
// wherever the last line end before the new bytes' last page lies (a CR LF
// pair across that page's start, an end byte right before it, none at all in
// the new bytes), and the cache reads no more than that last page and the
// old end's.
TEST(LineModelGrowth, ALongGrowthIsCountedPastThePageCache) {
  TempDir dir;
  std::mt19937 rng(5);
  constexpr std::size_t size = 700 * 1024, cut = 3000, tail = size - PageSize;
  int fileNo = 0;
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    for (const std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
      for (const char* variant : {"random", "CR LF across", "end byte before", "one long line"}) {
        SCOPED_TRACE(testing::Message()
                     << variant << ", rule " << int{rule.end} << ", options " << opt);
        std::string data = RandomText(rng, size, 40);
        if (std::string(variant) == "CR LF across") {
          data[tail - 1] = '\r';
          data[tail] = '\n';
        } else if (std::string(variant) == "end byte before") {
          data[tail - 2] = data[tail] = 'a';
          data[tail - 1] = static_cast<char>(rule.end);
        } else if (std::string(variant) == "one long line") {
          std::fill(data.begin() + cut - 10, data.end(), 'x');
        }
        const std::string name = "long" + std::to_string(fileNo++);
        const std::string path = dir.Write(name, data.substr(0, cut));
        auto w = OpenLines(path, 4, opt);
        ASSERT_TRUE(w);
        w->SetLineEndRule(rule);
        w->File().SetReadAhead(false);
        w->CountLines();
        {
          std::FILE* f = std::fopen(path.c_str(), "ab");
          std::fwrite(data.data() + cut, 1, data.size() - cut, f);
          std::fclose(f);
        }
        const std::int64_t reads = w->File().FileReads();
        ASSERT_EQ(w->TakeSizeAgain(), FileWindow::SizeChange::Grown);
        EXPECT_EQ(w->LineCount(),
                  (PlainLines{data, static_cast<std::uint8_t>(opt ? 0x7F : 0xFF), rule}.Count()));
        EXPECT_LE(w->File().FileReads() - reads, 4);
      }
    }
  }
}

// A truncated file keeps its old end until a shrink is accepted; then its
// pages are read anew and the counts are forgotten.
TEST(LineModelGrowth, AShrinkIsTakenOnlyWhenAccepted) {
  TempDir dir;
  const std::string path = dir.Write("log", "one\ntwo\nthree\n");
  auto w = OpenLines(path, 2);
  ASSERT_TRUE(w);
  w->SetLineEndRule(UnixLineEnds);
  w->CountLines();
  EXPECT_EQ(w->File().ByteAt(4), 't');
  dir.Write("log", "new\n");
  EXPECT_EQ(w->TakeSizeAgain(), FileWindow::SizeChange::Same);
  EXPECT_EQ(w->LastPos(), 13);
  EXPECT_EQ(w->TakeSizeAgain(true), FileWindow::SizeChange::Shrunk);
  EXPECT_EQ(w->LastPos(), 3);
  EXPECT_EQ(w->LineCount(), 0);
  EXPECT_EQ(w->File().ByteAt(0), 'n');
}

// An input spooled as it arrives carries its own count of line ends: the
// count taken from it, at the first count and after growth, is the count of
// a walk for LF, CR LF and CR files under both rules, whatever the pieces
// cut (a CR LF pair split between them) and however the input ends, and no
// page is read for it but those of the last three bytes.
TEST(LineModelGrowth, ASpoolsOwnCountIsTheWalksCount) {
  TempDir dir;
  ScopedEnv env("TMPDIR", dir.Path());
  const struct {
    const char* name;
    const char* eol;
  } files[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  for (const auto& file : files) {
    for (const char* tail : {"", "x", "\n", "\r", "\r\n", "\n\n", "\r\n\r", "\n\r", "\r\r\n"}) {
      std::string text;
      for (int i = 0; text.size() < 10 * PageSize; ++i)
        text += "line " + std::to_string(i) + file.eol;
      text += tail;
      const std::size_t crlf = text.find("\r\n", text.size() / 2);
      for (const std::size_t cut :
           {text.size() / 2, crlf == std::string::npos ? text.size() - 1 : crlf + 1}) {
        for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
          SCOPED_TRACE(testing::Message()
                       << file.name << " file, tail " << testing::PrintToString(tail) << ", cut "
                       << cut << ", rule " << int{rule.end});
          int p[2];
          ASSERT_EQ(::pipe(p), 0);
          SpooledInput spool;
          ASSERT_TRUE(spool.Start(p[0]));
          ASSERT_EQ(::write(p[1], text.data(), cut), static_cast<ssize_t>(cut));
          while (spool.Size() < static_cast<std::int64_t>(cut)) spool.WaitForMore(0, 100);
          LineModel w;
          ASSERT_EQ(w.File().Create(2 * PageCost), DosOk);
          ASSERT_EQ(w.OpenSource(std::make_unique<SpooledSource>(spool, "(standard input)")),
                    DosOk);
          w.SetLineEndRule(rule);
          const std::string first = text.substr(0, cut);
          std::int64_t reads = w.File().FileReads();
          w.CountLines();
          EXPECT_EQ(w.LineCount(), (PlainLines{first, 0xFF, rule}.Count()));
          EXPECT_LE(w.File().FileReads() - reads, 2);
          const std::size_t rest = text.size() - cut;
          ASSERT_EQ(::write(p[1], text.data() + cut, rest), static_cast<ssize_t>(rest));
          ::close(p[1]);
          while (spool.Status().Arriving()) spool.WaitForMore(spool.Size(), 100);
          reads = w.File().FileReads();
          ASSERT_EQ(w.TakeSizeAgain(), FileWindow::SizeChange::Grown);
          EXPECT_EQ(w.LineCount(), (PlainLines{text, 0xFF, rule}.Count()));
          EXPECT_LE(w.File().FileReads() - reads, 2);
          spool.Close();
        }
      }
    }
  }
}
