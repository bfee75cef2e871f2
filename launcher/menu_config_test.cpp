/*
 * Drives ReadMenuConfig with files written to a temporary directory and compares the global Menu
 * it fills, and calls NextConfigField directly on single lines. Most tests are tables of FileCase
 * rows that ExpectRead writes, reads back and checks entry by entry. The rest cover failing opens,
 * the 50-entry limit, and large or random input, where only bounds and valid encoding can be
 * asserted. Since Menu is shared by the whole program, the fixture empties it after each test, and
 * a read must leave nothing of an earlier one behind.
 */
#include "launcher/menu_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/host/unicode_text.h"

namespace {

namespace fs = std::filesystem;

// What one MenuEntry must hold. The key is the CP437 byte after upper-casing, or 0 for an empty
// key field or a character CP437 lacks; an empty second means the field was absent or empty.
struct Entry {
  std::uint8_t key;
  std::string label;
  std::string second;
};

// One configuration and the table it must give. The strings are compared byte for byte, so a UTF-8
// case spells its expected texts in UTF-8 and a CP437 case in raw bytes.
struct FileCase {
  const char* what;
  std::string content;
  std::string title;
  std::vector<Entry> entries;
  // Counts 1 for an entry and 2 for one with a second line: the three-entry example, two of them
  // with second lines, gives 2 + 1 + 2 = 5.
  int displayLines;
};

// Owns the directory the configurations are written to and resets the global table, so no test
// depends on what another one read.
class MenuConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { Menu = MenuTable{}; }
  // Returns the path to hand to ReadMenuConfig. With the default name, successive cases of one
  // test write to the same file name, so a case must be read before the next is written.
  std::string Write(const std::string& content, const std::string& name = "MENU.CFG") {
    return dir_.Write(name, content);
  }
  void ExpectRead(const FileCase& c);
  TempDir dir_;
};

// An ASSERT that fails here returns from this helper only, so the caller's loop goes on with the
// next case; the trace names the case that failed.
void MenuConfigTest::ExpectRead(const FileCase& c) {
  SCOPED_TRACE(c.what);
  Menu.EntryCount = 7;  // a previous read is cleared
  ASSERT_TRUE(ReadMenuConfig(Write(c.content)));
  EXPECT_EQ(Menu.Title, c.title);
  // Must stop on a mismatch: the loop below takes its indexes from the expected list and would
  // otherwise compare entries that were never read.
  ASSERT_EQ(Menu.EntryCount, c.entries.size());
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    const MenuEntry& e = Menu.Entry(static_cast<int>(i + 1));
    EXPECT_EQ(e.Key, c.entries[i].key) << i;
    EXPECT_EQ(e.Label, c.entries[i].label) << i;
    EXPECT_EQ(e.SecondLine, c.entries[i].second) << i;
  }
  EXPECT_EQ(Menu.DisplayLines, c.displayLines);
}

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The 255-character case: 250 blanks leave room for five characters, so the line ends as "9","
// with its last quote just opened. After the key 9, the remaining quote gets the search comma
// appended and loses its quote, which leaves a lone comma as the label. The next line still reads
// as an entry of its own, so the cut-off rest was skipped.
TEST_F(MenuConfigTest, ReadsFilesAsTheLauncherSeesThem) {
  // Only a quote followed by a comma ends a field. That keeps the comma in "Games, Demos", and it
  // makes the unquoted A,B one single field: its first character becomes the key A, and nothing is
  // left for the label.
  const FileCase cases[] = {
      {"the example",
       "Demo CD - main menu\r\n; key, label, second line\r\n"
       "\"1\",\"&Install the programs\",\"copies everything to the hard disk\"\r\n"
       "\"2\",\"&Read the manual\"\r\n\"3\",\"&Start the demo\",\"runs from the CD\"\r\n",
       "Demo CD - main menu",
       {{'1', "&Install the programs", "copies everything to the hard disk"},
        {'2', "&Read the manual", ""},
        {'3', "&Start the demo", "runs from the CD"}},
       5},
      {"title cut to 40, blanks kept",
       "  " + std::string(50, 'T') + "\r\n",
       "  " + std::string(38, 'T'),
       {},
       0},
      {"title starting with ; is still the title", ";not a comment\r\n", ";not a comment", {}, 0},
      {"blank, comment and tab lines are skipped",
       "T\r\n   ; comment after blanks\r\n     \r\n\r\n\t\t\r\n",
       "T",
       {},
       0},
      {"key upper-cased, second line absent",
       "T\r\n\"a\",\"x\"\r\n\"\x84\",\"y\"\r\n",
       "T",
       {{'A', "x", ""}, {0x8E, "y", ""}},
       2},
      {"commas inside quoted fields",
       "T\r\n\"1\",\"Games, Demos\",\"all, in one\"\r\n",
       "T",
       {{'1', "Games, Demos", "all, in one"}},
       2},
      {"trailing commas and semicolons",
       "T\r\n\"1\",\"Label\",,,;;\r\n",
       "T",
       {{'1', "Label", ""}},
       1},
      {"label and second line cut to 40",
       "T\r\n\"1\",\"" + std::string(45, 'L') + "\",\"" + std::string(60, 'S') + "\"\r\n",
       "T",
       {{'1', std::string(40, 'L'), std::string(40, 'S')}},
       2},
      {"unquoted fields swallow the line",
       "T\r\nA,B\r\n\"1\",B\r\n",
       "T",
       {{'A', "", ""}, {'1', "B,", ""}},
       2},
      {"empty key field", "T\r\n\"\",\"x\"\r\n", "T", {{0, "x", ""}}, 1},
      {"lone CR ends a line, last line without CR",
       "T\r\"1\",\"a\"\r\n\r\n\"2\",\"b\"",
       "T",
       {{'1', "a", ""}, {'2', "b", ""}},
       2},
      {"a line feed not right after a CR ends a line",
       "T\r\n\n\"1\",\"a\"\r\n",
       "T",
       {{'1', "a", ""}},
       1},
      {"Ctrl-Z ends the file",
       "T\r\n\"1\",\"a\"\x1A\"2\",\"b\"\r\n\"3\",\"c\"\r\n",
       "T",
       {{'1', "a", ""}},
       1},
      {"Ctrl-Z inside the title", "Ti\x1Atle\r\n\"1\",\"a\"\r\n", "Ti", {}, 0},
      {"line feeds only: a line each",
       "Demo menu\n\"1\",\"one\"\n\"2\",\"two\"\n",
       "Demo menu",
       {{'1', "one", ""}, {'2', "two", ""}},
       2},
      {"only the first 255 characters of a line count",
       "T\r\n" + Blanks(250) + "\"9\",\"z\"\r\n\"2\",\"b\"\r\n",
       "T",
       {{'9', ",", ""}, {'2', "b", ""}},
       2},
      {"empty file", "", "", {}, 0},
      {"title only, no line end", "Only a title", "Only a title", {}, 0},
  };
  for (const FileCase& c : cases) ExpectRead(c);
}

