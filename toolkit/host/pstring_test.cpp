/*
 * Pins the cut at bounds below, above and at zero, for empty, overlong and NUL-holding texts.
 */
#include "toolkit/host/pstring.h"

#include <gtest/gtest.h>

TEST(PString, CutToBound) {
  EXPECT_EQ(Cut("abcdef", 3), "abc");
  EXPECT_EQ(Cut("ab", 3), "ab");
  EXPECT_EQ(Cut("", 3), "");
  EXPECT_EQ(Cut("abc", 0), "");
  EXPECT_EQ(Cut(std::string(10000, 'x'), 255).size(), 255u);
  EXPECT_EQ(Cut(std::string("a\0b", 3), 255).size(), 3u);  // bytes, NUL included
}
