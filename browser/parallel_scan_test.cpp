#include "browser/parallel_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "browser/file_search.h"
#include "browser/line_model.h"
#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Tiny parts and buffers, so that a small file has many part and piece
// borders; lead 0: a walk of unknown length goes parallel at once.
ParallelTuning Forced(std::int64_t partSize, std::size_t bufferSize, int threads = 4) {
  ParallelTuning t;
  t.threads = threads;
  t.threshold = 1;
  t.lead = 0;
  t.partSize = partSize;
  t.bufferSize = bufferSize;
  t.progressMs = 0;  // at every wait
  return t;
}

ParallelTuning Sequential() {
  ParallelTuning t = Forced(1, 1);
  t.threads = 1;
  return t;
}

std::array<std::uint8_t, 256> MaskFold(std::uint8_t mask) {
  std::array<std::uint8_t, 256> fold{};
  for (std::size_t b = 0; b < fold.size(); ++b) fold[b] = static_cast<std::uint8_t>(b & mask);
  return fold;
}

// ---------------------------------------------------------------------------
// The parts against a byte-by-byte scan

struct EngineCase {
  std::int64_t partSize;
  std::size_t bufferSize;
  std::int64_t maxPartSize = 0;  // larger parts for a long stretch
};
const EngineCase engineCases[] = {{1, 1}, {7, 3}, {64, 64}, {100, 7}, {4096, 1000}, {16, 7, 1024}};

ParallelTuning Forced(const EngineCase& e) {
  ParallelTuning t = Forced(e.partSize, e.bufferSize);
  t.maxPartSize = e.maxPartSize;
  return t;
}

TEST(ParallelScan, CountsAsAByteByByteScan) {
  TempDir dir;
  std::mt19937 rng(3);
  const std::string data = RandomText(rng, 5000, 6);
  auto w = OpenWindow(dir.Write("c", data));
  ASSERT_TRUE(w);
  const auto at = [&](std::int64_t p) { return static_cast<std::uint8_t>(data[p]); };
  for (const EngineCase& e : engineCases) {
    const ParallelTuning tuning = Forced(e);
    for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      for (int k = 0; k < 30; ++k) {
        const std::int64_t from = rng() % 2500, to = from + rng() % 2500;
        const std::int64_t maxCount = k % 3 == 0 ? 1'000'000 : rng() % 40;
        const CountAhead ahead =
            ParallelCountForward(*w, tuning, from, to, mask, 0x0D, maxCount, 0, nullptr);
        ASSERT_GE(ahead.reached, from);
        ASSERT_LE(ahead.reached, to);
        std::int64_t count = 0, last = -1;
        for (std::int64_t p = from; p < ahead.reached; ++p)
          if ((at(p) & mask) == 0x0D) ++count, last = p;
        ASSERT_EQ(ahead.count, count) << from << ".." << to;
        ASSERT_EQ(ahead.last, last);
        ASSERT_LE(count, maxCount);
        // It stops only at the byte number maxCount or where the next byte
        // counted would pass maxCount.
        if (ahead.reached < to && count < maxCount) {
          std::int64_t more = count;
          for (std::int64_t p = ahead.reached; p < to && more <= maxCount; ++p)
            if ((at(p) & mask) == 0x0D) ++more;
          ASSERT_GT(more, maxCount) << "stopped early at " << ahead.reached;
        }
        // A stretch kept back for the cache: counted up to a point before.
        const std::int64_t keep = 1 + rng() % 300;
        const CountAhead kept =
            ParallelCountForward(*w, tuning, from, to, mask, 0x0D, maxCount, keep, nullptr);
        count = 0, last = -1;
        for (std::int64_t p = from; p < kept.reached; ++p)
          if ((at(p) & mask) == 0x0D) ++count, last = p;
        ASSERT_EQ(kept.count, count);
        ASSERT_EQ(kept.last, last);
        if (ahead.reached < to) {
          ASSERT_TRUE(kept.reached == from || kept.reached <= ahead.reached - keep) << keep;
        }

        const CountBack back =
            ParallelCountBackward(*w, tuning, from, to, mask, 0x0A, maxCount, 0, nullptr);
        ASSERT_GE(back.reached, from);
        ASSERT_LE(back.reached, to);
        count = 0;
        std::int64_t first = -1;
        for (std::int64_t p = to - 1; p >= back.reached; --p)
          if ((at(p) & mask) == 0x0A) ++count, first = p;
        ASSERT_EQ(back.count, count) << from << ".." << to;
        ASSERT_EQ(back.first, first);
        if (back.reached > from && count < maxCount) {
          std::int64_t more = count;
          for (std::int64_t p = back.reached - 1; p >= from && more <= maxCount; --p)
            if ((at(p) & mask) == 0x0A) ++more;
          ASSERT_GT(more, maxCount) << "stopped early at " << back.reached;
        }
        const CountBack keptBack =
            ParallelCountBackward(*w, tuning, from, to, mask, 0x0A, maxCount, keep, nullptr);
        count = 0, first = -1;
        for (std::int64_t p = to - 1; p >= keptBack.reached; --p)
          if ((at(p) & mask) == 0x0A) ++count, first = p;
        ASSERT_EQ(keptBack.count, count);
        ASSERT_EQ(keptBack.first, first);
        if (back.reached > from) {
          ASSERT_TRUE(keptBack.reached == to || keptBack.reached >= back.reached + keep) << keep;
        }
      }
    }
  }
}

