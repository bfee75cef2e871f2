/*
 * Walks a pattern matcher over a stretch of a file, one buffered window at a time. Forward reads a
 * window, lets the matcher walk it, and takes the next position, context and state from the walk's
 * result. Last runs Forward over chunk-sized pieces from the top down. Both use the same buffer,
 * scratch and reached position, so a scan object can serve only one walk at a time.
 */
#include "browser/pattern_scan.h"

#include <algorithm>

namespace {
// A walk's first window looks this far back for the line start.
constexpr std::int64_t FirstLookBack = 4096;
}  // namespace

PatternScan::PatternScan(const PatternMatcher& matcher, std::int64_t fileEnd, ReadFileBytes read,
                         std::size_t chunk)
    : matcher_(matcher),
      scratch_(matcher),
      fileEnd_(fileEnd),
      read_(std::move(read)),
      chunk_(std::max<std::size_t>(chunk, 64)) {}

bool PatternScan::Forward(std::int64_t from, std::int64_t to, MatchWalk how,
                          const MatchVisitor& visit) {
  to = std::min(to, fileEnd_ + 1);
  std::int64_t pos = std::max<std::int64_t>(from, 0);
  std::int64_t context = std::max<std::int64_t>(0, pos - FirstLookBack);
  WalkState state;
  auto span = static_cast<std::int64_t>(chunk_);
  // Wide enough for two pieces and a literal past them: it decides a piece.
  const std::int64_t widest = 2 * matcher_.Options().pieceLimit +
                              static_cast<std::int64_t>(chunk_) +
                              2 * static_cast<std::int64_t>(PatternFinder::MaxPattern) + 8;
  reached_ = pos;
  while (pos < to && matcher_.Compiled()) {
    const std::int64_t wStart = std::min(context, pos);
    const std::int64_t wEnd = std::min(fileEnd_, pos + span);
    // In an empty file n is 0: the read is skipped, but the walk still runs at position 0.
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(wEnd - wStart, 0));
    buffer_.resize(n);
    if (n > 0 && !read_(wStart, buffer_.data(), n)) return false;
    const TextWindow window{buffer_.data(), n, wStart, fileEnd_};
    const WalkResult r = matcher_.Walk(window, pos, to, how, scratch_, visit, state);
    reached_ = r.reached;
    if (r.stopped || r.reached >= to) return true;
    if (r.reached > pos) {
      pos = r.reached;
      context = r.contextFrom;
      state = r.state;
      span = static_cast<std::int64_t>(chunk_);
    } else if (r.contextFrom < wStart) {
      // Position and state stay, so the same start is tried again with more text before it.
      context = r.contextFrom;
    } else if (span < widest) {
      span = std::min(2 * span, widest);
    } else {
      return true;  // a window this wide always decides its first piece
    }
  }
  // Runs only if the loop was never entered: an empty stretch, or nothing compiled, counts as
  // decided.
  reached_ = std::max(reached_, to);
  return true;
}

bool PatternScan::Last(std::int64_t from, std::int64_t to, PatternHit& hit) {
  hit = {};
  to = std::min(to, fileEnd_ + 1);
  // With from 0, to 100000 and a chunk of 65536, the pieces are [34464, 100000) and then [0,
  // 34464).
  for (std::int64_t top = to; top > from;) {
    const std::int64_t low = std::max(from, top - static_cast<std::int64_t>(chunk_));
    PatternHit last;
    if (!Forward(low, top, MatchWalk::Starts, [&](const PatternHit& h) {
          last = h;
          return true;
        }))
      return false;
    if (last) {
      hit = last;
      return true;
    }
    top = low;
  }
  return true;
}
