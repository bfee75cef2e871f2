/*
 * Checks how lines of pager text with backspace overstrikes and SGR colour sequences become cells,
 * and how a sample's markup is detected. Tables pair raw lines with the expected characters,
 * looks, colours and byte ranges, which small helpers read back from the decoded cells. Two tests
 * also feed a line to one PagerText reader window by window and expect the same cells as
 * DecodePagerLine gives for the whole line. The random test needs no expected output: it checks
 * rules that hold for whatever bytes come.
 */
#include "browser/pager_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/host/cp437.h"

namespace {

// The first flag turns overstrikes on, the second SGR sequences; with both off, markup bytes are
// ordinary characters.
constexpr PagerMarkup None{};
constexpr PagerMarkup Overstrike{true, false};
constexpr PagerMarkup Sgr{false, true};
constexpr PagerMarkup Both{true, true};

// Encodes one to three bytes, so cp must lie below 0x10000. U+00FC gives 0xC0 | 3 = C3, then 0x80
// | 0x3C = BC.
std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The line as shown: its characters, and a letter a cell for the look
// ('.' plain, 'b' bold, 'u' underlined, 'B' both, 'r' reversed).
struct Shown {
  std::string text;
  std::string looks;
};

// One letter is added for each cell, so looks counts cells, while text may hold several bytes for
// one. Reverse shows only on a cell neither bold nor underlined, and colours do not show at all.
Shown Show(const std::vector<PagerCell>& cells) {
  Shown s;
  for (const PagerCell& c : cells) {
    s.text += Utf8Of(c.shown);
    const PagerStyle& st = c.style;
    s.looks += st.bold && st.underline ? 'B'
               : st.bold               ? 'b'
               : st.underline          ? 'u'
               : st.reverse            ? 'r'
                                       : '.';
  }
  return s;
}

// The glyph of the character at the front of bytes as rows show it without
// markup, and its length.
Utf8Glyph PlainChar(std::string_view bytes, const PagerOptions& o) {
  // Where char is signed, a byte from 0x80 up would be negative and fail the comparison below
  // without this cast. bytes must not be empty.
  const auto raw = static_cast<std::uint8_t>(bytes[0]);
  // Four bytes are the longest UTF-8 form. A decoded character keeps its high bits; the mask
  // applies only on the path below.
  if (o.utf8 && raw >= 0x80) return DecodeUtf8Glyph(bytes.substr(0, 4));
  return {static_cast<std::uint8_t>(raw & o.mask), 1};
}

// bytes are nothing but whole markup: ESC [ params m and ESC [ K, ESC [ 0 K.
bool IsMarkupOnly(std::string_view bytes) {
  // Empty bytes count as markup only, so two cells that touch pass.
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.substr(i, 2) != "\x1b[") return false;
    // Parameters run to the first byte that is no digit, ';' or ':'. If the line ends before such
    // a byte, the sequence was cut short, and its bytes should have been cells instead.
    const std::size_t end = bytes.find_first_not_of("0123456789;:", i + 2);
    if (end == std::string_view::npos) return false;
    const std::string_view params = bytes.substr(i + 2, end - i - 2);
    // Any parameters go with 'm', but 'K' takes only none or "0": ESC [ 1 K has to show as
    // characters.
    if (bytes[end] != 'm' && !(bytes[end] == 'K' && (params.empty() || params == "0")))
      return false;
    i = end + 1;
  }
  return true;
}

// The cells of a line read as rows read it: through windows of
// PagerLookahead bytes that start at the reader's place, as pages give them.
std::vector<PagerCell> StreamedCells(std::string_view line, const PagerOptions& o) {
  std::vector<PagerCell> cells;
  // One reader serves the whole line, since a style set in one window must still hold in the next.
  PagerText reader(o);
  std::size_t at = 0, used = 0;
  PagerCell cell;
  const auto* data = reinterpret_cast<const std::uint8_t*>(line.data());
  for (;;) {
    const std::size_t n = std::min(PagerLookahead, line.size() - at);
    // Tells the reader whether more bytes follow this window, so that it can tell a sequence the
    // window cuts from one the line cuts.
    const bool lineEnds = at + n == line.size();
    const bool got = reader.Next({data + at, n}, lineEnds, cell, used);
    if (got) {
      // The reader counts offsets from the window's start; adding at makes them offsets in the
      // line, as DecodePagerLine gives them.
      cell.offset += at;
      cells.push_back(cell);
    }
    // The place moves on even when no cell came, past markup that filled the window. The loop
    // relies on used being above zero until the line's end is in the window.
    at += used;
    // No cell is the end only if the window reaches the line's end. An empty line stops here in
    // the first round.
    if (!got && lineEnds) return cells;
  }
}

