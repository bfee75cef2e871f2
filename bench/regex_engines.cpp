// The choice of the pattern engine, measured: PCRE2 with its JIT against
// Hyperscan (its Debian form, vectorscan, where libhs is installed) on the
// same patterns over 256 MiB of log-like LF text held in memory, on one core
// (the search's parts scale alike for both on every core). Each way counts
// the lines that hold a match, as `grep -c` does, and all must agree.
//
//   pcre2_lines    the engine on every line alone (the exact rule: a match
//                  never crosses a line end)
//   pcre2_literal  the required literal found by the byte search, the engine
//                  only on the lines that hold it (what the matcher does)
//   pcre2_buffer   the engine over the whole buffer in multi-line mode
//   hs_buffer      Hyperscan over the whole buffer in multi-line mode
//   matcher        the browser's PatternMatcher (pattern_matcher.h), which
//                  takes its literal itself, over the buffer as one window
//
// Prints `regex_NAME: RATIO` lines, each against pcre2_literal of the same
// pattern measured in the same run, and the throughput of each way.
// BENCH_MIB sets the buffer's size.
#include <benchmark/benchmark.h>
#include <pcre2.h>

#ifdef SUITE_HAVE_HYPERSCAN
#include <hs.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/byte_scan.h"
#include "browser/pattern_matcher.h"

namespace {

// An unset variable, a zero, a negative number and text that atol cannot read all fall back to
// 256. The shift by 20 turns MiB into bytes: BENCH_MIB=4 gives 4 << 20 = 4194304.
std::size_t BufferBytes() {
  const char* mib = std::getenv("BENCH_MIB");
  const long n = mib != nullptr ? std::atol(mib) : 256;
  return static_cast<std::size_t>(n > 0 ? n : 256) << 20;
}

// Lines as a service logs them: a time stamp, a level, a thread, a class
// and a message with numbers, ids and now and then an error code (ERR and
// four digits, never followed by x) or a phone-like number (never followed
// by z), and words with x and z in them.
const std::string& LogText() {
  // Built on the first call and shared by every way, so all of them count over the same bytes.
  static const std::string text = [] {
    static const char* const levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR", "TRACE"};
    static const char* const classes[] = {"org.example.http.Server", "org.example.db.Pool",
                                          "org.example.cache.Store", "org.example.auth.Login",
                                          "org.example.jobs.Runner"};
    // Every format takes exactly two unsigned values, since the call below passes two whichever is
    // drawn. The first runs from 0 to 999 and the second from 0 to 9999, which keeps ERR%04u at
    // four digits and %03u-%04u at three and four.
    static const char* const messages[] = {"request served in %u ms for user%u",
                                           "connection %u returned to the pool, %u idle",
                                           "cache miss for key k%u, loading from store shard %u",
                                           "login failed for user%u from 10.0.%u.7",
                                           "job %u finished with status ERR%04u",
                                           "call +49 %03u-%04u answered",
                                           "queue depth %u, backlog %u items",
                                           "zone eu-%u: lazy flush of %u entries",
                                           "resized the buffer to %u KiB, %u in use"};
    std::string s;
    const std::size_t n = BufferBytes();
    // The loop stops at the first line end at or past n, so the text runs over by less than one
    // line; the spare 256 bytes hold that line without a reallocation.
    s.reserve(n + 256);
    // A fixed seed gives the same text, and so the same line counts, on every run. It must not be
    // zero: the shifts and xors below would then yield zero for ever.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&x] {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      return x;
    };
    char line[256];
    for (std::uint64_t i = 0; s.size() < n; ++i) {
      const std::uint64_t r = next();
      char msg[128];
      std::snprintf(msg, sizeof msg, messages[r % 9], static_cast<unsigned>((r >> 8) % 1000),
                    static_cast<unsigned>((r >> 20) % 10000));
      const int len = std::snprintf(
          line, sizeof line, "2024-05-%02u %02u:%02u:%02u.%03u %s [worker-%u] %s - %s\n",
          static_cast<unsigned>(1 + (i >> 22) % 28), static_cast<unsigned>((i >> 16) % 24),
          static_cast<unsigned>((i >> 10) % 60), static_cast<unsigned>((i >> 4) % 60),
          static_cast<unsigned>(r >> 40) % 1000, levels[(r >> 32) % 5],
          static_cast<unsigned>((r >> 36) % 16), classes[(r >> 44) % 5], msg);
      s.append(line, static_cast<std::size_t>(len));
    }
    return s;
  }();
  return text;
}

