/*
 * Checks the string helpers at their edges: empty input, input made up only of the trimmed
 * character, and text that runs into a limit. The wrappers take their PString by value, so a
 * literal can go to a function that edits its argument in place. The tests share no state and may
 * run in any order.
 */
#include "lib/text_utils.h"

#include <gtest/gtest.h>

namespace {

PString Trimmed(PString s, char ch, std::uint8_t mode) {
  TrimChar(s, ch, mode);
  return s;
}
PString Stripped(PString s) {
  return StripPath(s);
}
PString WithSlash(PString s) {
  return AddBackslash(s);
}
PString Forced(PString s, const PString& ext) {
  return ForceExtension(s, ext);
}

}  // namespace

TEST(TextUtils, TrimChar) {
  EXPECT_EQ(Trimmed("///a//", '/', TrimBoth), "a");
  EXPECT_EQ(Trimmed("aaa", 'a', TrimStart), "");
  EXPECT_EQ(Trimmed("aaa", 'a', TrimBoth), "");
  EXPECT_EQ(Trimmed("xxaxx", 'x', TrimStart), "axx");
  EXPECT_EQ(Trimmed("xxaxx", 'x', TrimEnd), "xxa");
  // A mode that is none of the three named ones trims nothing.
  EXPECT_EQ(Trimmed("xxaxx", 'x', 5), "xxaxx");
  EXPECT_EQ(Trimmed("xxaxx", 'x', 0), "xxaxx");
  EXPECT_EQ(Trimmed("", 'x', TrimBoth), "");
  EXPECT_EQ(Trimmed(std::string(10000, ' '), ' ', TrimBoth), "");
}

TEST(TextUtils, StripPathAndAddBackslash) {
  // Blanks go before slashes: "a/// " loses its blank, then its three slashes.
  EXPECT_EQ(Stripped("/usr/lib/ "), "/usr/lib");
  EXPECT_EQ(Stripped("a/ /"), "a/ ");  // each pass runs once
  EXPECT_EQ(Stripped("a/// "), "a");
  EXPECT_EQ(Stripped("/"), "/");
  EXPECT_EQ(Stripped("/// "), "/");
  EXPECT_EQ(Stripped(""), "");
  EXPECT_EQ(WithSlash(""), "");
  // A blank path ends up empty, not as the root.
  EXPECT_EQ(WithSlash(" "), "");
  EXPECT_EQ(WithSlash("/"), "/");
  EXPECT_EQ(WithSlash("/usr//  "), "/usr/");
  EXPECT_EQ(WithSlash("docs"), "docs/");
  PString s = "x/";
  EXPECT_EQ(AddBackslash(s), "x/");
  EXPECT_EQ(s, "x/");  // changed in place too
}

TEST(TextUtils, ForceExtension) {
  EXPECT_EQ(Forced("README.TXT", "BAK"), "README.BAK");
  EXPECT_EQ(Forced("notes", "txt"), "notes.txt");
  EXPECT_EQ(Forced("page.html", "txt"), "page.txt");
  // Only what follows the last dot is replaced; a dot before a slash or at the start of the name
  // does not count.
  EXPECT_EQ(Forced("a.tar.gz", "txt"), "a.tar.txt");
  EXPECT_EQ(Forced("my.dir/file", "txt"), "my.dir/file.txt");
  EXPECT_EQ(Forced(".profile", "bak"), ".profile.bak");
  EXPECT_EQ(Forced("dir/.profile", "bak"), "dir/.profile.bak");
  EXPECT_EQ(Forced("name.", "txt"), "name.txt");
  EXPECT_EQ(Forced("", "txt"), ".txt");
  EXPECT_EQ(Forced(std::string(5000, 'a'), "txt").size(), HostPathMax);
}

TEST(TextUtils, FormatNumber) {
  EXPECT_EQ(FormatNumber(0, true, 0), "0");
  // "1.000" takes five places, so five blanks fill the width of 10; a width of 2 cuts nothing.
  EXPECT_EQ(FormatNumber(1000, true, 10), "     1.000");
  EXPECT_EQ(FormatNumber(1000, false, 2), "1000");
  EXPECT_EQ(FormatNumber(1234567, true, 0), "1.234.567");
  EXPECT_EQ(FormatNumber(123456, true, 0), "123.456");
  EXPECT_EQ(FormatNumber(-1234, true, 0), "-1.234");
  EXPECT_EQ(FormatNumber(-123, true, 5), " -123");
  EXPECT_EQ(FormatNumber(INT32_MIN, true, 0), "-2.147.483.648");
}

TEST(TextUtils, RightCharsAndMaxLong) {
  EXPECT_EQ(RightChars("005", 2), "05");
  EXPECT_EQ(RightChars("0012", 2), "12");
  EXPECT_EQ(RightChars("ab", 5), "ab");
  EXPECT_EQ(RightChars("abcdefg", 2), "cd");  // cut to 4 first
  EXPECT_EQ(RightChars("abc", 0), "");
  EXPECT_EQ(MaxLong(-1, -2), -1);
  EXPECT_EQ(MaxLong(3, 7), 7);
}
