// Design note: parts, workers and the fold.
//
// A stretch is cut into parts of ParallelTuning::partSize bytes (larger for
// a long stretch, below), numbered in the walk's order (backward: from the top down). Workers take
// the next part from a shared counter, so a fast worker takes more, and read it in pieces of their
// buffer's size: a search reads each piece with the pattern's length - 1 bytes more, so that every
// start of the part is tried on whole bytes and parts overlap by that much. The calling thread
// folds the parts in order as soon as each one and every part before it are done; the fold decides
// whether the walk goes on. A part that holds a hit tells the others at once that no later part is
// needed, so workers drop those.
//
// A part that cannot be read whole (a failed read, or the file shrank) ends
// the fold before it: the caller reads on through the page cache, where the
// failure is reported on the calling thread exactly as a sequential walk
// reports it. The progress call may throw to abandon the walk; the workers
// are then stopped and joined before the exception leaves, and nothing of
// the page cache was touched.
//
// The tuning, as measured on 4 GiB of warm text (bench_browser_engine with
// BENCH_TUNE=1): a worker reads and counts about 7 GB/s, and the walks scale
// with the workers until memory bandwidth ends it: counting at about eight,
// the search (more work per byte) at the fifteen cores there were, so the
// workers are the cores this process may run on (its CPU affinity), at most
// 16 (16 buffers of 256 KiB, each on a page boundary, where the kernel's
// copy into it runs fastest: page_aligned.h). A buffer of 256 KiB stays in
// the core's cache between the read and the scan (128 KiB did as well,
// 1 MiB worse). Parts of 4 MiB keep the workers' shares even and the waste
// after a hit small. Alone, a stretch of 8 MiB is still done before the
// workers are under way; from 16 MiB the workers win, at 32 MiB by half, so
// a stretch goes parallel from 32 MiB, with room for a busy machine where
// starting threads costs more.
//
// Cold files. The kernel reads ahead of each worker's part as of a stream
// of its own, and a longer stream reads faster, so a long stretch takes
// larger parts: eight a worker, up to 32 MiB (4 GiB cold from a disk that
// serves parallel reads well: 0.75 of one `dd` with parts of 32 MiB, 0.9
// with parts of 4 MiB; warm, the two are alike). Hints measured no better:
// posix_fadvise WILLNEED on each part made the walk slower (1.1 of the walk
// without it: the hint starts the part's reads on the worker's thread before
// its first read), SEQUENTIAL and a handle of its own for each worker
// changed nothing, so the walks give none.
#include "browser/parallel_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "toolkit/host/page_aligned.h"
#include "toolkit/host/usable_cores.h"

namespace {

ParallelTuning DefaultTuning() {
  ParallelTuning t;
  t.threads = std::clamp(UsableCores(), 1, 16);
  t.threshold = std::int64_t{32} << 20;
  t.lead = std::int64_t{4} << 20;
  t.partSize = std::int64_t{4} << 20;
  t.maxPartSize = std::int64_t{32} << 20;
  t.bufferSize = std::size_t{256} << 10;
  return t;
}

struct Part {
  std::int64_t from = 0, to = 0;
};

struct PartResult {
  bool ok = false;
  bool decisive = false;  // a hit: no later part is needed
  std::int64_t count = 0;
  std::int64_t first = -1, last = -1;
};

// Parts of partSize, larger for a long stretch: eight a worker, up to
// maxPartSize, a multiple of partSize.
std::int64_t PartSize(std::int64_t stretch) {
  const ParallelTuning& t = ParallelSettings();
  const std::int64_t least = std::max<std::int64_t>(t.partSize, 1);
  const std::int64_t most = std::max(least, t.maxPartSize);
  const std::int64_t even = stretch / (8 * std::max(t.threads, 1));
  return std::clamp(even - even % least, least, most);
}

std::vector<Part> SplitParts(std::int64_t from, std::int64_t to, bool backward) {
  std::vector<Part> parts;
  const std::int64_t size = PartSize(to - from);
  for (std::int64_t k = 0; k * size < to - from; ++k) {
    if (backward)
      parts.push_back({std::max(from, to - (k + 1) * size), to - k * size});
    else
      parts.push_back({from + k * size, std::min(to, from + (k + 1) * size)});
  }
  return parts;
}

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

using PartWork =
    std::function<PartResult(const Part& part, std::uint8_t* buffer, const Dropped& dropped)>;
enum class Fold { Take, TakeAndStop, Stop };
using PartFold = std::function<Fold(const Part& part, const PartResult& result)>;

// Stops the workers and waits for them, however the walk ends.
class Crew {
 public:
  explicit Crew(std::atomic<bool>& stop) : stop_(stop) {}
  ~Crew() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  template <typename F>
  void Start(int count, const F& body) {
    try {
      for (int i = 0; i < count; ++i) threads_.emplace_back(body, i);
    } catch (const std::system_error&) {
      // Fewer workers than asked for, or none.
    }
  }
  bool Empty() const { return threads_.empty(); }

