#include "browser/pattern_matcher.h"

#include <gtest/gtest.h>
#include <pcre2.h>

#include <random>
#include <string>
#include <vector>

#include "browser/pattern_scan.h"
#include "toolkit/host/cp437.h"

namespace {

struct Found {
  std::int64_t pos = -1, length = 0;
  bool operator==(const Found&) const = default;
};

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "{" << f.pos << "," << f.length << "}";
}

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

PatternMatcher Compiled(const std::string& pattern, const PatternOptions& options) {
  PatternMatcher m;
  PatternError error;
  EXPECT_TRUE(m.Compile(pattern, options, error)) << pattern << ": " << error.reason;
  return m;
}

// Every match of a whole text in memory, as one walk gives them.
std::vector<Found> WalkAll(const PatternMatcher& m, const std::string& text, MatchWalk how) {
  MatchScratch scratch(m);
  std::vector<Found> out;
  const TextWindow w{Bytes(text), text.size(), 0, static_cast<std::int64_t>(text.size())};
  const WalkResult r = m.Walk(w, 0, w.fileEnd + 1, how, scratch, [&](const PatternHit& h) {
    out.push_back({h.pos, h.length});
    return true;
  });
  EXPECT_EQ(r.reached, w.fileEnd + 1);
  return out;
}

// The rule written out plainly: the lines by the rule, their pieces cut at
// the multiples of the limit inside them, and the engine asked at every
// offset of every piece.
class Oracle {
 public:
  Oracle(const std::string& pattern, const PatternOptions& o) : o_(o) {
    std::uint32_t flags = PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY;
    if (o.ignoreCase) flags |= PCRE2_CASELESS;
    if (o.utf8) flags |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                          &error, &offset, nullptr);
    data_ = pcre2_match_data_create(4, nullptr);
  }
  ~Oracle() {
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  std::vector<Found> Matches(const std::string& text, MatchWalk how) const {
    std::vector<Found> out;
    const auto n = static_cast<std::int64_t>(text.size());
    const auto at = [&](std::int64_t i) { return static_cast<std::uint8_t>(text[i] & o_.mask); };
    const LineEndRule& rule = o_.rule;
    std::int64_t i = 0;
    while (i < n) {
      std::int64_t j = i;
      while (j < n && at(j) != rule.end) ++j;
      std::int64_t te = j;
      if (j < n && rule.before != NoPartner && j > i && at(j - 1) == rule.before) te = j - 1;
      bool lineHit = false;
      const bool cutLine = te - i > o_.pieceLimit;  // a long line is cut at the multiples
      for (std::int64_t s = i;;) {
        const std::int64_t cut = (s / o_.pieceLimit + 1) * o_.pieceLimit;
        const std::int64_t e = cutLine && cut < te ? cut : te;
        if (!(how == MatchWalk::FirstInLine && lineHit))
          lineHit = Piece(text, s, e, s == i, e == te, how, out);
        if (e == te) break;
        s = e;
      }
      if (j >= n) break;
      i = j + 1;
      if (rule.after != NoPartner && i < n && at(i) == rule.after) ++i;
    }
    return out;
  }

 private:
  bool Piece(const std::string& text, std::int64_t s, std::int64_t e, bool atStart, bool atEnd,
             MatchWalk how, std::vector<Found>& out) const {
    std::string subject = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
    for (char& c : subject) c = static_cast<char>(c & o_.mask);
    const std::uint32_t flags = (atStart ? 0 : PCRE2_NOTBOL) | (atEnd ? 0 : PCRE2_NOTEOL);
    const std::size_t len = subject.size();
    bool any = false;
    // Starts up to the line's end; a cut is the next piece's.
    const std::size_t last = atEnd ? len : len - 1;
    for (std::size_t off = 0; off <= last;) {
      if (pcre2_match(code_, Bytes(subject), len, off, flags, data_, nullptr) < 0) break;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
      if (ov[0] > last) break;
      if (o_.utf8 && ov[0] < len && static_cast<std::uint8_t>(subject[ov[0]]) >= 0x80 &&
          DecodeUtf8Glyph(subject.substr(ov[0])).length < 2) {
        off = ov[0] + 1;  // no match starts at a byte that is not UTF-8
        continue;
      }
      out.push_back(
          {s + static_cast<std::int64_t>(ov[0]), static_cast<std::int64_t>(ov[1] - ov[0])});
      any = true;
      if (how == MatchWalk::FirstInLine) break;
      std::size_t next = how == MatchWalk::Separate && ov[1] > ov[0] ? ov[1] : ov[0] + 1;
      if (o_.utf8 && !(how == MatchWalk::Separate && ov[1] > ov[0]))
        while (next < len && (static_cast<std::uint8_t>(subject[next]) & 0xC0) == 0x80) ++next;
      off = next;
    }
    return any;
  }

  PatternOptions o_;
  pcre2_code* code_ = nullptr;
  pcre2_match_data* data_ = nullptr;
};

