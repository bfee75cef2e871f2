// Code page 437 <-> Unicode.
//
// Every one of the 256 bytes has a glyph, the control bytes included, so that
// no byte of a file or a name reaches the terminal raw. Byte 0 is shown as a
// blank. Going the other way, ASCII control characters (and DEL) stand for
// themselves, since program texts use them as control characters (the bell,
// attribute switches); the glyph of a control byte (U+263A, U+25D9, ...) also
// maps back to its byte. A few look-alike code points that keyboards send in
// place of CP437's own (Greek beta for sharp s, the micro sign's Greek mu) map
// to the same byte.
//
// One reader of UTF-8 sequences serves both ways of decoding. Program
// literals (Cp437) drop what is malformed. Text from files (DecodeUtf8Glyph)
// keeps every byte: a character a cell, the placeholder for one CP437 lacks,
// and a byte that is not UTF-8 as its own glyph, so that a CP437 byte in a
// UTF-8 file still shows as it would without decoding.
#include "toolkit/host/cp437.h"

#include <array>

#include "toolkit/host/utf8_codec.h"

namespace {

constexpr std::array<char16_t, 256> Glyphs = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The way back, as one direct table (0: none) over the code points below
// U+0800 and U+2000..U+26FF, where every glyph lies: a decoded character
// costs one lookup, which keeps a decoded screen near the cost of a
// byte-wise one.
constexpr std::ptrdiff_t ReverseIndex(char32_t cp) {
  if (cp < 0x800) return static_cast<std::ptrdiff_t>(cp);
  if (cp >= 0x2000 && cp < 0x2700) return static_cast<std::ptrdiff_t>(0x800 + (cp - 0x2000));
  return -1;
}
constexpr std::size_t ReverseSize = 0x800 + 0x700;

constexpr bool EveryGlyphHasAReverseIndex() {
  for (char16_t cp : Glyphs)
    if (ReverseIndex(cp) < 0) return false;
  return true;
}
static_assert(EveryGlyphHasAReverseIndex());

const std::array<std::uint8_t, ReverseSize>& ReverseTable() {
  static const std::array<std::uint8_t, ReverseSize> table = [] {
    std::array<std::uint8_t, ReverseSize> t{};
    auto set = [&t](char32_t cp, int b) {
      t[static_cast<std::size_t>(ReverseIndex(cp))] = static_cast<std::uint8_t>(b);
    };
    for (int b = 1; b < 256; ++b)
      if (Glyphs[b] >= 0x80) set(Glyphs[b], b);
    set(0x03B2, 0xE1);  // Greek beta for sharp s
    set(0x03BC, 0xE6);  // Greek mu for the micro sign
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return Glyphs[byte];
}

bool UnicodeToCp437(char32_t cp, std::uint8_t& byte) {
  if (cp < 0x80) {
    byte = static_cast<std::uint8_t>(cp);
    return true;
  }
  const std::ptrdiff_t i = ReverseIndex(cp);
  if (i < 0) return false;
  const std::uint8_t b = ReverseTable()[static_cast<std::size_t>(i)];
  if (b == 0) return false;
  byte = b;
  return true;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char seq = DecodeUtf8Sequence(bytes + i, utf8.size() - i);
    if (seq.status == Utf8Status::Cut) break;
    if (seq.status == Utf8Status::Invalid) {
      ++i;  // malformed: dropped, never decoded to a control character
      continue;
    }
    i += seq.length;
    std::uint8_t b = 0;
    if (UnicodeToCp437(seq.cp, b)) out.push_back(static_cast<char>(b));
  }
  return out;
}

Utf8Glyph DecodeUtf8Glyph(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  const Utf8Char seq = DecodeUtf8Sequence(bytes, count);
  if (!seq.Valid()) return {bytes[0], 1};
  std::uint8_t byte = 0;
  return {UnicodeToCp437(seq.cp, byte) ? byte : Utf8Placeholder, seq.length};
}

Utf8Glyph DecodeUtf8Glyph(std::string_view bytes) {
  return DecodeUtf8Glyph(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool IsUtf8Text(std::string_view sample) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.data());
  bool multibyte = false;
  std::size_t i = 0;
  while (i < sample.size()) {
    if (bytes[i] < 0x80) {  // the common case, without a call
      ++i;
      continue;
    }
    const Utf8Char seq = DecodeUtf8Sequence(bytes + i, sample.size() - i);
    if (seq.status == Utf8Status::Invalid) return false;
    if (seq.status == Utf8Status::Cut) break;
    multibyte = true;
    i += seq.length;
  }
  return multibyte;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) {
    AppendUtf8(out, Glyphs[static_cast<unsigned char>(c)]);
  }
  return out;
}

std::string TextOfHostName(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Glyph glyph = DecodeUtf8Glyph(name.substr(i));
    text.push_back(static_cast<char>(glyph.byte));
    i += glyph.length;
  }
  return text;
}

std::string Utf8TextOfHostName(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Glyph glyph = DecodeUtf8Glyph(name.substr(i));
    const bool valid = glyph.length > 1 || static_cast<std::uint8_t>(name[i]) < 0x80;
    if (valid)
      text.append(name.substr(i, glyph.length));
    else
      text += Cp437ToUtf8(name.substr(i, 1));
    i += glyph.length;
  }
  return text;
}

std::string HostNameOfText(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (const char ch : text) {
    if (static_cast<std::uint8_t>(ch) < 0x80)
      name.push_back(ch);
    else
      name += Cp437ToUtf8(std::string_view(&ch, 1));
  }
  return name;
}