// One row of the comparison; its index is the benchmark's argument and its name is part of the key
// in Results(), so names must differ. Every match of the pattern has to contain the literal, or
// CountLiteral would pass over lines that the other ways count.
struct Case {
  const char* name;
  const char* pattern;
  const char* literal;  // the required literal the matcher takes
  bool ignoreCase;
};
// The first three patterns match no line of the text, so they time the rejecting of candidates.
// ERR also occurs in the level ERROR, and z in zone, lazy and resized, so the literal search still
// hands lines to the engine.
const Case Cases[] = {
    {"literal", "ERR[0-9]{4}x", "ERR", false},
    {"literal_u", "ERR[0-9]{4}x", "ERR", true},
    {"noliteral", "[0-9]{3}-[0-9]{4}z", "z", false},
    {"dotstar", "1.*5", "5", false},
};

// Owns a compiled pattern and its match data. Match writes its result into that data even though
// it is const, so one object must not serve two threads at once.
struct Pcre2 {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  Pcre2(const char* pattern, std::uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options,
                         &error, &offset, nullptr);
    // Match calls pcre2_jit_match, which runs only the machine code made here and has no
    // interpreter to fall back on.
    if (code != nullptr) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    // One pair of offsets is enough, as only the start of the whole match is read.
    data = pcre2_match_data_create(1, nullptr);
  }
  ~Pcre2() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  // A copy would free the same code and match data a second time.
  Pcre2(const Pcre2&) = delete;
  Pcre2& operator=(const Pcre2&) = delete;
  // The search begins at from, but the subject is still all of s, so anchors see the bytes before
  // it and the offsets found count from s. Any negative result, an error included, reads as no
  // match.
  bool Match(const char* s, std::size_t n, std::size_t from = 0) const {
    return pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(s), n, from, 0, data, nullptr) >= 0;
  }
  // Holds only after a Match that returned true.
  std::size_t Start() const { return pcre2_get_ovector_pointer(data)[0]; }
};

// The end of the line holding p, without its LF; a last line with no LF ends at end. p must not
// lie past end.
const char* LineEnd(const char* p, const char* end) {
  const void* e = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  return e != nullptr ? static_cast<const char*>(e) : end;
}

// Hands the engine each line without its LF, empty lines too. For "ab\ncd\n" the line ends are 2
// and 5, and p goes 0, 3, 6, where 6 is the end and stops the loop.
std::int64_t CountLines(const Pcre2& re, const std::string& text) {
  std::int64_t hits = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = LineEnd(p, end);
    hits += re.Match(p, static_cast<std::size_t>(e - p)) ? 1 : 0;
    p = e + 1;
  }
  return hits;
}

// Takes the next literal, widens it to its line and lets the engine decide on that line. In
// "ab\nxERRy\n" the literal is at 4, the LF before it at 2 and the one after it at 8, so the
// engine sees bytes 3 to 7 and the search goes on from 9.
std::int64_t CountLiteral(const Pcre2& re, const PatternFinder& finder, const std::string& text) {
  std::int64_t hits = 0;
  const auto* base = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t from = 0;
  while (from < n) {
    const std::ptrdiff_t c = finder.FindForward(base, n, from);
    if (c < 0) break;
    // from is the start of a line on every round, so the backward search need not look before it;
    // finding no LF means the line starts at from itself.
    const std::ptrdiff_t before =
        FindLastMaskedByte(base + from, static_cast<std::size_t>(c) - from, 0xFF, '\n');
    const std::size_t start = before < 0 ? from : from + static_cast<std::size_t>(before) + 1;
    const std::size_t stop = static_cast<std::size_t>(c) +
                             FindMaskedByte(base + c, n - static_cast<std::size_t>(c), 0xFF, '\n');
    hits += re.Match(text.data() + start, stop - start) ? 1 : 0;
    // Leaving the rest of the line out sends a line to the engine once, however many times it
    // holds the literal.
    from = stop + 1;
  }
  return hits;
}

