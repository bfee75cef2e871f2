/*
 * Checks the decoding, width, cluster and case folding functions of unicode_text.h in two ways: by
 * tables of chosen cases with their expected results, and by sweeps and random runs compared with
 * utf8proc, and with ICU where SUITE_HAVE_ICU is defined. The random generators have fixed seeds,
 * so a failing round comes back on the next run. The table loops set a trace with the case's name,
 * which tells the row of a failed check. Code points drawn or swept as input to AppendUtf8 are
 * held to scalar values first, because it encodes no surrogates. Characters that one of the two
 * libraries leaves unassigned are not compared between them, since their Unicode versions may
 * differ.
 */
#include "toolkit/host/unicode_text.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#ifdef SUITE_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace {

std::string Utf8Of(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// "U+0301", for the messages of failed checks.
std::string Code(char32_t cp) {
  // Room for "U+", up to eight hex digits and the end mark. The width pads to four digits and lets
  // longer values grow: 0x41 gives U+0041, 0x1F600 gives U+1F600.
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(cp));
  return s;
}

// The sweeps and random draws pass through this, because a surrogate (U+D800 to U+DFFF) has no
// valid UTF-8 form and could not be decoded back.
bool IsScalar(char32_t cp) {
  return cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF);
}

// Random text: scalar values, a third of them from the cased scripts
// (Latin, Greek, Cyrillic, Armenian, Cherokee, Glagolitic, Deseret), with a
// byte that is not UTF-8 now and then.
std::string RandomText(std::mt19937& rng, int length) {
  // Both ends of a range belong to it. The ranges also hold characters without case and unassigned
  // ones such as U+0378, so a caller must not take a drawn character for a cased or even a known
  // one.
  static const std::pair<char32_t, char32_t> kCased[] = {
      {0x41, 0x24F},    {0x370, 0x3FF},   {0x400, 0x52F},     {0x531, 0x587},
      {0x10A0, 0x10FF}, {0x13A0, 0x13FD}, {0x1C80, 0x1CBF},   {0x1E00, 0x1FFF},
      {0x2126, 0x2184}, {0x2C00, 0x2D2D}, {0xA640, 0xA7FF},   {0xAB70, 0xABBF},
      {0xFB00, 0xFB17}, {0xFF21, 0xFF5A}, {0x10400, 0x1044F}, {0x1E900, 0x1E943},
  };
  std::string s;
  for (int i = 0; i < length; ++i) {
    // Of twelve picks, 0 gives a raw byte, 1 to 4 a character of the cased ranges, and 5 to 11 any
    // scalar value.
    const unsigned pick = rng() % 12;
    if (pick == 0) {
      // Two raw bytes in a row can still form a character: 0xC3 and then 0xBC read as U+00FC. A
      // caller therefore has to decode the text and cannot count one character for each step of
      // this loop.
      s.push_back(static_cast<char>(0x80 + rng() % 0x80));  // most likely not UTF-8
      continue;
    }
    char32_t cp;
    if (pick < 5) {
      const auto& r = kCased[rng() % std::size(kCased)];
      // The + 1 lets the last value of the range be drawn: 0x41 to 0x24F holds 0x20F values, so
      // the remainder runs from 0 to 0x20E.
      cp = r.first + rng() % (r.second - r.first + 1);
    } else {
      // Draws again on a surrogate. Only 0x800 of the 0x110000 values are surrogates, so a second
      // draw is rare.
      do cp = rng() % 0x110000;
      while (!IsScalar(cp));
    }
    AppendUtf8(s, cp);
  }
  return s;
}

}  // namespace

