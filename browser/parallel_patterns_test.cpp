/*
 * Checks that pattern walks split into parts over worker threads answer as one walk over the whole
 * text in memory does. Random text is written to a temporary file and also kept as a string: the
 * matcher's own calls on the string give the expected hits, the parallel walks read the file
 * through its window. Fixed seeds make texts and ranges the same in every run, so a failure can be
 * repeated. Very small parts and buffers put borders inside lines and matches.
 */
#include "browser/parallel_patterns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/testing/file_window_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// Threshold 1 and lead 0 let even a short text go parallel, and progressMs 0 leaves no waiting
// time between reports, which the abandoned walk below relies on to reach its third one.
ParallelTuning Forced(std::int64_t partSize, std::size_t bufferSize, int threads = 4) {
  ParallelTuning t;
  t.threads = threads;
  t.threshold = 1;
  t.lead = 0;
  t.partSize = partSize;
  t.bufferSize = bufferSize;
  t.progressMs = 0;
  return t;
}

// The pointer is into the string's own storage, so the string must outlive it unchanged.
const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Lines of words that the patterns below find now and then, ended by
// CR LF, lone CR and lone LF mixed, a long line among them.
std::string LogText(std::mt19937& rng, std::size_t lines) {
  static const char* const words[] = {"ERR1234x", "err", "abc", "a1b", "12-3456z", "ü", "x",
                                      "zz",       " ",   "\t",  "q7",  "ERR99",    "Üx"};
  static const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string s;
  for (std::size_t i = 0; i < lines; ++i) {
    // About one line in nine gets 200 words, hence at least 200 bytes, well over the pieceLimit of
    // 97 set below. The others get 0 to 7, so empty lines occur for ^$ to find.
    const unsigned n = rng() % 9 == 0 ? 200 : rng() % 8;
    for (unsigned k = 0; k < n; ++k) s += words[rng() % std::size(words)];
    s += ends[rng() % std::size(ends)];
  }
  // About half the texts end without a line end, so their last line is closed by the end of the
  // file alone.
  if (rng() % 2) s += "ERR0000x last";
  return s;
}

PatternMatcher Compiled(const std::string& pattern, const PatternOptions& options) {
  PatternMatcher m;
  PatternError error;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(m.Compile(pattern, options, error)) << pattern << ": " << error.reason;
  return m;
}

// The lines that hold a match, from one walk over the whole text in memory.
std::vector<HitLine> WholeHitLines(const PatternMatcher& m, const std::string& text) {
  MatchScratch scratch(m);
  std::vector<HitLine> out;
  const TextWindow w{Bytes(text), text.size(), 0, static_cast<std::int64_t>(text.size())};
  const PatternOptions& o = m.Options();
  const auto at = [&](std::int64_t p) {
    return static_cast<std::uint8_t>(text[static_cast<std::size_t>(p)]) & o.mask;
  };
  // The bound is one past fileEnd so that an empty match at the very end of the text still counts
  // as a start.
  m.Walk(w, 0, w.fileEnd + 1, MatchWalk::FirstInLine, scratch, [&](const PatternHit& h) {
    // The line start: past the nearest end byte below, and its partner.
    std::int64_t start = 0, ends = 0;
    for (std::int64_t p = 0; p < h.pos; ++p) {
      if (at(p) != o.rule.end) continue;
      ++ends;
      start = p + 1;
      if (start < w.fileEnd && at(start) == o.rule.after) ++start;
    }
    out.push_back({start, 1 + ends});
    return true;
  });
  return out;
}

struct PatternCase {
  const char* pattern;
  bool ignoreCase;
  bool utf8;
};
// The cases include matches that can be empty (^$, q?), one that can run far along a line (a.*b)
// and one that depends on the byte before its start, which may lie in the previous part.
const PatternCase patternCases[] = {
    {"ERR[0-9]{4}x", false, false}, {"[0-9]{2}-[0-9]{4}z", false, false},
    {"^x", false, false},           {"z$", false, false},
    {"a.*b", false, false},         {"^$", false, false},
    {"err[0-9]", true, false},      {"ü+x", true, true},
    {"(?<=a)1", false, false},      {"q?", false, false},
};