void ExpectSameCells(const std::vector<PagerCell>& a, const std::vector<PagerCell>& b) {
  // A failed size check leaves this helper before b could be read past its end; the calling test
  // still goes on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].offset, b[k].offset) << "cell " << k;
    EXPECT_EQ(a[k].length, b[k].length) << "cell " << k;
    EXPECT_EQ(a[k].glyph, b[k].glyph) << "cell " << k;
    EXPECT_EQ(a[k].style, b[k].style) << "cell " << k;
  }
}

}  // namespace

// A BS that joins nothing stays a cell of its own, shown as ◘. "H\bHello" gives five cells, the
// first made of three bytes, while "b\b\bc" keeps four. An underscore over itself counts as bold,
// not as underlined.
TEST(PagerText, OverstrikesAndColourSequences) {
  struct Case {
    const char* what;
    std::string line;
    PagerMarkup markup;
    bool utf8;
    // Compared as UTF-8 bytes, so the literals need a UTF-8 execution character set.
    std::string text;
    std::string looks;
  } cases[] = {
      {"bold", "H\bHello", Overstrike, false, "Hello", "b...."},
      {"underline", "_\bu_\bp", Overstrike, false, "up", "uu"},
      {"underlined multibyte", "_\b\xC3\xBC", Overstrike, true, "ü", "u"},
      {"bold multibyte", "\xC3\xBC\b\xC3\xBC", Overstrike, true, "ü", "b"},
      {"struck thrice", "X\bX\bX", Overstrike, false, "X", "b"},
      {"bold underline", "_\bX\bX", Overstrike, false, "X", "B"},
      {"underscore struck twice", "_\b_", Overstrike, false, "_", "b"},
      {"a bullet's two strikes", "+\bo", Overstrike, false, "o", "."},
      {"underlined byte undecoded", "_\b\xC3\xBC", Overstrike, false, "├╝", "u."},
      {"BS at the end", "a\b", Overstrike, false, "a◘", ".."},
      {"BS first", "\b_x", Overstrike, false, "◘_x", "..."},
      {"BS before no character", "b\b\bc", Overstrike, false, "b◘◘c", "...."},
      {"BS before a tab", "a\b\t", Overstrike, false, "a◘○", "..."},
      {"overstrikes off", "H\bH", Sgr, false, "H◘H", "..."},
      {"bold on and off", "\x1b[1mbo\x1b[0m x", Sgr, false, "bo x", "bb.."},
      {"underline, reverse", "\x1b[4mu\x1b[24mv\x1b[7mr\x1b[27ms", Sgr, false, "uvrs", "u.r."},
      {"22 and the empty reset", "\x1b[1;4mx\x1b[22my\x1b[mz", Sgr, false, "xyz", "Bu."},
      {"an empty parameter is 0", "\x1b[1m\x1b[;4mx", Sgr, false, "x", "u"},
      {"4:n forms", "\x1b[4:3mx\x1b[4:0my", Sgr, false, "xy", "u."},
      {"grep's erase to the end", "\x1b[01;31m\x1b[Kx\x1b[m\x1b[K.", Sgr, false, "x.", "b."},
      {"other parameters change nothing", "\x1b[1m\x1b[3;5;9;21;53mx", Sgr, false, "x", "b"},
      {"58 takes its colour's numbers", "\x1b[58;2;1;4;7mx\x1b[58;5;1mx", Sgr, false, "xx", ".."},
      {"a colour cut short", "\x1b[1;38;5mx", Sgr, false, "x", "b"},
      {"a colour out of range", "\x1b[1;38;5;999;4mx", Sgr, false, "x", "b"},
      {"other CSI", "\x1b[2Jx\x1b[1Ky", Sgr, false, "←[2Jx←[1Ky", ".........."},
      {"private CSI", "\x1b[?25l", Sgr, false, "←[?25l", "......"},
      {"cut at the line end", "\x1b[31", Sgr, false, "←[31", "...."},
      {"OSC", "\x1b]8;;u\x1b\\l", Sgr, false, "←]8;;u←\\l", "........."},
      {"lone ESC", "a\x1b", Sgr, false, "a←", ".."},
      {"colour sequences off", "\x1b[1mx", Overstrike, false, "←[1mx", "....."},
      {"both", "\x1b[4m_\bx\bx\x1b[0m\b", Both, false, "x◘", "B."},
      {"markup off", "_\bx\x1b[1m", None, false, "_◘x←[1m", "......."},
      {"controls stay glyphs", "\r\x7f\x01", Both, false, "♪⌂☺", "..."},
  };
  for (const Case& c : cases) {
    // The mask 0xFF leaves bytes whole, so it plays no part in these cases.
    const Shown s = Show(DecodePagerLine(c.line, {c.markup, c.utf8, 0xFF}));
    EXPECT_EQ(s.text, c.text) << c.what;
    EXPECT_EQ(s.looks, c.looks) << c.what;
  }
}

