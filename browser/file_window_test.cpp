#include "browser/file_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <random>
#include <vector>

#include "browser/testing/file_window_testing.h"
#include "toolkit/host/testing/kernel_file_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

const std::string CRLF = "\r\n";

// ---------------------------------------------------------------------------
// Construction and opening

TEST(FileWindowCreate, PagesFollowTheBudget) {
  struct Case {
    std::int64_t budget;
    std::int32_t largest;  // -1: the host's figure
    DosResult result;
    std::size_t pages;
  } cases[] = {
      {2 * PageCost, -1, DosOk, 2},
      {2 * PageCost - 1, -1, DosNotEnoughMemory, 0},
      {10 * PageCost + PageCost - 1, -1, DosOk, 10},
      {1'000'000'000, -1, DosOk, 500},
      {1'000'000'000, 3 * PageCost, DosOk, 3},  // capped by the largest free block
      {1'000'000'000, PageCost, DosNotEnoughMemory, 0},
  };
  for (const Case& c : cases) {
    SetMemoryFigures(c.largest, c.largest);
    FileWindow w;
    EXPECT_EQ(w.Create(c.budget), c.result) << c.budget;
    EXPECT_EQ(w.Pages().size(), c.pages) << c.budget;
    for (const PageEntry& e : w.Pages()) {
      EXPECT_EQ(e.page, -1);
      EXPECT_EQ(e.buffer.size, static_cast<std::size_t>(PageSize));
    }
  }
  SetMemoryFigures(-1, -1);
}

TEST(FileWindowOpen, FailuresGiveTheirCodes) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = dir.Write("empty", "");
  FileWindow w;
  EXPECT_EQ(w.OpenFile(empty), DosNotEnoughMemory);  // no cache yet
  ASSERT_EQ(w.Create(4 * PageCost), DosOk);
  EXPECT_EQ(w.OpenFile(dir / "missing"), DosFileNotFound);
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ(w.OpenFile(dir.Path()), DosAccessDenied);  // a directory
  EXPECT_EQ(w.OpenFile(fifo), DosAccessDenied);        // refused, never waits for a writer
  EXPECT_EQ(w.OpenFile(empty), EmptyFileCode);
  EXPECT_TRUE(w.IsOpen());  // stays open until the next OpenFile
  EXPECT_EQ(w.LastPos(), -1);
}

TEST(FileWindowOpen, StartsCleanAndKeepsTheNameAsGiven) {
  TempDir dir;
  const std::string first = dir.Write("MixedCase.Txt", "one\r\ntwo\r\n");
  const std::string second = dir.Write("b", "x");
  FileWindow w;
  ASSERT_EQ(w.Create(4 * PageCost), DosOk);
  w.SetBrowseOptions(SevenBit);
  ASSERT_EQ(w.OpenFile(first), 0);
  EXPECT_EQ(w.FileName(), first);
  EXPECT_EQ(w.CharMask(), 0x7F);
  w.CountLines();
  w.SetTop(5, 2);
  ASSERT_EQ(w.OpenFile(second), 0);
  EXPECT_EQ(w.LastPos(), 0);
  EXPECT_EQ(w.TopPos(), 0);
  EXPECT_EQ(w.TopLine(), 1);
  EXPECT_EQ(w.LineCount(), 0);
  EXPECT_EQ(w.UseCounter(), 0);
  EXPECT_EQ(w.BrowseOptions(), DefaultBrowseOptions | SevenBit);  // options survive
  for (const PageEntry& e : w.Pages()) EXPECT_EQ(e.page, -1);
}

// ---------------------------------------------------------------------------
// Line model

TEST(FileWindowLines, SmallFiles) {
  struct Case {
    std::string data;
    std::int64_t count;
    std::vector<std::pair<std::int64_t, std::int64_t>> next, prev;  // from -> to
  } cases[] = {
      {"x", 1, {{0, 1}}, {{1, 0}, {0, 0}}},
      {"abc", 2, {{0, 3}}, {{3, 0}, {2, 0}}},
      {"abc\r\n", 2, {{0, 5}}, {{5, 0}}},
      {"a\r\nb", 2, {{0, 3}, {3, 4}}, {{4, 3}, {3, 0}}},
      {"a\r\nbc", 3, {{0, 3}}, {{5, 3}, {4, 3}, {3, 0}}},
      // CR CR: an empty line starts at the second CR.
      {"a\r\rb", 3, {{0, 2}, {2, 3}}, {{3, 2}, {2, 0}}},
      // CR LF LF: the second LF starts the next line; a lone LF is text.
      {"a\r\n\nb", 3, {{0, 3}, {3, 5}}, {{5, 3}, {4, 3}, {3, 0}}},
      {"ab\ncd", 2, {{0, 5}}, {{5, 0}, {3, 0}}},
      // A leading LF: PrevLine from the second line returns position 0.
      {"\nab\rcd", 3, {{0, 4}}, {{4, 0}, {1, 0}}},
      {"\n", 1, {{0, 1}}, {{1, 0}}},
      {"\r\n", 2, {{0, 2}}, {{2, 0}, {1, 0}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto w = OpenWindow(dir.Write("f", c.data));
    ASSERT_TRUE(w);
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

std::string RandomText(std::mt19937& rng, std::size_t n, int runLength) {
  // Rich in CR, LF and their 7-bit aliases, with runs of plain bytes between.
  static const char special[] = {'\r', '\n', char(0x8D), char(0x8A), '\0'};
  std::string s(n, 'a');
  for (std::size_t i = 0; i < n; ++i) {
    if (rng() % static_cast<unsigned>(runLength) == 0)
      s[i] = special[rng() % 5];
    else if (rng() % 8 == 0)
      s[i] = static_cast<char>(rng());
  }
  return s;
}

// The fast page scans against the plain byte loop, in both masks, with a
// two-page cache so that every walk crosses replaced pages.
TEST(FileWindowLines, AgreeWithAPlainWalk) {
  std::mt19937 rng(1234);
  TempDir dir;
  int fileNo = 0;
  for (int runLength : {2, 5, 60, 3000}) {
    for (std::size_t size : {std::size_t{1}, std::size_t{37}, std::size_t{4096}, std::size_t{4097},
                             std::size_t{3 * 4096 + 1234}}) {
      const std::string data = RandomText(rng, size, runLength);
      const std::string path = dir.Write("r" + std::to_string(fileNo++), data);
      for (std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
        auto w = OpenWindow(path, 2, opt);
        ASSERT_TRUE(w);
        const PlainLines plain{data, static_cast<std::uint8_t>(opt ? 0x7F : 0xFF)};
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

TEST(FileWindowLines, LinesLongerThanTheCache) {
  TempDir dir;
  const std::string data = std::string(20000, 'x') + CRLF + std::string(10000, 'y') + "\r\r" + "z";
  auto w = OpenWindow(dir.Write("long", data), 2);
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
TEST(FileWindowLines, HundredMegabyteLine) {
  auto sparse = SparseTempDir();
  TempDir& dir = *sparse;
  const std::int64_t size = 100'000'000;
  const std::string path = dir / "nul";
  ASSERT_TRUE(MakeSparse(path, size, {{size - 5, "\r\nabc"}}));
  auto w = OpenWindow(path, 4);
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

TEST(FileWindowLines, HexRows) {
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
    auto w = OpenWindow(path, 2, HexMode);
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
// Page cache

std::string PagesOf(int count) {
  std::string s;
  for (int k = 0; k < count; ++k) s += std::string(PageSize, static_cast<char>('A' + k));
  return s;
}

void Touch(FileWindow& w, std::int64_t page) {
  w.SetScanPos(page * PageSize + 7);
  w.FetchByte();
}

TEST(FileWindowCache, VictimIsTheLeastRecentlyUsed) {
  TempDir dir;
  auto w = OpenWindow(dir.Write("p", PagesOf(8)), 3);
  ASSERT_TRUE(w);
  int misses = 0;
  w->SetSignalWork([&](bool force) { misses += force ? 0 : 1; });
  for (int p : {0, 1, 2, 0, 3, 4}) Touch(*w, p);
  const auto& e = w->Pages();
  // 0,1,2 fill the table in order; 0 is refreshed; 3 replaces 1; 4 replaces 2.
  EXPECT_EQ(e[0].page, 0);
  EXPECT_EQ(e[0].stamp, 4);
  EXPECT_EQ(e[1].page, 3);
  EXPECT_EQ(e[1].stamp, 5);
  EXPECT_EQ(e[2].page, 4);
  EXPECT_EQ(e[2].stamp, 6);
  EXPECT_EQ(misses, 5);
  EXPECT_EQ(w->CurrentByte(), 'E');
  for (const PageEntry& entry : e) {
    EXPECT_EQ(entry.count, PageSize);
    EXPECT_EQ(entry.buffer.get()[100], 'A' + entry.page);
  }
}

TEST(FileWindowCache, CounterWrapsAndTheFirstEntryGoesNext) {
  TempDir dir;
  auto w = OpenWindow(dir.Write("p", PagesOf(8)), 3);
  ASSERT_TRUE(w);
  for (int p : {0, 1, 2}) Touch(*w, p);
  while (w->UseCounter() != 0xFFFE) Touch(*w, 2);
  EXPECT_EQ(w->Pages()[1].stamp, 2);
  Touch(*w, 1);  // the counter reaches 0xFFFF: every stamp drops to 0
  EXPECT_EQ(w->UseCounter(), 0);
  for (const PageEntry& e : w->Pages()) EXPECT_EQ(e.stamp, 0);
  Touch(*w, 5);  // all tie: the first entry is replaced, though page 0 was used least lately
  EXPECT_EQ(w->Pages()[0].page, 5);
  EXPECT_EQ(w->Pages()[0].stamp, 1);
  EXPECT_EQ(w->Pages()[1].page, 1);
}

// The rule, page by page, for a sequence of page uses.
struct CacheModel {
  std::vector<std::int64_t> page;
  std::vector<std::uint16_t> stamp;
  std::uint16_t counter = 0;
  explicit CacheModel(std::size_t n) : page(n, -1), stamp(n, 0) {}
  void Use(std::int64_t p) {
    std::size_t at = page.size(), victim = 0;
    std::uint16_t smallest = 0xFFFF;
    for (std::size_t i = 0; i < page.size(); ++i) {
      if (page[i] == p) {
        at = i;
        break;
      }
      if (stamp[i] < smallest) smallest = stamp[i], victim = i;
    }
    if (at == page.size()) at = victim;
    page[at] = p;
    if (++counter == 0xFFFF) {
      counter = 0;
      std::fill(stamp.begin(), stamp.end(), 0);
    }
    stamp[at] = counter;
  }
};

// Counting reads runs of pages in one call; the table must end exactly as
// single page reads leave it, also when the counter wraps during the walk.
TEST(FileWindowCache, ReadingAheadLeavesTheTableAsSingleReads) {
  TempDir dir;
  std::mt19937 rng(5);
  std::string data = RandomText(rng, 60 * PageSize + 100, 40);
  data.back() = 'x';  // the count reads every page
  const std::string path = dir.Write("t", data);
  for (int pages : {2, 3, 7, 40, 100}) {
    for (int primed : {0, 0xFFFE - 70, 0xFFFE - 3}) {
      auto w = OpenWindow(path, pages);
      ASSERT_TRUE(w);
      CacheModel model(static_cast<std::size_t>(pages));
      for (int i = 0; i < primed; ++i) {
        const std::int64_t p = i % 3 == 0 ? 59 : i % 5;
        Touch(*w, p);
        model.Use(p);
      }
      w->CountLines();
      for (std::int64_t p = 0; p <= 60; ++p) model.Use(p);
      ASSERT_EQ(w->UseCounter(), model.counter);
      for (std::size_t i = 0; i < model.page.size(); ++i) {
        const PageEntry& e = w->Pages()[i];
        ASSERT_EQ(e.page, model.page[i]) << pages << " pages, primed " << primed << ", entry " << i;
        ASSERT_EQ(e.stamp, model.stamp[i])
            << pages << " pages, primed " << primed << ", entry " << i;
        if (e.page < 0) continue;
        const std::size_t start = static_cast<std::size_t>(e.page) * PageSize;
        ASSERT_EQ(e.count, std::min<std::size_t>(PageSize, data.size() - start));
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(e.buffer.get()), e.count),
                  data.substr(start, e.count));
      }
    }
  }
}

TEST(FileWindowCache, PositionsBeyond256MegabytesAnd4Gigabytes) {
  auto sparse = SparseTempDir();
  TempDir& dir = *sparse;
  const std::int64_t at256 = (std::int64_t{1} << 28) + 10;  // page 65536
  const std::int64_t at4g = (std::int64_t{1} << 32) + 4096 * 3 + 5;
  const std::int64_t size = at4g + 100;
  const std::string path = dir / "big";
  ASSERT_TRUE(
      MakeSparse(path, size, {{5, "a"}, {at256, "b\r\nc"}, {at4g - 50, "\r"}, {at4g, "d\r\ne"}}));
  auto w = OpenWindow(path, 2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->LastPos(), size - 1);
  for (auto [pos, ch] : {std::pair<std::int64_t, char>{5, 'a'},
                         {at256, 'b'},
                         {at4g, 'd'},
                         {at256 + 3, 'c'},
                         {at4g + 3, 'e'}}) {
    w->SetScanPos(pos);
    w->FetchByte();
    EXPECT_EQ(w->CurrentByte(), ch) << pos;
  }
  w->SetScanPos(at4g - 40);
  w->NextLine();
  EXPECT_EQ(w->ScanPos(), at4g + 3);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), at4g - 49);
  w->SetScanPos(at256 + 1);
  w->PrevLine();
  EXPECT_EQ(w->ScanPos(), 0);
}

// A 3 GB file shows its last line with the right number.
TEST(FileWindowCache, ThreeGigabyteFileCountsToItsLastLine) {
  auto sparse = SparseTempDir();
  TempDir& dir = *sparse;
  const std::int64_t half = std::int64_t{1} << 29;  // 512 MB
  const std::string tail = "last line";
  const std::int64_t size = 6 * half + static_cast<std::int64_t>(tail.size());
  const std::string path = dir / "3g";
  ASSERT_TRUE(MakeSparse(path, size,
                         {{half, CRLF},
                          {2 * half, CRLF},
                          {3 * half, CRLF},
                          {4 * half, CRLF},
                          {5 * half, CRLF},
                          {6 * half, tail}}));
  auto w = OpenWindow(path, 500);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->EndOfFile(false));
  EXPECT_EQ(w->LineCount(), 7);  // the virtual line that would start at LastPos
  EXPECT_EQ(w->TopPos(), size - 1);
  w->RewindToTop();
  w->PrevLine();  // the Browser's PageUp steps back onto the last line
  EXPECT_EQ(w->ScanPos(), 5 * half + 2);
  const LinePosition last = w->GotoLine(6);
  EXPECT_EQ(last.pos, 5 * half + 2);
  EXPECT_EQ(last.line, 6);
}

// ---------------------------------------------------------------------------
// Walks

// Lines of exactly one page each: line k starts at page k - 1.
TEST(FileWindowWalks, GotoLineStartsFromTheNearestKnownPoint) {
  TempDir dir;
  std::string data;
  for (int k = 0; k < 100; ++k) data += std::string(PageSize - 2, 'x') + CRLF;
  auto w = OpenWindow(dir.Write("lines", data), 2);
  ASSERT_TRUE(w);
  w->CountLines();
  ASSERT_EQ(w->LineCount(), 101);
  int reads = 0;
  w->SetPageLoaded([&](const std::uint8_t*, std::uint16_t) { ++reads; });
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

TEST(FileWindowWalks, EndOfFilePositions) {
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
    auto w = OpenWindow(dir.Write("e", c.data));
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
  auto w = OpenWindow(dir.Write("h", std::string(40, 'h')), 2, HexMode);
  ASSERT_TRUE(w);
  w->SetWidth(40);
  ASSERT_TRUE(w->EndOfFile(false));
  EXPECT_EQ(w->TopPos(), 32);
  EXPECT_EQ(w->TopLine(), 5);
}

TEST(FileWindowWalks, LongWalksAnnounceWork) {
  TempDir dir;
  auto w = OpenWindow(dir.Write("w", "a\r\nb\r\nc"));
  ASSERT_TRUE(w);
  std::vector<bool> calls;
  w->SetSignalWork([&](bool force) { calls.push_back(force); });
  w->CountLines();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_TRUE(calls[0]);   // the walk first
  EXPECT_FALSE(calls[1]);  // then its first page read
  calls.clear();
  w->GotoPosition(4);
  EXPECT_EQ(calls, std::vector<bool>{true});  // the page is cached
}

TEST(FileWindowCopy, CopiesMaskedBytesWithinItsLimits) {
  TempDir dir;
  std::string data = PagesOf(2) + "tail";
  data[4095] = static_cast<char>(0xC1);
  auto w = OpenWindow(dir.Write("c", data), 2);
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

TEST(FileWindowOptions, HexSwitchExchangesTheCounts) {
  TempDir dir;
  auto w = OpenWindow(dir.Write("o", std::string(100, 'o') + "\r\n" + "p"));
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

// ---------------------------------------------------------------------------
// A file that changes under the cache

struct Abandon {};

void Truncate(const std::string& path, std::int64_t size) {
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(FileWindowErrors, TruncatedFileAbandonsTheWalk) {
  TempDir dir;
  std::mt19937 rng(9);
  const std::string data = RandomText(rng, 5 * PageSize, 30);
  const std::string path = dir.Write("t", data);
  auto w = OpenWindow(path, 3);
  ASSERT_TRUE(w);
  Truncate(path, PageSize + PageSize / 2);
  std::vector<DosResult> codes;
  w->SetReadErrorHandler([&](DosResult code) {
    codes.push_back(code);
    throw Abandon{};
  });
  EXPECT_THROW(w->CountLines(), Abandon);
  EXPECT_EQ(codes, std::vector<DosResult>{DosReadFault});
  EXPECT_EQ(w->LineCount(), 0);
  for (const PageEntry& e : w->Pages()) EXPECT_TRUE(e.page == -1 || e.page == 0) << e.page;
  // The same error again on the next try, nothing claimed in between.
  EXPECT_THROW(w->GotoPosition(w->LastPos()), Abandon);
  EXPECT_EQ(codes.size(), 2u);
}

TEST(FileWindowErrors, UnarmedReadErrorGoesOnWithZeros) {
  TempDir dir;
  std::string data;
  for (int k = 0; k < 5 * PageSize / 8; ++k) data += "1234567\r";
  const std::string path = dir.Write("t", data);
  auto w = OpenWindow(path, 2);
  ASSERT_TRUE(w);
  Truncate(path, 2 * PageSize);
  std::vector<std::int64_t> failedAt;
  w->SetReadErrorHandler([&](DosResult code) {
    EXPECT_EQ(code, DosReadFault);
    failedAt.push_back(w->ScanPos() / PageSize);
  });
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 2 * PageSize / 8 + 2);  // the lost pages read as zeros
  EXPECT_EQ(failedAt.size(), 3u);
  for (const PageEntry& e : w->Pages()) EXPECT_LT(e.page, 2);
  std::vector<std::uint8_t> buf(100, 0xEE);
  EXPECT_EQ(w->CopyRange(3 * PageSize, 3 * PageSize + 100, buf.data(), buf.size()), 100u);
  EXPECT_EQ(buf[50], 0);
}

TEST(FileWindowOpen, AKernelFileShowsTheBytesItHolds) {
  const KernelFile k = ShortKernelFile();
  if (k.path.empty()) GTEST_SKIP() << "no file of /sys that says more than it holds";
  auto w = OpenWindow(k.path);
  ASSERT_TRUE(w);
  std::vector<DosResult> codes;
  w->SetReadErrorHandler([&](DosResult code) { codes.push_back(code); });
  EXPECT_EQ(w->LastPos(), static_cast<std::int64_t>(k.content.size()) - 1);
  std::vector<std::uint8_t> buf(PageSize, 0xEE);
  EXPECT_EQ(w->CopyRange(0, PageSize, buf.data(), buf.size()), k.content.size());
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + k.content.size()), k.content);
  w->CountLines();
  EXPECT_TRUE(codes.empty());
}

TEST(FileWindowErrors, GrownFileShowsItsOldEnd) {
  TempDir dir;
  const std::string path = dir.Write("g", "one\r\ntwo");
  auto w = OpenWindow(path);
  ASSERT_TRUE(w);
  {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("\r\nthree\r\nfour", f);
    std::fclose(f);
  }
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 3);
  w->SetScanPos(5);
  w->NextLine();
  EXPECT_EQ(w->ScanPos(), 8);
  w->SetScanPos(8);
  w->FetchByte();
  EXPECT_EQ(w->CurrentByte(), 0);
  for (const PageEntry& e : w->Pages()) {
    if (e.page == 0) {
      EXPECT_EQ(e.count, 8);
    }
  }
}

}  // namespace
