// Code page 437 <-> Unicode. Texts inside the programs are CP437 bytes; source
// files are UTF-8, so a literal with letters beyond ASCII goes through Cp437()
// once. The screen shows every CP437 byte as its Unicode glyph, control bytes
// included (1 is U+263A, 10 is U+25D9, 27 is U+2190, 127 is U+2302).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 text -> CP437 bytes; characters CP437 lacks are dropped.
std::string Cp437(std::string_view utf8);

// The Unicode code point shown for a CP437 byte.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte of a Unicode code point; false when CP437 has none. ASCII
// control characters map to themselves.
bool UnicodeToCp437(char32_t cp, std::uint8_t& byte);

// CP437 bytes -> UTF-8 (for output to the terminal and for tests).
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text shown in CP437 cells, a character a cell.
//
// The glyph of a character that CP437 lacks: the diamond (byte 4), which
// reads as a mark standing in for something, never as a letter of the text.
// Kept here alone, since every decoded display shows the same one.
inline constexpr std::uint8_t Utf8Placeholder = 0x04;

struct Utf8Glyph {
  std::uint8_t byte = 0;   // the CP437 byte of the character, or the placeholder
  std::size_t length = 0;  // the bytes it takes, 1 to 4 (0 only for no bytes)
};

// The character at the front of bytes. A byte that starts no valid sequence
// (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a sequence broken or cut short by the end of bytes) stands for
// itself: its own CP437 glyph, length 1. Pass the bytes up to the end of the
// text, not just one, so that a sequence is seen whole.
Utf8Glyph DecodeUtf8Glyph(const std::uint8_t* bytes, std::size_t count);
Utf8Glyph DecodeUtf8Glyph(std::string_view bytes);

// True when sample is valid UTF-8 and holds at least one multibyte sequence,
// the sign that a text is UTF-8 rather than CP437 (ASCII alone is both). A
// sequence cut short by the end of the sample (the rest of the text is not
// in it) does not count against it.
bool IsUtf8Text(std::string_view sample);
// The sample of a file that tells its encoding: its first 64 KiB.
inline constexpr std::size_t Utf8SampleSize = 64 * 1024;

// Host names are bytes, UTF-8 by the host's convention: shown, a name's
// characters are decoded, a character a cell (a byte that is not UTF-8 shows
// as its own glyph), so "Größe.txt" reads as itself in a title or a list.
// A name the user types is CP437 text (the keyboard's bytes): its letters
// beyond ASCII become their UTF-8 form, so a name typed as "Größe.txt" names
// that file. ASCII, "/" and "." included, is the same in both.
std::string TextOfHostName(std::string_view name);
// A host name as UTF-8 text to show as its characters: its valid UTF-8 as it
// is, a byte that is not UTF-8 as its CP437 glyph.
std::string Utf8TextOfHostName(std::string_view name);
std::string HostNameOfText(std::string_view text);
