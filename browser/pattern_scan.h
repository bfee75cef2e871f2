// A pattern's matches over a stretch of a file that is read in windows, for
// a search that reads through a buffer of its own (a worker's part, or the
// whole file on one thread).
//
// Each window is read from where the last walk said the next must begin
// (the context of its first piece) and reaches a chunk past the position
// the walk goes on from; where a walk cannot go on (a line without a line
// end in reach), the window grows, to at most twice the piece limit and a
// chunk. So a stretch [from, to) yields exactly the matches starting in it
// that a walk over the whole file yields there, in order, whatever the
// stretch: parts side by side give the whole file's matches once each.
// Backward, the stretch is walked a chunk at a time from its top down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "browser/pattern_matcher.h"

// Reads the file's bytes [pos, pos + n) into buffer; false when they cannot
// be read whole.
using ReadFileBytes = std::function<bool(std::int64_t pos, std::uint8_t* buffer, std::size_t n)>;

class PatternScan {
 public:
  static constexpr std::size_t DefaultChunk = std::size_t{256} << 10;
  PatternScan(const PatternMatcher& matcher, std::int64_t fileEnd, ReadFileBytes read,
              std::size_t chunk = DefaultChunk);

  // Visits the matches starting in [from, to) in order (to may be the
  // file's end + 1, for an empty match at the end of a last line without a
  // line end). False when a read failed; Reached() tells how far it came.
  bool Forward(std::int64_t from, std::int64_t to, MatchWalk how, const MatchVisitor& visit);
  // The last match starting in [from, to) (none: hit stays empty).
  bool Last(std::int64_t from, std::int64_t to, PatternHit& hit);
  // Every start below it (from the walk's from) was decided.
  std::int64_t Reached() const { return reached_; }

 private:
  const PatternMatcher& matcher_;
  MatchScratch scratch_;
  std::int64_t fileEnd_;
  ReadFileBytes read_;
  std::size_t chunk_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t reached_ = 0;
};