// An LF belongs to the line end before it only when it follows a CR. In LF CR the LF ends the line
// and the CR then ends an empty one, which is skipped. Entry lines lose blanks but not tabs, so a
// tab before "1" stops the opening quote from being removed and becomes the key itself.
TEST_F(MenuConfigTest, ReadsLinuxLineEndsAndTabs) {
  const FileCase cases[] = {
      {"the example with LF line ends",
       "Demo CD - main menu\n; key, label, second line\n"
       "\"1\",\"&Install the programs\",\"copies everything to the hard disk\"\n"
       "\"2\",\"&Read the manual\"\n\"3\",\"&Start the demo\",\"runs from the CD\"\n",
       "Demo CD - main menu",
       {{'1', "&Install the programs", "copies everything to the hard disk"},
        {'2', "&Read the manual", ""},
        {'3', "&Start the demo", "runs from the CD"}},
       5},
      {"CR LF, LF, CR and LF CR mixed",
       "T\n\"1\",\"a\"\r\n\"2\",\"b\"\r\"3\",\"c\"\n\r\"4\",\"d\"",
       "T",
       {{'1', "a", ""}, {'2', "b", ""}, {'3', "c", ""}, {'4', "d", ""}},
       4},
      {"LF LF and LF CR LF are empty lines",
       "T\n\n\"1\",\"a\"\n\r\n\"2\",\"b\"\n",
       "T",
       {{'1', "a", ""}, {'2', "b", ""}},
       2},
      {"a leading LF: an empty title",
       "\nT\n\"1\",\"a\"\n",
       "",
       {{'T', "", ""}, {'1', "a", ""}},
       2},
      {"tab-indented comments and lines of tabs and blanks",
       "T\n\t; comment\n\"1\",\"a\"\n \t ;also one\n\t\n \t \n\t\t\n\"2\",\"b\"\n",
       "T",
       {{'1', "a", ""}, {'2', "b", ""}},
       2},
      {"a tab before an entry stays in its key field",
       "T\n\t\"1\",\"a\"\n",
       "T",
       {{'\t', "a", ""}},
       1},
      {"the title is line 1 whatever it holds", "\t; title\n", "\t; title", {}, 0},
      {"title cut to 40",
       std::string(50, 'T') + "\n\"1\",\"a\"\n",
       std::string(40, 'T'),
       {{'1', "a", ""}},
       1},
      {"Ctrl-Z ends the file", "T\n\"1\",\"a\"\n\x1A\"2\",\"b\"\n", "T", {{'1', "a", ""}}, 1},
      {"only the first 255 characters of a line count",
       "T\n" + Blanks(250) + "\"9\",\"z\"\n\"2\",\"b\"\n",
       "T",
       {{'9', ",", ""}, {'2', "b", ""}},
       2},
      {"a line of 300 tabs",
       "T\n" + std::string(300, '\t') + "\n\"1\",\"a\"\n",
       "T",
       {{'1', "a", ""}},
       1},
  };
  for (const FileCase& c : cases) ExpectRead(c);
}