 private:
  std::atomic<bool>& stop_;
  std::vector<std::thread> threads_;
};

// Runs work on the parts and folds them in order; the number of parts taken.
std::size_t RunParts(const std::vector<Part>& parts, std::size_t slack, const PartWork& work,
                     const PartFold& fold, const ScanProgress& progress) {
  const ParallelTuning& tuning = ParallelSettings();
  const std::size_t n = parts.size();
  const int workers = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(std::max(tuning.threads, 1)), std::max<std::size_t>(n, 1)));
  std::vector<PageAlignedBytes> buffers;
  try {
    for (int i = 0; i < workers; ++i) {
      buffers.push_back(AllocatePageAligned(tuning.bufferSize + slack));
      if (!buffers.back()) return 0;  // the caller walks alone
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }

  std::vector<PartResult> results(n);
  std::vector<char> done(n, 0);
  std::mutex mutex;
  std::condition_variable partDone;
  std::atomic<std::size_t> next{0}, cutoff{n};
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> scanned{0};
  const auto body = [&](int worker) {
    std::uint8_t* buffer = buffers[static_cast<std::size_t>(worker)].get();
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= n || k >= cutoff.load() || stop.load()) return;
      const PartResult r = work(parts[k], buffer, Dropped(stop, cutoff, k));
      if (r.decisive) {
        std::size_t c = cutoff.load();
        while (k + 1 < c && !cutoff.compare_exchange_weak(c, k + 1)) {
        }
      }
      scanned += parts[k].to - parts[k].from;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        results[k] = r;
        done[k] = 1;
      }
      partDone.notify_one();
    }
  };

  Crew crew(stop);
  crew.Start(workers, body);
  if (crew.Empty()) return 0;
  using Clock = std::chrono::steady_clock;
  const auto every = std::chrono::milliseconds(tuning.progressMs);
  auto lastReport = Clock::now();
  std::size_t taken = 0;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    bool finished = false;
    while (taken < n && done[taken]) {
      const PartResult r = results[taken];
      const Fold f = r.ok ? fold(parts[taken], r) : Fold::Stop;
      if (f == Fold::Stop) {
        finished = true;
        break;
      }
      ++taken;
      if (f == Fold::TakeAndStop) {
        finished = true;
        break;
      }
    }
    if (finished || taken == n) break;
    if (Clock::now() - lastReport >= every) {
      lastReport = Clock::now();
      if (progress) {
        lock.unlock();
        progress(scanned.load());
        lock.lock();
      }
    }
    partDone.wait_until(lock, lastReport + std::max(every, std::chrono::milliseconds(1)),
                        [&] { return done[taken] != 0; });
  }
  stop = true;
  return taken;
}

// Reads [pos, pos + n) whole into buffer.
bool ReadWhole(FileWindow& file, std::int64_t pos, std::uint8_t* buffer, std::size_t n) {
  std::size_t got = 0;
  return file.ReadDirect(pos, buffer, n, got) == DosOk && got == n;
}

PartResult CountPart(FileWindow& file, const Part& part, std::uint8_t* buffer,
                     const Dropped& dropped, std::uint8_t mask, std::uint8_t value) {
  PartResult r;
  const auto size = static_cast<std::int64_t>(ParallelSettings().bufferSize);
  for (std::int64_t pos = part.from; pos < part.to; pos += size) {
    if (dropped()) return r;
    const auto n = static_cast<std::size_t>(std::min(size, part.to - pos));
    if (!ReadWhole(file, pos, buffer, n)) return r;
    const std::size_t c = CountMaskedByte(buffer, n, mask, value);
    if (c == 0) continue;
    if (r.first < 0)
      r.first = pos + static_cast<std::int64_t>(FindMaskedByte(buffer, n, mask, value));
    r.last = pos + FindLastMaskedByte(buffer, n, mask, value);
    r.count += static_cast<std::int64_t>(c);
  }
  r.ok = true;
  return r;
}

}  // namespace

ParallelTuning& ParallelSettings() {
  static ParallelTuning tuning = DefaultTuning();
  return tuning;
}

bool ParallelPays(std::int64_t n) {
  const ParallelTuning& t = ParallelSettings();
  return t.threads > 1 && n >= t.threshold && n > 0 && t.partSize > 0 && t.bufferSize > 0;
}

CountAhead ParallelCountForward(FileWindow& file, std::int64_t from, std::int64_t to,
                                std::uint8_t mask, std::uint8_t value, std::int64_t maxCount,
                                std::int64_t keep, const ScanProgress& progress) {
  file.SignalWork(false);
  const std::vector<Part> parts = SplitParts(from, to, false);
  std::vector<PartResult> taken;
  std::int64_t count = 0;
  std::int64_t endsIn = to;  // the walk's end lies at or past this part's start
  RunParts(
      parts, 0,
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        return CountPart(file, part, buffer, dropped, mask, value);
      },
      [&](const Part& part, const PartResult& r) {
        if (count + r.count > maxCount) {
          endsIn = part.from;
          return Fold::Stop;
        }
        count += r.count;
        taken.push_back(r);
        if (count < maxCount) return Fold::Take;
        endsIn = r.last;
        return Fold::TakeAndStop;
      },
      progress);
  // A part that failed ends the fold too: the walk goes on from there.
  if (taken.size() < parts.size()) endsIn = std::min(endsIn, parts[taken.size()].from);
  // The stretch just before the walk's end is left to the page cache.
  while (keep > 0 && !taken.empty() && endsIn < to && parts[taken.size() - 1].to > endsIn - keep)
    taken.pop_back();
  CountAhead out{from, 0, -1};
  for (std::size_t k = 0; k < taken.size(); ++k) {
    out.count += taken[k].count;
    if (taken[k].last >= 0) out.last = taken[k].last;
    out.reached = parts[k].to;
  }
  return out;
}

