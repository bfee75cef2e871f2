#include "browser/file_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <span>
#include <tuple>
#include <vector>

#include "browser/file_search.h"
#include "browser/line_model.h"
#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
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
  EXPECT_EQ(w.OpenFile(empty), DosOk);                 // an empty file opens, with no byte
  EXPECT_TRUE(w.IsOpen());                             // stays open until the next OpenFile
  EXPECT_EQ(w.LastPos(), -1);
}

// ---------------------------------------------------------------------------
// Page cache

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

// The table holds what the model says, each entry the bytes of its page.
void ExpectTable(const FileWindow& w, const CacheModel& model, const std::string& data, int pages,
                 int primed) {
  ASSERT_EQ(w.UseCounter(), model.counter);
  for (std::size_t i = 0; i < model.page.size(); ++i) {
    const PageEntry& e = w.Pages()[i];
    ASSERT_EQ(e.page, model.page[i]) << pages << " pages, primed " << primed << ", entry " << i;
    ASSERT_EQ(e.stamp, model.stamp[i]) << pages << " pages, primed " << primed << ", entry " << i;
    if (e.page < 0) continue;
    const std::size_t start = static_cast<std::size_t>(e.page) * PageSize;
    ASSERT_EQ(e.count, std::min<std::size_t>(PageSize, data.size() - start));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(e.buffer.get()), e.count),
              data.substr(start, e.count));
  }
}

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
      auto w = OpenLines(path, pages);
      ASSERT_TRUE(w);
      CacheModel model(static_cast<std::size_t>(pages));
      for (int i = 0; i < primed; ++i) {
        const std::int64_t p = i % 3 == 0 ? 59 : i % 5;
        Touch(w->File(), p);
        model.Use(p);
      }
      w->CountLines();
      for (std::int64_t p = 0; p <= 60; ++p) model.Use(p);
      ExpectTable(w->File(), model, data, pages, primed);
    }
  }
}

// A backward search reads runs of pages backward, last page first, into the
// entries that single reads would fill in the order they read the pages.
TEST(FileWindowCache, ReadingBackLeavesTheTableAsSingleReads) {
  TempDir dir;
  std::mt19937 rng(6);
  std::string data = RandomText(rng, 60 * PageSize + 100, 40);
  const std::string path = dir.Write("t", data);
  for (int pages : {2, 3, 7, 40, 100}) {
    for (int primed : {0, 0xFFFE - 70, 0xFFFE - 3}) {
      auto w = OpenLines(path, pages);
      ASSERT_TRUE(w);
      CacheModel model(static_cast<std::size_t>(pages));
      for (int i = 0; i < primed; ++i) {
        const std::int64_t p = i % 3 == 0 ? 2 : 30 + i % 5;
        Touch(w->File(), p);
        model.Use(p);
      }
      w->SetTop(w->LastPos(), 1);
      ASSERT_FALSE(FileSearch(*w).Search("\x01\x02\x03", ParseSearchOptions("B", false)).found);
      for (std::int64_t p = 60; p >= 0; --p) model.Use(p);
      ExpectTable(w->File(), model, data, pages, primed);
    }
  }
}

// A search that finds its text early stops reading there: no page past the
// hit enters the table, which ends as single page reads leave it.
TEST(FileWindowCache, ASearchThatStopsAtItsHitLeavesTheTableAsSingleReads) {
  TempDir dir;
  std::string data(60 * PageSize + 100, 'a');
  const std::int64_t hit = 25 * PageSize + 1000;
  data.replace(static_cast<std::size_t>(hit), 6, "needle");
  const std::string path = dir.Write("t", data);
  for (int pages : {2, 3, 7, 40, 100}) {
    for (int primed : {0, 0xFFFE - 70, 0xFFFE - 3}) {
      auto w = OpenLines(path, pages);
      ASSERT_TRUE(w);
      CacheModel model(static_cast<std::size_t>(pages));
      for (int i = 0; i < primed; ++i) {
        const std::int64_t p = i % 3 == 0 ? 59 : i % 5;
        Touch(w->File(), p);
        model.Use(p);
      }
      w->SetScanPos(0);  // the search's first page is read, not found in range
      const SearchOutcome out = FileSearch(*w).Search("needle", ParseSearchOptions("G", true));
      ASSERT_TRUE(out.found);
      EXPECT_EQ(out.hitPos, hit);
      // The search up to the hit's page, then the walk that numbers its line.
      for (int round = 0; round < 2; ++round)
        for (std::int64_t p = 0; p <= hit / PageSize; ++p) model.Use(p);
      ExpectTable(w->File(), model, data, pages, primed);
    }
  }
}