// A UTF-8 configuration keeps its texts as UTF-8, bounded in characters;
// its keys are CP437 bytes: "Ü" 0x9A (0 where CP437 lacks the character).
TEST_F(MenuConfigTest, DecodesUtf8Configurations) {
  const std::string u = "\xC3\xBC";  // ü in UTF-8
  std::string u40, u200, u250;
  for (int i = 0; i < 40; ++i) u40 += u;
  for (int i = 0; i < 200; ++i) u200 += u;
  for (int i = 0; i < 250; ++i) u250 += u;
  // Fifty two-byte characters are 100 bytes; the title must keep 40 characters, 80 bytes. A bound
  // counted in bytes would keep only 20 of them.
  std::string o40, o50;
  for (int i = 0; i < 40; ++i) o40 += "\xC3\xB6";
  for (int i = 0; i < 50; ++i) o50 += "\xC3\xB6";
  // In the 255-character case the second line spends 1 quote and 250 letters, then 4 more
  // characters on the quote, comma, quote and the l of label. The field is left without its
  // closing quote, so the label comes out as l plus the appended comma. Where a stray byte makes
  // the whole configuration CP437, even its valid UTF-8 sequences stay as single bytes.
  const FileCase cases[] = {
      {"title, labels and second lines",
       "Men" + u + "\n\"1\",\"&" + u + "bersicht\",\"f" + u +
           "r alle\"\n\"2\",\"\xE2\x82\xAC 5\"\n",
       "Men" + u,
       {{'1', "&" + u + "bersicht", "f" + u + "r alle"}, {'2', "\xE2\x82\xAC 5", ""}},
       3},
      {"any script", "Zażółć\n\"1\",\"&Łódź\",\"日本\"\n", "Zażółć", {{'1', "&Łódź", "日本"}}, 2},
      {"the key is upper-cased as its CP437 byte",
       "T\n\"" + u + "\",\"x\"\n\"ł\",\"y\"\n",
       "T",
       {{0x9A, "x", ""}, {0, "y", ""}},
       2},
      {"bounds count characters: the title", o50 + "\n", o40, {}, 0},
      {"bounds count characters: the label",
       "T\n\"1\",\"" + u200 + "\",\"s\"\n",
       "T",
       {{'1', u40, "s"}},
       2},
      {"bounds count characters: the 255 of a line",
       "T\n\"" + u200 + "\",\"label\"\n\"" + u250 + "\",\"label\"\n",
       "T",
       {{0x9A, "label", ""}, {0x9A, "l,", ""}},
       2},
      {"box lines and a control character",
       "\xE2\x94\x80\xE2\x98\xBA\n",
       "\xE2\x94\x80\xE2\x98\xBA",
       {},
       0},
      {"a byte order mark is kept as a character",
       "\xEF\xBB\xBFMen" + u + "\n",
       "\xEF\xBB\xBFMen" + u,
       {},
       0},
      {"text after a Ctrl-Z does not count", "Men" + u + "\n\x1A\x81", "Men" + u, {}, 0},
      {"CP437 reads as it stands",
       "T\n\"1\",\"&\x81"
       "ber\"\n",
       "T",
       {{'1',
         "&\x81"
         "ber",
         ""}},
       1},
      {"not valid UTF-8: CP437, every byte kept",
       "Men" + u + "\n\"1\",\"\x81\"\n",
       "Men\xC3\xBC",
       {{'1', "\x81", ""}},
       1},
      {"ASCII only", "Menu\n\"1\",\"a\"\n", "Menu", {{'1', "a", ""}}, 1},
  };
  for (const FileCase& c : cases) ExpectRead(c);
}