// The first and the last start of a pattern, also where a part or a piece
// border cuts the match: parts overlap by the pattern's length - 1.
TEST(ParallelScan, FindsTheFirstAndTheLastHit) {
  TempDir dir;
  std::mt19937 rng(4);
  std::string data(6000, 'a');
  for (char& c : data) c = "ab"[rng() % 2];
  auto w = OpenWindow(dir.Write("f", data));
  ASSERT_TRUE(w);
  const auto fold = MaskFold(0xFF);
  for (const EngineCase& e : engineCases) {
    const ParallelTuning tuning = Forced(e);
    for (const std::string text :
         {"b", "abba", "bbbbbbb", "abababbabbbaa", "aaaaaaaaaaaaaaaaaaaa"}) {
      const PatternFinder finder(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                 fold);
      const auto m = static_cast<std::int64_t>(text.size());
      for (int k = 0; k < 20; ++k) {
        const std::int64_t from = rng() % 3000;
        const std::int64_t to = std::min<std::int64_t>(from + rng() % 3000, 6000 - m + 1);
        std::int64_t first = -1, last = -1;
        for (std::int64_t p = from; p < to; ++p)
          if (data.compare(p, m, text) == 0) {
            if (first < 0) first = p;
            last = p;
          }
        const FindAhead ahead = ParallelFindForward(*w, tuning, finder, from, to, nullptr);
        ASSERT_EQ(ahead.hit, first) << text << " from " << from << " to " << to;
        if (first < 0) {
          ASSERT_EQ(ahead.reached, std::max(from, to));
        }
        const FindBack back = ParallelFindBackward(*w, tuning, finder, from, to, nullptr);
        ASSERT_EQ(back.hit, last) << text << " from " << from << " to " << to;
        if (last < 0) {
          ASSERT_EQ(back.reached, std::min(from, to));
        }
      }
    }
  }
}

// A part that cannot be read ends the walk before it: what lies before it
// is counted, and the caller reads on through the page cache.
TEST(ParallelScan, APartThatCannotBeReadEndsTheWalkThere) {
  const std::string data = std::string(3000, 'x') + "\r" + std::string(3000, 'y');
  TestSource* source = nullptr;
  auto w = OpenWindowOver(data, source);
  ASSERT_TRUE(w);
  source->Shrink(4000);
  const ParallelTuning tuning = Forced(1000, 300);
  const CountAhead ahead =
      ParallelCountForward(*w, tuning, 0, 6001, 0xFF, 0x0D, 1'000'000, 0, nullptr);
  EXPECT_EQ(ahead.reached, 4000);
  EXPECT_EQ(ahead.count, 1);
  EXPECT_EQ(ahead.last, 3000);
  const CountBack back =
      ParallelCountBackward(*w, tuning, 0, 6001, 0xFF, 0x0D, 1'000'000, 0, nullptr);
  EXPECT_EQ(back.reached, 6001);
  EXPECT_EQ(back.count, 0);
}

