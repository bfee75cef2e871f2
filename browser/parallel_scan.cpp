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
// The count and the search are one routine each for both directions (Way):
// the direction picks the order of the parts and of the pieces in a part,
// the edge a walk enters a part by and the edge it leaves it by, and every
// compare is made as a distance along the walk.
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

#include "browser/parallel_parts.h"
#include "toolkit/host/page_aligned.h"
#include "toolkit/host/usable_cores.h"

namespace {

ParallelTuning MeasuredTuning() {
  ParallelTuning t;
  t.threads = std::clamp(UsableCores(), 1, 16);
  t.threshold = std::int64_t{32} << 20;
  t.lead = std::int64_t{4} << 20;
  t.partSize = std::int64_t{4} << 20;
  t.maxPartSize = std::int64_t{32} << 20;
  t.bufferSize = std::size_t{256} << 10;
  return t;
}

// Parts of partSize, larger for a long stretch: eight a worker, up to
// maxPartSize, a multiple of partSize.
std::int64_t PartSize(const ParallelTuning& t, std::int64_t stretch) {
  const std::int64_t least = std::max<std::int64_t>(t.partSize, 1);
  const std::int64_t most = std::max(least, t.maxPartSize);
  const std::int64_t even = stretch / (8 * std::max(t.threads, 1));
  return std::clamp(even - even % least, least, most);
}

// A walk's direction: forward from `from` up, backward from `to` down. A
// walk enters a part at its near edge and leaves it at its far one.
struct Way {
  int dir;  // 1 forward, -1 backward
  bool Backward() const { return dir < 0; }
  std::int64_t Near(const Part& p) const { return dir > 0 ? p.from : p.to; }
  std::int64_t Far(const Part& p) const { return dir > 0 ? p.to : p.from; }
  // Where the walk of [from, to) starts and ends.
  std::int64_t Start(std::int64_t from, std::int64_t to) const { return dir > 0 ? from : to; }
  std::int64_t End(std::int64_t from, std::int64_t to) const { return dir > 0 ? to : from; }
  // A position as a distance along the walk, so that one compare serves
  // both directions.
  std::int64_t Along(std::int64_t x) const { return dir * x; }
};

}  // namespace

std::vector<Part> SplitParts(const ParallelTuning& tuning, std::int64_t from, std::int64_t to,
                             bool backward) {
  std::vector<Part> parts;
  const std::int64_t size = PartSize(tuning, to - from);
  for (std::int64_t k = 0; k * size < to - from; ++k) {
    if (backward)
      parts.push_back({std::max(from, to - (k + 1) * size), to - k * size});
    else
      parts.push_back({from + k * size, std::min(to, from + (k + 1) * size)});
  }
  return parts;
}

namespace {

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

}  // namespace

