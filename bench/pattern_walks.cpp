// The pattern walks alone, in process, on a file named on the command line:
//   bench_pattern_walks FILE search PATTERN  the first match from the top
//   bench_pattern_walks FILE hitlist TEXT    every line holding the text,
//                                            into the hit list's store
// Prints the milliseconds, what was found and the peak resident memory, to
// set by hand against rg and grep on the same file (bench/regex_e2e.sh
// measures the program end to end). Without arguments, as bench/run.sh
// runs every benchmark program, it says what it takes and measures nothing.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/hit_store.h"
#include "browser/line_model.h"
#include "browser/parallel_patterns.h"
#include "browser/search_matcher.h"

namespace {

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    std::printf("pattern_walks: no file named, nothing measured (%s FILE search|hitlist TEXT)\n",
                argv[0]);
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE search|hitlist PATTERN|TEXT\n", argv[0]);
    return 2;
  }
  LineModel lines;
  if (lines.File().Create(64 * PageCost) != DosOk || lines.OpenFile(argv[1]) != 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  lines.SetLineEndRule(lines.RuleOfFileStart());
  const bool search = std::strcmp(argv[2], "search") == 0;
  PatternMatcher matcher;
  PatternError error;
  if (!CompileSearch(lines, argv[3], search, false, matcher, error)) {
    std::fprintf(stderr, "bad pattern: %s at %zu\n", error.reason.c_str(), error.offset);
    return 1;
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::string found;
  if (search) {
    const PatternAhead r = ParallelPatternForward(lines.File(), lines.Tuning(), matcher, 0,
                                                  lines.LastPos() + 2, nullptr);
    found = "hit " + std::to_string(r.hit.pos);
  } else {
    HitStore store;
    const HitLinesResult r = WalkHitLines(
        lines.File(), lines.Tuning(), matcher, [&](const HitLine& h) { store.Append(h); }, nullptr);
    found = std::to_string(store.Size()) + " lines" + (r.whole ? "" : " (not whole)");
  }
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%.1f ms, %s, peak %ld KiB\n", ms, found.c_str(), PeakRssKib());
  return 0;
}
