/*
 * Turns the bytes from the file's scan position into cells: Fill gathers pieces of the line, Next
 * hands them to the PagerText and drops what it used, and Columns adds up widths over Next. taken_
 * must move by just what is erased from the front of bytes_, since both file positions and the
 * next read are counted from it. Reading runs the scan position ahead of the cells; only the
 * destructor puts it back.
 */
#include "browser/pager_chars.h"

#include <algorithm>
#include <span>

#include "toolkit/host/text_columns.h"

PagerChars::PagerChars(FileWindow& file, const LineEndRule& rule, const PagerOptions& options)
    : file_(file), rule_(rule), text_(options), decoded_(options.utf8), taken_(file.ScanPos()) {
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
    // With 200 bytes waiting at most 312 are taken; the rest is read again later, as the position
    // is worked out afresh.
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
    if (got) cellPos_ = taken_ + static_cast<std::int64_t>(cell.offset);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(used));
    taken_ += static_cast<std::int64_t>(used);
    if (got) return true;
    // Markup alone was used up, so gather more and retry.
    if (ended_) return false;
  }
}

// The result can pass cap: a tab at column 9 with cap 10 gives 16.
std::int64_t PagerChars::Columns(bool tabs, std::int64_t cap) {
  PagerCell c;
  if (!decoded_) {
    std::int64_t width = 0;
    while (width < cap && Next(c))
      width = (tabs && c.Is(0x09)) ? (width + 8) & ~std::int64_t{7} : width + 1;
    return width;
  }
  ColumnCounter counter;
  while (counter.Column() < cap && Next(c)) {
    if (c.invalid)
      counter.PutByte(static_cast<std::uint8_t>(c.cp));
    else if (tabs && c.Is(0x09))
      counter.SkipTo((counter.Column() + 8) & ~std::int64_t{7});
    else
      counter.Put(c.Is(0x1A) ? U' ' : c.cp);
  }
  return counter.Column();
}