// The progress call may throw: the workers are stopped and joined, and the
// exception leaves the walk.
TEST(ParallelScan, AThrowingProgressAbandonsTheWalk) {
  auto sparse = SparseTempDir();
  const std::string path = *sparse / "big";
  ASSERT_TRUE(MakeSparse(path, std::int64_t{1} << 30, {}));
  auto w = OpenWindow(path);
  ASSERT_TRUE(w);
  const ParallelTuning tuning = Forced(1 << 20, 512, 2);
  struct Stop {};
  int calls = 0;
  std::int64_t lastDone = -1;
  const auto progress = [&](std::int64_t done) {
    ++calls;
    EXPECT_GE(done, lastDone);
    lastDone = done;
    throw Stop{};
  };
  EXPECT_THROW(ParallelCountForward(*w, tuning, 0, std::int64_t{1} << 30, 0xFF, 0x0D, 1'000'000, 0,
                                    progress),
               Stop);
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------
// The line model and the search, in parallel and alone

// The pages the table holds.
std::set<std::int64_t> CachedPages(const LineModel& w) {
  std::set<std::int64_t> pages;
  for (const PageEntry& e : w.File().Pages())
    if (e.page >= 0) pages.insert(e.page);
  return pages;
}

// A file rich in line ends of both rules and their 7-bit aliases, with CR LF
// pairs and the search text cut by part borders.
std::string BorderText(std::mt19937& rng, std::size_t size, int runLength, std::int64_t part) {
  std::string s = RandomText(rng, size, runLength);
  for (std::size_t k = 1; k * part + 8 < s.size(); k += 3) {
    const std::size_t b = k * static_cast<std::size_t>(part);
    s.replace(b - 1, 2, k % 2 ? "\r\n" : "\x8D\x8A");          // CR | LF across the border
    if (k % 6 == 1) s.replace(b + 2 * part - 3, 6, "Nadel!");  // the text across the next-but-one
  }
  return s;
}

struct Outcome {
  std::int64_t a = 0, b = 0, c = 0;
  std::set<std::int64_t> pages;
  bool operator==(const Outcome&) const = default;
};

// Every walk that may go parallel gives what it gives alone, under both rules
// and in 7-bit mode; the table then holds the pages that the walk alone
// leaves there.
TEST(ParallelScan, WalksAgreeWithTheWalkAlone) {
  TempDir dir;
  std::mt19937 rng(77);
  int fileNo = 0;
  const std::int64_t part = 1000;
  for (int runLength : {4, 60, 5000}) {
    const std::string data = BorderText(rng, 60000, runLength, part);
    const std::string path = dir.Write("p" + std::to_string(fileNo++), data);
    const auto size = static_cast<std::int64_t>(data.size());
    for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
      for (std::uint16_t opt : {std::uint16_t{0}, SevenBit}) {
        for (int step = 0; step < 40; ++step) {
          const int op = step % 10;
          const std::int64_t pos = static_cast<std::int64_t>(rng() % static_cast<unsigned>(size));
          const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % 3000);
          const std::string text = step % 4 == 0 ? "nadel!" : data.substr(rng() % 50000, 4);
          const auto run = [&](const ParallelTuning& t) {
            auto w = OpenLines(path, 2, opt);
            EXPECT_TRUE(w);
            w->SetParallelTuning(t);
            w->SetLineEndRule(rule);
            Outcome o;
            FileSearch search(*w);
            switch (op) {
              case 0:
                w->CountLines();
                o.a = w->LineCount();
                break;
              case 1:
                w->SetTop(w->GotoLine(n));
                o.a = w->TopPos(), o.b = w->TopLine();
                break;
              case 2: {
                // From the end: backward, counted down from the count.
                w->CountLines();
                w->SetTop(w->LastPos(), w->LineCount());
                w->SetTop(w->GotoLine(w->LineCount() - n));
                o.a = w->TopPos(), o.b = w->TopLine();
                break;
              }
              case 3:
                w->SetTop(w->GotoPosition(pos));
                o.a = w->TopPos(), o.b = w->TopLine();
                break;
              case 4: {
                // Back from the end to a position.
                w->CountLines();
                w->SetTop(w->LastPos(), w->LineCount());
                w->SetTop(w->GotoPosition(pos));
                o.a = w->TopPos(), o.b = w->TopLine();
                break;
              }
              case 5:
                o.a = w->EndOfFile(op % 2 == 0) ? w->TopPos() : -1;
                o.b = w->TopLine();
                break;
              case 6:
                w->SetScanPos(pos);
                w->NextLine();
                o.a = w->ScanPos();
                w->PrevLine();
                o.b = w->ScanPos();
                break;
              case 7:
              case 8: {
                const SearchOutcome s = search.Search(text, ParseSearchOptions(step % 3 == 0 ? "GU"
                                                                               : op == 7     ? "G"
                                                                                             : "BG",
                                                                               true));
                o.a = s.hitPos, o.b = s.foundPos, o.c = w->TopLine();
                break;
              }
              default: {
                w->SetTop(w->GotoPosition(pos));
                const SearchOutcome s =
                    search.Search(text, ParseSearchOptions(step % 3 == 0 ? "B" : "U", false));
                o.a = s.hitPos, o.b = s.foundPos, o.c = w->TopLine();
                break;
              }
            }
            o.pages = CachedPages(*w);
            return o;
          };
          for (const ParallelTuning& t : {Forced(part, 300), Forced(part, 7, 3)}) {
            const Outcome alone = run(Sequential());
            const Outcome together = run(t);
            ASSERT_EQ(together.a, alone.a) << "op " << op << " at " << pos << " n " << n;
            ASSERT_EQ(together.b, alone.b) << "op " << op << " at " << pos << " n " << n;
            ASSERT_EQ(together.c, alone.c) << "op " << op << " text " << text;
            ASSERT_EQ(together.pages, alone.pages)
                << "op " << op << " at " << pos << " n " << n << " text " << text << " results "
                << alone.a << " " << alone.b << " " << alone.c;
          }
        }
      }
    }
  }
}

