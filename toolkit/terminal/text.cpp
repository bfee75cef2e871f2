// Text services: repeated characters, the case table, numbers.
//
// The case table: DOS filled bytes 0x80..0xA5 from its country case map at
// start-up. Linux has no such map for code page 437 texts, so the default
// table (code page 437: umlauts to their capitals, the other accented vowels
// to plain capitals) is used as it stands; SetCaseMapEntry still lets a
// caller replace entries.
//
// Numbers: TextToLong reads decimal within the signed 32-bit range, or "$"
// and up to eight hexadecimal digits, which are the 32 bits themselves
// ("$FFFFFFFF" is -1, so LongToHex and TextToLong go both ways);
// TextToLong64 reads the same way in 64 bits (sixteen hexadecimal digits).
#include "toolkit/terminal/text.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 38> DefaultCaseMap = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,  // 0x80..0x89
    0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,  // 0x8A..0x93
    0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,  // 0x94..0x9D
    0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // 0x9E..0xA5
};

std::array<std::uint8_t, 38> caseMap = DefaultCaseMap;

}  // namespace

PString RepeatChar(std::uint8_t ch, int count) {
  if (count <= 0) return {};
  return PString(static_cast<std::size_t>(count > 255 ? 255 : count), static_cast<char>(ch));
}

std::uint8_t UpperChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 32);
  if (ch >= 0x80 && ch <= 0xA5) return caseMap[ch - 0x80];
  return ch;
}

PString UpperText(std::string_view text) {
  PString out(text);
  for (char& c : out) c = static_cast<char>(UpperChar(static_cast<std::uint8_t>(c)));
  return out;
}

void SetCaseMapEntry(std::uint8_t from, std::uint8_t to) {
  if (from >= 0x80 && from <= 0xA5) caseMap[from - 0x80] = to;
}

void ResetCaseMap() {
  caseMap = DefaultCaseMap;
}

PString LongToText(std::int64_t n) {
  // Digits from the magnitude as unsigned, so the smallest value works too.
  std::uint64_t u = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char buf[24];
  int i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0) buf[--i] = '-';
  return PString(buf + i, sizeof buf - static_cast<std::size_t>(i));
}

namespace {

// The number rules of TextToLong for a width of `bits` (32 or 64): decimal
// within the signed range, or "$" and up to bits / 4 hexadecimal digits,
// which are the bits themselves.
bool ReadNumber(std::string_view text, int bits, std::int64_t& n) {
  n = 0;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size() || text.size() - i > static_cast<std::size_t>(bits / 4)) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        return false;
      v = v << 4 | static_cast<std::uint64_t>(d);
    }
    if (negative) v = 0 - v;
    if (bits == 32)
      n = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    else
      n = static_cast<std::int64_t>(v);
    return true;
  }
  if (i == text.size()) return false;
  const std::uint64_t max = bits == 32 ? 2147483647u : 9223372036854775807u;
  const std::uint64_t limit = negative ? max + 1 : max;
  std::uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  n = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return true;
}

}  // namespace

bool TextToLong(std::string_view text, std::int32_t& n) {
  std::int64_t v = 0;
  const bool ok = ReadNumber(text, 32, v);
  n = ok ? static_cast<std::int32_t>(v) : 0;
  return ok;
}

bool TextToLong64(std::string_view text, std::int64_t& n) {
  return ReadNumber(text, 64, n);
}

PString LongToHex(std::uint32_t n) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  PString out(8, '0');
  for (int i = 7; i >= 0; --i, n >>= 4) out[static_cast<std::size_t>(i)] = Digits[n & 0xF];
  return out;
}
