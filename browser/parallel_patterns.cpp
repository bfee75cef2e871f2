#include "browser/parallel_patterns.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "browser/byte_scan.h"
#include "browser/parallel_parts.h"
#include "browser/pattern_scan.h"
#include "toolkit/host/page_aligned.h"

namespace {

std::size_t ScanChunk(const ParallelTuning& tuning) {
  return std::max<std::size_t>(tuning.bufferSize, 64);
}

// Each worker's scan, kept for every part the worker takes, so that its
// buffers are made once a walk (made anew for each part, on 15 cores the
// free blocks they left raised the peak memory by a third and the reads of
// an absent pattern took three times as long). A
// worker is known by the buffer RunParts gives it. The scan reads straight
// from the file; a dropped part reads no more.
class WorkerScans {
 public:
  struct Slot {
    const std::uint8_t* buffer = nullptr;
    const Dropped* dropped = nullptr;
    std::unique_ptr<PatternScan> scan;
    std::vector<std::uint32_t> at;
  };
  WorkerScans(FileWindow& file, const PatternMatcher& matcher, std::size_t chunk)
      : file_(file), matcher_(matcher), fileEnd_(file.LastPos() + 1), chunk_(chunk) {}

  Slot& For(const std::uint8_t* buffer, const Dropped& dropped) {
    Slot* slot = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& s : slots_)
        if (s->buffer == buffer) slot = s.get();
      if (!slot) {
        slots_.push_back(std::make_unique<Slot>());
        slot = slots_.back().get();
        slot->buffer = buffer;
      }
    }
    slot->dropped = &dropped;
    if (!slot->scan) {
      FileWindow& file = file_;
      slot->scan = std::make_unique<PatternScan>(
          matcher_, fileEnd_,
          [&file, slot](std::int64_t pos, std::uint8_t* into, std::size_t n) {
            if ((*slot->dropped)()) return false;
            std::size_t got = 0;
            return file.ReadDirect(pos, into, n, got) == DosOk && got == n;
          },
          chunk_);
    }
    return *slot;
  }

 private:
  FileWindow& file_;
  const PatternMatcher& matcher_;
  std::int64_t fileEnd_;
  std::size_t chunk_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

// The parts on every core when the stretch pays for it, else (or when no
// worker could start) one after the other here, progress told between them.
void RunAllParts(const ParallelTuning& tuning, const std::vector<Part>& parts, std::int64_t stretch,
                 const PartWork& work, const PartFold& fold, const ScanProgress& progress) {
  std::atomic<bool> worked{false};
  if (tuning.Pays(stretch)) {
    RunParts(
        tuning, parts, 0,
        [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
          worked = true;
          return work(part, buffer, dropped);
        },
        fold, progress);
    if (worked) return;
  }
  const PageAlignedBytes buffer = AllocatePageAligned(tuning.bufferSize);
  if (!buffer) throw std::bad_alloc();
  const std::atomic<bool> never{false};
  const std::atomic<std::size_t> cutoff{parts.size()};
  std::int64_t done = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const PartResult r = work(parts[k], buffer.get(), Dropped(never, cutoff, k));
    const Fold f = r.ok ? fold(parts[k], r) : Fold::Stop;
    if (f != Fold::Take) return;
    done += parts[k].to - parts[k].from;
    if (progress) progress(done);
  }
}

std::size_t IndexOf(const std::vector<Part>& parts, const Part& part) {
  return static_cast<std::size_t>(&part - parts.data());
}

// One part's lines that hold a match, compact (a part is far shorter than
// 4 GiB): 8 bytes a line while the part waits for the fold.
struct PartLines {
  struct Line {
    std::uint32_t endsBefore = 0;  // end bytes in [part.from, the match)
    std::uint32_t start = 0;       // the line's start - part.from + 1; 0: before the part
  };
  std::vector<Line> lines;
  std::int64_t ends = 0;        // end bytes in the part
  std::int64_t lastStart = -1;  // the line start past its last end byte, or -1
};

class HitLineCounter {
 public:
  HitLineCounter(FileWindow& file, const PatternMatcher& matcher, std::size_t bufferSize)
      : file_(file),
        rule_(matcher.Options().rule),
        mask_(matcher.Options().mask),
        bufferSize_(bufferSize) {}

