#include "browser/pager_chars.h"

#include <algorithm>
#include <span>

PagerChars::PagerChars(LineModel& lines)
    : lines_(lines), text_(lines.MarkupOptions()), taken_(lines.ScanPos()) {
  bytes_.reserve(2 * PagerLookahead);
}

PagerChars::~PagerChars() {
  lines_.File().MoveScan(taken_);
}

void PagerChars::Fill() {
  while (!ended_ && bytes_.size() < PagerLookahead) {
    const std::int64_t at = taken_ + static_cast<std::int64_t>(bytes_.size());
    if (at > lines_.LastPos()) {
      ended_ = true;
      break;
    }
    lines_.File().MoveScan(at);
    const LineBytes line = lines_.LineBytesAtScan();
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
