#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "browser/command_codes.h"
#include "browser/testing/browse_fixture.h"
#include "browser/testing/file_window_testing.h"
#include "browser/testing/line_model_testing.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

constexpr std::uint8_t TextAttr = 0x30;    // colour pair 0
constexpr std::uint8_t FoundAttr = 0xE5;   // pair 5
constexpr std::uint8_t BlockAttr = 0x1E;   // pair 15
constexpr std::uint8_t MarkerAttr = 0x1F;  // pair 16

std::string Pad(std::string s, std::size_t n = 78) {
  s.resize(n, ' ');
  return s;
}

// The rows of a 16-byte hex layout (offset digits given), or 8-byte.
std::string HexRow(const std::string& offset, const std::string& bytes, bool narrow) {
  const std::size_t n = narrow ? 8 : 16;
  std::string row = offset + (narrow ? "  " : "   ");
  static const char* kHex = "0123456789ABCDEF";
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0) row += ' ';
    if (k < bytes.size()) {
      const auto b = static_cast<std::uint8_t>(bytes[k]);
      row += kHex[b >> 4];
      row += kHex[b & 15];
    } else {
      row += "  ";
    }
  }
  row += narrow ? "  " : "   ";
  for (std::size_t k = 0; k < n; ++k) row += k < bytes.size() ? bytes[k] : ' ';
  return row;
}

class DisplayTest : public BrowseFixture {
 protected:
  // Opens data in a window of the given inner width and draws it.
  void Show(const std::string& data, int width = 78) {
    BrowseFixture::Show(data, 25, 8, true, width);
  }
};

TEST_F(DisplayTest, TextRows) {
  std::string longLine(75, 'x');
  Show("\tA\r\n12345678\tX\r\n" + longLine + "\tZ\r\na\nb" + std::string(1, '\0') + "c\x1A" +
       "d\r\nlast");
  EXPECT_EQ(Run({}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("        A"));
  EXPECT_EQ(w_->Text(2), Pad("12345678        X"));
  EXPECT_EQ(w_->Text(3), Pad(longLine));  // the tab fills the row, Z is cut off
  EXPECT_EQ(w_->Text(4), Pad(std::string("a\nb") + '\0' + "c d"));
  EXPECT_EQ(w_->Text(5), Pad("last"));
  for (int r = 6; r <= w_->Rows(); ++r) {
    EXPECT_EQ(w_->Text(r), Pad("")) << r;
    EXPECT_EQ(w_->TextAttr(r, 1), TextAttr);
  }
  // Tabs unexpanded show their glyph; scrolled right, a tab's stop stays put.
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('T')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("\tA"));
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('T'), KeyRight, KeyRight, KeyRight}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("     A"));
  EXPECT_EQ(w_->Text(2), Pad("45678        X"));
}

// A row ends where its line end begins, as the line model's rule says.
TEST_F(DisplayTest, RowsEndWhereTheRuleEndsTheLine) {
  Show("ab\r\ncd\ref\n\ng");
  w_->B().Lines().SetLineEndRule(UnixLineEnds);
  EXPECT_EQ(Run({}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("ab"));
  EXPECT_EQ(w_->Text(2), Pad("cd\ref"));
  EXPECT_EQ(w_->Text(3), Pad(""));
  EXPECT_EQ(w_->Text(4), Pad("g"));
  EXPECT_EQ(w_->Text(5), Pad(""));
}

TEST_F(DisplayTest, LongLinesShowUpTo999PlusWidthAndTheNextLineIsFound) {
  std::string line;
  for (int i = 0; i < 1200; ++i) line += static_cast<char>('0' + i % 10);
  Show(line + "\r\nnext\r\n");
  EXPECT_EQ(Run({KeyCtrlRight, KeyEnd}), CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 999);
  EXPECT_EQ(w_->Text(1), line.substr(999, 78));
  EXPECT_EQ(w_->Text(2), Pad(""));
  EXPECT_EQ(Run({KeyHome}), CmdQuit);
  EXPECT_EQ(w_->Text(2), Pad("next"));
}

TEST_F(DisplayTest, HexRowsInBothLayouts) {
  Show("ABCDEFGHIJKLMNOPQRST");  // 20 bytes
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(HexRow("000000", "ABCDEFGHIJKLMNOP", false)));
  EXPECT_EQ(w_->Text(2), Pad(HexRow("000010", "QRST", false)));
  EXPECT_EQ(w_->Text(3), Pad(""));

  Show("ABCDEFGHIJ", 50);  // narrow window, small file: 8-byte rows
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(HexRow("00000", "ABCDEFGH", true), 50));
  EXPECT_EQ(w_->Text(2), Pad(HexRow("00008", "IJ", true), 50));
  Show("ABCDEFGHIJ", 51);
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(HexRow("000000", "ABCDEFGHIJ", false), 51));
}

