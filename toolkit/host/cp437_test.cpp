/*
 * Checks the CP437 conversions in both directions, the decoder that takes one character at a time,
 * the guess whether a text is UTF-8, and the two host name conversions built on the same tables of
 * glyphs. The same malformed sequences appear in several tests with different results: Cp437()
 * drops them, DecodeUtf8Glyph() shows the first byte as itself, and IsUtf8Text() takes them as
 * proof against UTF-8 unless the end of the sample cuts them short.
 */
#include "toolkit/host/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

TEST(Cp437, ControlAndSpecialGlyphs) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(10), U'\u25D9');
  EXPECT_EQ(Cp437ToUnicode(27), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(31), U'\u25BC');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0x81), U'\u00FC');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(0xFA), U'\u00B7');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 is shown as a space, the glyph byte 32 already has, so it could
  // neither be unique nor come back.
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(cp, back)) << "byte " << b;
    EXPECT_EQ(back, b);
  }
}

// Two code points can lead to one byte: 0x7F gives 127 here, and so does its glyph U+2302 in the
// loop over all bytes.
TEST(Cp437, AsciiControlsStandForThemselves) {
  // Starts at a value no check below expects, so a call that returned true without writing b would
  // be caught.
  std::uint8_t b = 0xFF;
  EXPECT_TRUE(UnicodeToCp437(7, b));
  EXPECT_EQ(b, 7);
  EXPECT_TRUE(UnicodeToCp437(0x7F, b));
  EXPECT_EQ(b, 0x7F);
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', b));  // the euro sign: none
}

TEST(Cp437, Utf8Conversions) {
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // "e" would become part of \xE1.
  EXPECT_EQ(Cp437("Größe"),
            "Gr\x94\xE1"
            "e");
  EXPECT_EQ(Cp437("«»│─┼■·"), "\xAE\xAF\xB3\xC4\xC5\xFE\xFA");
  EXPECT_EQ(Cp437("a€b"), "ab");
  EXPECT_EQ(Cp437ToUtf8("\x01\x0A\x7F\x94"), "☺◙⌂ö");
  // The length is given because a string built from the bare literal would end at the zero byte.
  // That byte comes out as a space.
  EXPECT_EQ(Cp437ToUtf8(std::string("\0x", 2)), " x");
  // Byte 0 is left out, since it would come back as 0x20.
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, MalformedUtf8IsDroppedNeverDecodedToControls) {
  EXPECT_EQ(Cp437("a\x80"
                  "b"),
            "ab");                 // stray continuation
  EXPECT_EQ(Cp437("a\xC3"), "a");  // cut at the end
  // Only the lead is lost; the "b" that breaks the sequence is read afresh as a character of its
  // own.
  EXPECT_EQ(Cp437("a\xC3"
                  "b"),
            "ab");                       // broken sequence resumes
  EXPECT_EQ(Cp437("\xC1\x9B"), "");      // overlong ESC
  // The payload bits are 0, 0 and 0x1B, so a decoder that did not insist on the shortest form
  // would let control byte 27 through.
  EXPECT_EQ(Cp437("\xE0\x80\x9B"), "");  // overlong ESC, three bytes
  EXPECT_EQ(Cp437("\xED\xA0\x80"), "");  // surrogate
  EXPECT_EQ(Cp437("\xF4\x90\x80\x80"
                  "x"),
            "x");  // beyond Unicode
  // A sequence broken near the end loses only its lead, not what follows.
  EXPECT_EQ(Cp437("a\xE0"
                  "x"),
            "ax");
}