// Goes on after the end of the line in which the match starts, so further matches on that line are
// not counted. This equals the count by lines only for patterns whose matches stay within one
// line.
std::int64_t CountBuffer(const Pcre2& re, const std::string& text) {
  std::int64_t hits = 0;
  const char* const base = text.data();
  const char* const end = base + text.size();
  std::size_t from = 0;
  while (from < text.size() && re.Match(base, text.size(), from)) {
    ++hits;
    from = static_cast<std::size_t>(LineEnd(base + re.Start(), end) - base) + 1;
  }
  return hits;
}

#ifdef SUITE_HAVE_HYPERSCAN
// Holds a database and the scratch space made for it. When the pattern does not compile, or the
// scratch cannot be had, scratch stays null, which BM_HyperscanBuffer tests before it scans.
struct Hyperscan {
  hs_database_t* db = nullptr;
  hs_scratch_t* scratch = nullptr;
  Hyperscan(const char* pattern, bool ignoreCase) {
    hs_compile_error_t* error = nullptr;
    const unsigned flags = HS_FLAG_MULTILINE | (ignoreCase ? HS_FLAG_CASELESS : 0);
    if (hs_compile(pattern, flags, HS_MODE_BLOCK, nullptr, &db, &error) != HS_SUCCESS)
      hs_free_compile_error(error);
    else
      hs_alloc_scratch(db, &scratch);
  }
  ~Hyperscan() {
    hs_free_scratch(scratch);
    hs_free_database(db);
  }
  Hyperscan(const Hyperscan&) = delete;
  Hyperscan& operator=(const Hyperscan&) = delete;
};

// What the match callback carries from one match to the next.
struct HsCount {
  const char* base;
  const char* end;
  std::size_t lineEnd;  // a match ending at or before it is on a counted line
  std::int64_t hits;
};

// Hyperscan may report many ends on one line: for 1.*5, each 5 after a 1. The callback counts the
// first and drops the others up to that line's end, relying on ends that arrive in rising order.
// With a line end at 20, ends at 7 and 15 count once, and one at 26 counts anew.
std::int64_t CountHyperscan(const Hyperscan& hs, const std::string& text) {
  HsCount c{text.data(), text.data() + text.size(), 0, 0};
  const auto onMatch = [](unsigned, unsigned long long, unsigned long long to, unsigned,
                          void* ctx) -> int {
    auto& count = *static_cast<HsCount*>(ctx);
    // to lies one past the match's last byte, so a match that reaches the LF has to equal to
    // lineEnd; hence <=. Before the first hit lineEnd means nothing, which the test of hits
    // covers.
    if (count.hits > 0 && to <= count.lineEnd) return 0;
    ++count.hits;
    count.lineEnd = static_cast<std::size_t>(LineEnd(count.base + to, count.end) - count.base);
    // Zero lets the scan go on; any other value would end it.
    return 0;
  };
  // The length is an unsigned int, so the text has to stay below 4 GiB, a BENCH_MIB under 4096.
  hs_scan(hs.db, text.data(), static_cast<unsigned>(text.size()), 0, hs.scratch, onMatch, &c);
  return c.hits;
}
#endif

// Line counts by "way/case", such as "matcher/dotstar", written by Record and compared in
// Finalize.
std::map<std::string, std::int64_t>& Results() {
  static std::map<std::string, std::int64_t> r;
  return r;
}

// Called once after the timed loop. Repetitions of a benchmark write the same key again.
void Record(benchmark::State& state, const std::string& key, std::int64_t hits) {
  Results()[key] = hits;
  state.counters["lines"] = static_cast<double>(hits);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(LogText().size()));
}