// A line end cut by a part border, followed by a line longer than the
// cache: CR | LF under the DOS rule (the LF belongs to the line end), CR |
// LF under the Unix rule (the LF ends the line, the CR belongs to it), and
// their 7-bit aliases. Counting, stepping and the walks to a line and to a
// position land where the plain walk lands.
TEST(ParallelScan, ALineEndCutByAPartBorder) {
  TempDir dir;
  const std::int64_t part = 1000;
  struct Case {
    LineEndRule rule;
    std::uint16_t opt;
    std::string end;
  } cases[] = {
      {DosLineEnds, 0, "\r\n"},
      {UnixLineEnds, 0, "\r\n"},
      {DosLineEnds, SevenBit, "\x8D\x8A"},
      {UnixLineEnds, SevenBit, "\x8D\x8A"},
  };
  for (const Case& c : cases) {
    const std::string data =
        std::string(5 * part - 1, 'x') + c.end + std::string(20000, 'y') + c.end + "z";
    const std::string path = dir.Write("b", data);
    const PlainLines plain{data, static_cast<std::uint8_t>(c.opt ? 0x7F : 0xFF), c.rule};
    auto w = OpenLines(path, 2, c.opt);
    ASSERT_TRUE(w);
    w->SetParallelTuning(Forced(part, 300));
    w->SetLineEndRule(c.rule);
    const std::int64_t second = plain.Next(0);
    w->CountLines();
    EXPECT_EQ(w->LineCount(), plain.Count());
    const LinePosition atEnd = w->GotoPosition(second + 15000);
    EXPECT_EQ(atEnd.pos, second);
    EXPECT_EQ(atEnd.line, 2);
    const LinePosition two = w->GotoLine(2);
    EXPECT_EQ(two.pos, second);
    w->SetScanPos(0);
    w->NextLine();
    EXPECT_EQ(w->ScanPos(), second);
    w->SetScanPos(second + 15000);
    w->PrevLine();
    EXPECT_EQ(w->ScanPos(), second);
  }
}

