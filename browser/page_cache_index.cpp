// Design note: the hash index has at least twice as many slots as entries,
// so probes stay short; a release shifts the later slots of its cluster back
// (no tombstones), so a lookup of an absent page ends at the first free slot.
#include "browser/page_cache_index.h"

#include <algorithm>
#include <bit>

void PageCacheIndex::Reset(std::size_t entries) {
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * entries, 16));
  slotPage_.assign(slots, Free);
  slotEntry_.assign(slots, End);
  slotMask_ = slots - 1;
  prev_.resize(entries);
  next_.resize(entries);
  head_ = tail_ = End;
  AllStampsDropped();
}

std::size_t PageCacheIndex::Slot(std::int64_t page) const {
  // Fibonacci hashing: consecutive pages spread over the table.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(page) * 0x9E3779B97F4A7C15ull) >>
                                  32) &
         slotMask_;
}

std::size_t PageCacheIndex::Find(std::int64_t page) const {
  if (slotPage_.empty() || page < 0) return NoEntry;
  for (std::size_t s = Slot(page);; s = (s + 1) & slotMask_) {
    if (slotPage_[s] == page) return slotEntry_[s];
    if (slotPage_[s] == Free) return NoEntry;
  }
}

void PageCacheIndex::Claim(std::size_t entry, std::int64_t oldPage, std::int64_t page) {
  if (oldPage >= 0) Release(oldPage);
  std::size_t s = Slot(page);
  while (slotPage_[s] != Free && slotPage_[s] != page) s = (s + 1) & slotMask_;
  slotPage_[s] = page;
  slotEntry_[s] = static_cast<std::uint32_t>(entry);
}

void PageCacheIndex::Release(std::int64_t page) {
  std::size_t s = Slot(page);
  while (slotPage_[s] != page) {
    if (slotPage_[s] == Free) return;
    s = (s + 1) & slotMask_;
  }
  // Shift back every later slot of the cluster that may move into the hole.
  for (std::size_t hole = s, t = (s + 1) & slotMask_;; t = (t + 1) & slotMask_) {
    if (slotPage_[t] == Free) {
      slotPage_[hole] = Free;
      slotEntry_[hole] = End;
      return;
    }
    const std::size_t home = Slot(slotPage_[t]);
    // t's page may fill the hole when its home lies cyclically outside (hole, t].
    const bool movable = hole <= t ? (home <= hole || home > t) : (home <= hole && home > t);
    if (movable) {
      slotPage_[hole] = slotPage_[t];
      slotEntry_[hole] = slotEntry_[t];
      hole = t;
    }
  }
}

void PageCacheIndex::Unlink(std::uint32_t e) {
  const std::uint32_t p = prev_[e], n = next_[e];
  (p == End ? head_ : next_[p]) = n;
  (n == End ? tail_ : prev_[n]) = p;
}

void PageCacheIndex::InsertBefore(std::uint32_t e, std::uint32_t at) {
  const std::uint32_t p = at == End ? tail_ : prev_[at];
  prev_[e] = p;
  next_[e] = at;
  (p == End ? head_ : next_[p]) = e;
  (at == End ? tail_ : prev_[at]) = e;
}

void PageCacheIndex::UsedLast(std::size_t entry) {
  const auto e = static_cast<std::uint32_t>(entry);
  if (e == tail_) return;
  Unlink(e);
  InsertBefore(e, End);
}

void PageCacheIndex::AllStampsDropped() {
  const auto n = static_cast<std::uint32_t>(prev_.size());
  for (std::uint32_t e = 0; e < n; ++e) {
    prev_[e] = e == 0 ? End : e - 1;
    next_[e] = e + 1 == n ? End : e + 1;
  }
  head_ = n == 0 ? End : 0;
  tail_ = n == 0 ? End : n - 1;
}
