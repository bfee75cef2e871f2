#include "toolkit/host/text_columns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The cells checked for order and bounds, then shown as UTF-8: each cell's
// glyph and marks, "_" for a column no cell covers before the last cell.
std::string Render(const RowPlacer& placer, std::span<const PlacedCell> cells, int count) {
  std::string out;
  int column = 0;
  for (const PlacedCell& c : cells) {
    EXPECT_GE(c.width, 1);
    EXPECT_GE(c.column, column) << "cells overlap or are out of order";
    EXPECT_LE(c.column + c.width, count) << "a cell outside the range";
    for (; column < c.column; ++column) out += '_';
    AppendUtf8(out, c.glyph);
    for (char32_t m : placer.MarksOf(c)) AppendUtf8(out, m);
    column += c.width;
  }
  return out;
}

std::string Place(std::string_view text, std::int64_t first, int count) {
  RowPlacer placer;
  placer.Start(first, count);
  placer.PutText(text);
  return Render(placer, placer.Finish(), count);
}

}  // namespace

TEST(TextColumns, ColumnsAsShown) {
  const struct {
    const char* what;
    std::string text;
    std::int64_t columns;
  } cases[] = {
      {"ASCII", "abc", 3},
      {"Latin letters", "Zażółć gęślą jaźń", 17},
      {"wide characters", "日本語", 6},
      {"a combining mark takes no column", "e\u0301", 1},
      {"a spacing mark widens its letter's cell", "\u0915\u093F", 2},
      {"Hangul's vowel and final jamo join the initial's cell", "\u1100\u1161\u11A8", 2},
      {"Devanagari, two of its vowel signs spacing",
       "\u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940", 7},
      {"an emoji", "\U0001F600", 2},
      {"a flag", "\U0001F1E9\U0001F1EA", 2},
      {"a skin tone is an emoji of its own", "\U0001F44D\U0001F3FD", 4},
      {"a joiner shows as a placeholder", "\U0001F469\u200D\U0001F4BB", 5},
      {"a mark with nothing before it", "\u0301", 1},
      {"controls", "\x1B[1m\t", 5},
      {"bytes that are not UTF-8", "\xFF\x81", 2},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextColumns(c.text), c.columns);
  }
}

TEST(TextColumns, PlacesARangeNeverCuttingACluster) {
  const struct {
    const char* what;
    std::string text;
    std::int64_t first;
    int count;
    std::string shown;
  } cases[] = {
      {"a whole row", "Zażółć gęślą jaźń", 0, 80, "Zażółć gęślą jaźń"},
      {"Greek from an offset", "Καλημέρα κόσμε", 9, 5, "κόσμε"},
      {"wide characters in their columns", "a日本", 0, 5, "a日本"},
      {"a wide character cut by the right edge", "a日本", 0, 4, "a日♦"},
      {"a wide character cut by the offset", "日本語", 1, 4, "♦本♦"},
      {"a wide character wholly before the range", "日本語", 2, 2, "本"},
      {"the range past the row's end", "abc", 5, 3, ""},
      {"a spacing mark in its letter's cell", "\u0915\u093Fx", 0, 3, "\u0915\u093Fx"},
      {"a letter and its spacing mark cut", "\u0915\u093Fx", 0, 1, "♦"},
      {"a vowel jamo with nothing before it", "\u1161a", 0, 9, "♦\u1161a"},
      {"marks stay with their letter", "e\u0301galit\u00E9", 0, 3, "e\u0301ga"},
      {"a cluster from its first column", "xe\u0301\u0328y", 1, 1, "e\u0301\u0328"},
      {"a skin tone cut from its hand", "\U0001F44D\U0001F3FD!", 0, 3, "♦♦♦"},
      {"a joined emoji cut by the offset", "\U0001F469\u200D\U0001F4BBx", 1, 9, "♦♦♦♦x"},
      {"a joined emoji whole", "\U0001F469\u200D\U0001F4BBx", 0, 9, "\U0001F469♦\U0001F4BBx"},
      {"a flag", "\U0001F1E9\U0001F1EA!", 0, 3, "\U0001F1E9\U0001F1EA!"},
      {"a flag cut in half", "\U0001F1E9\U0001F1EA!", 1, 3, "♦!"},
      {"bidirectional controls", "a\u202Eb\u2066c", 0, 9, "a♦b♦c"},
      {"a zero width space", "a\u200Bb", 0, 9, "a♦b"},
      {"C0 controls and DEL as their CP437 glyphs", "a\x1B[\r\x7F", 0, 9, "a←[♪⌂"},
      {"a C1 control", "a\u009Bb", 0, 9, "a♦b"},
      {"unassigned", "a\u0378b", 0, 9, "a♦b"},
      {"a mark with nothing before it shows on a placeholder", "\u0301a", 0, 9, "♦\u0301a"},
      {"bytes that are not UTF-8 as their CP437 glyphs",
       "a\x81\xC4"
       "b",
       0, 9, "aü─b"},
      {"a mark after such a byte", "\xFF\u0301", 0, 9, "\u00A0♦\u0301"},
      {"nothing", "abc", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Place(c.text, c.first, c.count), c.shown);
  }
}

