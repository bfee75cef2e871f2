#include "browser/pager_chars.h"

#include <algorithm>
#include <span>

PagerChars::PagerChars(FileWindow& file, const LineEndRule& rule, const PagerOptions& options)
    : file_(file), rule_(rule), text_(options), taken_(file.ScanPos()) {
  bytes_.reserve(2 * PagerLookahead);
}

PagerChars::~PagerChars() {
  file_.MoveScan(taken_);
}

void PagerChars::Fill() {
  while (!ended_ && bytes_.size() < PagerLookahead) {
    const std::int64_t at = taken_ + static_cast<std::int64_t>(bytes_.size());
    if (at > file_.LastPos()) {
      ended_ = true;
      break;
    }
    file_.MoveScan(at);
    const LineBytes line = LineTextAtScan(file_, rule_);
    const std::size_t n = std::min(line.bytes.size(), 2 * PagerLookahead - bytes_.size());
    bytes_.insert(bytes_.end(), line.bytes.begin(), line.bytes.begin() + static_cast<long>(n));
    if (n == line.bytes.size() && line.ended) ended_ = true;
    if (n == 0 && !ended_) ended_ = true;  // nothing more to be had
  }
}

bool PagerChars::Next(PagerCell& cell) {
  for (;;) {
    Fill();
    if (bytes_.empty()) return false;
    std::size_t used = 0;
    const bool got = text_.Next(std::span<const std::uint8_t>(bytes_), ended_, cell, used);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(used));
    taken_ += static_cast<std::int64_t>(used);
    if (got) return true;
    if (ended_) return false;
  }
}