// A walk that is no declared long walk reads ahead once it has crossed a
// couple of pages: a single step over a line of 200 pages, forward and back,
// and the width of that line take a few reads, not one a page.
TEST(FileWindowCache, ASingleStepOverALongLineReadsAhead) {
  TempDir dir;
  const std::int64_t length = 200 * PageSize;
  const std::string data = "ab\r" + std::string(static_cast<std::size_t>(length), 'x') + "\rcd";
  const std::string path = dir.Write("long", data);
  const std::int64_t second = 3, third = 3 + length + 1;
  struct Case {
    const char* walk;
    std::function<std::int64_t(LineModel&)> run;
    std::int64_t result;
  } cases[] = {
      {"NextLine",
       [&](LineModel& w) {
         w.SetScanPos(second);
         w.NextLine();
         return w.ScanPos();
       },
       third},
      {"PrevLine",
       [&](LineModel& w) {
         w.SetScanPos(third);
         w.PrevLine();
         return w.ScanPos();
       },
       second},
      {"LineWidth",
       [&](LineModel& w) {
         w.SetScanPos(second);
         return w.LineWidth();
       },
       length},
  };
  for (const Case& c : cases) {
    auto w = OpenLines(path, 4);
    ASSERT_TRUE(w);
    EXPECT_EQ(c.run(*w), c.result) << c.walk;
    EXPECT_LT(w->File().FileReads(), 12) << c.walk;
  }
}

