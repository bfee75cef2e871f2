#include "browser/search_pattern.h"

#include <algorithm>
#include <string>

#include "toolkit/host/cp437.h"
#include "toolkit/terminal/text.h"

namespace {

// The UTF-8 bytes of a CP437 character: ASCII (control bytes included, as a
// tab in the text is a tab) as itself, every other byte as the encoding of
// its glyph.
std::string Utf8Of(std::uint8_t ch) {
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  return Cp437ToUtf8(std::string(1, static_cast<char>(ch)));
}

}  // namespace

std::uint8_t Utf8OtherCase(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 0x20);
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint8_t>(ch + 0x20);
  // Latin-1 letters: capitals U+00C0..U+00DE (but the multiplication sign),
  // small letters 0x20 above them.
  const char32_t cp = Cp437ToUnicode(ch);
  char32_t other = 0;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
    other = cp + 0x20;
  else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
    other = cp - 0x20;
  std::uint8_t byte = 0;
  return other != 0 && UnicodeToCp437(other, byte) ? byte : ch;
}

SearchPattern MakeSearchPattern(std::string_view text, bool ignoreCase, bool utf8,
                                std::uint8_t mask) {
  SearchPattern p;
  text = text.substr(0, std::min(text.size(), MaxSearchText));
  if (!utf8) {
    for (int b = 0; b < 256; ++b) {
      const auto masked = static_cast<std::uint8_t>(b & mask);
      p.fold[static_cast<std::size_t>(b)] = ignoreCase ? UpperChar(masked) : masked;
    }
    for (char c : text) {
      const auto ch = static_cast<std::uint8_t>(c);
      p.bytes[p.length] = p.other[p.length] = ignoreCase ? UpperChar(ch) : ch;
      ++p.length;
    }
    return p;
  }
  for (int b = 0; b < 256; ++b)
    p.fold[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b & mask);
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    const std::string own = Utf8Of(ch);
    const std::string other = Utf8Of(ignoreCase ? Utf8OtherCase(ch) : ch);
    for (std::size_t k = 0; k < own.size(); ++k) {
      p.bytes[p.length] = static_cast<std::uint8_t>(own[k]);
      p.other[p.length] = static_cast<std::uint8_t>(other.size() == own.size() ? other[k] : own[k]);
      ++p.length;
    }
  }
  return p;
}
