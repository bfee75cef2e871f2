// The part machinery of the walks on every core (parallel_scan.cpp holds its
// design note): a stretch cut into parts in the walk's order, worker threads
// that scan them, and a fold on the calling thread that takes their results
// in order. The walks of parallel_scan.h and parallel_patterns.h share it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "browser/parallel_tuning.h"

struct Part {
  std::int64_t from = 0, to = 0;
};

struct PartResult {
  bool ok = false;
  bool decisive = false;  // a hit: no later part is needed
  std::int64_t count = 0;
  std::int64_t first = -1, last = -1;
};

// Whether a worker should drop the part it scans.
class Dropped {
 public:
  Dropped(const std::atomic<bool>& stop, const std::atomic<std::size_t>& cutoff, std::size_t k)
      : stop_(stop), cutoff_(cutoff), k_(k) {}
  bool operator()() const {
    return stop_.load(std::memory_order_relaxed) || k_ >= cutoff_.load(std::memory_order_relaxed);
  }

 private:
  const std::atomic<bool>& stop_;
  const std::atomic<std::size_t>& cutoff_;
  std::size_t k_;
};

// The part given to the work and the fold is an element of the parts
// vector, so `&part - parts.data()` is its number.
using PartWork =
    std::function<PartResult(const Part& part, std::uint8_t* buffer, const Dropped& dropped)>;
enum class Fold { Take, TakeAndStop, Stop };
using PartFold = std::function<Fold(const Part& part, const PartResult& result)>;

// [from, to) in parts of the tuning's size, in the walk's order.
std::vector<Part> SplitParts(const ParallelTuning& tuning, std::int64_t from, std::int64_t to,
                             bool backward);
// Runs work on the parts (each worker's buffer holds the tuning's
// bufferSize + slack bytes) and folds them in order; the number of parts
// taken, 0 when no worker could start.
std::size_t RunParts(const ParallelTuning& tuning, const std::vector<Part>& parts,
                     std::size_t slack, const PartWork& work, const PartFold& fold,
                     const ScanProgress& progress);