  // Counts [part.from, part.to) through buffer (bufferSize bytes), stopping
  // at each match in `at` (ascending offsets from part.from).
  bool Count(const Part& part, const std::vector<std::uint32_t>& at, std::uint8_t* buffer,
             PartLines& out) {
    const auto size = static_cast<std::int64_t>(std::max<std::size_t>(bufferSize_, 1));
    out.lines.reserve(at.size());
    std::size_t next = 0;
    std::int64_t lastEnd = -1;
    const auto note = [&](std::int64_t start) {
      out.lines.push_back({static_cast<std::uint32_t>(out.ends),
                           start < 0 ? 0 : static_cast<std::uint32_t>(start - part.from + 1)});
    };
    for (std::int64_t pos = part.from; pos < part.to; pos += size) {
      const auto n = static_cast<std::size_t>(std::min(size, part.to - pos));
      std::size_t got = 0;
      if (file_.ReadDirect(pos, buffer, n, got) != DosOk || got != n) return false;
      std::size_t cur = 0;
      const auto take = [&](std::size_t upTo) {
        if (upTo <= cur) return;
        const std::size_t c = CountMaskedByte(buffer + cur, upTo - cur, mask_, rule_.end);
        if (c > 0) {
          out.ends += static_cast<std::int64_t>(c);
          lastEnd = pos + static_cast<std::int64_t>(cur) +
                    FindLastMaskedByte(buffer + cur, upTo - cur, mask_, rule_.end);
        }
        cur = upTo;
      };
      while (next < at.size() && part.from + at[next] < pos + static_cast<std::int64_t>(n)) {
        take(static_cast<std::size_t>(part.from + at[next] - pos));
        note(lastEnd < 0 ? -1 : AfterEnd(lastEnd, buffer, pos, n));
        ++next;
      }
      take(n);
      if (lastEnd >= 0) out.lastStart = AfterEnd(lastEnd, buffer, pos, n);
    }
    // A match at the file's end (an empty one after a last line without a
    // line end).
    for (; next < at.size(); ++next) note(lastEnd < 0 ? -1 : AfterEnd(lastEnd, buffer, 0, 0));
    return true;
  }

 private:
  // The line start past the end byte at e: past its partner after it too.
  std::int64_t AfterEnd(std::int64_t e, const std::uint8_t* buffer, std::int64_t pos,
                        std::size_t n) {
    if (rule_.after == NoPartner) return e + 1;
    std::uint8_t b = 0;
    if (e + 1 >= pos && e + 1 < pos + static_cast<std::int64_t>(n)) {
      b = buffer[e + 1 - pos];
    } else {
      std::size_t got = 0;
      if (e + 1 > file_.LastPos() || file_.ReadDirect(e + 1, &b, 1, got) != DosOk || got != 1)
        return e + 1;
    }
    return (b & mask_) == rule_.after ? e + 2 : e + 1;
  }

  FileWindow& file_;
  LineEndRule rule_;
  std::uint8_t mask_;
  std::size_t bufferSize_;
};

}  // namespace

namespace {

// Both directions in one walk: forward the first hit at or after from, the
// parts taken from the bottom up; backward the last one below to, from the
// top down. reached is where the parts taken end (forward) or begin
// (backward).
struct PatternFound {
  std::int64_t reached = 0;
  PatternHit hit;
};

PatternFound ParallelPatternFind(FileWindow& file, const ParallelTuning& tuning,
                                 const PatternMatcher& matcher, std::int64_t from, std::int64_t to,
                                 bool backward, const ScanProgress& progress) {
  file.SignalWork(false);
  const std::int64_t fileEnd = file.LastPos() + 1;
  to = std::min(to, fileEnd + 1);
  PatternFound out{backward ? to : from, {}};
  if (!matcher.Compiled() || from >= to) return out;
  const std::vector<Part> parts = SplitParts(tuning, from, to, backward);
  std::vector<PatternHit> hits(parts.size());
  WorkerScans scans(file, matcher, ScanChunk(tuning));
  RunAllParts(
      tuning, parts, to - from,
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        PartResult r;
        PatternScan& scan = *scans.For(buffer, dropped).scan;
        PatternHit found;
        const bool read = backward ? scan.Last(part.from, part.to, found)
                                   : scan.Forward(part.from, part.to, MatchWalk::Starts,
                                                  [&](const PatternHit& h) {
                                                    found = h;
                                                    return false;
                                                  });
        if (!read) return r;
        hits[IndexOf(parts, part)] = found;
        r.ok = true;
        r.decisive = static_cast<bool>(found);
        return r;
      },
      [&](const Part& part, const PartResult&) {
        out.reached = backward ? part.from : part.to;
        const PatternHit& h = hits[IndexOf(parts, part)];
        if (!h) return Fold::Take;
        out.hit = h;
        return Fold::TakeAndStop;
      },
      progress);
  return out;
}

}  // namespace