TEST(Cp437, DecodesOneUtf8CharacterAtATime) {
  struct Case {
    const char* what;
    std::string bytes;
    // A valid character without a CP437 byte expects the placeholder, an invalid sequence its own
    // first byte.
    std::uint8_t glyph;
    // Tells the two kinds of failure apart: the euro sign takes all 3 bytes, while a broken
    // sequence takes 1, so that decoding resumes at the very next byte.
    std::size_t length;
  } cases[] = {
      {"ASCII", "Ab", 'A', 1},
      {"a control byte", "\x1B[", 0x1B, 1},
      {"u umlaut, only the first character",
       "\xC3\xBC"
       "x",
       0x81, 2},
      {"sharp s", "\xC3\x9F", 0xE1, 2},
      {"no-break space", "\xC2\xA0", 0xFF, 2},
      {"box line", "\xE2\x94\x80", 0xC4, 3},
      {"a control byte's glyph", "\xE2\x98\xBA", 0x01, 3},
      {"euro sign: none in CP437", "\xE2\x82\xAC", Utf8Placeholder, 3},
      {"a C1 control", "\xC2\x85", Utf8Placeholder, 2},
      {"byte order mark", "\xEF\xBB\xBF", Utf8Placeholder, 3},
      {"U+07FF", "\xDF\xBF", Utf8Placeholder, 2},
      {"U+0800", "\xE0\xA0\x80", Utf8Placeholder, 3},
      {"U+D7FF", "\xED\x9F\xBF", Utf8Placeholder, 3},
      {"U+10000", "\xF0\x90\x80\x80", Utf8Placeholder, 4},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", Utf8Placeholder, 4},
      {"stray continuation", "\x80\xBC", 0x80, 1},
      {"cut at the end", "\xC3", 0xC3, 1},
      {"three bytes cut at the end", "\xE2\x82", 0xE2, 1},
      {"broken by ASCII",
       "\xC3"
       "A",
       0xC3, 1},
      {"broken by a lead", "\xE2\xC3\xBC", 0xE2, 1},
      {"overlong ESC", "\xC1\x9B", 0xC1, 1},
      {"overlong ESC, three bytes", "\xE0\x80\x9B", 0xE0, 1},
      {"overlong, four bytes", "\xF0\x8F\xBF\xBF", 0xF0, 1},
      {"surrogate", "\xED\xA0\x80", 0xED, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1},
      {"no lead byte", "\xF5\x80\x80\x80", 0xF5, 1},
      {"0xFF", "\xFF", 0xFF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Utf8Glyph g = DecodeUtf8Glyph(c.bytes);
    EXPECT_EQ(g.byte, c.glyph);
    EXPECT_EQ(g.length, c.length);
  }
  // Length 0 means no progress, so a loop that advances by length has to stop at the end of the
  // text by itself.
  EXPECT_EQ(DecodeUtf8Glyph("").length, 0u);

  // Walked through a text: every byte is taken, each once.
  const std::string text = "M\xC3\xBCnchen \xE2\x82\xAC\x81\xC3";
  std::string shown;
  // There is no step in the loop header: i moves by the decoded length, which is at least 1 while
  // bytes remain.
  for (std::size_t i = 0; i < text.size();) {
    // The whole rest is passed, since a lead byte passed alone would look cut short.
    const Utf8Glyph g = DecodeUtf8Glyph(std::string_view(text).substr(i));
    shown.push_back(static_cast<char>(g.byte));
    i += g.length;
  }
  // C3 BC becomes 81, E2 82 AC becomes 04, and the stray 81 and the cut C3 stay as they are. Both
  // 81 bytes look alike although they come from different input, so the shown text cannot be
  // turned back reliably.
  EXPECT_EQ(shown, "M\x81nchen \x04\x81\xC3");
}

// One complete multibyte sequence is needed for true, and one invalid sequence anywhere overrules
// it. A sequence cut by the end is neutral: "ab" with a lone C3 stays false, while a cut sequence
// after a whole letter leaves the result true.
TEST(Cp437, TellsUtf8TextFromCp437) {
  struct Case {
    const char* what;
    std::string sample;
    bool utf8;
  } cases[] = {
      {"empty", "", false},
      {"ASCII only is CP437 too", "plain text\r\n\x1A", false},
      {"a UTF-8 letter", "M\xC3\xBCnchen", true},
      {"a character CP437 lacks", "5 \xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"the CP437 letter", "M\x81nchen", false},
      {"CP437 box lines", "\xC9\xCD\xBB", false},
      {"cut at the end, nothing else", "ab\xC3", false},
      {"cut at the end after a letter", "\xC3\xBC ab \xE2\x82", true},
      {"four bytes cut at the end", "\xC3\xBC\xF0\x9F\x98", true},
      {"broken before the end", "\xC3\xBC \xC3 x", false},
      {"broken by the last byte", "\xC3\xBC\xE2\x82x", false},
      {"stray continuation", "\xC3\xBC\x80", false},
      {"overlong", "\xC3\xBC\xC1\x9B", false},
      {"surrogate", "\xC3\xBC\xED\xA0\x80", false},
      {"a lone lead at the end that starts nothing", "\xC3\xBC\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8Text(c.sample), c.utf8);
  }
}

// Host names shown and typed: a UTF-8 name reads as its characters, a byte
// that is not UTF-8 as its own glyph; typed CP437 letters become UTF-8, so a
// typed name names the file whose name shows the same.
TEST(Cp437, HostNamesShownAndTyped) {
  const struct {
    std::string name;  // host bytes
    std::string text;  // as shown (CP437)
  } cases[] = {
      {"plain/x.txt", "plain/x.txt"},
      {"/tmp/Gr\xC3\xB6\xC3\x9F"
       "e.txt",
       "/tmp/Gr\x94\xE1"
       "e.txt"},
      {"\xE2\x94\x8C\xE2\x94\x80", "\xDA\xC4"},  // box characters
      {"\xE6\x97\xA5.txt", "\x04.txt"},          // a character CP437 lacks
      {"latin1-\xF6.txt", "latin1-\xF6.txt"},    // not UTF-8: its own glyph
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOfHostName(c.name), c.text) << c.name;
  for (const auto& c : cases) {
    // Only names that survive the way back are compared. The placeholder no longer tells which
    // character it replaced, and a typed byte F6 is a CP437 character that becomes two UTF-8
    // bytes, not the single host byte F6.
    if (c.text.find('\x04') != std::string::npos || c.name.find("latin1") == 0) continue;
    EXPECT_EQ(HostNameOfText(c.text), c.name) << c.name;
  }
  // Control bytes of a typed name stay bytes: no glyph is put into a name.
  EXPECT_EQ(HostNameOfText("a\x01"
                           "b"),
            "a\x01"
            "b");
}