TEST(UnicodeText, DecodesOneCharacterWithItsLength) {
  // A refused sequence gives its first byte alone, with length 1, so that reading can go on at the
  // next byte: after the 0xE2 of "broken by a lead", C3 BC is still there to be read as a
  // character. Several rows stand in pairs on both sides of a limit: ED 9F BF is the last
  // character before the surrogates and ED A0 80 the first surrogate, F4 8F BF BF is U+10FFFF and
  // F4 90 80 80 the value after it.
  const struct {
    const char* what;
    std::string bytes;
    char32_t cp;
    std::size_t length;
    Utf8Status status;
  } cases[] = {
      {"ASCII, only the first", "Ab", U'A', 1, Utf8Status::Valid},
      {"a control byte", "\x1B[", 0x1B, 1, Utf8Status::Valid},
      {"two bytes", "\xC5\x82x", U'ł', 2, Utf8Status::Valid},
      {"three bytes", "\xE4\xB8\xAD", U'中', 3, Utf8Status::Valid},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, Utf8Status::Valid},
      {"U+07FF", "\xDF\xBF", 0x7FF, 2, Utf8Status::Valid},
      {"U+D7FF", "\xED\x9F\xBF", 0xD7FF, 3, Utf8Status::Valid},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, Utf8Status::Valid},
      {"stray continuation", "\x80\xBC", 0x80, 1, Utf8Status::Invalid},
      {"cut at the end", "\xC3", 0xC3, 1, Utf8Status::Cut},
      {"three bytes cut at the end", "\xE2\x82", 0xE2, 1, Utf8Status::Cut},
      {"broken by ASCII", "\xC3x", 0xC3, 1, Utf8Status::Invalid},
      {"broken by a lead", "\xE2\xC3\xBC", 0xE2, 1, Utf8Status::Invalid},
      {"overlong ESC", "\xC1\x9B", 0xC1, 1, Utf8Status::Invalid},
      {"overlong ESC, three bytes", "\xE0\x80\x9B", 0xE0, 1, Utf8Status::Invalid},
      {"overlong, four bytes", "\xF0\x8F\xBF\xBF", 0xF0, 1, Utf8Status::Invalid},
      {"surrogate", "\xED\xA0\x80", 0xED, 1, Utf8Status::Invalid},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, Utf8Status::Invalid},
      {"no lead byte", "\xF5\x80\x80\x80", 0xF5, 1, Utf8Status::Invalid},
      {"0xFF", "\xFF", 0xFF, 1, Utf8Status::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Utf8Char got = DecodeUtf8Char(c.bytes);
    EXPECT_EQ(got.cp, c.cp);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.status, c.status);
  }
  // Only an empty input gives length 0. A loop that steps by the length must therefore test for
  // the end of the text first, or it would stand still there.
  EXPECT_EQ(DecodeUtf8Char("").length, 0u);
}

// The decoder takes exactly what the library takes for UTF-8, on random
// bytes that are mostly sequences, some broken.
TEST(UnicodeText, DecodesAsTheLibraryOnRandomBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // The number of bytes is drawn without regard to the lead, so a lead often has too few bytes
    // after it (Cut) or some left over, which the decoder must leave alone.
    const int n = 1 + static_cast<int>(rng() % 4);
    const auto lead = static_cast<std::uint8_t>(0xC0 + rng() % 0x40);
    bytes.push_back(static_cast<char>(rng() % 4 == 0 ? rng() % 256 : lead));
    for (int k = 1; k < n; ++k)
      bytes.push_back(static_cast<char>(rng() % 6 == 0 ? rng() % 256 : 0x80 + rng() % 0x40));
    const Utf8Char ours = DecodeUtf8Char(bytes);
    utf8proc_int32_t cp = -1;
    const utf8proc_ssize_t theirs =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()),
                         static_cast<utf8proc_ssize_t>(bytes.size()), &cp);
    // The input holds at least one byte, so the library returns either the sequence's length or a
    // negative error. Cut and Invalid both count as not valid here, since the library's success or
    // failure is all that is compared.
    ASSERT_EQ(ours.Valid(), theirs > 0) << testing::PrintToString(bytes);
    if (theirs > 0) {
      EXPECT_EQ(ours.length, theirs);
      EXPECT_EQ(ours.cp, static_cast<char32_t>(cp));
    } else {
      EXPECT_EQ(ours.length, 1);
      // The cast keeps the byte's value: where char is signed, 0xC3 would otherwise become a
      // negative number and not compare equal to the code point.
      EXPECT_EQ(ours.cp, static_cast<std::uint8_t>(bytes[0]));
    }
  }
}

TEST(UnicodeText, EveryScalarValueEncodesAndDecodesBack) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // AppendUtf8 does not check for surrogates: it would write U+D800 as ED A0 80, which the
    // decoder refuses.
    if (!IsScalar(cp)) continue;
    const std::string s = Utf8Of(cp);
    const Utf8Char c = DecodeUtf8Char(s);
    // These checks stop the test at the first failure, as a broken encoder could otherwise report
    // more than a million.
    ASSERT_TRUE(c.Valid()) << Code(cp);
    ASSERT_EQ(c.cp, cp);
    // Catches a byte too many after a character that decodes well, which the comparison of code
    // points would not notice.
    ASSERT_EQ(c.length, s.size());
  }
}