// Runs work on the parts and folds them in order; the number of parts taken.
std::size_t RunParts(const ParallelTuning& tuning, const std::vector<Part>& parts,
                     std::size_t slack, const PartWork& work, const PartFold& fold,
                     const ScanProgress& progress) {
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

namespace {

// Reads [pos, pos + n) whole into buffer.
bool ReadWhole(FileWindow& file, std::int64_t pos, std::uint8_t* buffer, std::size_t n) {
  std::size_t got = 0;
  return file.ReadDirect(pos, buffer, n, got) == DosOk && got == n;
}

PartResult CountPart(FileWindow& file, std::size_t bufferSize, const Part& part,
                     std::uint8_t* buffer, const Dropped& dropped, std::uint8_t mask,
                     std::uint8_t value) {
  PartResult r;
  const auto size = static_cast<std::int64_t>(bufferSize);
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

// The search of one part, its pieces in the walk's order: each piece's
// starts with the bytes their matches take; the first start (backward: the
// last) where the finder matches is the part's hit.
PartResult FindPart(FileWindow& file, std::int64_t bufferSize, const Way& way,
                    const PatternFinder& finder, const Part& part, std::uint8_t* buffer,
                    const Dropped& dropped) {
  PartResult r;
  const auto m = static_cast<std::int64_t>(finder.Length());
  const std::int64_t fileEnd = file.LastPos() + 1;
  for (std::int64_t k = 0; k * bufferSize < part.to - part.from; ++k) {
    if (dropped()) return r;
    // The starts startsFrom..startsEnd - 1.
    const std::int64_t startsFrom = way.Backward()
                                        ? std::max(part.from, part.to - (k + 1) * bufferSize)
                                        : part.from + k * bufferSize;
    const std::int64_t startsEnd = way.Backward()
                                       ? part.to - k * bufferSize
                                       : std::min(part.to, part.from + (k + 1) * bufferSize);
    const auto n = static_cast<std::size_t>(std::min(fileEnd, startsEnd + m - 1) - startsFrom);
    if (!ReadWhole(file, startsFrom, buffer, n)) return r;
    const std::ptrdiff_t i = way.Backward()
                                 ? finder.FindBackward(buffer, n, startsEnd - 1 - startsFrom)
                                 : finder.FindForward(buffer, n, 0);
    if (i >= 0 && startsFrom + i < startsEnd) {
      r.first = startsFrom + i;
      r.decisive = true;
      break;
    }
  }
  r.ok = true;
  return r;
}

// A count in either direction, and its nearest byte to the walk's end (the
// last forward, the first backward).
struct CountWalk {
  std::int64_t reached = 0;
  std::int64_t count = 0;
  std::int64_t nearest = -1;
};

CountWalk ParallelCount(FileWindow& file, const ParallelTuning& tuning, const Way& way,
                        std::int64_t from, std::int64_t to, std::uint8_t mask, std::uint8_t value,
                        std::int64_t maxCount, std::int64_t keep, const ScanProgress& progress) {
  file.SignalWork(false);
  const std::vector<Part> parts = SplitParts(tuning, from, to, way.Backward());
  const std::int64_t end = way.End(from, to);
  std::vector<PartResult> taken;
  std::int64_t count = 0;
  std::int64_t endsIn = end;  // the walk's end lies in or past the part entered here
  RunParts(
      tuning, parts, 0,
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        return CountPart(file, tuning.bufferSize, part, buffer, dropped, mask, value);
      },
      [&](const Part& part, const PartResult& r) {
        if (count + r.count > maxCount) {
          endsIn = way.Near(part);
          return Fold::Stop;
        }
        count += r.count;
        taken.push_back(r);
        if (count < maxCount) return Fold::Take;
        endsIn = way.Backward() ? r.first + 1 : r.last;
        return Fold::TakeAndStop;
      },
      progress);
  // A part that failed ends the fold too: the walk goes on from there.
  if (taken.size() < parts.size()) {
    const std::int64_t failed = way.Near(parts[taken.size()]);
    if (way.Along(failed) < way.Along(endsIn)) endsIn = failed;
  }
  // The stretch just before the walk's end is left to the page cache.
  while (keep > 0 && !taken.empty() && way.Along(endsIn) < way.Along(end) &&
         way.Along(way.Far(parts[taken.size() - 1])) > way.Along(endsIn) - keep)
    taken.pop_back();
  CountWalk out{way.Start(from, to), 0, -1};
  for (std::size_t k = 0; k < taken.size(); ++k) {
    out.count += taken[k].count;
    const std::int64_t nearest = way.Backward() ? taken[k].first : taken[k].last;
    if (nearest >= 0) out.nearest = nearest;
    out.reached = way.Far(parts[k]);
  }
  return out;
}

// A search in either direction: its hit, or -1 up to where it reached.
FindAhead ParallelFind(FileWindow& file, const ParallelTuning& tuning, const Way& way,
                       const PatternFinder& finder, std::int64_t from, std::int64_t to,
                       const ScanProgress& progress) {
  file.SignalWork(false);
  FindAhead out{way.Start(from, to), -1};
  const auto m = static_cast<std::int64_t>(finder.Length());
  if (m == 0) return out;
  const auto size = static_cast<std::int64_t>(tuning.bufferSize);
  const std::vector<Part> parts = SplitParts(tuning, from, to, way.Backward());
  RunParts(
      tuning, parts, static_cast<std::size_t>(m - 1),
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        return FindPart(file, size, way, finder, part, buffer, dropped);
      },
      [&](const Part& part, const PartResult& r) {
        out.reached = way.Far(part);
        if (r.first < 0) return Fold::Take;
        out.hit = r.first;
        return Fold::TakeAndStop;
      },
      progress);
  return out;
}

}  // namespace

ParallelTuning DefaultParallelTuning() {
  static const ParallelTuning tuning = MeasuredTuning();
  return tuning;
}

CountAhead ParallelCountForward(FileWindow& file, const ParallelTuning& tuning, std::int64_t from,
                                std::int64_t to, std::uint8_t mask, std::uint8_t value,
                                std::int64_t maxCount, std::int64_t keep,
                                const ScanProgress& progress) {
  const CountWalk w =
      ParallelCount(file, tuning, Way{1}, from, to, mask, value, maxCount, keep, progress);
  return {w.reached, w.count, w.nearest};
}

CountBack ParallelCountBackward(FileWindow& file, const ParallelTuning& tuning, std::int64_t from,
                                std::int64_t to, std::uint8_t mask, std::uint8_t value,
                                std::int64_t maxCount, std::int64_t keep,
                                const ScanProgress& progress) {
  const CountWalk w =
      ParallelCount(file, tuning, Way{-1}, from, to, mask, value, maxCount, keep, progress);
  return {w.reached, w.count, w.nearest};
}

FindAhead ParallelFindForward(FileWindow& file, const ParallelTuning& tuning,
                              const PatternFinder& finder, std::int64_t from, std::int64_t to,
                              const ScanProgress& progress) {
  return ParallelFind(file, tuning, Way{1}, finder, from, to, progress);
}

FindBack ParallelFindBackward(FileWindow& file, const ParallelTuning& tuning,
                              const PatternFinder& finder, std::int64_t from, std::int64_t to,
                              const ScanProgress& progress) {
  const FindAhead f = ParallelFind(file, tuning, Way{-1}, finder, from, to, progress);
  return {f.reached, f.hit};
}