// For subjects that are one line without its LF: the dot may take any byte, and $ holds only at
// the very end of the subject.
constexpr std::uint32_t LineOptions = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;

void BM_Pcre2Lines(benchmark::State& state) {
  const Case& c = Cases[state.range(0)];
  const Pcre2 re(c.pattern, LineOptions | (c.ignoreCase ? PCRE2_CASELESS : 0));
  std::int64_t hits = 0;
  // The pattern is compiled outside the loop and so not timed; the assignment keeps the last count
  // for Record.
  for (auto _ : state) benchmark::DoNotOptimize(hits = CountLines(re, LogText()));
  Record(state, std::string("pcre2_lines/") + c.name, hits);
}

void BM_Pcre2Literal(benchmark::State& state) {
  const Case& c = Cases[state.range(0)];
  const Pcre2 re(c.pattern, LineOptions | (c.ignoreCase ? PCRE2_CASELESS : 0));
  // Maps a byte to the form it is compared in: when case is ignored, a to z become A to Z ('r',
  // 114, becomes 82, 'R'), and otherwise each byte stands for itself.
  std::array<std::uint8_t, 256> fold{};
  for (int b = 0; b < 256; ++b)
    fold[static_cast<std::size_t>(b)] =
        static_cast<std::uint8_t>(c.ignoreCase && b >= 'a' && b <= 'z' ? b - 32 : b);
  const PatternFinder finder(reinterpret_cast<const std::uint8_t*>(c.literal),
                             std::strlen(c.literal), fold);
  std::int64_t hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = CountLiteral(re, finder, LogText()));
  Record(state, std::string("pcre2_literal/") + c.name, hits);
}

void BM_Pcre2Buffer(benchmark::State& state) {
  const Case& c = Cases[state.range(0)];
  // PCRE2_DOTALL is left out here because the subject holds many lines: with it, 1.*5 would run
  // from the first 1 to the last 5 of the whole buffer and count as one line.
  const Pcre2 re(c.pattern, PCRE2_MULTILINE | (c.ignoreCase ? PCRE2_CASELESS : 0));
  std::int64_t hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = CountBuffer(re, LogText()));
  Record(state, std::string("pcre2_buffer/") + c.name, hits);
}

#ifdef SUITE_HAVE_HYPERSCAN
void BM_HyperscanBuffer(benchmark::State& state) {
  const Case& c = Cases[state.range(0)];
  const Hyperscan hs(c.pattern, c.ignoreCase);
  if (hs.scratch == nullptr) {
    // A skipped run is left out by ReportRuns, so it gets no ratio line and does not count as a
    // wrong result.
    state.SkipWithError("hyperscan: the pattern did not compile");
    return;
  }
  std::int64_t hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = CountHyperscan(hs, LogText()));
  Record(state, std::string("hs_buffer/") + c.name, hits);
}
#endif

void BM_Matcher(benchmark::State& state) {
  const Case& c = Cases[state.range(0)];
  PatternOptions options;
  options.rule = UnixLineEnds;
  options.ignoreCase = c.ignoreCase;
  PatternMatcher matcher;
  PatternError error;
  if (!matcher.Compile(c.pattern, options, error)) {
    state.SkipWithError(error.reason.c_str());
    return;
  }
  MatchScratch scratch(matcher);
  const std::string& text = LogText();
  // The whole text is presented as one file that starts at offset 0 and ends with the window.
  const TextWindow window{reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0,
                          static_cast<std::int64_t>(text.size())};
  std::int64_t hits = 0;
  for (auto _ : state) {
    // The callback adds to hits, so without this reset the count would grow with the number of
    // iterations and disagree with the other ways.
    hits = 0;
    matcher.Walk(window, 0, window.fileEnd + 1, MatchWalk::FirstInLine, scratch,
                 [&](const PatternHit&) {
                   ++hits;
                   return true;
                 });
    benchmark::DoNotOptimize(hits);
  }
  Record(state, std::string("matcher/") + c.name, hits);
}