TEST_F(DisplayTest, HexSevenBitAndOffsets) {
  Show("\xC1\x07xyz");
  EXPECT_EQ(Run({KeyBackspace, CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
  std::string expected = HexRow("000000", "A.xyz", false);
  expected.replace(9, 5, "C1 07");
  EXPECT_EQ(w_->Text(1), Pad(expected));
  // Scrolled right the row loses its first columns; from 75 on it is blank.
  EXPECT_EQ(Run({KeyRight, KeyRight}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(expected.substr(2)));
  EXPECT_EQ(Run({KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight,
                 KeyCtrlRight, KeyRight, KeyRight, KeyRight}),
            CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 75);
  EXPECT_EQ(w_->Text(1), Pad(""));
}

TEST_F(DisplayTest, HexOffsetDigitsOfAFarRow) {
  const std::string path = dir_ / "sparse";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 0x1234600), 0);
  ASSERT_EQ(::pwrite(fd, "hit!", 4, 0x1234560), 4);
  ::close(fd);
  w_ = std::make_unique<BrowseTestWindow>();
  ASSERT_TRUE(w_->Open(path));
  w_->B().SetBrowseOptions(HexMode);
  w_->B().GotoPosition(0x1234565);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(w_->B().TopLine(), 0x1234560 / 16 + 1);
  // Past 16 MiB the offset shows every digit the file needs.
  EXPECT_EQ(w_->Text(1),
            Pad(HexRow("1234560", std::string("hit!") + std::string(12, '\0'), false)));
}

// Files past 16 MiB (sparse): the offset shows all the digits the file
// needs, as far as the 78 columns allow, and the row grows with them; within
// 16 MiB the layout is as ever.
TEST_F(DisplayTest, HexRowsOfBigFilesShowEveryOffsetDigit) {
  const std::string zeros(16, '\0');
  const struct {
    std::int64_t size, top;
    std::string offset, previous;
  } cases[] = {
      {0x1000000, 0xFFFFF0, "FFFFF0", "FFFFE0"},  // 16 MiB
      {0x1000010, 0x1000000, "1000000", "0FFFFF0"},
      {0x40000490, 0x40000480, "40000480", "40000470"},
      {0x1000000000, 0xFFFFFFFF0, "FFFFFFFF0", "FFFFFFFE0"},   // 64 GiB: 78 columns
      {0x1000000010, 0x1000000000, "000000000", "FFFFFFFF0"},  // no room for a tenth
  };
  auto sparse = SparseTempDir();
  for (const auto& c : cases) {
    const std::string path = *sparse / "big";
    ASSERT_TRUE(MakeSparse(path, c.size, {{c.top, "row!"}}));
    w_.reset();
    w_ = std::make_unique<BrowseTestWindow>();
    ASSERT_TRUE(w_->Open(path));
    w_->B().SetBrowseOptions(HexMode);
    w_->B().GotoPosition(c.top - 16);
    EXPECT_EQ(w_->Run({}), CmdQuit);
    const std::string row = HexRow(c.offset, "row!" + zeros.substr(4), false);
    ASSERT_LE(row.size(), 78u);
    EXPECT_EQ(w_->Text(1), Pad(HexRow(c.previous, zeros, false))) << c.offset;
    EXPECT_EQ(w_->Text(2), Pad(row)) << c.offset;
    EXPECT_EQ(w_->B().LineWidth(), static_cast<std::int64_t>(row.size())) << c.offset;
  }
}

// Everything that uses the row's length follows the longer row: the right
// edge and the search's placement in a window narrower than the row, and the
// blanking past the row's end.
TEST_F(DisplayTest, TheLongerHexRowScrollsAsAWhole) {
  auto sparse = SparseTempDir();
  const std::string path = *sparse / "big";
  const std::string bytes = "0123456789hit!EF";
  ASSERT_TRUE(MakeSparse(path, 0x1000010, {{0x20, bytes}}));
  w_.reset();
  w_ = std::make_unique<BrowseTestWindow>(25, 8, true, 60);
  ASSERT_TRUE(w_->Open(path));
  w_->B().SetBrowseOptions(HexMode);
  const std::string row = HexRow("0000020", bytes, false);  // 76 columns
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyEnd}), CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 76 - 60);
  EXPECT_EQ(w_->Text(1), row.substr(16));
  w_->B().SetTextPromptHook([](const PromptRequest&, PString&) { return true; });
  w_->B().SearchText() = "hit!";
  w_->B().SearchOptions() = "g";
  EXPECT_EQ(Run({KeyHome, KeyCtrlPgUp, CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  EXPECT_EQ(w_->B().FoundPos(), 0x20);
  EXPECT_EQ(w_->B().HorizOffset(), 76 - 60);

  // 64 GiB: 78 columns, which fit the window; from 78 on a row is blank.
  ASSERT_TRUE(MakeSparse(path, std::int64_t{0x1000000000}, {{0x20, bytes}}));
  w_.reset();
  w_ = std::make_unique<BrowseTestWindow>();
  ASSERT_TRUE(w_->Open(path));
  w_->B().SetBrowseOptions(HexMode);
  const std::string wide = HexRow("000000020", bytes, false);
  ASSERT_EQ(wide.size(), 78u);
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyEnd}), CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 0);
  EXPECT_EQ(w_->Text(1), wide);
  EXPECT_EQ(Run({KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight, KeyCtrlRight,
                 KeyCtrlRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight}),
            CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 75);
  EXPECT_EQ(w_->Text(1), Pad("!EF"));
  EXPECT_EQ(Run({KeyRight, KeyRight, KeyRight}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(""));
}