PatternOptions Rule(const LineEndRule& rule) {
  PatternOptions o;
  o.rule = rule;
  return o;
}

TEST(PatternMatcher, AMatchStaysInsideItsLineByEitherRule) {
  // DOS lines: "ab", "cd", "x LF y" (a lone LF is text); Unix lines: "ab"
  // (the CR before the LF belongs to the line end), "cd CR x", "y".
  const std::string text = "ab\r\ncd\rx\ny";
  const struct {
    const char* pattern;
    std::vector<Found> dos, unix;
  } cases[] = {
      {"b$", {{1, 1}}, {{1, 1}}},
      {"^c", {{4, 1}}, {{4, 1}}},
      {"x.y", {{7, 3}}, {}},
      {"d.x", {}, {{5, 3}}},
      {"b.", {}, {}},  // the line end is no text
      {"b\\r", {}, {}},
      {"^", {{0, 0}, {4, 0}, {7, 0}}, {{0, 0}, {4, 0}, {9, 0}}},
      {"$", {{2, 0}, {6, 0}, {10, 0}}, {{2, 0}, {8, 0}, {10, 0}}},
      {"^y", {}, {{9, 1}}},
      {"\\n", {{8, 1}}, {}},
      {"\\r", {}, {{6, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(WalkAll(Compiled(c.pattern, Rule(DosLineEnds)), text, MatchWalk::Starts), c.dos);
    EXPECT_EQ(WalkAll(Compiled(c.pattern, Rule(UnixLineEnds)), text, MatchWalk::Starts), c.unix);
  }
}

TEST(PatternMatcher, FirstAtOrAfterAndLastBefore) {
  const std::string text = "ERR1234x one\r\nno\r\nERR9999x two ERR0000x\r\n";
  const PatternMatcher m = Compiled("ERR[0-9]{4}x", Rule(DosLineEnds));
  ASSERT_EQ(m.Literal(), "ERR");
  MatchScratch scratch(m);
  const auto n = text.size();
  EXPECT_EQ(m.FindFirst(Bytes(text), n, 0, scratch).pos, 0);
  EXPECT_EQ(m.FindFirst(Bytes(text), n, 1, scratch).pos, 18);
  EXPECT_EQ(m.FindFirst(Bytes(text), n, 18, scratch).pos, 18);
  EXPECT_EQ(m.FindFirst(Bytes(text), n, 19, scratch).pos, 31);
  EXPECT_EQ(m.FindFirst(Bytes(text), n, 19, scratch).lineStart, 18);
  EXPECT_FALSE(m.FindFirst(Bytes(text), n, 32, scratch));
  EXPECT_EQ(m.FindLast(Bytes(text), n, static_cast<std::int64_t>(n), scratch).pos, 31);
  EXPECT_EQ(m.FindLast(Bytes(text), n, 31, scratch).pos, 18);
  EXPECT_EQ(m.FindLast(Bytes(text), n, 18, scratch).pos, 0);
  EXPECT_FALSE(m.FindLast(Bytes(text), n, 0, scratch));
  // The last start below a position, overlapping matches included.
  const PatternMatcher aa = Compiled("aa", Rule(UnixLineEnds));
  MatchScratch s2(aa);
  EXPECT_EQ(aa.FindLast(Bytes(std::string("aaa")), 3, 3, s2).pos, 1);
}

TEST(PatternMatcher, WalksEveryStartSeparateMatchesOrTheFirstOfEachLine) {
  const std::string text = "aaa b aa\nx\naa";
  const PatternMatcher m = Compiled("a+", Rule(UnixLineEnds));
  EXPECT_EQ(WalkAll(m, text, MatchWalk::Starts),
            (std::vector<Found>{{0, 3}, {1, 2}, {2, 1}, {6, 2}, {7, 1}, {11, 2}, {12, 1}}));
  EXPECT_EQ(WalkAll(m, text, MatchWalk::Separate), (std::vector<Found>{{0, 3}, {6, 2}, {11, 2}}));
  EXPECT_EQ(WalkAll(m, text, MatchWalk::FirstInLine), (std::vector<Found>{{0, 3}, {11, 2}}));
}

TEST(PatternMatcher, IgnoresCaseInAsciiOrUnicode) {
  PatternOptions bytes = Rule(UnixLineEnds);
  bytes.ignoreCase = true;
  PatternOptions utf8 = bytes;
  utf8.utf8 = true;
  // The patterns are typed text (CP437); the file's text is UTF-8 or CP437.
  const std::string umlautsUtf8 = "xx \xC3\x84RGER \xC3\xA4rger\n";
  EXPECT_EQ(WalkAll(Compiled(Cp437("ärger"), utf8), umlautsUtf8, MatchWalk::Starts),
            (std::vector<Found>{{3, 6}, {10, 6}}));
  // The Kelvin sign is a capital k to the engine: no literal may miss it.
  const std::string kelvin =
      "\xE2\x84\xAA"
      "elvin\n";
  const PatternMatcher k = Compiled("kelvin", utf8);
  EXPECT_EQ(k.Literal(), "elvin");
  EXPECT_EQ(WalkAll(k, kelvin, MatchWalk::Starts), (std::vector<Found>{{0, 8}}));
  // Bytes: ASCII letters fold, CP437's letters beyond ASCII do not.
  EXPECT_EQ(WalkAll(Compiled("err[0-9]", bytes), "ERR1 Err2\n", MatchWalk::Starts),
            (std::vector<Found>{{0, 4}, {5, 4}}));
  EXPECT_EQ(WalkAll(Compiled(Cp437("ä"), bytes), Cp437("Ä ä\n"), MatchWalk::Starts),
            (std::vector<Found>{{2, 1}}));
  // Without U, case counts.
  EXPECT_EQ(WalkAll(Compiled("err", Rule(UnixLineEnds)), "ERR err\n", MatchWalk::Starts),
            (std::vector<Found>{{4, 3}}));
}

TEST(PatternMatcher, UnicodeTextToleratesBytesThatAreNotUtf8) {
  PatternOptions utf8 = Rule(UnixLineEnds);
  utf8.utf8 = true;
  const std::string text = "a\xFF\xC3\xA4.\n";
  EXPECT_EQ(WalkAll(Compiled(Cp437("ä."), utf8), text, MatchWalk::Starts),
            (std::vector<Found>{{2, 3}}));
  EXPECT_EQ(WalkAll(Compiled("a.", utf8), text, MatchWalk::Starts), (std::vector<Found>{}));
}

TEST(PatternMatcher, SevenBitTextIsMatchedAfterTheMask) {
  PatternOptions o = Rule(DosLineEnds);
  o.mask = 0x7F;
  // 0x8D is a CR after the mask, 0xE1 an 'a'.
  const std::string text = "x\xE1y\x8Dz";
  EXPECT_EQ(WalkAll(Compiled("xay$", o), text, MatchWalk::Starts), (std::vector<Found>{{0, 3}}));
  EXPECT_EQ(WalkAll(Compiled("^z", o), text, MatchWalk::Starts), (std::vector<Found>{{4, 1}}));
}

TEST(PatternMatcher, ABadPatternGivesTheEnginesReasonAndWhereItLies) {
  const struct {
    std::string text;
    bool utf8;
    const char* reason;  // a part of the engine's message
    std::size_t offset;
  } cases[] = {
      {"ab(c", false, "missing closing parenthesis", 4},
      {"a)b", false, "unmatched closing parenthesis", 1},
      {"x{3,1}", false, "out of order", 5},
      {"[z-a]", false, "out of order", 3},
      {"*a", false, "quantifier does not follow", 0},
      // Characters of the typed text, not bytes of its UTF-8 form.
      {Cp437("äöü)"), true, "unmatched closing parenthesis", 3},
      {Cp437("ä\\"), true, "\\ at end of pattern", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PatternOptions o;
    o.utf8 = c.utf8;
    PatternMatcher m;
    PatternError error;
    EXPECT_FALSE(m.Compile(c.text, o, error));
    EXPECT_FALSE(m.Compiled());
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    EXPECT_EQ(error.offset, c.offset);
    // A matcher that did not compile matches nothing.
    MatchScratch scratch(m);
    EXPECT_FALSE(m.FindFirst(Bytes(c.text), c.text.size(), 0, scratch));
  }
}

// Random text rich in line ends, their partners and what the patterns look
// for; or with few line ends, so that long lines are cut.
std::string RandomText(std::mt19937& rng, std::size_t n, bool longLines = false) {
  static const char pool[] = "\r\n\r\naab15-0123 xyZ\x8D\xC3\xA4";
  std::string s(n, ' ');
  for (char& c : s) {
    c = pool[rng() % (sizeof pool - 1)];
    if (longLines && (c == '\r' || c == '\n') && rng() % 30 != 0) c = 'a';
  }
  return s;
}

const char* const RandomPatterns[] = {
    "a",     "ab",      "a.*b",     "^a",         "b$",    "^$",     "1.*5",    "[0-9]{2}-",
    "a|b",   "(?<=a)b", "b(?!a)",   "x*",         "\\bab", "a\\nb",  "a[^b]+b", "^.{3,}$",
    "ab+15", "Z\\r?",   "\\d-\\d+", "(?i)XYZ|aa", "a\\Rb", "[ab]{3}"};

TEST(PatternMatcher, AWalkOverOneWindowMatchesThePlainRule) {
  std::mt19937 rng(21);
  for (int round = 0; round < 100; ++round) {
    const std::string text = RandomText(rng, 1 + rng() % 400, round % 4 == 1);
    for (const char* pattern : RandomPatterns) {
      PatternOptions o = Rule(round % 2 ? UnixLineEnds : DosLineEnds);
      o.ignoreCase = round % 3 == 0;
      o.mask = round % 5 == 0 ? 0x7F : 0xFF;
      o.pieceLimit = round % 4 == 0 ? 8 : 64;
      SCOPED_TRACE(testing::Message() << "round " << round << " /" << pattern << "/");
      const PatternMatcher m = Compiled(pattern, o);
      const Oracle oracle(pattern, o);
      for (MatchWalk how : {MatchWalk::Starts, MatchWalk::Separate, MatchWalk::FirstInLine})
        ASSERT_EQ(WalkAll(m, text, how), oracle.Matches(text, how));
    }
  }
}

TEST(PatternMatcher, PartsReadInWindowsGiveTheSequentialResult) {
  std::mt19937 rng(19);
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomText(rng, 200 + rng() % 1500, round % 3 == 1);
    const auto n = static_cast<std::int64_t>(text.size());
    const char* pattern = RandomPatterns[rng() % std::size(RandomPatterns)];
    PatternOptions o = Rule(round % 2 ? UnixLineEnds : DosLineEnds);
    o.ignoreCase = round % 3 == 0;
    o.utf8 = round % 7 == 0;
    o.pieceLimit = 8 + static_cast<std::int64_t>(rng() % 120);
    SCOPED_TRACE(testing::Message() << "round " << round << " /" << pattern << "/");
    const PatternMatcher m = Compiled(pattern, o);
    const Oracle oracle(pattern, o);
    const ReadFileBytes read = [&](std::int64_t pos, std::uint8_t* buffer, std::size_t len) {
      if (pos < 0 || pos + static_cast<std::int64_t>(len) > n) return false;
      std::copy_n(text.data() + pos, len, reinterpret_cast<char*>(buffer));
      return true;
    };
    // Random part borders; each part walked alone in small windows.
    std::vector<std::int64_t> borders{0};
    while (borders.back() < n + 1)
      borders.push_back(
          std::min(n + 1, borders.back() + 1 + static_cast<std::int64_t>(rng() % 300)));
    const std::size_t chunk = 64 + rng() % 200;
    // (Separate matches follow each other, so they are a walk's own: a
    // part's start decides them.)
    for (MatchWalk how : {MatchWalk::Starts, MatchWalk::FirstInLine}) {
      std::vector<Found> parts;
      std::vector<std::int64_t> lines;  // the line start of each hit, where the part knew it
      for (std::size_t k = 0; k + 1 < borders.size(); ++k) {
        PatternScan scan(m, n, read, chunk);
        ASSERT_TRUE(scan.Forward(borders[k], borders[k + 1], how, [&](const PatternHit& h) {
          parts.push_back({h.pos, h.length});
          lines.push_back(h.lineStart);
          return true;
        }));
      }
      if (how == MatchWalk::Starts) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
          if (lines[i] >= 0) {
            EXPECT_LE(lines[i], parts[i].pos);
          }
        }
      }
      if (how == MatchWalk::FirstInLine) {
        // A line across a border is found in each part it has a hit in;
        // the fold keeps its first (the line of a hit: after the end byte
        // before it).
        std::vector<Found> folded;
        std::int64_t lastLine = -2;
        for (const Found& f : parts) {
          std::int64_t line = 0;
          for (std::int64_t i = 0; i < f.pos; ++i) {
            const auto b = static_cast<std::uint8_t>(text[i] & o.mask);
            if (b == o.rule.end) line = i + 1;
          }
          if (line != lastLine) folded.push_back(f);
          lastLine = line;
        }
        parts = folded;
      }
      const std::vector<Found> expected = oracle.Matches(text, how);
      std::size_t same = 0;
      while (same < parts.size() && same < expected.size() && parts[same] == expected[same]) ++same;
      ASSERT_TRUE(parts == expected)
          << "first difference at " << same << ": " << (same < parts.size() ? parts[same] : Found{})
          << " against " << (same < expected.size() ? expected[same] : Found{}) << ", chunk "
          << chunk << ", piece limit " << o.pieceLimit <<
          [&] {
            std::string around;
            const std::int64_t at = same < expected.size() ? expected[same].pos : 0;
            for (std::int64_t i = std::max<std::int64_t>(0, at - 4); i < std::min(n, at + 4); ++i)
              around += " " + std::to_string(i) + ":" +
                        std::to_string(static_cast<std::uint8_t>(text[i]));
            std::string b;
            for (auto x : borders) b += " " + std::to_string(x);
            return around + " borders" + b;
          }();
    }
    // Backward: the last start below a position, chunk by chunk from the top.
    const std::vector<Found> all = oracle.Matches(text, MatchWalk::Starts);
    for (int probe = 0; probe < 5; ++probe) {
      const std::int64_t before = static_cast<std::int64_t>(rng() % (text.size() + 2));
      PatternScan scan(m, n, read, chunk);
      PatternHit hit;
      ASSERT_TRUE(scan.Last(0, before, hit));
      std::int64_t want = -1;
      for (const Found& f : all)
        if (f.pos < before) want = f.pos;
      EXPECT_EQ(hit.pos, want) << "before " << before;
    }
  }
}

}  // namespace
