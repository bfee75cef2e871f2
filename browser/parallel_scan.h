// Long walks on every core: a stretch of the browsed file split into parts
// that worker threads read straight from the file (pread, each into its own
// buffer, outside the page cache) and scan, while the calling thread waits,
// reports progress and folds the parts' results in the walk's order.
//
// Each walk gives exactly what its sequential form gives for the stretch it
// covers: a count and the nearest end bytes, or the first (forward) or last
// (backward) start of a pattern. It may cover less than it was asked to:
// up to where the caller's limit lies (a count that reaches the steps
// wanted) or up to a part that could not be read. The caller walks on from
// there through the page cache, which reports a read error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "browser/byte_scan.h"
#include "browser/file_window.h"
#include "browser/parallel_tuning.h"

// The tuning measured on this machine's kind (parallel_scan.cpp): the usable
// cores, at most 16, and stretches from 32 MiB on.
ParallelTuning DefaultParallelTuning();

// Each walk first tells the file window's work hook that work goes on
// (SignalWork), as a walk through the page cache does when it reads.

// Bytes b with (b AND mask) == value in [from, to), forward: the stretch
// [from, reached) is counted whole. Parts are taken while the count stays
// within maxCount; where the walk ends before to (at the byte number
// maxCount, or at a part that could not be read), reached lies at least keep
// bytes before the part where it ends, so that the caller walks that last
// stretch through the page cache.
struct CountAhead {
  std::int64_t reached = 0;
  std::int64_t count = 0;
  std::int64_t last = -1;  // the last such byte below reached, or -1
};
CountAhead ParallelCountForward(FileWindow& file, const ParallelTuning& tuning, std::int64_t from,
                                std::int64_t to, std::uint8_t mask, std::uint8_t value,
                                std::int64_t maxCount, std::int64_t keep,
                                const ScanProgress& progress);

// The same backward: [reached, to) is counted whole, parts taken from the
// top down while the count stays within maxCount, reached at least keep
// bytes above the part where the walk ends.
struct CountBack {
  std::int64_t reached = 0;
  std::int64_t count = 0;
  std::int64_t first = -1;  // the lowest such byte at or above reached, or -1
};
CountBack ParallelCountBackward(FileWindow& file, const ParallelTuning& tuning, std::int64_t from,
                                std::int64_t to, std::uint8_t mask, std::uint8_t value,
                                std::int64_t maxCount, std::int64_t keep,
                                const ScanProgress& progress);

// The first start in [from, to) where the raw bytes match the finder (its
// bytes may run past to), or -1 when none in [from, reached).
struct FindAhead {
  std::int64_t reached = 0;
  std::int64_t hit = -1;
};
FindAhead ParallelFindForward(FileWindow& file, const ParallelTuning& tuning,
                              const PatternFinder& finder, std::int64_t from, std::int64_t to,
                              const ScanProgress& progress);

// The last start in [from, to) where they match, or -1 when none in
// [reached, to).
struct FindBack {
  std::int64_t reached = 0;
  std::int64_t hit = -1;
};
FindBack ParallelFindBackward(FileWindow& file, const ParallelTuning& tuning,
                              const PatternFinder& finder, std::int64_t from, std::int64_t to,
                              const ScanProgress& progress);