TEST_F(DisplayTest, MarkersBlockAndFoundLineColours) {
  Show("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n");
  // Markers 1 and 3 on line 1, marker 2 on line 2.
  EXPECT_EQ(Run({CtrlKey('K'), CharKey('1'), CtrlKey('K'), CharKey('3'), KeyDown, CtrlKey('K'),
                 CharKey('2'), KeyUp}),
            CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("3ne"));
  EXPECT_EQ(w_->TextAttr(1, 1), MarkerAttr);
  EXPECT_EQ(w_->TextAttr(1, 2), TextAttr);
  EXPECT_EQ(w_->Text(2), Pad("2wo"));

  // Block of lines 2..3, found line 3: found wins inside the block.
  w_->B().SetTextPromptHook([](const PromptRequest&, PString&) { return true; });
  w_->B().SearchText() = "three";
  w_->B().SearchOptions() = "g";
  EXPECT_EQ(Run({KeyDown, KeyF7, KeyDown, KeyF8, CtrlKey('Q'), CtrlKey('F'), KeyCtrlPgUp}),
            CmdQuit);
  EXPECT_EQ(w_->TextAttr(1, 2), TextAttr);
  EXPECT_EQ(w_->TextAttr(2, 2), BlockAttr);
  EXPECT_EQ(w_->TextAttr(3, 1), FoundAttr);
  EXPECT_EQ(w_->TextAttr(3, 78), FoundAttr);
  EXPECT_EQ(w_->TextAttr(4, 2), TextAttr);
  // The found line keeps its colour while it scrolls (one row drawn or all).
  EXPECT_EQ(Run({KeyDown}), CmdQuit);
  EXPECT_EQ(w_->Text(2), Pad("three"));
  EXPECT_EQ(w_->TextAttr(2, 5), FoundAttr);
  EXPECT_EQ(Run({KeyUp, KeyUp}), CmdQuit);
  EXPECT_EQ(w_->TextAttr(3, 5), FoundAttr);
  // Hiding the block leaves the found line.
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('H')}), CmdQuit);
  EXPECT_EQ(w_->TextAttr(2, 2), TextAttr);
  EXPECT_EQ(w_->TextAttr(3, 2), FoundAttr);
}

// ---------------------------------------------------------------------------
// UTF-8 text, decoded: a character a column, as its CP437 glyph.