// A file that shrank under a walk in parallel: the read error reaches the
// handler on the walk's own thread, page by page as the walk alone reports
// it; a handler that throws abandons the walk, one that returns gets the
// lost pages as zeros and the count the walk alone gives.
TEST(ParallelScan, AReadErrorIsReportedAsTheWalkAloneReportsIt) {
  std::mt19937 rng(9);
  const std::string data = RandomText(rng, 30 * PageSize, 30);
  struct Abandon {};
  for (bool throws : {true, false}) {
    std::vector<std::vector<std::int64_t>> failedPages;
    std::vector<std::int64_t> counts;
    for (const ParallelTuning& t : {Sequential(), Forced(3000, 500)}) {
      TestSource* source = nullptr;
      auto w = OpenLinesOver(data, source, 2);
      ASSERT_TRUE(w);
      w->SetParallelTuning(t);
      source->Shrink(12 * PageSize + 100);
      std::vector<std::int64_t> pages;
      const std::thread::id self = std::this_thread::get_id();
      w->File().SetReadErrorHandler([&](DosResult code) {
        EXPECT_EQ(code, DosReadFault);
        EXPECT_EQ(std::this_thread::get_id(), self);
        pages.push_back(w->ScanPos() / PageSize);
        if (throws) throw Abandon{};
      });
      if (throws) {
        EXPECT_THROW(w->CountLines(), Abandon);
        EXPECT_EQ(w->LineCount(), 0);
      } else {
        w->CountLines();
      }
      failedPages.push_back(pages);
      counts.push_back(w->LineCount());
    }
    EXPECT_EQ(failedPages[1], failedPages[0]) << throws;
    EXPECT_EQ(counts[1], counts[0]) << throws;
    EXPECT_FALSE(failedPages[0].empty());
  }
}

// The walks of many MiB report their progress, in parallel too.
TEST(ParallelScan, LongWalksReportTheirProgress) {
  auto sparse = SparseTempDir();
  const std::string path = *sparse / "big";
  const std::int64_t size = std::int64_t{256} << 20;
  ASSERT_TRUE(MakeSparse(path, size, {{size / 2, "a\r\n"}}));
  auto w = OpenLines(path, 4);
  ASSERT_TRUE(w);
  w->SetParallelTuning(Forced(1 << 20, 1024, 2));
  std::vector<std::pair<std::int64_t, std::int64_t>> calls;
  w->SetWalkProgress(
      [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
  w->CountLines();
  EXPECT_EQ(w->LineCount(), 3);
  ASSERT_FALSE(calls.empty());
  for (const auto& [done, total] : calls) {
    EXPECT_GE(done, 0);
    EXPECT_LE(done, total);
    EXPECT_EQ(total, size - 1);
  }
}

// A hook that throws during a walk in parallel abandons it as one alone:
// the top and the counts as they were, and the walk run again ends where
// it ends on a fresh model.
TEST(ParallelScan, AnAbandonedWalkInParallelLeavesTheModelAsItWas) {
  auto sparse = SparseTempDir();
  const std::string path = *sparse / "big";
  const std::int64_t size = std::int64_t{64} << 20;
  ASSERT_TRUE(MakeSparse(path, size, {{0, "a\r\n"}, {size / 2, "Nadel\r\n"}, {size - 3, "z\r\n"}}));
  const ParallelTuning tuning = Forced(1 << 20, 4096, 2);
  const auto top = [](LineModel& w) { return LinePosition{w.TopPos(), w.TopLine()}; };
  const struct {
    const char* name;
    std::function<LinePosition(LineModel&)> run;
  } walks[] = {
      {"CountLines",
       [](LineModel& w) {
         w.CountLines();
         return LinePosition{0, w.LineCount()};
       }},
      {"EndOfFile",
       [&](LineModel& w) {
         w.EndOfFile(false);
         return top(w);
       }},
      {"GotoLine", [](LineModel& w) { return w.GotoLine(3); }},
      {"search",
       [&](LineModel& w) {
         FileSearch(w).Search("Nadel", ParseSearchOptions("", true));
         return top(w);
       }},
  };
  struct Abandoned {};
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.name);
    auto fresh = OpenLines(path, 4);
    ASSERT_TRUE(fresh);
    fresh->SetParallelTuning(tuning);
    const LinePosition want = walk.run(*fresh);
    auto w = OpenLines(path, 4);
    ASSERT_TRUE(w);
    w->SetParallelTuning(tuning);
    const LineModel::LineState before = w->State();
    w->SetWalkProgress([](std::int64_t, std::int64_t) { throw Abandoned{}; });
    EXPECT_THROW(walk.run(*w), Abandoned);
    const LineModel::LineState after = w->State();
    EXPECT_EQ(after.top.pos, before.top.pos);
    EXPECT_EQ(after.top.line, before.top.line);
    EXPECT_EQ(after.lineCount, before.lineCount);
    w->SetWalkProgress(nullptr);
    const LinePosition got = walk.run(*w);
    EXPECT_EQ(got.pos, want.pos);
    EXPECT_EQ(got.line, want.line);
  }
}

}  // namespace