// Colours become PC colours (foreground low, background high nibble order:
// blue 1, green 2, cyan 3, red 4, magenta 5, brown 6, light grey 7, and
// their bright forms 8..15).
TEST(PagerText, Colours) {
  // SGR numbers colours with red as bit 1 and blue as bit 4, PC colours the other way round: 31
  // becomes 4 and 34 becomes 1. The nearest colour can be a close call: xterm 244 is grey 128, 42
  // from light grey's 170 and 43 from dark grey's 85, hence 7.
  struct Case {
    std::string sequence;
    // -1 stands for no colour set, which 39, 49 and 0 bring back.
    int fg, bg;
  } cases[] = {
      {"\x1b[30m", 0, -1},
      {"\x1b[31m", 4, -1},
      {"\x1b[32m", 2, -1},
      {"\x1b[33m", 6, -1},
      {"\x1b[34m", 1, -1},
      {"\x1b[35m", 5, -1},
      {"\x1b[36m", 3, -1},
      {"\x1b[37m", 7, -1},
      {"\x1b[90m", 8, -1},
      {"\x1b[91m", 12, -1},
      {"\x1b[97m", 15, -1},
      {"\x1b[44m", -1, 1},
      {"\x1b[47m", -1, 7},
      {"\x1b[101m", -1, 12},
      // xterm colours: the 16 by their place, the rest the nearest.
      {"\x1b[38;5;4m", 1, -1},
      {"\x1b[38;5;9m", 12, -1},
      {"\x1b[38;5;196m", 4, -1},
      {"\x1b[38;5;231m", 15, -1},
      {"\x1b[38;5;16m", 0, -1},
      {"\x1b[38;5;244m", 7, -1},
      {"\x1b[48;5;12m", -1, 9},
      {"\x1b[38;2;255;255;0m", 14, -1},
      {"\x1b[48;2;0;0;170m", -1, 1},
      {"\x1b[38:5:2m", 2, -1},
      {"\x1b[38:2::0:170:0m", 2, -1},
      {"\x1b[38:2:0:170:0m", 2, -1},
      {"\x1b[31;44;39m", -1, 1},
      {"\x1b[31;44;49m", 4, -1},
      {"\x1b[31;44;0m", -1, -1},
      {"\x1b[1;31m", 4, -1},
  };
  for (const Case& c : cases) {
    // A sequence makes no cell, so the x after it carries the colours to look at.
    const std::vector<PagerCell> cells = DecodePagerLine(c.sequence + "x", {Sgr, false, 0xFF});
    // The message leaves out the leading ESC, which a terminal would act on.
    ASSERT_EQ(cells.size(), 1u) << c.sequence.substr(1);
    EXPECT_EQ(cells[0].style.fg, c.fg) << c.sequence.substr(1);
    EXPECT_EQ(cells[0].style.bg, c.bg) << c.sequence.substr(1);
  }
}

// Where each cell's bytes lie in the line, markup before it left out; a tab
// stays a tab for the row to expand; the mask applies to plain bytes.
TEST(PagerText, CellsKnowTheirBytes) {
  // The sequence takes bytes 0 to 3, a is byte 4, the tab 5, the struck H 6 to 8 and ü 9 to 10.
  const std::vector<PagerCell> cells =
      DecodePagerLine("\x1b[1ma\tH\bH\xC3\xBC", {Both, true, 0xFF});
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].offset, 4u);
  EXPECT_EQ(cells[0].length, 1u);
  EXPECT_TRUE(cells[1].Is('\t'));
  EXPECT_EQ(cells[2].offset, 6u);
  EXPECT_EQ(cells[2].length, 3u);
  EXPECT_TRUE(cells[2].overstruck);
  // Is answers for plain characters: the cell shows an H, but its bytes are three.
  EXPECT_FALSE(cells[2].Is('H'));
  EXPECT_EQ(cells[3].offset, 9u);
  EXPECT_EQ(cells[3].length, 2u);
  EXPECT_EQ(cells[3].glyph, 0x81);  // ü

  // The mask comes before the tab is recognised: 0xC1 & 0x7F is 0x41, 'A', and 0x89 & 0x7F is
  // 0x09, a tab.
  const std::vector<PagerCell> masked = DecodePagerLine("\xC1\x89", {Both, false, 0x7F});
  ASSERT_EQ(masked.size(), 2u);
  EXPECT_EQ(masked[0].glyph, 'A');
  EXPECT_TRUE(masked[1].Is('\t'));
}

