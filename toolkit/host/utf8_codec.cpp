/*
 * Decodes a UTF-8 sequence by its lead byte and encodes a code point by its size. The decoder gets
 * the length and the top bits from the lead, then shifts in six bits from each continuation byte;
 * the ranges of the lead and of the second byte keep out ill-formed sequences before a value is
 * built. The header's inline DecodeUtf8Char takes the common forms itself and leaves the others
 * and the errors to this decoder.
 */
#include "toolkit/host/utf8_codec.h"

Utf8Char DecodeUtf8Sequence(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {lead, 1, Utf8Status::Valid};
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong below
    if (lead == 0xED) high = 0x9F;  // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong below
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above
  } else {
    return {lead, 1, Utf8Status::Invalid};
  }
  for (std::size_t k = 1; k < length; ++k) {
    // Reached only when the bytes so far fit, so a wrong byte wins over a missing one: E2 82 is
    // Cut, but E2 41 is Invalid although its third byte is missing too.
    if (k == count) return {lead, 1, Utf8Status::Cut};
    const std::uint8_t c = bytes[k];
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
      return {lead, 1, Utf8Status::Invalid};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, static_cast<std::uint8_t>(length), Utf8Status::Valid};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC gives E2 from its top four bits, then 82 and AC from six bits each.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