TEST(UnicodeText, WidthsAndPlaceholders) {
  // The surrogate and the value past Unicode are plain numbers because no character literal can
  // name them.
  const struct {
    const char* what;
    char32_t cp;
    CharKind kind;
  } cases[] = {
      {"ASCII", U'a', CharKind::Narrow},
      {"Latin", U'ź', CharKind::Narrow},
      {"Greek", U'Ω', CharKind::Narrow},
      {"Cyrillic", U'Ж', CharKind::Narrow},
      {"a box line", U'─', CharKind::Narrow},
      {"private use", U'\uE000', CharKind::Narrow},
      {"a regional indicator, half a flag", U'\U0001F1E9', CharKind::Narrow},
      {"a soft hyphen, which terminals show", U'\u00AD', CharKind::Narrow},
      {"CJK", U'中', CharKind::Wide},
      {"Hiragana", U'の', CharKind::Wide},
      {"Hangul", U'한', CharKind::Wide},
      {"ideographic space", U'\u3000', CharKind::Wide},
      {"fullwidth A", U'Ａ', CharKind::Wide},
      {"emoji", U'\U0001F600', CharKind::Wide},
      {"emoji of Unicode 15", U'\U0001FAE8', CharKind::Wide},
      {"a skin tone", U'\U0001F3FD', CharKind::Wide},
      {"combining acute", U'\u0301', CharKind::Mark},
      {"a spacing mark", U'\u0903', CharKind::SpacingMark},
      {"a Hangul vowel jamo", U'\u1161', CharKind::Mark},
      {"a Hangul final jamo", U'\u11A8', CharKind::Mark},
      {"a Hangul initial jamo", U'\u1100', CharKind::Wide},
      {"an enclosing mark", U'\u20DD', CharKind::Mark},
      {"the emoji variation selector", U'\uFE0F', CharKind::Mark},
      {"NUL", 0, CharKind::Placeholder},
      {"TAB", 9, CharKind::Placeholder},
      {"ESC", 0x1B, CharKind::Placeholder},
      {"DEL", 0x7F, CharKind::Placeholder},
      {"a C1 control, CSI", 0x9B, CharKind::Placeholder},
      {"right-to-left override", 0x202E, CharKind::Placeholder},
      {"right-to-left mark", 0x200F, CharKind::Placeholder},
      {"first strong isolate", 0x2068, CharKind::Placeholder},
      {"zero width space", 0x200B, CharKind::Placeholder},
      {"zero width joiner", 0x200D, CharKind::Placeholder},
      {"byte order mark", 0xFEFF, CharKind::Placeholder},
      {"a tag", 0xE0041, CharKind::Placeholder},
      {"line separator", 0x2028, CharKind::Placeholder},
      {"paragraph separator", 0x2029, CharKind::Placeholder},
      {"unassigned", 0x0378, CharKind::Placeholder},
      {"a noncharacter", 0xFFFE, CharKind::Placeholder},
      {"a surrogate", 0xD800, CharKind::Placeholder},
      {"past Unicode", 0x110000, CharKind::Placeholder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharKindOf(c.cp), c.kind);
    // Two cells for Wide, none for Mark, one for the other kinds. So a SpacingMark such as U+0903
    // takes a cell of its own although it is a mark, and a Placeholder takes the one cell of the
    // glyph shown in its place.
    EXPECT_EQ(DisplayWidth(c.cp), c.kind == CharKind::Wide ? 2 : c.kind == CharKind::Mark ? 0 : 1);
  }
  // Every control and every bidirectional control, whatever the library's
  // version says of them.
  for (char32_t cp = 0; cp < 0x20; ++cp) EXPECT_TRUE(ShowsAsPlaceholder(cp)) << Code(cp);
  for (char32_t cp = 0x7F; cp < 0xA0; ++cp) EXPECT_TRUE(ShowsAsPlaceholder(cp)) << Code(cp);
  // The embeddings, the overrides and the character that ends them; the next loop takes the
  // isolates with theirs.
  for (char32_t cp = 0x202A; cp <= 0x202E; ++cp) EXPECT_TRUE(ShowsAsPlaceholder(cp)) << Code(cp);
  for (char32_t cp = 0x2066; cp <= 0x2069; ++cp) EXPECT_TRUE(ShowsAsPlaceholder(cp)) << Code(cp);

  // C0 controls and DEL as an undecoded row shows them, the rest as one mark.
  EXPECT_EQ(PlaceholderOf(1), U'☺');
  EXPECT_EQ(PlaceholderOf(13), U'♪');
  EXPECT_EQ(PlaceholderOf(0x1B), U'←');
  EXPECT_EQ(PlaceholderOf(0x7F), U'⌂');
  // The argument is a code point and not a CP437 byte: U+009B is a control and gets the common
  // mark, while GlyphOfByte below reads its argument as a byte of the code page.
  EXPECT_EQ(PlaceholderOf(0x9B), PlaceholderGlyph);
  EXPECT_EQ(PlaceholderOf(0x202E), PlaceholderGlyph);
  EXPECT_EQ(PlaceholderGlyph, U'♦');
  EXPECT_EQ(GlyphOfByte(0x81), U'ü');
  EXPECT_EQ(GlyphOfByte(0xC4), U'─');
}