TEST(PagerText, DetectsTheMarkupOfAFileStart) {
  struct Case {
    const char* what;
    // The sample with a NUL is built with an explicit length, as a plain literal would end at the
    // NUL and look like text with both markups.
    std::string sample;
    // Decides what a BS stands between: in C3 BC BS C3 BC, decoded, the same character twice;
    // undecoded, the bytes BC and C3, which differ and so are no sign of bold.
    bool utf8;
    PagerMarkup markup;
  } cases[] = {
      {"a manual page", "N\bNA\bAM\bME\bE\n     ls - list\n_\bf_\bi_\bl_\be\n", false, Overstrike},
      {"coloured log", "\x1b[33mcommit 1a2b\x1b[m\nAuthor: x\n", false, Sgr},
      {"both", "\x1b[1mx\x1b[0m\nB\bB\n", false, Both},
      {"plain text", "just text\r\nand more\r\n", false, None},
      {"strikes of two letters only", "a\bb and +\bo\n", false, None},
      {"erasing is no colour", "x\x1b[K\x1b[2J\n", false, None},
      {"cut by the sample's end", "text \x1b[3", false, None},
      {"binary: a NUL", std::string("B\bB\x1b[1m\0", 9), false, None},
      {"bold multibyte decoded", "\xC3\xBC\b\xC3\xBC\n", true, Overstrike},
      {"the same bytes undecoded", "\xC3\xBC\b\xC3\xBC\n", false, None},
      {"empty", "", false, None},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectPagerMarkup(c.sample, c.utf8), c.markup) << c.what;
}

// Random bytes, rich in the bytes and the whole pieces of markup: no cell
// ever shows a control character; between the cells lies nothing but whole
// markup; each cell is one character as the plain rows show it, or an
// overstrike; reading in pieces of PagerLookahead bytes, as rows read pages,
// gives the same cells.
TEST(PagerText, RandomBytesNeverYieldAControl) {
  // A fixed seed repeats the same engine output in each run, so a failing round can be found
  // again.
  std::mt19937 random(20240611);
  // Repeated bytes are drawn more often. The NUL is appended on its own because a literal would be
  // cut there.
  const std::string alphabet = std::string("\x1b\x1b\x1b[[[;;:mmmK\b\b\b___012345789aAx \t\r\x7f") +
                               "\xC3\xBC\xE2\x82\xAC\xC2\x9B\x80\xFF" + std::string(1, '\0');
  // Whole pieces that single random bytes would seldom form. The last is one sequence of 44 bytes
  // with 40 empty parameters before its 4.
  const std::string pieces[] = {"\x1b[1m",
                                "\x1b[0m",
                                "\x1b[38;5;196m",
                                "\x1b[48:2::1:2:3m",
                                "\x1b[K",
                                "\x1b[01;31m\x1b[K",
                                "_\b",
                                "x\bx",
                                "\xC3\xBC\b\xC3\xBC",
                                "\x1b[" + std::string(40, ';') + "4m"};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> pickPiece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<std::size_t> length(0, 900);
  const PagerOptions optionSets[] = {
      {Both, true, 0xFF},       {Both, false, 0xFF}, {Both, false, 0x7F},
      {Overstrike, true, 0xFF}, {Sgr, true, 0xFF},   {None, true, 0xFF},
  };
  for (int round = 0; round < 1500; ++round) {
    std::string line;
    // The length is drawn once. A piece added last may carry the line a little past it, and 0
    // gives an empty line.
    for (std::size_t n = length(random); line.size() < n;) {
      // Three picks in ten add a whole piece, the others a single byte.
      if (kind(random) < 3)
        line += pieces[pickPiece(random)];
      else
        line += alphabet[pick(random)];
    }
    for (const PagerOptions& o : optionSets) {
      const std::vector<PagerCell> cells = DecodePagerLine(line, o);
      // The first byte after the cells checked so far; what lies from here to the next cell is the
      // gap.
      std::size_t end = 0;
      for (const PagerCell& c : cells) {
        // The C0 controls, DEL and the C1 range, which decoded text such as C2 9B can also name.
        ASSERT_FALSE(c.shown < 0x20 || c.shown == 0x7F || (c.shown >= 0x80 && c.shown < 0xA0))
            << "round " << round;
        // Must come before the gap is cut out: were the offset below end, the unsigned difference
        // would wrap.
        ASSERT_GE(c.offset, end);
        ASSERT_LE(c.offset + c.length, line.size());
        const std::string gap = line.substr(end, c.offset - end);
        // With sequences off there is no markup to leave out, so the cells must cover the line
        // without a gap.
        ASSERT_TRUE(o.markup.sgr ? IsMarkupOnly(gap) : gap.empty()) << "round " << round;
        const std::string_view bytes = std::string_view(line).substr(c.offset);
        if (c.overstruck) {
          ASSERT_TRUE(o.markup.overstrike);
          ASSERT_NE(line.substr(c.offset, c.length).find('\b'), std::string::npos);
        } else {
          const Utf8Glyph plain = PlainChar(bytes, o);
          ASSERT_EQ(c.glyph, plain.byte) << "round " << round;
          ASSERT_EQ(c.length, plain.length);
        }
        end = c.offset + c.length;
      }
      // Markup after the last cell has no cell to follow it, so the loop has not seen it.
      const std::string rest = line.substr(end);
      ASSERT_TRUE(o.markup.sgr ? IsMarkupOnly(rest) : rest.empty());

      ExpectSameCells(StreamedCells(line, o), cells);
    }
  }
}