// The placer asks for no more than the cluster that crosses the range's end
// and the first character after it, however long the row is.
TEST(TextColumns, StopsReadingAfterTheRange) {
  RowPlacer placer;
  placer.Start(0, 3);
  const std::u32string row = U"abc\u0301\u0328de";
  std::size_t read = 0;
  while (!placer.Full() && read < row.size()) placer.Put(row[read++]);
  EXPECT_EQ(read, 6u);  // the marks on c, then d
  EXPECT_EQ(Render(placer, placer.Finish(), 3), "abc\u0301\u0328");

  placer.Start(0, 3);
  placer.PutText("ab日本");
  EXPECT_TRUE(placer.Full());
  EXPECT_EQ(Render(placer, placer.Finish(), 3), "ab♦");
}

TEST(TextColumns, TabStopsLeaveTheirColumnsToTheCaller) {
  RowPlacer placer;
  placer.Start(0, 20);
  placer.PutText("a");
  placer.SkipTo(8);
  placer.PutText("\u0301b");  // nothing before the mark: the tab
  placer.SkipTo(4);           // behind: no move
  placer.PutText("日");
  EXPECT_EQ(placer.Column(), 12);
  EXPECT_EQ(Render(placer, placer.Finish(), 20), "a_______♦\u0301b日");

  // A tab's blanks cut no cluster, and the offset may fall among them.
  placer.Start(5, 10);
  placer.PutText("ab");
  placer.SkipTo(8);
  placer.PutText("日");
  EXPECT_EQ(Render(placer, placer.Finish(), 10), "___日");

  ColumnCounter counter;
  counter.PutText("a");
  counter.SkipTo(8);
  counter.PutText("\u0301b日");
  EXPECT_EQ(counter.Column(), 12);
  EXPECT_EQ(counter.ClusterColumn(), 10);
}