#ifdef SUITE_HAVE_ICU
// Wide exactly where a second library's East Asian Width is wide or
// fullwidth (emoji included), over every character that both know and that
// shows as itself.
TEST(UnicodeText, WideWhereEastAsianWidthIsWideOrFullwidth) {
  // Counts the characters really compared, so that the test cannot pass by skipping them.
  int checked = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (!IsScalar(cp)) continue;
    const auto c = static_cast<UChar32>(cp);
    if (u_charType(c) == U_UNASSIGNED ||
        utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_CN)
      continue;
    const CharKind kind = CharKindOf(cp);
    // Marks and placeholders have widths of 0 or 1 by their kind, whatever their East Asian Width,
    // so they would not agree with the comparison below.
    if (kind != CharKind::Narrow && kind != CharKind::Wide) continue;
    const int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    ASSERT_EQ(kind == CharKind::Wide, eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) << Code(cp);
    ++checked;
  }
  // Fails when the conditions above leave out too much, for example when CharKindOf calls most
  // characters placeholders.
  EXPECT_GT(checked, 200000);
}
#endif

// Texts split into their clusters.
TEST(UnicodeText, ClusterBoundaries) {
  // Each row gives the clusters, and the text is their concatenation. A byte that is not UTF-8 and
  // a control neither join their neighbours nor take a mark after them, so U+0301 behind 0xFF or
  // TAB is a cluster of its own.
  const struct {
    const char* what;
    std::vector<std::string> clusters;
  } cases[] = {
      {"ASCII", {"a", "b", "c"}},
      {"combining marks join the letter before them", {"e\u0301\u0328", "x"}},
      {"CR LF", {"\r\n", "a"}},
      {"Hangul jamo", {"\u1100\u1161\u11A8", "\uD55C"}},
      {"a skin tone", {"\U0001F44D\U0001F3FD", "!"}},
      {"a joined emoji", {"\U0001F469\u200D\U0001F4BB", "x"}},
      {"the emoji variation selector", {"\u2764\uFE0F", "a"}},
      {"two flags", {"\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"}},
      {"a flag and half a flag", {"\U0001F1E9\U0001F1EA", "\U0001F1EB", "a"}},
      {"a mark with nothing before it", {"\u0301", "a"}},
      {"bytes that are not UTF-8 are clusters of their own", {"a", "\xFF", "\x81", "b"}},
      {"a mark after a byte that is not UTF-8", {"\xFF", "\u0301"}},
      {"controls", {"a", "\x1B", "[", "\t", "\u0301"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    std::vector<std::size_t> starts;
    for (const std::string& cluster : c.clusters) {
      // The start is the text's size before the cluster is added. For "e" with its two marks of
      // two bytes each, and then "x", the starts are 0 and 5.
      starts.push_back(text.size());
      text += cluster;
    }
    std::vector<std::size_t> forward;
    // Ends only if ClusterEnd returns an offset past the one given, at least one byte further on
    // each call.
    for (std::size_t at = 0; at < text.size(); at = ClusterEnd(text, at)) forward.push_back(at);
    EXPECT_EQ(forward, starts);
    std::vector<std::size_t> backward;
    for (std::size_t at = text.size(); at > 0;) {
      at = ClusterStartBefore(text, at);
      // The walk from the end finds the last start first, so each is put at the front to give the
      // ascending order of starts.
      backward.insert(backward.begin(), at);
    }
    EXPECT_EQ(backward, starts);
  }
  // At the end of the text and at its start there is no cluster to pass, and the position comes
  // back unchanged.
  EXPECT_EQ(ClusterEnd("ab", 2), 2u);
  EXPECT_EQ(ClusterStartBefore("ab", 0), 0u);
  // Offset 2 lies between the two bytes of U+0301 (bytes 1 and 2), so this is inside a character
  // as well as inside a cluster, and the answer is still the start of the "e".
  EXPECT_EQ(ClusterStartBefore("e\u0301x", 2), 0u);  // from inside a cluster
}

// The boundaries fed one character at a time are the library's own, also
// where no call is made (between two characters of no special class), on
// random sequences of characters of every class and random ones.
TEST(UnicodeText, ClusterBoundariesAreTheLibrarys) {
  // Characters on which the cluster rules depend, such as jamo, regional indicators, joiners,
  // marks and emoji. Drawn from all of Unicode they would hardly ever stand side by side, so about
  // two thirds come from here and the rest from anywhere.
  static const char32_t kPool[] = {
      U'a',   U' ',   U'\r',  U'\n',   0x01,    0x0301,  0x0308,  0x093F,  0x0915,
      0x094D, 0x200D, 0x200C, 0xFE0F,  0x1F600, 0x1F469, 0x1F3FB, 0x1F1E9, 0x1F1EA,
      0x1100, 0x1161, 0x11A8, 0xAC00,  0xAC01,  0x0600,  0x0E33,  0x2764,  0xE0061,
      0x00AD, 0x4E2D, 0x03B1, 0x1F9D1, 0x0903,  0x0E40,  0x3001,  0xFF01,  0x05D0,
  };
  std::mt19937 rng(9);
  for (int round = 0; round < 20000; ++round) {
    std::vector<char32_t> text;
    const int n = 2 + static_cast<int>(rng() % 8);
    for (int k = 0; k < n; ++k) {
      char32_t cp = kPool[rng() % std::size(kPool)];
      if (rng() % 3 == 0) {
        do cp = rng() % 0x110000;
        while (!IsScalar(cp));
      }
      text.push_back(cp);
    }
    // Both sides start afresh in each round, because a break can depend on more than the two
    // characters around it: whether a regional indicator joins the one before it depends on how
    // many came earlier. The characters must be fed in order, each of them once.
    ClusterBreaks ours;
    // Must be called even though a break before the first character is certain: it also hands over
    // text[0], against which the next call judges text[1].
    EXPECT_TRUE(ours.BreakBefore(text[0]));
    utf8proc_int32_t state = 0;
    for (std::size_t k = 1; k < text.size(); ++k) {
      const bool theirs =
          utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(text[k - 1]),
                                           static_cast<utf8proc_int32_t>(text[k]), &state);
      // Stops at the first difference, since the states of the two sides may have parted there and
      // later answers could not be compared.
      ASSERT_EQ(ours.BreakBefore(text[k]), theirs) << Code(text[k - 1]) << " " << Code(text[k]);
    }
  }
}

TEST(UnicodeText, SimpleCaseFolding) {
  // One character folds to one character, but its bytes may change in number: the Kelvin sign
  // takes three bytes and its "k" one. An offset in the folded text is therefore not an offset in
  // the original.
  const struct {
    const char* what;
    std::string text, folded;
  } cases[] = {
      {"Greek", "ΚΑΛΗΜΈΡΑ", "καλημέρα"},
      {"final sigma", "Σίσυφος", "σίσυφοσ"},
      {"Polish", "ŁÓDŹ Zażółć", "łódź zażółć"},
      {"Cyrillic", "СЪЕШЬ ЖЕ ЁЩЁ", "съешь же ёщё"},
      {"Armenian", "ԲԱՐԵՎ", "բարեվ"},
      {"Cherokee folds to its capitals", "\uAB70\u13F8", "\u13A0\u13F0"},
      {"Deseret", "\U00010400", "\U00010428"},
      {"Kelvin, ohm and angstrom signs", "\u212A\u2126\u212B", "kωå"},
      {"micro sign and long s", "µſ", "μs"},
      {"a titlecase digraph", "ǅ", "ǆ"},
      {"sharp s stays: its full folding is two letters", "Straße", "straße"},
      {"capital sharp s becomes the sharp s", "STRAẞE", "straße"},
      {"dotted capital I stays", "İ", "İ"},
      {"ASCII", "Hello, World 42", "hello, world 42"},
      {"no case", "日本語 😀", "日本語 😀"},
      {"bytes that are not UTF-8 stay", "A\xFF\xC3Z", "a\xFF\xC3z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the row of bytes that are not UTF-8, 0xC3 is a lead whose next byte does not continue it.
    // It must stay as it is without swallowing the Z, which still folds.
    EXPECT_EQ(SimpleCaseFoldUtf8(c.text), c.folded);
  }
  // A search that folds both sides: the typed text finds the text.
  EXPECT_EQ(SimpleCaseFoldUtf8("ΚΑΛΗΜΈΡΑ"), SimpleCaseFoldUtf8("Καλημέρα"));
  EXPECT_EQ(SimpleCaseFoldUtf8("ŁÓDŹ"), SimpleCaseFoldUtf8("łódź"));
}

// Against the library's own (full) case folding, on random text: folding
// keeps one character for one, and what it gives folds fully as the text
// does, so no match that full folding makes between single characters is
// lost.
TEST(UnicodeText, CaseFoldingAgreesWithTheLibrarysFullFolding) {
  auto fullFold = [](const std::string& s) {
    // The library allocates the result and the caller frees it, after it has been copied into r.
    // On an error the pointer stays null, which free accepts. The length is passed along, so a
    // U+0000 in the random text does not end it early.
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                     static_cast<utf8proc_ssize_t>(s.size()), &out, UTF8PROC_CASEFOLD);
    std::string r = n >= 0 ? std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n))
                           : std::string("error");
    std::free(out);
    return r;
  };
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int k = 0; k < 20; ++k) {
      char32_t cp;
      // Three draws in four stay below U+2000, where many of the cased letters lie; the fourth
      // comes from all of Unicode.
      do cp = rng() % 4 == 0 ? rng() % 0x110000 : rng() % 0x2000;
      while (!IsScalar(cp));
      AppendUtf8(text, cp);
    }
    const std::string folded = SimpleCaseFoldUtf8(text);
    // The two need not be equal before the full folding: a sharp s stays itself in the simple one,
    // and the full one then makes "ss" of it on both sides.
    ASSERT_EQ(fullFold(folded), fullFold(text)) << text;
    std::size_t chars = 0, foldedChars = 0;
    // Counts the bytes that are not continuation bytes, one for each character. This holds because
    // the text is made of whole encoded characters only.
    for (unsigned char b : text) chars += (b & 0xC0) != 0x80;
    for (unsigned char b : folded) foldedChars += (b & 0xC0) != 0x80;
    ASSERT_EQ(foldedChars, chars) << text;
  }
}

