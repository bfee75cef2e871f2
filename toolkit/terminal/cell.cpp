// The store of the combining marks that cells carry (see cell.h).
#include "toolkit/terminal/cell.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct MarkStore {
  // Entry 0 is the empty sequence, so index 0 means no marks and the first real sequence gets 1.
  std::vector<std::u32string> sequences{std::u32string()};
  std::unordered_map<std::u32string, std::uint16_t> index;
};

MarkStore& Marks() {
  static MarkStore store;
  return store;
}

}  // namespace

std::uint16_t InternCellMarks(std::u32string_view marks) {
  if (marks.empty()) return 0;
  MarkStore& s = Marks();
  const std::u32string key(marks);
  if (auto it = s.index.find(key); it != s.index.end()) return it->second;
  // At 65536 entries the indices up to 65535 are taken; the next would wrap to 0 in the cast.
  if (s.sequences.size() > 0xFFFF) return 0;
  const auto i = static_cast<std::uint16_t>(s.sequences.size());
  s.sequences.push_back(key);
  s.index.emplace(key, i);
  return i;
}

std::u32string_view CellMarks(std::uint16_t index) {
  const MarkStore& s = Marks();
  // The view holds only until a new sequence is interned, since push_back may move the strings.
  return index < s.sequences.size() ? std::u32string_view(s.sequences[index])
                                    : std::u32string_view();
}