TEST(ParallelPatterns, PartsGiveWhatOneWalkOverTheWholeFileGives) {
  TempDir dir;
  std::mt19937 rng(21);
  int files = 0;
  for (const LineEndRule& rule : {DosLineEnds, UnixLineEnds}) {
    for (int round = 0; round < 3; ++round) {
      const std::string text = LogText(rng, 120);
      auto w = OpenWindow(dir.Write("f" + std::to_string(files++), text));
      ASSERT_TRUE(w);
      const auto size = static_cast<std::int64_t>(text.size());
      for (const PatternCase& c : patternCases) {
        for (std::uint8_t mask : {std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
          PatternOptions o;
          o.rule = rule;
          o.ignoreCase = c.ignoreCase;
          // Mask 0x7F strips the top bit that marks UTF-8 sequences, so those runs match plain
          // bytes.
          o.utf8 = c.utf8 && mask == 0xFF;
          o.mask = mask;
          o.pieceLimit = 97;  // long lines are cut into pieces across the parts
          const PatternMatcher m = Compiled(c.pattern, o);
          MatchScratch scratch(m);
          const std::vector<HitLine> want = WholeHitLines(m, text);
          for (std::int64_t partSize : {std::int64_t{13}, std::int64_t{300}, std::int64_t{5000}}) {
            const ParallelTuning tuning = Forced(partSize, 37);
            SCOPED_TRACE(std::string(c.pattern) + " part " + std::to_string(partSize) + " rule " +
                         std::to_string(rule.end) + " mask " + std::to_string(mask));
            std::vector<HitLine> got;
            const HitLinesResult r = WalkHitLines(
                *w, tuning, m, [&](const HitLine& h) { got.push_back(h); }, nullptr);
            EXPECT_TRUE(r.whole);
            ASSERT_EQ(got, want);
            for (int k = 0; k < 6; ++k) {
              const std::int64_t from = rng() % (size + 1);
              // Gives to between from and size + 1, empty ranges included. Even with from == size
              // the divisor is 2, never 0.
              const std::int64_t to = from + rng() % (size + 2 - from);
              const PatternHit first = m.FindFirst(Bytes(text), text.size(), from, scratch);
              const PatternAhead ahead = ParallelPatternForward(*w, tuning, m, from, to, nullptr);
              // FindFirst knows no upper bound, so a hit at or past to counts as none for this
              // range. Only the start must lie below to; the match itself may run beyond it.
              if (first && first.pos < to) {
                EXPECT_EQ(ahead.hit.pos, first.pos) << from << ".." << to;
                EXPECT_EQ(ahead.hit.length, first.length);
              } else {
                EXPECT_FALSE(ahead.hit) << from << ".." << to << " at " << ahead.hit.pos;
                EXPECT_GE(ahead.reached, to);
              }
              const PatternHit last = m.FindLast(Bytes(text), text.size(), to, scratch);
              const PatternBack back = ParallelPatternBackward(*w, tuning, m, from, to, nullptr);
              // The mirror case: FindLast is not told from, so a hit below it counts as none.
              if (last && last.pos >= from) {
                EXPECT_EQ(back.hit.pos, last.pos) << from << ".." << to;
                EXPECT_EQ(back.hit.length, last.length);
              } else {
                EXPECT_FALSE(back.hit) << from << ".." << to << " at " << back.hit.pos;
              }
            }
          }
        }
      }
    }
  }
}

TEST(ParallelPatterns, HitLinesOnOneThreadAndAbandoned) {
  TempDir dir;
  std::mt19937 rng(5);
  const std::string text = LogText(rng, 400);
  auto w = OpenWindow(dir.Write("f", text));
  ASSERT_TRUE(w);
  PatternOptions o;
  const PatternMatcher m = Compiled("ERR", o);
  const std::vector<HitLine> want = WholeHitLines(m, text);
  ASSERT_GT(want.size(), 10u);
  {
    // One worker: the parts one after the other on the calling thread.
    const ParallelTuning tuning = Forced(50, 16, 1);
    std::vector<HitLine> got;
    EXPECT_TRUE(WalkHitLines(
                    *w, tuning, m, [&](const HitLine& h) { got.push_back(h); }, nullptr)
                    .whole);
    EXPECT_EQ(got, want);
  }
  for (int threads : {1, 4}) {
    // Progress that throws abandons the walk; the lines passed so far are
    // the first ones, in order. (On four workers the parts may all be done
    // before the third report.)
    const ParallelTuning tuning = Forced(50, 16, threads);
    std::vector<HitLine> got;
    struct Abandon {};
    int calls = 0;
    bool abandoned = false;
    try {
      WalkHitLines(
          *w, tuning, m, [&](const HitLine& h) { got.push_back(h); },
          [&](std::int64_t) {
            if (++calls == 3) throw Abandon{};
          });
    } catch (const Abandon&) {
      abandoned = true;
    }
    if (threads == 1) {
      EXPECT_TRUE(abandoned);
    }
    // Must come before the comparison, since std::equal reads as many elements of want as got
    // holds.
    ASSERT_LE(got.size(), want.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
  }
}

}  // namespace
