/*
 * Turns a typed text into bytes for the finder. The text is decoded to characters and cut at a
 * cluster boundary; then each character becomes either one CP437 byte, with case handled by the
 * fold table, or its UTF-8 bytes, with case handled by a second byte per position. Callers must
 * look at impossible and exact before relying on the finder's hits, since it may hold nothing or
 * just a piece of the text.
 */
#include "browser/search_pattern.h"

#include <algorithm>
#include <vector>

#include "browser/case_variants.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/text.h"

namespace {

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8Char(text.substr(i));
    if (!c.Valid()) return false;
    i += c.length;
  }
  return true;
}

std::u32string AllChars(std::string_view text) {
  std::u32string out;
  // One bad sequence anywhere makes the whole text CP437, so the two readings never mix in one
  // result.
  if (ValidUtf8(text)) {
    for (std::size_t i = 0; i < text.size();) {
      const Utf8Char c = DecodeUtf8Char(text.substr(i));
      out.push_back(c.cp);
      i += c.length;
    }
    return out;
  }
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    out.push_back(b < 0x80 ? char32_t{b} : Cp437ToUnicode(b));
  }
  return out;
}

// The characters before the cluster number `most` starts.
std::size_t CharsToKeep(std::u32string_view chars, std::size_t most = MaxSearchText) {
  ClusterBreaks breaks;
  std::size_t clusters = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // A control character (a tab) is a cluster of its own.
    const bool own = chars[i] < 0x20 || chars[i] == 0x7F;
    // The resets on both sides keep a control character from joining its neighbours. With most 2,
    // "abc" counts 1, 2, 3 and returns index 2.
    if (own) breaks.Reset();
    if (breaks.BreakBefore(own ? U' ' : chars[i]) && ++clusters > most) return i;
    if (own) breaks.Reset();
  }
  return chars.size();
}

void AppendChar(std::string& out, char32_t ch) {
  if (ch < 0x80)
    out.push_back(static_cast<char>(ch));
  else
    AppendUtf8(out, ch);
}

}  // namespace

std::u32string SearchTextChars(std::string_view text) {
  std::u32string chars = AllChars(text);
  chars.resize(CharsToKeep(chars));
  return chars;
}

PString CutSearchText(std::string_view text, std::size_t most) {
  const std::u32string all = AllChars(text);
  const std::size_t keep = CharsToKeep(all, most);
  if (keep == all.size()) return PString(text);
  // CP437 gives one character per byte, so keep counts bytes here too and the result stays CP437.
  if (!ValidUtf8(text)) return PString(text.substr(0, keep));
  std::string out;
  for (std::size_t i = 0; i < keep; ++i) AppendChar(out, all[i]);
  return out;
}

PString SearchTextUtf8(std::string_view text) {
  std::string out;
  for (const char32_t ch : SearchTextChars(text)) AppendChar(out, ch);
  return out;
}

std::int64_t SearchTextColumns(std::u32string_view chars, bool utf8) {
  if (!utf8) return static_cast<std::int64_t>(chars.size());
  std::int64_t columns = 0;
  for (const char32_t ch : chars) columns += ch < 0x80 ? 1 : DisplayWidth(ch);
  return columns;
}

bool SearchCharToCp437(char32_t ch, std::uint8_t& byte) {
  if (ch < 0x80) {
    byte = static_cast<std::uint8_t>(ch);
    return true;
  }
  return UnicodeToCp437(ch, byte);
}

SearchPattern MakeSearchPattern(std::u32string_view text, bool ignoreCase, bool utf8,
                                std::uint8_t mask) {
  SearchPattern p;
  text = text.substr(0, CharsToKeep(text));
  if (!utf8) {
    for (int b = 0; b < 256; ++b) {
      const auto masked = static_cast<std::uint8_t>(b & mask);
      p.fold[static_cast<std::size_t>(b)] = ignoreCase ? UpperChar(masked) : masked;
    }
    for (const char32_t c : text) {
      std::uint8_t ch = 0;
      if (!SearchCharToCp437(c, ch)) {
        p.impossible = true;
        p.length = 0;
        return p;
      }
      if (p.length == MaxPatternBytes) {
        p.exact = false;
        break;
      }
      // Both arrays get the same byte: the fold table already upper-cases the file's side, so a
      // typed m is stored as M.
      p.bytes[p.length] = p.other[p.length] = ignoreCase ? UpperChar(ch) : ch;
      ++p.length;
    }
    return p;
  }
  for (int b = 0; b < 256; ++b)
    p.fold[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b & mask);
  // Each character's bytes and other bytes, or empty where the finder cannot
  // take its variants; then the longest run of characters that it can.
  struct Unit {
    std::string bytes, other;
  };
  std::vector<Unit> units;
  for (const char32_t c : text) {
    Unit u;
    AppendChar(u.bytes, c);
    u.other = u.bytes;
    if (ignoreCase) {
      const std::vector<char32_t> variants = CaseVariants(c);
      if (variants.size() > 2) {
        u = {};
      } else if (variants.size() == 2) {
        AppendChar(u.other, variants[0] == c ? variants[1] : variants[0]);
        // The variant was appended after c's own bytes, which now go: for ä, C3 A4 C3 84 becomes
        // C3 84.
        u.other.erase(0, u.bytes.size());
        std::size_t differ = 0;
        if (u.other.size() == u.bytes.size())
          for (std::size_t k = 0; k < u.bytes.size(); ++k) differ += u.bytes[k] != u.other[k];
        // Encodings of unequal length skip the count and leave it 0, so this one test refuses them
        // as well.
        if (differ != 1) u = {};
      }
    }
    units.push_back(u);
  }
  std::size_t bestFrom = 0, bestTo = 0, bestBytes = 0;
  // An empty unit ends a run, and so does a full pattern. With ignoreCase, "makro" gives ma, an
  // empty unit for k, then ro; both runs have two bytes and the earlier one stays. When no unit
  // was taken, from must still step on by one or the loop would never end.
  for (std::size_t from = 0; from < units.size();) {
    std::size_t to = from, bytes = 0;
    while (to < units.size() && !units[to].bytes.empty() &&
           bytes + units[to].bytes.size() <= MaxPatternBytes)
      bytes += units[to++].bytes.size();
    if (bytes > bestBytes) {
      bestFrom = from;
      bestTo = to;
      bestBytes = bytes;
    }
    from = to == from ? from + 1 : to;
  }
  // An empty text counts as exact with length 0; a text whose units are all empty has length 0
  // too, but is not exact.
  p.exact = bestFrom == 0 && bestTo == units.size();
  for (std::size_t i = bestFrom; i < bestTo; ++i)
    for (std::size_t k = 0; k < units[i].bytes.size(); ++k) {
      p.bytes[p.length] = static_cast<std::uint8_t>(units[i].bytes[k]);
      p.other[p.length] = static_cast<std::uint8_t>(units[i].other[k]);
      ++p.length;
    }
  return p;
}