// The encoding is told from the first 64 KiB: a sequence cut by their end
// does not make the file CP437, and a byte beyond them that is not UTF-8
// stands for itself.
TEST_F(MenuConfigTest, TheFirst64KiBTellTheEncoding) {
  // The closing semicolon turns the long filler line into a comment, so it adds no entry. The head
  // is 8 bytes, so 65,527 filler bytes put the first byte of the next sequence at offset 65,535,
  // the last one sampled.
  const std::string head = "Men\xC3\xBC\r\n;";
  std::string content = head + std::string(64 * 1024 - 1 - head.size(), 'c');
  content += "\xC3\xBC\r\n";  // its first byte is the sample's last
  ASSERT_EQ(content[64 * 1024 - 1], '\xC3');
  content += "\"1\",\"&\xC3\xBC\x81\"\r\n";
  // A byte beyond the sample that is not UTF-8 shows as its CP437 glyph.
  ExpectRead(
      {"cut at the sample's end", content, "Men\xC3\xBC", {{'1', "&\xC3\xBC\xC3\xBC", ""}}, 1});

  content[3] = '\x81';  // the title now CP437 "Menü" and a stray byte: not UTF-8
  // With the sample no longer valid, nothing is decoded: the label keeps its raw bytes, where the
  // read above turned the final 0x81 into a two-byte character.
  ExpectRead({"CP437", content, "Men\x81\xBC", {{'1', "&\xC3\xBC\x81", ""}}, 1});
}