// Random rows of every kind of character, placed at random ranges: a
// range shows the whole row's cells of each cluster that it holds whole, a
// placeholder in each of its columns of a cluster that an edge cuts, and
// nothing else. The clusters come from ClusterEnd and their columns from
// the counter, so the placer's own bookkeeping is checked against both.
TEST(TextColumns, RandomRangesShowTheWholeRowsCells) {
  static const char* const kPieces[] = {
      "a",          "Z",          " ",          "\u00E9", "\u0301",     "\u0903",     "\u4E2D",
      "\U0001F600", "\U0001F44D", "\U0001F3FD", "\u200D", "\U0001F1E9", "\U0001F1EA", "\uFE0F",
      "\x1B",       "\t",         "\u202E",     "\xFF",   "\x81",       "\u1100",     "\u1161",
      "\uD55C",     "\r",         "\n",         "\u0378", "\u00AD",
  };
  std::mt19937 rng(3);
  RowPlacer placer;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 30);
    for (int k = 0; k < n; ++k) text += kPieces[rng() % std::size(kPieces)];
    SCOPED_TRACE(testing::PrintToString(text));

    // The cluster of each column: its first and its end column.
    std::vector<std::pair<std::int64_t, std::int64_t>> clusterOf;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = ClusterEnd(text, at);
      const std::int64_t from = TextColumns(text.substr(0, at));
      const std::int64_t to = TextColumns(text.substr(0, end));
      ASSERT_GT(to, from) << "a cluster of no column";
      for (std::int64_t c = from; c < to; ++c) clusterOf.emplace_back(from, to);
      at = end;
    }
    const auto columns = static_cast<std::int64_t>(clusterOf.size());
    ASSERT_EQ(TextColumns(text), columns);

    placer.Start(0, 1000);
    placer.PutText(text);
    ASSERT_EQ(placer.Column(), columns);
    const std::span<const PlacedCell> placed = placer.Finish();
    const std::vector<PlacedCell> whole(placed.begin(), placed.end());
    std::vector<std::u32string> wholeMarks;
    std::vector<const PlacedCell*> at(static_cast<std::size_t>(columns), nullptr);
    for (const PlacedCell& c : whole) {
      wholeMarks.emplace_back(placer.MarksOf(c));
      for (int k = 0; k < c.width; ++k) at[static_cast<std::size_t>(c.column + k)] = &c;
    }
    for (std::int64_t col = 0; col < columns; ++col)
      ASSERT_NE(at[static_cast<std::size_t>(col)], nullptr) << "a gap in a row without tabs";

    const std::int64_t first = rng() % (columns + 2);
    const int count = static_cast<int>(rng() % (columns + 2));
    const std::int64_t end = first + count;
    placer.Start(first, count);
    placer.PutText(text);
    std::int64_t covered = 0;
    for (const PlacedCell& c : placer.Finish()) {
      const std::int64_t col = first + c.column;
      ASSERT_LT(col, columns);
      const auto [from, to] = clusterOf[static_cast<std::size_t>(col)];
      if (from >= first && to <= end) {
        const PlacedCell* w = at[static_cast<std::size_t>(col)];
        EXPECT_EQ(w->column, col);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->glyph, c.glyph);
        EXPECT_EQ(wholeMarks[static_cast<std::size_t>(w - whole.data())], placer.MarksOf(c));
      } else {
        EXPECT_EQ(c.width, 1) << "cut at " << col;
        EXPECT_EQ(c.glyph, PlaceholderGlyph) << "cut at " << col;
        EXPECT_TRUE(placer.MarksOf(c).empty());
      }
      covered += c.width;
    }
    const std::int64_t inRange = std::max<std::int64_t>(0, std::min(end, columns) - first);
    ASSERT_EQ(covered, inRange) << first << "+" << count;
  }
}

// Text put at once (runs of ASCII in bulk) places every cell exactly as
// the same text put a character at a time, at any range: long ASCII runs
// cut by the offset and the range's end, marks and spacing marks after a
// run, wide and cut characters between runs.
TEST(TextColumns, TextAtOnceAsCharacterByCharacter) {
  static const char* const kPieces[] = {
      "abcdefghijklmnopqrstuvwxyz",
      "x",
      " ",
      "0123456789",
      "\u0301",
      "\u0903",
      "\u4E2D",
      "\u00E9",
      "\U0001F44D\U0001F3FD",
      "\u200D",
      "\x1B",
      "\xFF",
      "\xE2\x94",
      "\u1161",
      "\u0600",
      "\x7F",
  };
  std::mt19937 rng(11);
  RowPlacer bulk, single;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) text += kPieces[rng() % std::size(kPieces)];
    SCOPED_TRACE(testing::PrintToString(text));
    const std::int64_t columns = TextColumns(text);
    const std::int64_t first = rng() % (columns + 3);
    const int count = static_cast<int>(rng() % (columns + 3));
    bulk.Start(first, count);
    bulk.PutText(text);
    single.Start(first, count);
    for (std::size_t i = 0; i < text.size() && !single.Full();) {
      const Utf8Char c = DecodeUtf8Char(std::string_view(text).substr(i));
      single.Put(c);
      i += c.length;
    }
    ASSERT_EQ(bulk.Full(), single.Full()) << first << "+" << count;
    if (!bulk.Full()) {
      ASSERT_EQ(bulk.Column(), single.Column());
    }
    ASSERT_EQ(Render(bulk, bulk.Finish(), count), Render(single, single.Finish(), count))
        << first << "+" << count;
    const auto a = bulk.Finish(), b = single.Finish();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].column, b[k].column);
      EXPECT_EQ(a[k].width, b[k].width);
    }
  }
}
