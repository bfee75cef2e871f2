// The search ignoring case in decoded text, by Unicode's simple case
// folding: the plain search, and the matcher that the hit colouring and the
// hit list use, find the same hits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/case_variants.h"
#include "browser/file_search.h"
#include "browser/search_matcher.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/unicode_text.h"

#ifdef SUITE_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace {

// The first hit at or after 0 as the engine of the rows and the hit list
// sees it.
std::int64_t MatcherHit(LineModel& lines, const std::string& data, const std::string& text,
                        bool ignoreCase) {
  PatternMatcher m;
  PatternError error;
  EXPECT_TRUE(CompileSearch(lines, text, false, ignoreCase, m, error)) << error.reason;
  MatchScratch scratch(m);
  return m.FindFirst(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), 0, scratch)
      .pos;
}

TEST(CaseFoldingSearch, EveryScriptFoldsByTheSimpleFolding) {
  const struct {
    const char* what;
    std::string data, text;
    bool ignoreCase;
    std::int64_t hit;  // in the line after "x\r\n"; -1: none
  } cases[] = {
      {"Greek", "Καλημέρα", "ΚΑΛΗΜΈΡΑ", true, 0},
      {"... not without U", "Καλημέρα", "ΚΑΛΗΜΈΡΑ", false, -1},
      {"Polish", "w łódź", "ŁÓDŹ", true, 2},
      {"Cyrillic, cases two bytes apart", "ПРИВЕТ", "привет", true, 0},
      {"k finds the Kelvin sign", "2 \u212A", "k", true, 2},
      {"... and the sign k", "ok", "\u212A", true, 1},
      {"final sigma, sigma and capital sigma", "ΟΔΟΣ οδος", "οδοσ", true, 0},
      {"... every way", "οδοσ", "ΟΔΟς", true, 0},
      {"ß is not ss", "strasse STRASSE", "straße", true, -1},
      {"... but finds ẞ", "STRAẞE", "straße", true, 0},
      {"İ folds to itself", "i I ı", "İ", true, -1},
      {"... and i does not find it", "İ", "i", true, -1},
      {"long s and s", "ſ", "S", true, 0},
      {"micro sign and mu", "µ", "Μ", true, 0},
      {"CJK and emoji as themselves", "日本😀", "本😀", true, 3},
      {"Deseret, four bytes", "\U00010428", "\U00010400", true, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = "x\r\n" + c.data;
    auto w = OpenLines(dir.Write("u", data));
    ASSERT_TRUE(w);
    w->SetUtf8Display(true);
    const SearchOutcome out =
        FileSearch(*w).Search(c.text, ParseSearchOptions(c.ignoreCase ? "GU" : "G", true));
    const std::int64_t want = c.hit < 0 ? -1 : c.hit + 3;
    EXPECT_EQ(out.hitPos, want);
    EXPECT_EQ(MatcherHit(*w, data, c.text, c.ignoreCase), want);
  }
}

// Read as CP437, a file holds no character CP437 lacks: such a text is not
// found, as a plain text and in the rows; a CP437 text searches its bytes.
TEST(CaseFoldingSearch, UndecodedTextSearchesCp437Bytes) {
  TempDir dir;
  const std::string data = "x\r\ng\xC4\x99\xC5\x9Bl\xC4\x85 M\x9ALLER";
  auto w = OpenLines(dir.Write("c", data));
  ASSERT_TRUE(w);
  w->SetUtf8Display(false);
  SearchOutcome out = FileSearch(*w).Search("gęślą", ParseSearchOptions("GU", true));
  EXPECT_TRUE(out.searched);
  EXPECT_FALSE(out.found);
  EXPECT_EQ(MatcherHit(*w, data, "gęślą", true), -1);
  out = FileSearch(*w).Search("müller", ParseSearchOptions("GU", true));
  EXPECT_EQ(out.hitPos, 12);
  EXPECT_EQ(MatcherHit(*w, data, "müller", true), 12);
  // A pattern with such a character cannot be used on the file so read.
  out = FileSearch(*w).Search("g[ęe]", ParseSearchOptions("GX", true));
  EXPECT_TRUE(out.badPattern);
  EXPECT_EQ(out.patternError.offset, 2u);
}

TEST(CaseFoldingSearch, VariantsAreWhatFoldsAlike) {
  EXPECT_EQ(CaseVariants(U'k'), (std::vector<char32_t>{U'K', U'k', U'\u212A'}));
  EXPECT_EQ(CaseVariants(U'ς'), (std::vector<char32_t>{U'Σ', U'ς', U'σ'}));
  EXPECT_EQ(CaseVariants(U'ß'), (std::vector<char32_t>{U'ß', U'ẞ'}));
  EXPECT_EQ(CaseVariants(U'İ'), (std::vector<char32_t>{U'İ'}));
  EXPECT_EQ(CaseVariants(U'7'), (std::vector<char32_t>{U'7'}));
}

#ifdef SUITE_HAVE_ICU
// Random text of mixed scripts (and bytes that are not UTF-8), searched for
// pieces of it in other cases, forward and backward, on one thread and in
// small parts on four: every hit is the one that comparing the characters
// folded by a second library's simple folding, ICU's, gives, and the
// matcher of the rows finds each such place.
TEST(CaseFoldingSearch, AgreesWithTheReferenceFoldingOnRandomText) {
  const std::u32string pool =
      std::u32string(U"aAkKsSzZiI7,. \u212A\u017F\u00DF\u1E9E\u0130\u0131") + U"ΣσςΜμµΡρϱΘθϑϴέΈΐ" +
      U"ЁёРрЖж" + U"ŁłŹźĘęǄǅǆ" + U"ԱաᏰᏸꭰᎠ" + U"ⅫⅻⒶⓐ\u0301" + U"日本😀\U00010400\U00010428";
  const auto reference = [](char32_t cp) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
  };
  TempDir dir;
  std::mt19937 rng(2027);
  for (int round = 0; round < 6; ++round) {
    // The text, and its characters with their places.
    std::string data;
    struct Char {
      std::int64_t pos;
      char32_t cp;  // 0: a line end or a byte that is not UTF-8
    };
    std::vector<Char> chars;
    while (data.size() < 12000) {
      const std::uint32_t r = rng() % 40;
      chars.push_back({static_cast<std::int64_t>(data.size()), 0});
      if (r == 0) {
        data += "\r\n";
      } else if (r == 1) {
        data += '\x80';
      } else {
        chars.back().cp = pool[rng() % pool.size()];
        AppendUtf8(data, chars.back().cp);
      }
    }
    const std::string path = dir.Write("r", data);
    std::vector<std::int64_t> lineStarts{0};
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
      if (data[i] == '\r' && data[i + 1] == '\n')
        lineStarts.push_back(static_cast<std::int64_t>(i) + 2);
    const auto lineOf = [&](std::int64_t pos) {
      return std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin() - 1;
    };

    for (int k = 0; k < 12; ++k) {
      // A piece of the text in other cases.
      std::size_t at = rng() % chars.size(), n = 1 + rng() % 5;
      std::u32string needle;
      for (std::size_t i = at; i < chars.size() && needle.size() < n && chars[i].cp != 0; ++i) {
        const auto c = static_cast<UChar32>(chars[i].cp);
        const std::uint32_t how = rng() % 3;
        needle.push_back(static_cast<char32_t>(how == 0   ? u_toupper(c)
                                               : how == 1 ? u_tolower(c)
                                                          : c));
      }
      if (needle.empty() || (needle.size() == 1 && rng() % 2 == 0)) continue;
      std::string text;
      for (char32_t c : needle) AppendUtf8(text, c);
      const bool ignoreCase = rng() % 4 != 0;

      std::vector<std::int64_t> hits;  // every place, by the reference
      for (std::size_t i = 0; i + needle.size() <= chars.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < needle.size() && all; ++j) {
          const char32_t f = chars[i + j].cp;
          all = f != 0 && (ignoreCase ? reference(f) == reference(needle[j]) : f == needle[j]);
        }
        if (all) hits.push_back(chars[i].pos);
      }
      // What a search from the top and its repeats find: the first hit of
      // each line after the one before (backward: the last).
      std::vector<std::int64_t> forward, backward;
      for (std::int64_t h : hits)
        if (forward.empty() || lineOf(h) > lineOf(forward.back())) forward.push_back(h);
      for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (backward.empty() || lineOf(*it) < lineOf(backward.back())) backward.push_back(*it);

      for (int parallel = 0; parallel < 2; ++parallel) {
        SCOPED_TRACE(testing::Message() << "round " << round << " text " << text << " U "
                                        << ignoreCase << " parallel " << parallel);
        ParallelTuning t;
        t.threads = parallel ? 4 : 1;
        t.threshold = 1;
        t.partSize = 97;
        t.bufferSize = 64;
        t.progressMs = 0;
        for (const bool back : {false, true}) {
          auto w = OpenLines(path);
          ASSERT_TRUE(w);
          w->SetParallelTuning(t);
          w->SetUtf8Display(true);
          const std::string u = ignoreCase ? "U" : "";
          std::vector<std::int64_t> found;
          SearchOutcome out =
              FileSearch(*w).Search(text, ParseSearchOptions((back ? "BG" : "G") + u, true));
          while (out.found && found.size() <= hits.size()) {
            found.push_back(out.hitPos);
            ASSERT_EQ(w->TopPos(), lineStarts[lineOf(out.hitPos)]);
            out = FileSearch(*w).Search(text, ParseSearchOptions((back ? "B" : "") + u, false));
          }
          ASSERT_EQ(found, back ? backward : forward);
        }
      }
      // Every place, one after the other, for the rows and the hit list.
      auto w = OpenLines(path);
      ASSERT_TRUE(w);
      w->SetUtf8Display(true);
      PatternMatcher m;
      PatternError error;
      ASSERT_TRUE(CompileSearch(*w, text, false, ignoreCase, m, error));
      MatchScratch scratch(m);
      std::vector<std::int64_t> starts;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
      for (PatternHit h = m.FindFirst(bytes, data.size(), 0, scratch); h;
           h = m.FindFirst(bytes, data.size(), h.pos + 1, scratch))
        starts.push_back(h.pos);
      ASSERT_EQ(starts, hits) << text;
    }
  }
}
#endif

}  // namespace