// A run of markup longer than a window: the sequence after it is decided
// on the bytes of its own window, wherever the run ends.
TEST(PagerText, MarkupAcrossWindows) {
  // 2 + 20 * 2 + 2 = 44 bytes: bold twenty times, then underline, which is lost if the sequence is
  // cut or its tail ignored.
  std::string longSgr = "\x1b[";
  for (int k = 0; k < 20; ++k) longSgr += "1;";
  longSgr += "4m";
  // Each reset is 4 bytes, so the long sequence starts at 0, 4 and so on up to 316, meeting the
  // window's end at different places.
  for (int resets = 0; resets < 80; ++resets) {
    std::string line;
    for (int r = 0; r < resets; ++r) line += "\x1b[0m";
    line += longSgr + "x_\bx\by";
    const PagerOptions o{Both, true, 0xFF};
    const std::vector<PagerCell> cells = DecodePagerLine(line, o);
    // The plain x is one cell; the underscore, x and y struck over each other are the second.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(cells[0].style.bold && cells[0].style.underline) << resets;
    ExpectSameCells(StreamedCells(line, o), cells);
  }
}

// Decoded, each cell carries its character whatever CP437 holds, also when
// struck over; a wide character may be struck over after two BS, which
// step back over its two columns; a byte that is not UTF-8 is itself.
TEST(PagerText, DecodedCellsCarryTheirCharacters) {
  struct Case {
    const char* what;
    std::string line;
    // Code points, not CP437 glyphs, so characters without a glyph of their own can still be told
    // apart.
    std::u32string chars;
    std::string looks;
  } cases[] = {
      {"bold beyond CP437", "\xC5\xBC\b\xC5\xBC", U"ż", "b"},
      {"underlined beyond CP437", "_\b\xC5\xBC", U"ż", "u"},
      {"a wide character struck once", "\xE4\xB8\xAD\b\xE4\xB8\xAD!", U"中!", "b."},
      {"a wide character struck after two BS", "\xE4\xB8\xAD\b\b\xE4\xB8\xAD", U"中", "b"},
      {"underlined wide", "_\b\xE4\xB8\xAD", U"中", "u"},
      {"two BS after a narrow letter strike nothing", "a\b\bb", U"a\b\bb", "...."},
      {"coloured", "\x1b[1m\xCE\xBA\xCE\xB1\x1b[0m", U"κα", "bb"},
      {"a byte that is not UTF-8", "\xFF\b\xFF", U"\xFF", "b"},
  };
  for (const Case& c : cases) {
    const std::vector<PagerCell> cells = DecodePagerLine(c.line, {Both, true, 0xFF});
    std::u32string chars;
    // cp keeps the real character, so an unjoined BS is U+0008 here although Show would give ◘.
    for (const PagerCell& cell : cells) chars += cell.cp;
    EXPECT_EQ(chars, c.chars) << c.what;
    EXPECT_EQ(Show(cells).looks, c.looks) << c.what;
  }
  // cp alone cannot tell a stray FF byte from a properly encoded U+00FF; the invalid flag does.
  const std::vector<PagerCell> invalid = DecodePagerLine("\xFF", {Both, true, 0xFF});
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_TRUE(invalid[0].invalid);
}