#ifdef SUITE_HAVE_ICU
// Exactly the simple folding of a second library, ICU's, for every
// character that both know, and on random text with bytes that are not
// UTF-8.
TEST(UnicodeText, CaseFoldingIsExactlyTheReferencesSimpleFolding) {
  // Both libraries must have the character assigned; one that is new to either may fold in the
  // other alone.
  auto known = [](char32_t cp) {
    return u_charType(static_cast<UChar32>(cp)) != U_UNASSIGNED &&
           utf8proc_category(static_cast<utf8proc_int32_t>(cp)) != UTF8PROC_CATEGORY_CN;
  };
  auto reference = [](char32_t cp) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
  };
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (!IsScalar(cp) || !known(cp)) continue;
    ASSERT_EQ(SimpleCaseFold(cp), reference(cp)) << Code(cp);
  }

  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomText(rng, 40);
    std::string expected;
    for (std::size_t i = 0; i < text.size();) {
      const Utf8Char c = DecodeUtf8Char(std::string_view(text).substr(i));
      // Bytes that are not UTF-8 are copied unchanged. A character that one library does not know
      // is folded by SimpleCaseFold itself, so for it the comparison shows only that the text
      // function and the character function agree.
      if (!c.Valid())
        expected.push_back(text[i]);
      else
        AppendUtf8(expected, known(c.cp) ? reference(c.cp) : SimpleCaseFold(c.cp));
      // The length is at least 1, as the rest of the text is not empty here, so the loop moves on
      // past bytes that are not UTF-8 too.
      i += c.length;
    }
    ASSERT_EQ(SimpleCaseFoldUtf8(text), expected) << testing::PrintToString(text);
  }
}
#endif