// Reading ahead or not, every walk leaves the same table: random walks over
// short and long lines under both rules, on two line models of which one
// reads every page on its own.
TEST(FileWindowCache, ReadingAheadLeavesTheTableOfSingleReadsWhereverAWalkStops) {
  TempDir dir;
  std::mt19937 rng(17);
  int fileNo = 0;
  for (int runLength : {30, 3000, 40000}) {
    const std::string data = RandomText(rng, 70 * PageSize + 123, runLength);
    const std::string path = dir.Write("w" + std::to_string(fileNo++), data);
    const auto size = static_cast<std::int64_t>(data.size());
    for (int pages : {2, 5, 40}) {
      for (int primed : {0, 0xFFFE - 300}) {
        for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
          auto ahead = OpenLines(path, pages);
          auto single = OpenLines(path, pages);
          ASSERT_TRUE(ahead && single);
          single->File().SetReadAhead(false);
          for (LineModel* w : {ahead.get(), single.get()}) {
            w->SetLineEndRule(rule);
            for (int i = 0; i < primed; ++i) Touch(w->File(), i % 7 == 0 ? 69 : i % 4);
          }
          for (int step = 0; step < 150; ++step) {
            const int op = static_cast<int>(rng() % 9);
            const std::int64_t pos = static_cast<std::int64_t>(rng() % static_cast<unsigned>(size));
            const auto at = static_cast<std::size_t>(std::min<std::int64_t>(pos, size - 4));
            const std::string text = data.substr(at, 1 + rng() % 3);
            const auto run = [&](LineModel& w) -> std::int64_t {
              switch (op) {
                case 0:
                  w.SetScanPos(pos);
                  w.NextLine();
                  return w.ScanPos();
                case 1:
                  w.SetScanPos(pos);
                  w.PrevLine();
                  return w.ScanPos();
                case 2:
                  w.SetTop(w.GotoPosition(pos));
                  return w.TopLine();
                case 3:
                  w.SetTop(w.GotoLine(1 + pos % 300));
                  return w.TopPos();
                case 4:
                  w.SetLineCount(0);
                  w.CountLines();
                  return w.LineCount();
                case 5:
                  return FileSearch(w).Search(text, ParseSearchOptions("", false)).hitPos;
                case 6:
                  return FileSearch(w).Search(text, ParseSearchOptions("B", false)).hitPos;
                case 7:
                  w.SetScanPos(pos);
                  return w.LineWidth();
                default:
                  return w.EndOfFile(false) ? w.TopLine() : -1;
              }
            };
            ASSERT_EQ(run(*ahead), run(*single)) << "op " << op << " at " << pos;
            ASSERT_EQ(ahead->File().UseCounter(), single->File().UseCounter()) << "op " << op;
            for (std::size_t i = 0; i < static_cast<std::size_t>(pages); ++i) {
              const PageEntry& a = ahead->File().Pages()[i];
              const PageEntry& b = single->File().Pages()[i];
              ASSERT_EQ(std::tie(a.page, a.stamp, a.count), std::tie(b.page, b.stamp, b.count))
                  << "op " << op << " at " << pos << ", entry " << i;
            }
          }
        }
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
  auto w = OpenLines(path, 2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->LastPos(), size - 1);
  for (auto [pos, ch] : {std::pair<std::int64_t, char>{5, 'a'},
                         {at256, 'b'},
                         {at4g, 'd'},
                         {at256 + 3, 'c'},
                         {at4g + 3, 'e'}}) {
    w->SetScanPos(pos);
    w->File().FetchByte();
    EXPECT_EQ(w->File().CurrentByte(), ch) << pos;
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
  auto w = OpenLines(path, 500);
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
// A file that changes under the cache

struct Abandon {};

TEST(FileWindowErrors, TruncatedFileAbandonsTheWalk) {
  std::mt19937 rng(9);
  const std::string data = RandomText(rng, 5 * PageSize, 30);
  TestSource* source = nullptr;
  auto w = OpenLinesOver(data, source, 3);
  ASSERT_TRUE(w);
  source->Shrink(PageSize + PageSize / 2);
  std::vector<DosResult> codes;
  w->File().SetReadErrorHandler([&](DosResult code) {
    codes.push_back(code);
    throw Abandon{};
  });
  EXPECT_THROW(w->CountLines(), Abandon);
  EXPECT_EQ(codes, std::vector<DosResult>{DosReadFault});
  EXPECT_EQ(w->LineCount(), 0);
  for (const PageEntry& e : w->File().Pages()) EXPECT_TRUE(e.page == -1 || e.page == 0) << e.page;
  // The same error again on the next try, nothing claimed in between.
  EXPECT_THROW(w->GotoPosition(w->LastPos()), Abandon);
  EXPECT_EQ(codes.size(), 2u);
}

// A read that fails (an I/O error, which no truncation gives) reaches the
// handler with its DOS code, errno and name; its page reads as zeros and is
// claimed by no entry, so the next read tries it again.
TEST(FileWindowErrors, AFailedReadReachesTheHandlerWithItsErrno) {
  TestSource* source = nullptr;
  auto w = OpenWindowOver(PagesOf(4), source, 2);
  ASSERT_TRUE(w);
  w->SetReadAhead(false);
  source->FailFrom(2 * PageSize + 10);
  std::vector<DosResult> failures;
  w->SetReadErrorHandler([&](DosResult r) { failures.push_back(r); });
  EXPECT_EQ(w->ByteAt(2 * PageSize + 5), 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Code(), DosReadFault);
  EXPECT_EQ(failures[0].Errno(), EIO);
  EXPECT_EQ(failures[0].Name(), "test source");
  EXPECT_EQ(w->ByteAt(PageSize), 'B');
  source->Heal();
  EXPECT_EQ(w->ByteAt(2 * PageSize + 5), 'C');
  EXPECT_EQ(failures.size(), 1u);
}

TEST(FileWindowErrors, UnarmedReadErrorGoesOnWithZeros) {
  std::string data;
  for (int k = 0; k < 5 * PageSize / 8; ++k) data += "1234567\r";
  TestSource* source = nullptr;
  auto w = OpenLinesOver(data, source, 2);
  ASSERT_TRUE(w);
  source->Shrink(2 * PageSize);
  std::vector<std::int64_t> failedAt;
  w->File().SetReadErrorHandler([&](DosResult code) {
    EXPECT_EQ(code, DosReadFault);
    failedAt.push_back(w->ScanPos() / PageSize);
  });
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 2 * PageSize / 8 + 2);  // the lost pages read as zeros
  EXPECT_EQ(failedAt.size(), 3u);
  for (const PageEntry& e : w->File().Pages()) EXPECT_LT(e.page, 2);
  std::vector<std::uint8_t> buf(100, 0xEE);
  EXPECT_EQ(w->CopyRange(3 * PageSize, 3 * PageSize + 100, buf.data(), buf.size()), 100u);
  EXPECT_EQ(buf[50], 0);
}

TEST(FileWindowOpen, AKernelFileShowsTheBytesItHolds) {
  const KernelFile k = ShortKernelFile();
  if (k.path.empty()) GTEST_SKIP() << "no file of /sys that says more than it holds";
  auto w = OpenLines(k.path);
  ASSERT_TRUE(w);
  std::vector<DosResult> codes;
  w->File().SetReadErrorHandler([&](DosResult code) { codes.push_back(code); });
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
  auto w = OpenLines(path);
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
  w->File().FetchByte();
  EXPECT_EQ(w->File().CurrentByte(), 0);
  for (const PageEntry& e : w->File().Pages()) {
    if (e.page == 0) {
      EXPECT_EQ(e.count, 8);
    }
  }
}

// ---------------------------------------------------------------------------
// Copying out

// What the cache holds and where the cursor stands: a copy out changes none
// of it.
struct CacheState {
  std::vector<std::tuple<std::int64_t, std::uint16_t, std::uint16_t>> entries;
  std::uint16_t counter = 0;
  std::int64_t position = 0, low = 0, end = 0;
  bool operator==(const CacheState&) const = default;
};

CacheState StateOf(const FileWindow& w) {
  CacheState s;
  for (const PageEntry& e : w.Pages()) s.entries.emplace_back(e.page, e.stamp, e.count);
  s.counter = w.UseCounter();
  s.position = w.ScanPos();
  s.low = w.Cursor().low;
  s.end = w.Cursor().end;
  return s;
}

struct Streamed {
  bool complete = false;
  std::vector<std::size_t> pieces;
  std::string bytes;
};

Streamed Stream(FileWindow& w, std::int64_t from, std::int64_t to, std::size_t bufferSize,
                std::size_t stopAfter = 0) {
  Streamed out;
  std::vector<std::uint8_t> buffer(bufferSize);
  out.complete = w.StreamRange(from, to, buffer, [&](std::span<const std::uint8_t> bytes) {
    out.pieces.push_back(bytes.size());
    out.bytes.append(bytes.begin(), bytes.end());
    return out.pieces.size() != stopAfter;
  });
  return out;
}

std::string Masked(std::string s, std::uint8_t mask) {
  for (char& c : s) c = static_cast<char>(c & mask);
  return s;
}

// Pieces of the buffer's size, the last one shorter, nothing past the end of
// the file; masked in 7-bit mode; one miss signalled per read; the cache and
// the cursor as they were.
TEST(FileWindowCopy, PiecesOfTheBufferFromTheFileAlone) {
  TempDir dir;
  std::mt19937 rng(11);
  std::string data(5 * PageSize + 300, '\0');
  for (char& c : data) c = static_cast<char>(rng());
  auto w = OpenWindow(dir.Write("r", data), 3);
  ASSERT_TRUE(w);
  const auto size = static_cast<std::int64_t>(data.size());
  struct Case {
    std::int64_t from, to;
    std::size_t buffer;
    std::uint8_t mask;
    std::vector<std::size_t> pieces;
  } cases[] = {
      {0, 2500, 1024, 0xFF, {1024, 1024, 452}},
      {100, 100 + 3 * 5000, 5000, 0x7F, {5000, 5000, 5000}},
      {size - 10, size + 500, 4096, 0xFF, {10}},  // up to LastPos
      {PageSize - 1, size, 1 << 20, 0x7F, {static_cast<std::size_t>(size - PageSize + 1)}},
      {300, 300, 1024, 0xFF, {}},
      {300, 200, 1024, 0xFF, {}},
  };
  for (const Case& c : cases) {
    w->SetCharMask(c.mask);
    for (std::int64_t page : {4, 0, 2}) Touch(*w, page);
    int misses = 0;
    w->SetSignalWork([&](bool force) {
      EXPECT_FALSE(force);
      ++misses;
    });
    const CacheState before = StateOf(*w);
    const Streamed got = Stream(*w, c.from, c.to, c.buffer);
    EXPECT_TRUE(got.complete) << c.from;
    EXPECT_EQ(got.pieces, c.pieces) << c.from;
    const auto n =
        static_cast<std::size_t>(std::max<std::int64_t>(std::min(c.to, size) - c.from, 0));
    EXPECT_EQ(got.bytes, Masked(data.substr(static_cast<std::size_t>(c.from), n), c.mask))
        << c.from;
    EXPECT_EQ(misses, static_cast<int>(c.pieces.size())) << c.from;
    EXPECT_TRUE(StateOf(*w) == before) << c.from;
    w->SetSignalWork(nullptr);
  }
}

// The sink's no is the end: nothing more is read or handed on.
TEST(FileWindowCopy, TheSinksNoEndsTheCopy) {
  TempDir dir;
  auto w = OpenWindow(dir.Write("p", PagesOf(4)), 2);
  ASSERT_TRUE(w);
  int reads = 0;
  w->SetSignalWork([&](bool) { ++reads; });
  const Streamed got = Stream(*w, 0, 4 * PageSize, 1000, 2);
  EXPECT_FALSE(got.complete);
  EXPECT_EQ(got.pieces, (std::vector<std::size_t>{1000, 1000}));
  EXPECT_EQ(reads, 2);
}

// A file that shrank: what lies before the failed page goes out first, then
// the handler hears of the page; a handler that throws ends the copy there,
// one that returns gets the page as zeros and each later page reported too.
TEST(FileWindowCopy, AReadErrorComesAfterThePagesBeforeIt) {
  const std::string data = PagesOf(5);
  TestSource* source = nullptr;
  auto w = OpenWindowOver(data, source, 2);
  ASSERT_TRUE(w);
  source->Shrink(2 * PageSize + PageSize / 2);  // page 2 half there, pages 3 and 4 gone
  std::vector<std::size_t> handedOnAtError;
  Streamed got;
  std::vector<std::uint8_t> buffer(3 * PageSize);
  const auto sink = [&](std::span<const std::uint8_t> bytes) {
    got.pieces.push_back(bytes.size());
    got.bytes.append(bytes.begin(), bytes.end());
    return true;
  };
  w->SetReadErrorHandler([&](DosResult code) {
    EXPECT_EQ(code, DosReadFault);
    handedOnAtError.push_back(got.bytes.size());
    throw Abandon{};
  });
  EXPECT_THROW(w->StreamRange(100, 5 * PageSize, buffer, sink), Abandon);
  EXPECT_EQ(handedOnAtError, std::vector<std::size_t>{2 * PageSize - 100});
  EXPECT_EQ(got.bytes, data.substr(100, 2 * PageSize - 100));

  got = Streamed{};
  handedOnAtError.clear();
  w->SetReadErrorHandler([&](DosResult) { handedOnAtError.push_back(got.bytes.size()); });
  EXPECT_TRUE(w->StreamRange(100, 5 * PageSize, buffer, sink));
  EXPECT_EQ(handedOnAtError,
            (std::vector<std::size_t>{2 * PageSize - 100, 3 * PageSize - 100, 4 * PageSize - 100}));
  EXPECT_EQ(got.bytes, data.substr(100, 2 * PageSize - 100) + std::string(3 * PageSize, '\0'));
}

}  // namespace
