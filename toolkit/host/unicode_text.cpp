// Unicode text as a terminal shows it.
//
// The character data (category, width, cluster boundaries, case mappings)
// come from utf8proc, a small C library made for exactly these questions: it
// measured closest to the Unicode reference among the packaged libraries
// (grapheme clusters, emoji and flag sequences included) and carries the
// newest Unicode data of them. What is ours is only the reading of UTF-8,
// since a byte that is not UTF-8 must be kept and shown, and the choice of
// what shows as a placeholder.
//
// Widths as terminals count them: the rows must take on the terminal the
// columns they take in the cells. Where the library's widths and the C
// library's wcwidth (which tmux, xterm and VTE follow) part, the kind is
// taken from the library's category and boundary class the terminals' way:
// a spacing combining mark widens its cell by a column (the library gives it
// none), and Hangul's vowel and final jamo join the syllable's cell (the
// library gives them a column each). Measured in tmux, a row of Devanagari
// or of decomposed Hangul then keeps its columns.
//
// Speed: printable ASCII is answered without the library (it is narrow,
// folds by one bit and has no special class for cluster boundaries). Any
// other character costs one look-up of its properties, which give both its
// kind and its boundary class, and is remembered in a small cache of the
// characters met last (ShapeOf). The library's rules are asked only where either side
// of a boundary has a special class (marks, joiners, emoji, flags, Hangul
// jamo, controls): between two characters of no special class the rules
// always break. So a screen of text in any script costs a few nanoseconds a
// character.
#include "toolkit/host/unicode_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "toolkit/host/cp437.h"

namespace {

bool IsScalarValue(char32_t cp) {
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The explicit embeddings, overrides and isolates: a terminal that
// reorders text would let a file's bytes rearrange what the row shows.
bool IsBidiControl(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

static_assert(PlainClusterClass == UTF8PROC_BOUNDCLASS_OTHER);

namespace {

CharShape LookUpShape(char32_t cp) {
  const utf8proc_property_t* p = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
  const auto cluster = static_cast<std::uint8_t>(p->boundclass);
  if (IsBidiControl(cp)) return {CharKind::Placeholder, cluster};
  switch (p->category) {
    case UTF8PROC_CATEGORY_CC:  // C0, DEL, C1
    case UTF8PROC_CATEGORY_CN:  // unassigned
    case UTF8PROC_CATEGORY_ZL:  // U+2028
    case UTF8PROC_CATEGORY_ZP:  // U+2029
      return {CharKind::Placeholder, cluster};
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return {CharKind::Mark, cluster};
    case UTF8PROC_CATEGORY_MC:
      return {CharKind::SpacingMark, cluster};
    default:
      break;
  }
  if (p->boundclass == UTF8PROC_BOUNDCLASS_V || p->boundclass == UTF8PROC_BOUNDCLASS_T)
    return {CharKind::Mark, cluster};
  switch (p->charwidth) {
    case 0:  // of no width and no mark: format characters
      return {CharKind::Placeholder, cluster};
    case 2:
      return {CharKind::Wide, cluster};
    default:
      return {CharKind::Narrow, cluster};
  }
}

}  // namespace

CharShape CacheShape(ShapeCacheEntry& slot, char32_t cp) {
  if (!IsScalarValue(cp)) return {CharKind::Placeholder, UTF8PROC_BOUNDCLASS_CONTROL};
  slot = {cp + 1, LookUpShape(cp)};
  return slot.shape;
}

int DisplayWidth(char32_t cp) {
  switch (CharKindOf(cp)) {
    case CharKind::Wide:
      return 2;
    case CharKind::Mark:
      return 0;
    default:
      return 1;
  }
}

char32_t PlaceholderOf(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return Cp437ToUnicode(static_cast<std::uint8_t>(cp));
  return PlaceholderGlyph;
}

char32_t GlyphOfByte(std::uint8_t byte) {
  return Cp437ToUnicode(byte);
}

bool ClusterBreaks::AskTheRules(char32_t next, CharShape shape) {
  const char32_t previous = previous_;
  previous_ = next;
  previousClass_ = shape.clusterClass;
  if (!started_) {
    started_ = true;
    state_ = 0;
    return true;
  }
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                          static_cast<utf8proc_int32_t>(next), &state_);
}

std::size_t ClusterEnd(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  const Utf8Char first = DecodeUtf8Char(text.substr(at));
  std::size_t end = at + first.length;
  if (!first.Valid()) return end;
  ClusterBreaks breaks;
  breaks.BreakBefore(first.cp);
  while (end < text.size()) {
    const Utf8Char c = DecodeUtf8Char(text.substr(end));
    if (!c.Valid() || breaks.BreakBefore(c.cp)) break;
    end += c.length;
  }
  return end;
}

std::size_t ClusterStartBefore(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t start = 0;
  while (start < at) {
    const std::size_t end = ClusterEnd(text, start);
    if (end >= at) break;
    start = end;
  }
  return start;
}

namespace {

char32_t LookUpSimpleFold(char32_t cp) {
  const auto c = static_cast<utf8proc_int32_t>(cp);
  utf8proc_int32_t full[4];
  int boundclass = 0;
  const utf8proc_ssize_t n = utf8proc_decompose_char(c, full, 4, UTF8PROC_CASEFOLD, &boundclass);
  if (n == 1) return static_cast<char32_t>(full[0]);
  if (n < 1 || n > 4) return cp;
  const utf8proc_int32_t lower = utf8proc_tolower(c);
  if (lower == c) return cp;
  utf8proc_int32_t ofLower[4];
  const utf8proc_ssize_t m =
      utf8proc_decompose_char(lower, ofLower, 4, UTF8PROC_CASEFOLD, &boundclass);
  return m == n && std::equal(full, full + n, ofLower) ? static_cast<char32_t>(lower) : cp;
}

}  // namespace

char32_t SimpleCaseFold(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
  if (!IsScalarValue(cp)) return cp;
  // Remembered as the shapes are: a search folds every character it reads.
  struct Entry {
    char32_t key = 0;  // the character + 1; 0 is empty
    char32_t folded = 0;
  };
  static thread_local Entry cache[1024];
  Entry& e = cache[(cp ^ (cp >> 10)) & 1023];
  if (e.key != cp + 1) e = {cp + 1, LookUpSimpleFold(cp)};
  return e.folded;
}

std::string SimpleCaseFoldUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (bytes[i] < 0x80) {
      out.push_back(static_cast<char>(SimpleCaseFold(bytes[i++])));
      continue;
    }
    const Utf8Char c = DecodeUtf8Char(bytes + i, text.size() - i);
    if (c.Valid())
      AppendUtf8(out, SimpleCaseFold(c.cp));
    else
      out.push_back(text[i]);
    i += c.length;
  }
  return out;
}