CountBack ParallelCountBackward(FileWindow& file, std::int64_t from, std::int64_t to,
                                std::uint8_t mask, std::uint8_t value, std::int64_t maxCount,
                                std::int64_t keep, const ScanProgress& progress) {
  file.SignalWork(false);
  const std::vector<Part> parts = SplitParts(from, to, true);
  std::vector<PartResult> taken;
  std::int64_t count = 0;
  std::int64_t endsIn = from;  // the walk's end lies below this part's top
  RunParts(
      parts, 0,
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        return CountPart(file, part, buffer, dropped, mask, value);
      },
      [&](const Part& part, const PartResult& r) {
        if (count + r.count > maxCount) {
          endsIn = part.to;
          return Fold::Stop;
        }
        count += r.count;
        taken.push_back(r);
        if (count < maxCount) return Fold::Take;
        endsIn = r.first + 1;
        return Fold::TakeAndStop;
      },
      progress);
  if (taken.size() < parts.size()) endsIn = std::max(endsIn, parts[taken.size()].to);
  while (keep > 0 && !taken.empty() && endsIn > from &&
         parts[taken.size() - 1].from < endsIn + keep)
    taken.pop_back();
  CountBack out{to, 0, -1};
  for (std::size_t k = 0; k < taken.size(); ++k) {
    out.count += taken[k].count;
    if (taken[k].first >= 0) out.first = taken[k].first;
    out.reached = parts[k].from;
  }
  return out;
}

FindAhead ParallelFindForward(FileWindow& file, const PatternFinder& finder, std::int64_t from,
                              std::int64_t to, const ScanProgress& progress) {
  file.SignalWork(false);
  FindAhead out{from, -1};
  const auto m = static_cast<std::int64_t>(finder.Length());
  if (m == 0) return out;
  const auto size = static_cast<std::int64_t>(ParallelSettings().bufferSize);
  const std::int64_t fileEnd = file.LastPos() + 1;
  const std::vector<Part> parts = SplitParts(from, to, false);
  RunParts(
      parts, static_cast<std::size_t>(m - 1),
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        PartResult r;
        for (std::int64_t pos = part.from; pos < part.to; pos += size) {
          if (dropped()) return r;
          // The starts pos..startsEnd - 1, with the bytes their matches take.
          const std::int64_t startsEnd = std::min(part.to, pos + size);
          const auto n = static_cast<std::size_t>(std::min(fileEnd, startsEnd + m - 1) - pos);
          if (!ReadWhole(file, pos, buffer, n)) return r;
          const std::ptrdiff_t i = finder.FindForward(buffer, n, 0);
          if (i >= 0 && pos + i < startsEnd) {
            r.first = pos + i;
            r.decisive = true;
            break;
          }
        }
        r.ok = true;
        return r;
      },
      [&](const Part& part, const PartResult& r) {
        out.reached = part.to;
        if (r.first < 0) return Fold::Take;
        out.hit = r.first;
        return Fold::TakeAndStop;
      },
      progress);
  return out;
}

FindBack ParallelFindBackward(FileWindow& file, const PatternFinder& finder, std::int64_t from,
                              std::int64_t to, const ScanProgress& progress) {
  file.SignalWork(false);
  FindBack out{to, -1};
  const auto m = static_cast<std::int64_t>(finder.Length());
  if (m == 0) return out;
  const auto size = static_cast<std::int64_t>(ParallelSettings().bufferSize);
  const std::int64_t fileEnd = file.LastPos() + 1;
  const std::vector<Part> parts = SplitParts(from, to, true);
  RunParts(
      parts, static_cast<std::size_t>(m - 1),
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        PartResult r;
        for (std::int64_t top = part.to; top > part.from; top -= size) {
          if (dropped()) return r;
          // The starts startsFrom..top - 1, with the bytes their matches take.
          const std::int64_t startsFrom = std::max(part.from, top - size);
          const auto n = static_cast<std::size_t>(std::min(fileEnd, top + m - 1) - startsFrom);
          if (!ReadWhole(file, startsFrom, buffer, n)) return r;
          const std::ptrdiff_t i = finder.FindBackward(buffer, n, top - 1 - startsFrom);
          if (i >= 0) {
            r.last = startsFrom + i;
            r.decisive = true;
            break;
          }
        }
        r.ok = true;
        return r;
      },
      [&](const Part& part, const PartResult& r) {
        out.reached = part.from;
        if (r.last < 0) return Fold::Take;
        out.hit = r.last;
        return Fold::TakeAndStop;
      },
      progress);
  return out;
}
