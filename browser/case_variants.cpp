/*
 * Inverts SimpleCaseFold: a lookup folds its argument, then collects the run of sorted pairs that
 * begin with the folded character.
 */
#include "browser/case_variants.h"

#include <algorithm>
#include <utility>

#include "toolkit/host/unicode_text.h"

namespace {

// (folded, character) for every character that folding changes, sorted.
const std::vector<std::pair<char32_t, char32_t>>& FoldedPairs() {
  static const std::vector<std::pair<char32_t, char32_t>> pairs = [] {
    std::vector<std::pair<char32_t, char32_t>> out;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      if (cp == 0xD800) cp = 0xE000;  // no surrogate is a character
      const char32_t f = SimpleCaseFold(cp);
      if (f != cp) out.emplace_back(f, cp);
    }
    std::sort(out.begin(), out.end());
    return out;
  }();
  return pairs;
}

}  // namespace

std::vector<char32_t> CaseVariants(char32_t cp) {
  const char32_t f = SimpleCaseFold(cp);
  // The pairs leave f out, since folding does not change it, so it goes in here.
  std::vector<char32_t> out{f};
  const auto& pairs = FoldedPairs();
  for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair<char32_t, char32_t>{f, 0});
       it != pairs.end() && it->first == f; ++it)
    out.push_back(it->second);
  // f went in first but may sort last: k is 0x6B, K 0x4B.
  std::sort(out.begin(), out.end());
  return out;
}
