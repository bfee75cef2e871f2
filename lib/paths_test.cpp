#include "lib/paths.h"

#include <gtest/gtest.h>

#include "toolkit/host/dos_dir.h"

namespace {

// The marker written as "~~~" in the expectations below, for legibility.
PString Short(const PString& path, std::uint8_t maxLen) {
  PString s = ShortenPath(path, maxLen);
  for (auto& c : s)
    if (c == '\xFA') c = '~';
  return s;
}

}  // namespace

TEST(ShortenPath, StepByStep) {
  const PString p = "/dos/tools/work/readme.txt";  // 26
  EXPECT_EQ(Short(p, 26), p);
  EXPECT_EQ(Short(p, 25), "/dos/~~~/work/readme.txt");
  EXPECT_EQ(Short(p, 20), "/dos/~~~/readme.txt");
  EXPECT_EQ(Short(p, 14), "/~~~eadme.txt");  // the marker runs into the name
  EXPECT_EQ(Short(p, 15), "/~~~/readme.txt");
  EXPECT_EQ(Short(p, 10), "/~~~me.txt");
  EXPECT_EQ(Short(p, 4), "/~~~");
  EXPECT_EQ(Short(p, 2), "/~");
  EXPECT_EQ(Short(p, 0), "");
}

TEST(ShortenPath, FewLevelsAndRelativePaths) {
  EXPECT_EQ(Short("/one/file.txt", 9), "/~~~e.txt");   // level 1 first becomes the marker
  EXPECT_EQ(Short("/averylongname.txt", 10), "/~~~");  // one level: the name goes
  EXPECT_EQ(Short("a/b/c/d.txt", 9), "~~~/d.txt");
  EXPECT_EQ(Short("ab/cd/ef/g.txt", 13), "ab/~~~/g.txt");
  EXPECT_EQ(Short("longname", 4), "~~~");
  EXPECT_EQ(Short("/usr/lib/  ", 20), "/usr/lib");  // within maxLen: only tidied
  EXPECT_EQ(Short("/", 20), "/");
  EXPECT_EQ(Short("", 20), "");
}

// A title's path: a name of one level keeps its end after the marker; every
// other path is shortened as ShortenPath shortens it.
TEST(ShortenPath, KeepingTheNamesEnd) {
  const auto keeping = [](const PString& path, std::uint8_t maxLen) {
    PString s = ShortenPathKeepingName(path, maxLen);
    for (auto& c : s)
      if (c == '\xFA') c = '~';
    return s;
  };
  const std::string letters(70, 'n');
  EXPECT_EQ(keeping("/averylongname.txt", 10), "/~~~me.txt");
  EXPECT_EQ(keeping("longname", 6), "~~~ame");
  EXPECT_EQ(keeping(letters + ".txt", 62), "~~~" + std::string(55, 'n') + ".txt");
  EXPECT_EQ(keeping("xxxxxxxxxxGr\xC3\xB6\xC3\x9F"
                    "e",
                    8),
            "~~~Gr\x94\xE1"
            "e");                            // letters, not bytes
  EXPECT_EQ(keeping("longname", 3), "~~~");  // no room for more than the marker
  EXPECT_EQ(keeping("/averylongname.txt", 18), "/averylongname.txt");
  for (const PString p : {"/dos/tools/work/readme.txt", "a/b/c/d.txt", "/one/file.txt"})
    for (std::uint8_t n : {4, 9, 14, 20}) EXPECT_EQ(keeping(p, n), Short(p, n)) << p << " " << +n;
}

TEST(ShortenPath, LongAndOddInput) {
  PString deep;
  for (int i = 0; i < 40; ++i) deep += "/level" + std::to_string(i);
  deep += "/name.txt";
  EXPECT_EQ(Short(deep, 30), "/level0/~~~/level39/name.txt");
  EXPECT_LE(ShortenPath(std::string(10000, 'x'), 60).size(), 60u);
  EXPECT_LE(ShortenPath(std::string(300, '/') + "a", 5).size(), 5u);
  EXPECT_EQ(Short("/a//b///c/file", 11), "/a/~~~/file");
}

TEST(FormatFileName, FixedColumnsAndLongNames) {
  const struct {
    const char* path;
    int mode;
    const char* want;
  } cases[] = {
      {"/x/AUTOEXEC.BAT", 1, "AUTOEXEC.BAT"},
      {"/x/A.B", 1, "A       .B  "},
      {"/x/README", 1, "README      "},
      {"/x/README", 0, "README"},
      {"/x/AUTOEXEC.BAT", 0, "AUTOEXEC.BAT"},
      {"/x/notes.html", 1, "notes.html  "},
      {"/x/verylongname.txt", 1, "verylongnam~"},
      {"/x/verylongname.txt", 0, "verylongname.txt"},
      {"/x/.profile", 1, ".profile    "},
      {"/x/a.b.c", 1, "a.b     .c  "},
      {"plain.txt", 1, "plain   .txt"},
      {"/x/", 1, "            "},
      {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFileName(c.path, static_cast<std::uint8_t>(c.mode)), c.want) << c.path;
}

// Host names are UTF-8: both show a name's characters, a character a cell,
// and measure it as shown ("ö" is one column, not two bytes).
TEST(HostNamesShown, DecodedAndMeasuredAsShown) {
  const std::string grosse =
      "Gr\xC3\xB6\xC3\x9F"
      "e";  // "Größe", 5 characters in 7 bytes
  const std::string shown =
      "Gr\x94\xE1"
      "e";
  EXPECT_EQ(FormatFileName("/x/" + grosse + ".txt", 0), shown + ".txt");
  EXPECT_EQ(FormatFileName("/x/" + grosse + ".txt", 1), shown + "   .txt");
  EXPECT_EQ(FormatFileName("/x/" + grosse + grosse + "12.txt", 1), shown + shown + "1~");
  EXPECT_EQ(ShortenPath("/d/" + grosse + ".txt", 20), "/d/" + shown + ".txt");
  EXPECT_EQ(Short("/one/three/" + grosse + ".txt", 18), "/one/~~~/" + shown + ".txt");
  // A name that is not UTF-8 shows its bytes.
  EXPECT_EQ(FormatFileName("/x/latin\xF6.txt", 0), "latin\xF6.txt");
}

TEST(ProgramPlace, DirAndNameOfThisTestProgram) {
  const std::string full = ProgramPath();
  const PString dir = ProgramDir();
  const PString name = ProgramName();
  EXPECT_EQ(name, "suitelib_tests");
  EXPECT_EQ(full, dir + "/" + name);
  EXPECT_NE(dir.back(), '/');
}