constexpr int CaseCount = static_cast<int>(std::size(Cases));
// DenseRange includes both ends, hence CaseCount - 1. The function names here are the keys
// Finalize looks up, so renaming one means changing it there too.
BENCHMARK(BM_Pcre2Literal)->DenseRange(0, CaseCount - 1)->Repetitions(3);
BENCHMARK(BM_Pcre2Lines)->DenseRange(0, CaseCount - 1)->Repetitions(3);
BENCHMARK(BM_Pcre2Buffer)->DenseRange(0, CaseCount - 1)->Repetitions(3);
#ifdef SUITE_HAVE_HYPERSCAN
BENCHMARK(BM_HyperscanBuffer)->DenseRange(0, CaseCount - 1)->Repetitions(3);
#endif
BENCHMARK(BM_Matcher)->DenseRange(0, CaseCount - 1)->Repetitions(3);

// Remembers the fastest repetition of each run, then prints the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // True lets the run go on; the override also drops the library's usual heading.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // Repetitions also bring aggregates such as the mean and the median, which must not compete
      // with the measured runs.
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      // emplace leaves an existing entry alone, so a later repetition replaces the time only when
      // it is faster.
      auto [it, added] = times_.emplace(name, r.GetAdjustedRealTime());
      if (!added && r.GetAdjustedRealTime() < it->second) it->second = r.GetAdjustedRealTime();
    }
  }
  // Runs after all benchmarks, when both the times and the counts are complete. The count of
  // pcre2_literal is the one the other ways must match.
  void Finalize() override {
    static const std::pair<const char*, const char*> ways[] = {{"BM_Pcre2Lines", "pcre2_lines"},
                                                               {"BM_Pcre2Buffer", "pcre2_buffer"},
                                                               {"BM_HyperscanBuffer", "hs_buffer"},
                                                               {"BM_Matcher", "matcher"}};
    const double mb = static_cast<double>(LogText().size()) / 1e6;
    for (int k = 0; k < CaseCount; ++k) {
      const std::string arg = "/" + std::to_string(k);
      const double ref = times_["BM_Pcre2Literal" + arg];
      const std::string name = Cases[k].name;
      const std::int64_t lines = Results()["pcre2_literal/" + name];
      // Times are in nanoseconds and mb in millions of bytes: 268.4 MB in 134.2 million ns is
      // 0.1342 s, or 2000 MB/s.
      std::printf("regex_%s (%s%s, %lld lines): pcre2_literal %.0f MB/s\n", name.c_str(),
                  Cases[k].pattern, Cases[k].ignoreCase ? ", ignoring case" : "",
                  static_cast<long long>(lines), mb / (ref / 1e9));
      for (const auto& [bm, way] : ways) {
        const auto t = times_.find(bm + arg);
        // A way that was not built in, was filtered out or was skipped has no time and is passed
        // over.
        if (t == times_.end()) continue;
        const auto got = Results().find(std::string(way) + "/" + name);
        // A way that counts differently did other work, so its ratio is withheld and the program
        // ends with status 1.
        if (got == Results().end() || got->second != lines) {
          std::printf("regex_%s_%s: wrong count\n", way, name.c_str());
          wrong_ = true;
          continue;
        }
        // Below 1 the way is faster than pcre2_literal: 50 ms against 100 ms prints 0.50.
        std::printf("regex_%s_vs_pcre2_literal_%s: %.2f (%.0f MB/s)\n", way, name.c_str(),
                    t->second / ref, mb / (t->second / 1e9));
      }
    }
#ifndef SUITE_HAVE_HYPERSCAN
    std::printf("regex: Hyperscan not measured (libhs not installed: libvectorscan-dev)\n");
#endif
  }
  bool Wrong() const {
    return wrong_;
  }

 private:
  // The fastest time of each benchmark, keyed by function and case index, such as "BM_Matcher/2".
  std::map<std::string, double> times_;
  bool wrong_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Builds the text before anything is timed; otherwise the first benchmark to ask for it would
  // pay for making it.
  LogText();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Wrong() ? 1 : 0;
}