PatternAhead ParallelPatternForward(FileWindow& file, const ParallelTuning& tuning,
                                    const PatternMatcher& matcher, std::int64_t from,
                                    std::int64_t to, const ScanProgress& progress) {
  const PatternFound f = ParallelPatternFind(file, tuning, matcher, from, to, false, progress);
  return {f.reached, f.hit};
}

PatternBack ParallelPatternBackward(FileWindow& file, const ParallelTuning& tuning,
                                    const PatternMatcher& matcher, std::int64_t from,
                                    std::int64_t to, const ScanProgress& progress) {
  const PatternFound f = ParallelPatternFind(file, tuning, matcher, from, to, true, progress);
  return {f.reached, f.hit};
}

HitLinesResult WalkHitLines(FileWindow& file, const ParallelTuning& tuning,
                            const PatternMatcher& matcher, const HitLineSink& sink,
                            const ScanProgress& progress) {
  file.SignalWork(false);
  const std::int64_t fileEnd = file.LastPos() + 1;
  HitLinesResult out;
  if (!matcher.Compiled()) return out;
  // The last part reaches past the file's end, for an empty match there.
  // Parts of the least size, not the longer ones a long stretch takes: a
  // part's lines wait in memory until the fold takes them.
  std::vector<Part> parts;
  const std::int64_t size = std::max<std::int64_t>(tuning.partSize, 1);
  for (std::int64_t from = 0; from < fileEnd; from += size)
    parts.push_back({from, std::min(fileEnd, from + size)});
  if (parts.empty()) parts.push_back({0, 0});
  std::vector<PartLines> found(parts.size());
  std::int64_t endsBefore = 0, carriedStart = 0, lastNumber = 0;
  WorkerScans scans(file, matcher, ScanChunk(tuning));
  RunAllParts(
      tuning, parts, fileEnd,
      [&](const Part& part, std::uint8_t* buffer, const Dropped& dropped) {
        PartResult r;
        const bool last = &part == &parts.back();
        WorkerScans::Slot& slot = scans.For(buffer, dropped);
        std::vector<std::uint32_t>& at = slot.at;
        at.clear();
        if (!slot.scan->Forward(part.from, last ? fileEnd + 1 : part.to, MatchWalk::FirstInLine,
                                [&](const PatternHit& h) {
                                  at.push_back(static_cast<std::uint32_t>(h.pos - part.from));
                                  return true;
                                }))
          return r;
        PartLines lines;
        HitLineCounter counter(file, matcher, tuning.bufferSize);
        if (dropped() || !counter.Count(part, at, buffer, lines)) return r;
        found[IndexOf(parts, part)] = std::move(lines);
        r.ok = true;
        return r;
      },
      [&](const Part& part, const PartResult&) {
        PartLines& lines = found[IndexOf(parts, part)];
        for (const PartLines::Line& line : lines.lines) {
          const std::int64_t number = 1 + endsBefore + line.endsBefore;
          if (number == lastNumber) continue;
          lastNumber = number;
          if (sink) sink({line.start > 0 ? part.from + line.start - 1 : carriedStart, number});
        }
        endsBefore += lines.ends;
        if (lines.lastStart >= 0) carriedStart = lines.lastStart;
        out.reached = part.to;
        lines = {};
        return Fold::Take;
      },
      progress);
  out.whole = out.reached >= fileEnd;
  return out;
}