TEST_F(DisplayTest, Utf8RowsCountColumnsWithTabsAndOffsets) {
  Show(
      "M\xC3\xBCnchen\tGr\xC3\xB6\xC3\x9F"
      "e\r\n"                                                      // München<TAB>Größe
      "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xC2\xB0\xC2\xBD\r\n"  // ┌─┐ °½
      "\xE2\x82\xAC 5\r\n"                                         // €: CP437 lacks it
      "\xFF\xC3(\x80\r\n"                                          // not UTF-8
      "\xE2\x86\x92\x1A|\xE2\x97\x8B|\t|\r\n");                    // → ^Z ○ TAB
  // A file with bytes that are not UTF-8 opens undecoded; switched on, they
  // show as their own glyphs.
  EXPECT_FALSE(w_->B().Lines().Utf8Display());
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("M\x81nchen Gr\x94\xE1"
                             "e"));
  EXPECT_EQ(w_->Text(2), Pad("\xDA\xC4\xBF \xF8\xAB"));
  EXPECT_EQ(w_->Text(3), Pad(std::string(1, Utf8Placeholder) + " 5"));
  EXPECT_EQ(w_->Text(4), Pad("\xFF\xC3(\x80"));
  // The arrow and the circle are glyphs, never a Ctrl-Z or a tab.
  EXPECT_EQ(w_->Text(5), Pad("\x1A |\x09|   |"));
  // The offset counts columns: three characters to the left are hidden.
  EXPECT_EQ(Run({KeyRight, KeyRight, KeyRight}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("chen Gr\x94\xE1"
                             "e"));
  EXPECT_EQ(w_->Text(2), Pad(" \xF8\xAB"));
  // Unexpanded, a tab is one column too.
  EXPECT_EQ(Run({KeyHome, CtrlKey('Q'), CtrlKey('T')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("M\x81nchen\tGr\x94\xE1"
                             "e"));
}

TEST_F(DisplayTest, Utf8LinesScrollByColumnsToTheRightEdgeAndThe999Limit) {
  std::string wide, shown;  // 1200 characters, every tenth a ü
  for (int i = 0; i < 1200; ++i) {
    wide += i % 10 == 0 ? std::string("\xC3\xBC") : std::string(1, static_cast<char>('0' + i % 10));
    shown += i % 10 == 0 ? '\x81' : static_cast<char>('0' + i % 10);
  }
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "\xC3\xA4";  // ä
  Show(hundred + "\r\n");
  EXPECT_EQ(Run({KeyEnd}), CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 100 - 78);  // columns, not its 200 bytes
  EXPECT_EQ(w_->Text(1), std::string(78, '\x84'));
  Show(wide + "\r\nnext\r\n");
  EXPECT_EQ(Run({KeyCtrlRight, KeyEnd}), CmdQuit);
  EXPECT_EQ(w_->B().HorizOffset(), 999);
  EXPECT_EQ(w_->Text(1), shown.substr(999, 78));
  EXPECT_EQ(Run({KeyHome}), CmdQuit);
  EXPECT_EQ(w_->Text(2), Pad("next"));
}

// Every script as itself: a wide character in two columns keeps the text
// after it aligned, a mark rides on its letter, what would steer the
// terminal shows a placeholder, and a cluster the offset cuts shows
// placeholders in its columns.
TEST_F(DisplayTest, Utf8RowsShowEveryScriptWideCharactersInTwoColumns) {
  Show(
      "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\r\n"  // Zażółć gęślą
      "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7 \xD0\x9C\xD0\xB8\xD1\x80\r\n"      // Καλη Мир
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E|after\r\n"                     // 日本語|after
      "e\xCC\x81x \xE2\x80\xAE"
      "evil\xE2\x80\xAC \xF0\x9F\x98\x80.\r\n");  // é, a bidi override, 😀
  ASSERT_TRUE(w_->B().Lines().Utf8Display());
  EXPECT_EQ(Run({}), CmdQuit);
  EXPECT_EQ(w_->TextUtf8(1), "Zażółć gęślą" + std::string(78 - 12, ' '));
  EXPECT_EQ(w_->TextUtf8(2), "Καλη Мир" + std::string(78 - 8, ' '));
  EXPECT_EQ(w_->TextUtf8(3), "日本語|after" + std::string(78 - 12, ' '));
  EXPECT_EQ(w_->Text(3).substr(6, 6), "|after");  // after six columns of three characters
  EXPECT_EQ(w_->TextUtf8(4), "e\u0301x \u2666evil\u2666 \U0001F600." + std::string(78 - 13, ' '));
  // One column further: the wide 日 is cut, its visible column a placeholder.
  EXPECT_EQ(Run({KeyRight}), CmdQuit);
  EXPECT_EQ(w_->TextUtf8(3), "\u2666本語|after" + std::string(78 - 11, ' '));
  EXPECT_EQ(w_->TextUtf8(1), "ażółć gęślą" + std::string(78 - 11, ' '));
}

// A UTF-8 file with a formatter's markup: every character as itself in the
// look its markup gives it, an overstruck wide character in its two
// columns (struck after one BS or after two), and the columns counted as
// shown: the text after a wide character, tab stops, the offset and End.
TEST_F(DisplayTest, Utf8RowsWithMarkupShowTheirCharactersInTheirLook) {
  std::string wideBold;  // 50 bold wide characters: 100 columns in 50 cells
  for (int i = 0; i < 50; ++i) wideBold += "\xE4\xB8\xAD\b\xE4\xB8\xAD";
  Show(
      "Za\xC5\xBC\b\xC5\xBC\xC3\xB3\n"                 // Za, ż bold, ó
      "_\b\xC5\xBCx\n"                                 // ż underlined, x
      "\xE4\xB8\xAD\b\xE4\xB8\xAD|\n"                  // 中 bold, |
      "\xE4\xB8\xAD\b\b\xE4\xB8\xAD|\n"                // the same after two BS
      "\x1b[31m\xE6\x97\xA5\xE6\x9C\xAC\x1b[m\t|\n" +  // 日本 red, a tab, |
      wideBold +
      "\n");
  ASSERT_TRUE(B().Lines().Utf8Display());
  ASSERT_TRUE(B().Lines().ShowsMarkup());
  EXPECT_EQ(Run({}), CmdQuit);
  const auto pad = [](const std::string& s, int columns) {
    return s + std::string(static_cast<std::size_t>(78 - columns), ' ');
  };
  EXPECT_EQ(w_->TextUtf8(1), pad("Zażó", 4));
  EXPECT_EQ(w_->TextUtf8(2), pad("żx", 2));
  EXPECT_EQ(w_->TextUtf8(3), pad("中|", 3));
  EXPECT_EQ(w_->TextUtf8(4), pad("中|", 3));
  EXPECT_EQ(w_->TextUtf8(5), pad("日本    |", 9));
  const std::uint8_t bold = w_->TextAttr(1, 3), underlined = w_->TextAttr(2, 1);
  EXPECT_NE(bold, TextAttr);
  EXPECT_NE(underlined, TextAttr);
  const struct {
    int row;
    std::string looks;  // a column each: '.' the text's, 'b' bold, 'u' underlined, 'r' red
  } looks[] = {{1, "..b.."}, {2, "u.."}, {3, "bb.."}, {4, "bb.."}, {5, "rrrr...."}};
  for (const auto& l : looks) {
    for (std::size_t c = 0; c < l.looks.size(); ++c) {
      const char look = l.looks[c];
      const std::uint8_t want = look == 'b'   ? bold
                                : look == 'u' ? underlined
                                : look == 'r' ? static_cast<std::uint8_t>((TextAttr & 0xF0) | 0x04)
                                              : TextAttr;
      EXPECT_EQ(w_->TextAttr(l.row, static_cast<int>(c) + 1), want)
          << "row " << l.row << " column " << c + 1;
    }
  }
  // End counts the 100 columns of the last line, not its 50 cells.
  EXPECT_EQ(Run({KeyEnd}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 100 - 78);
  // One column in, the first wide character is cut: a placeholder, bold.
  EXPECT_EQ(Run({KeyHome, KeyRight}), CmdQuit);
  EXPECT_EQ(w_->TextUtf8(3), pad("\u2666|", 2));
  EXPECT_EQ(w_->TextAttr(3, 1), bold);
  EXPECT_EQ(w_->TextUtf8(6).substr(0, 9), "\u2666中中");
}

TEST_F(DisplayTest, Utf8FilesShowBytesInHexAndWhenSwitchedOff) {
  const std::string text =
      "Gr\xC3\xB6\xC3\x9F"
      "e";
  Show(text + "\r\n");
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad(HexRow("000000", text + "\r\n", false)));
  EXPECT_EQ(Run({KeyBackspace, CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  EXPECT_FALSE(w_->B().Lines().Utf8Display());
  EXPECT_EQ(w_->Text(1), Pad(text));
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("Gr\x94\xE1"
                             "e"));
  // The 7-bit mask leaves no multibyte sequence: its bytes, masked.
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("GrC6C\x1F"
                             "e"));
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("Gr\x94\xE1"
                             "e"));
}

TEST_F(DisplayTest, MonochromeScreenUsesTheMonoAttributes) {
  w_ = std::make_unique<BrowseTestWindow>(25, 8, false);
  ASSERT_TRUE(w_->Open(dir_.Write("f", "a\r\nb\r\n")));
  EXPECT_EQ(w_->Run({KeyF8}), CmdQuit);  // the block: from the start through line 1
  EXPECT_EQ(w_->TextAttr(1, 1), 0x0F);   // block, mono of pair 15
  EXPECT_EQ(w_->TextAttr(2, 1), 0x70);   // text, mono of pair 0
}

}  // namespace
