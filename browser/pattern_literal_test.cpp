#include "browser/pattern_literal.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternLiteral, TheLongestRunThatEveryMatchHolds) {
  const struct {
    const char* pattern;
    bool ignoreCase, utf8;
    const char* literal;
  } cases[] = {
      {"ERR[0-9]{4}x", false, false, "ERR"},
      {"[0-9]{3}-[0-9]{4}z", false, false, "z"},  // a letter before a dash
      {"a-[0-9]-b", false, false, "a-"},
      {"[0-9]: [0-9]", false, false, ": "},
      {"1.*5", false, false, "1"},
      {"abc", false, false, "abc"},
      {"ab?cd", false, false, "cd"},      // b may be absent
      {"ab*cdef", false, false, "cdef"},  //
      {"xab+cd", false, false, "xab"},    // one b at least, then the run ends
      {"ab{0,3}c", false, false, "a"},
      {"ab{2}cd", false, false, "ab"},
      {"a{x", false, false, "a{x"},  // no quantifier: a plain brace
      {"a\\.b\\*c", false, false, "a.b*c"},
      {"\\Qa.b\\E+c", false, false, "a.b"},
      {"\\Qa*b\\E", false, false, "a*b"},
      {"tab\\there", false, false, "tab\there"},
      {"\\d+ms\\b", false, false, "ms"},
      {"(foo|bar)baz", false, false, "baz"},
      {"(?:ab)cde", false, false, "cde"},
      {"x(?=abc)yz", false, false, "yz"},
      {"[abc]def[^g]", false, false, "def"},
      {"[]x]yz", false, false, "yz"},
      {"[[:digit:]]abc", false, false, "abc"},
      {"^start$", false, false, "start"},
      {"a\\x41b", false, false, "a"},
      {"(a)\\1bc", false, false, "bc"},
      {"foo|bar", false, false, ""},  // either may match
      {"(?i)err", false, false, ""},  // options change what follows
      {"(*UTF)abc", false, false, ""},
      {".*", false, false, ""},
      {"", false, false, ""},
      // Ignoring case the byte search folds ASCII only.
      {"Error", true, false, "Error"},
      {"Kind", true, true, "ind"},  // k is also the Kelvin sign
      {"lass", true, true, "la"},   // s is also the long s
      {"gr\xC3\xBC\xC3\x9F"
       "e",
       true, true, "gr"},
      {"gr\xC3\xBC\xC3\x9F"
       "e",
       false, true,
       "gr\xC3\xBC\xC3\x9F"
       "e"},
      {"\xC3\xA4+b", false, true, "\xC3\xA4"},  // the quantifier takes the whole character
      {"caf\x82", true, false, "caf\x82"},      // CP437 bytes: the engine folds ASCII only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(RequiredLiteral(c.pattern, c.ignoreCase, c.utf8), c.literal);
  }
}

}  // namespace
