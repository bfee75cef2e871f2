// What every walk on every core is given: how it goes parallel, and whom it
// tells how far it has come. Below the walks (parallel_scan.h) and the part
// machinery they share (parallel_parts.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// How walks go parallel. The line model owns one (LineModel::Tuning) and
// hands it to every walk; tests and measures give their own (small values
// force the parallel path on small files).
struct ParallelTuning {
  int threads = 1;               // workers at most (the usable cores)
  std::int64_t threshold = 0;    // a stretch this long or longer goes parallel
  std::int64_t lead = 0;         // a walk of unknown length first goes this far alone
  std::int64_t partSize = 0;     // bytes a worker takes at a time, at least
  std::int64_t maxPartSize = 0;  // and at most, for a long stretch (0: partSize)
  std::size_t bufferSize = 0;    // each worker's read buffer
  int progressMs = 50;           // the calling thread reports progress this often
  // Whether a stretch of n bytes goes parallel.
  bool Pays(std::int64_t n) const {
    return threads > 1 && n >= threshold && n > 0 && partSize > 0 && bufferSize > 0;
  }
};

// Called on the calling thread while it waits, with the bytes scanned so
// far; it may throw to abandon the walk (the workers are stopped and joined
// first).
using ScanProgress = std::function<void(std::int64_t done)>;
