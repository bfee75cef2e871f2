// The page cache's bookkeeping, so that neither a hit nor a miss looks at
// every entry: which entry holds a page (an exact hash index), and the order
// in which misses replace the entries (by use stamp, the first of equal
// stamps first).
//
// The order follows from how stamps are given: a use gives the entry the use
// counter's new value, larger than every other stamp, so it goes last; an
// entry whose stamp drops to 0 (emptied, or every entry at the counter's
// wrap) goes among the leading entries of stamp 0 by its index. So the first
// entry of the order is the one that a scan from the first entry for the
// smallest stamp finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PageCacheIndex {
 public:
  static constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);

  // entries empty, every stamp 0: the order is the index order.
  void Reset(std::size_t entries);

  // The entry holding page, or NoEntry.
  std::size_t Find(std::int64_t page) const;
  // The entry now holds page (it held none, or another one: oldPage >= 0).
  void Claim(std::size_t entry, std::int64_t oldPage, std::int64_t page);
  // The entry no longer holds page.
  void Release(std::int64_t page);

  // The entry a miss replaces.
  std::size_t Victim() const { return head_; }
  // The entry got the largest stamp.
  void UsedLast(std::size_t entry);
  // The entry's stamp became 0; stampOf(j) is entry j's stamp.
  template <typename StampOf>
  void StampDropped(std::size_t entry, const StampOf& stampOf) {
    const auto e = static_cast<std::uint32_t>(entry);
    Unlink(e);
    std::uint32_t at = head_;
    while (at != End && stampOf(at) == 0 && at < e) at = next_[at];
    InsertBefore(e, at);
  }
  // Every stamp became 0.
  void AllStampsDropped();

 private:
  static constexpr std::uint32_t End = 0xFFFFFFFF;
  static constexpr std::int64_t Free = -1;

  std::size_t Slot(std::int64_t page) const;
  void Unlink(std::uint32_t e);
  void InsertBefore(std::uint32_t e, std::uint32_t at);  // at == End: last

  // Open addressing, linear probing; a slot holds a page and its entry.
  std::vector<std::int64_t> slotPage_;
  std::vector<std::uint32_t> slotEntry_;
  std::size_t slotMask_ = 0;
  // The replacement order as a doubly linked list of entry indices.
  std::vector<std::uint32_t> prev_, next_;
  std::uint32_t head_ = End, tail_ = End;
};
