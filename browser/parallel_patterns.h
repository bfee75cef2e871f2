// A pattern's walks over the browsed file, on every core where the stretch
// is long (parallel_parts.h) and on the calling thread where it is short:
// the first match forward, the last one backward, and every line that holds
// a match (the hit list), each exactly what one walk over the stretch gives.
//
// Each part is scanned by a PatternScan of its own that reads straight from
// the file (FileWindow::ReadDirect, outside the page cache): its windows
// reach the bytes around the part that decide its matches, so parts side by
// side give every match once.
//
// The hit lines. A worker lists the first match of each line in its part,
// then counts the line ends' end bytes (the rule's, after the mask) up to
// each of them and notes the line start past the nearest end byte below it
// in the part. The fold numbers the lines from the running count of the
// parts before (a line's number is one more than the end bytes before its
// start, and none lies between a line's start and a match in it), takes the
// line start carried from the parts before where a line began before its
// part, and passes a line that two parts share once. It runs on the calling
// thread as the parts finish, so the sink hears of the first lines while
// the walk goes on, and progress may throw to abandon it.
#pragma once

#include <cstdint>
#include <functional>

#include "browser/file_window.h"
#include "browser/hit_store.h"
#include "browser/parallel_scan.h"
#include "browser/pattern_matcher.h"

// The first match starting in [from, to) (to at most the file's end + 1);
// none when there is none in [from, reached).
struct PatternAhead {
  std::int64_t reached = 0;
  PatternHit hit;
};
PatternAhead ParallelPatternForward(FileWindow& file, const ParallelTuning& tuning,
                                    const PatternMatcher& matcher, std::int64_t from,
                                    std::int64_t to, const ScanProgress& progress);

// The last match starting in [from, to); none when there is none in
// [reached, to).
struct PatternBack {
  std::int64_t reached = 0;
  PatternHit hit;
};
PatternBack ParallelPatternBackward(FileWindow& file, const ParallelTuning& tuning,
                                    const PatternMatcher& matcher, std::int64_t from,
                                    std::int64_t to, const ScanProgress& progress);

// Every line of the file that holds a match, in order, to the sink. whole:
// the file was read to its end (else reached says how far, a part that could
// not be read).
struct HitLinesResult {
  bool whole = false;
  std::int64_t reached = 0;
};
using HitLineSink = std::function<void(const HitLine&)>;
HitLinesResult WalkHitLines(FileWindow& file, const ParallelTuning& tuning,
                            const PatternMatcher& matcher, const HitLineSink& sink,
                            const ScanProgress& progress);