// A field without a closing quote and comma runs to the end of the line and keeps the appended
// comma, so B gives "B,". A lone quote is removed as an opening quote and leaves just that comma.
// Input of commas only trims to nothing and gives an empty field.
TEST(NextConfigFieldTest, TakesFieldsOffTheFront) {
  // The rest keeps the comma appended for the search; the next call trims it.
  struct Case {
    std::string line, field, rest;
  } cases[] = {
      {"\"1\",\"two\",\"three\"", "1", "\"two\",\"three\","},
      {"\"a,b\",\"c\"", "a,b", "\"c\","},
      {"\"last\"", "last", ""},
      {"\"last\",,;;", "last", ",,"},  // the next call trims them
      {"", "", ""},
      {",,,", "", ""},
      {"A,B", "A,B,", ""},
      {"B", "B,", ""},
      {"\"open", "open,", ""},
      {"\"", ",", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // NextConfigField shortens its argument in place, so each case works on a copy and checks what
    // is left in it.
    PString line = c.line;
    EXPECT_EQ(NextConfigField(line), c.field);
    EXPECT_EQ(line, c.rest);
  }
}

// A successful read comes before the missing file and again before the directory, so the empty
// table afterwards proves that the failure cleared it.
TEST_F(MenuConfigTest, FailuresLeaveTheTableEmpty) {
  ASSERT_TRUE(ReadMenuConfig(Write("T\r\n\"1\",\"a\"\r\n")));
  EXPECT_FALSE(ReadMenuConfig(dir_ / "MISSING.CFG"));
  EXPECT_EQ(Menu, MenuTable{});
  ASSERT_TRUE(ReadMenuConfig(Write("T\r\n\"1\",\"a\"\r\n")));
  fs::create_directory(dir_ / "DIR.CFG");
  EXPECT_FALSE(ReadMenuConfig(dir_ / "DIR.CFG"));
  EXPECT_EQ(Menu, MenuTable{});
  EXPECT_FALSE(ReadMenuConfig(""));
  // A FIFO would never end: it is refused, not waited on.
  ASSERT_EQ(mkfifo((dir_ / "FIFO.CFG").c_str(), 0600), 0);
  EXPECT_FALSE(ReadMenuConfig(dir_ / "FIFO.CFG"));
}

// Sixty entry lines against a table of fifty: reading stops at the limit and still counts as
// success. Keys repeat after ten entries, and duplicates are kept as separate entries. No line has
// a second line, so the display lines equal the entries.
TEST_F(MenuConfigTest, AtMostFiftyEntries) {
  std::string content = "Many\r\n";
  for (int i = 1; i <= 60; ++i) {
    content += "\"" + std::to_string(i % 10) + "\",\"Entry " + std::to_string(i) + "\"\r\n";
  }
  ASSERT_TRUE(ReadMenuConfig(Write(content)));
  EXPECT_EQ(Menu.EntryCount, 50);
  EXPECT_EQ(Menu.DisplayLines, 50);
  EXPECT_EQ(Menu.Entry(50).Label, "Entry 50");
}

// Random UTF-8 with short lines: every bound holds in characters.
TEST_F(MenuConfigTest, RandomUtf8GivesASaneTable) {
  // A fixed seed, with the raw generator output reduced by a remainder, gives the same text on
  // every run and with every standard library.
  std::mt19937 random(11);
  std::string text;
  // Encodes one code point as UTF-8, one to four bytes by its size. For U+00FC the upper bits give
  // 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x3C = 0xBC.
  const auto put = [&text](char32_t cp) {
    if (cp < 0x80) {
      text += static_cast<char>(cp);
    } else if (cp < 0x800) {
      text += static_cast<char>(0xC0 | (cp >> 6));
      text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      text += static_cast<char>(0xE0 | (cp >> 12));
      text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (cp >> 18));
      text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  put(U'\u00FC');  // UTF-8 from the first line on
  for (int i = 0; i < 20000; ++i) {
    // One draw in eight is a line end, separator or blank, which keeps lines short and the fields
    // broken up; three are printable ASCII, and the other four need two to four bytes. No range
    // includes Ctrl-Z, so the text is not ended early.
    const std::uint32_t kind = random() % 8;
    char32_t cp = 0;
    if (kind == 0) {
      cp = U"\n\",; \t\r"[random() % 7];
    } else if (kind < 4) {
      cp = 0x20 + random() % 0x5F;
    } else if (kind < 6) {
      cp = 0x80 + random() % 0x780;
    } else if (kind == 6) {
      cp = 0x800 + random() % 0xD000;  // below the surrogates
    } else {
      cp = 0x10000 + random() % 0x100000;
    }
    put(cp);
  }
  ASSERT_TRUE(ReadMenuConfig(Write(text)));
  // Counts characters and checks each one for validity, which would catch a text cut in the middle
  // of a sequence. Stepping by at least one byte makes the loop end whatever length the decoder
  // reports.
  const auto characters = [](std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < utf8.size(); ++n) {
      const Utf8Char c = DecodeUtf8Char(utf8.substr(at));
      EXPECT_TRUE(c.Valid());  // the texts stay UTF-8
      at += std::max<std::size_t>(c.length, 1);
    }
    return n;
  };
  EXPECT_TRUE(Menu.Utf8);
  EXPECT_EQ(Menu.Title.rfind("\xC3\xBC", 0), 0u);
  EXPECT_LE(characters(Menu.Title), 40u);
  EXPECT_GT(Menu.EntryCount, 0);
  EXPECT_LE(Menu.EntryCount, MaxMenuEntries);
  for (int n = 1; n <= Menu.EntryCount; ++n) {
    EXPECT_LE(characters(Menu.Entry(n).Label), 40u);
    EXPECT_LE(characters(Menu.Entry(n).SecondLine), 40u);
  }
}

TEST_F(MenuConfigTest, BadInputGivesASaneTable) {
  // Random bytes (no Ctrl-Z, so the whole file is read).
  std::mt19937 random(7);
  // Bytes like these are not valid UTF-8, so the table is CP437, where one byte is one character
  // and size() can be held against the bound of 40.
  std::string binary;
  for (int i = 0; i < 200000; ++i) {
    const auto b = static_cast<char>(random() % 256);
    binary += b == '\x1A' ? '\r' : b;
  }
  ASSERT_TRUE(ReadMenuConfig(Write(binary)));
  EXPECT_LE(Menu.EntryCount, MaxMenuEntries);
  EXPECT_LE(Menu.Title.size(), 40u);
  for (int n = 1; n <= Menu.EntryCount; ++n) {
    EXPECT_LE(Menu.Entry(n).Label.size(), 40u);
    EXPECT_LE(Menu.Entry(n).SecondLine.size(), 40u);
  }

  // Lines of 10,000 characters: each counts with its first 255.
  const std::string longLine = "\"1\",\"" + std::string(10000, 'x') + "\"\r\n";
  // Exactly two entries also shows that the dropped rest of the long title and of each long line
  // is not taken for further lines.
  ASSERT_TRUE(ReadMenuConfig(Write(std::string(10000, 'T') + "\r\n" + longLine + longLine)));
  EXPECT_EQ(Menu.Title, std::string(40, 'T'));
  EXPECT_EQ(Menu.EntryCount, 2);
  EXPECT_EQ(Menu.Entry(2).Label, std::string(40, 'x'));

  // 50 MB of one line, without a line end: read through, never whole.
  const std::string huge = Write("", "HUGE.CFG");
  // Growing the file fills it with zero bytes. None of them is a line end or a Ctrl-Z, so the
  // title takes the first 40 and the rest is skipped up to the end of the file, leaving no
  // entries.
  fs::resize_file(huge, 50u << 20);
  ASSERT_TRUE(ReadMenuConfig(huge));
  EXPECT_EQ(Menu.Title, std::string(40, '\0'));
  EXPECT_EQ(Menu.EntryCount, 0);
}

}  // namespace
