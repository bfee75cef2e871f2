#include "browser/search_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/host/cp437.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/text.h"

namespace {

// A CP437 text's characters, as the keyboard's bytes stand for them.
std::u32string Cp437Chars(std::string_view text) {
  std::u32string out;
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    out.push_back(b < 0x80 ? char32_t{b} : Cp437ToUnicode(b));
  }
  return out;
}

std::string Bytes(const SearchPattern& p, bool other) {
  const auto& b = other ? p.other : p.bytes;
  return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(p.length));
}

TEST(SearchPattern, TypedTextAsTheFileHoldsIt) {
  const struct {
    const char* what;
    std::string text;
    bool ignoreCase, utf8;
    std::string bytes, other;
  } cases[] = {
      {"CP437 as typed", "M\x81ller", false, false, "M\x81ller", "M\x81ller"},
      {"CP437 upper-cased with U", "m\x81ller", true, false, "M\x9ALLER", "M\x9ALLER"},
      {"UTF-8: each character encoded", "M\x81", false, true, "M\xC3\xBC", "M\xC3\xBC"},
      {"UTF-8: a line character takes three bytes", "\xC4\xB4", false, true,
       "\xE2\x94\x80\xE2\x94\xA4", "\xE2\x94\x80\xE2\x94\xA4"},
      {"UTF-8: control bytes stand for themselves", "a\tb", false, true, "a\tb", "a\tb"},
      {"UTF-8 with U: both cases at each place", "a\x84Z", true, true, "a\xC3\xA4Z", "A\xC3\x84z"},
      {"UTF-8 with U: a letter CP437 has in one case only has two", "\x83\x85", true, true,
       "\xC3\xA2\xC3\xA0", "\xC3\x82\xC3\x80"},
  };
  for (const auto& c : cases) {
    const SearchPattern p = MakeSearchPattern(Cp437Chars(c.text), c.ignoreCase, c.utf8, 0xFF);
    EXPECT_EQ(Bytes(p, false), c.bytes) << c.what;
    EXPECT_EQ(Bytes(p, true), c.other) << c.what;
  }
  // Thirty characters of three bytes each fit.
  EXPECT_EQ(MakeSearchPattern(Cp437Chars(std::string(40, '\xC4')), false, true, 0xFF).length, 90u);
  // The fold: CP437 masks and upper-cases as ever; UTF-8 only masks.
  const SearchPattern cp = MakeSearchPattern(U"x", true, false, 0x7F);
  const SearchPattern u8 = MakeSearchPattern(U"x", true, true, 0xFF);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(cp.fold[static_cast<std::size_t>(b)], UpperChar(static_cast<std::uint8_t>(b & 0x7F)));
    EXPECT_EQ(u8.fold[static_cast<std::size_t>(b)], b);
  }
}

// The file characters, decoded from the start as the display reads them.
struct FileChar {
  std::size_t pos;
  Utf8Char c;
};

std::vector<FileChar> Decode(const std::string& data) {
  std::vector<FileChar> out;
  for (std::size_t i = 0; i < data.size();) {
    const Utf8Char c = DecodeUtf8Char(std::string_view(data).substr(i));
    out.push_back({i, c});
    i += c.length;
  }
  return out;
}

// A typed character matches a file character that is valid UTF-8 (a byte
// that is not stands for nothing) and is its glyph, or with U one that
// folds alike.
bool Matches(std::uint8_t typed, const Utf8Char& c, bool ignoreCase) {
  if (!c.Valid()) return false;
  const char32_t t = typed < 0x80 ? char32_t{typed} : Cp437ToUnicode(typed);
  return c.cp == t || (ignoreCase && SimpleCaseFold(c.cp) == SimpleCaseFold(t));
}

// Every hit of the finder starts and ends on the characters that the display
// shows, and no such match is missed: in random UTF-8 with both cases of
// letters, characters that share bytes with them, and bytes that are not
// UTF-8 at all.
TEST(SearchPattern, Utf8HitsAreWholeCharactersAndNoneIsMissed) {
  const char* const pieces[] = {
      "a",        "A",        "\xC3\xA4",     "\xC3\x84",     "\xC3\xBC",     "\xC3\x9C",
      "\xC3\xA2", "\xC3\x82", "\xE2\x94\xA4", "\xE2\x94\x84", "\xE2\x94\x80", "\xC4\xBC",
      "\x84",     "\xBC",     "\xC3",         "\xE2\x94",     "\xE2\x82\xAC", "\r\n"};
  const std::uint8_t typedChars[] = {'a', 'A', 0x84, 0x8E, 0x81, 0x9A, 0x83, 0xB4, 0xC4};
  std::mt19937 rng(4711);
  for (int round = 0; round < 300; ++round) {
    std::string data;
    while (data.size() < 200) data += pieces[rng() % std::size(pieces)];
    std::string text;
    for (std::size_t k = 1 + rng() % 3; k > 0; --k)
      text += static_cast<char>(typedChars[rng() % std::size(typedChars)]);
    const bool ignoreCase = rng() % 2 == 0;

    const std::vector<FileChar> chars = Decode(data);
    std::vector<std::ptrdiff_t> want;
    for (std::size_t i = 0; i + text.size() <= chars.size(); ++i) {
      bool all = true;
      for (std::size_t k = 0; k < text.size() && all; ++k)
        all = Matches(static_cast<std::uint8_t>(text[k]), chars[i + k].c, ignoreCase);
      if (all) want.push_back(static_cast<std::ptrdiff_t>(chars[i].pos));
    }

    const SearchPattern pattern = MakeSearchPattern(Cp437Chars(text), ignoreCase, true, 0xFF);
    ASSERT_TRUE(pattern.exact);
    const PatternFinder finder = pattern.Finder();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::vector<std::ptrdiff_t> forward, backward;
    for (std::ptrdiff_t r = finder.FindForward(bytes, data.size(), 0); r >= 0;
         r = finder.FindForward(bytes, data.size(), static_cast<std::size_t>(r) + 1))
      forward.push_back(r);
    for (std::ptrdiff_t r =
             finder.FindBackward(bytes, data.size(), static_cast<std::ptrdiff_t>(data.size()));
         r >= 0; r = finder.FindBackward(bytes, data.size(), r - 1))
      backward.insert(backward.begin(), r);
    ASSERT_EQ(forward, want) << "round " << round;
    ASSERT_EQ(backward, want) << "round " << round;
  }
}

}  // namespace
