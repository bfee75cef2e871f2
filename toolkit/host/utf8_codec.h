// UTF-8 read and written a character at a time, held to its well-formed
// forms. Below the CP437 tables (cp437.h) and the Unicode text functions
// (unicode_text.h), which both read UTF-8 through it. Its tests stand with
// the text functions' (unicode_text_test.cpp), which check it against the
// Unicode library's own decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class Utf8Status : std::uint8_t {
  Valid,
  Invalid,  // a byte that starts no valid sequence
  Cut,      // a valid start of a sequence that the end of the bytes cuts short
};

// One character read from UTF-8.
struct Utf8Char {
  char32_t cp = 0;          // the character; for a byte that is not UTF-8, its value
  std::uint8_t length = 0;  // the bytes it takes: 1 to 4 (0 only for no bytes)
  Utf8Status status = Utf8Status::Invalid;
  bool Valid() const { return status == Utf8Status::Valid; }
};

// The character at the front of bytes, held to the well-formed forms: no
// overlong form (an ESC hidden in two bytes), no surrogate, nothing past
// U+10FFFF. Otherwise the first byte stands for itself (length 1), Cut when
// it starts a sequence that the end of bytes cuts short. Pass the bytes up to
// the end of the text so that a sequence is seen whole.
Utf8Char DecodeUtf8Sequence(const std::uint8_t* bytes, std::size_t count);
inline Utf8Char DecodeUtf8Char(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {lead, 1, Utf8Status::Valid};
  // The common forms at once, every other one (and every error) by the
  // call: two bytes (Latin, Greek, Cyrillic, Hebrew, Arabic), and three from
  // U+1000 on but the surrogates (CJK, Hangul, symbols), where the second
  // byte has no narrower range than any continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF && count >= 2 && (bytes[1] & 0xC0) == 0x80)
    return {static_cast<char32_t>(((lead & 0x1F) << 6) | (bytes[1] & 0x3F)), 2, Utf8Status::Valid};
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && count >= 3 && (bytes[1] & 0xC0) == 0x80 &&
      (bytes[2] & 0xC0) == 0x80)
    return {
        static_cast<char32_t>(((lead & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F)),
        3, Utf8Status::Valid};
  return DecodeUtf8Sequence(bytes, count);
}
inline Utf8Char DecodeUtf8Char(std::string_view bytes) {
  return DecodeUtf8Char(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Appends the UTF-8 form of a Unicode scalar value (no surrogate).
void AppendUtf8(std::string& out, char32_t cp);
