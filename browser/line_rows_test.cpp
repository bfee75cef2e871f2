#include "browser/line_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "browser/testing/line_model_testing.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Rows are built from a position and leave the scan cursor where it was, in
// text and in hex mode, also for a line longer than the cache.
TEST(LineRows, RowsComeFromTheirPositionAndLeaveTheScanCursor) {
  TempDir dir;
  const std::string longLine(3 * PageSize, 'w');
  auto w = OpenLines(dir.Write("f", "a\tb\r\n" + longLine + "\r\nlast"), 2);
  ASSERT_TRUE(w);
  w->SetScanPos(7);
  EXPECT_EQ(RowText(*w, 0, 0, 12), Pad("a       b", 12));
  EXPECT_EQ(RowText(*w, 0, 8, 4), Pad("b", 4));
  EXPECT_EQ(RowText(*w, 5, 0, 4), "wwww");
  const std::int64_t last = 5 + static_cast<std::int64_t>(longLine.size()) + 2;
  EXPECT_EQ(RowAfter(*w, 0), 5);
  EXPECT_EQ(RowAfter(*w, 5), last);
  EXPECT_EQ(RowText(*w, last, 0, 6), "last  ");
  EXPECT_EQ(RowText(*w, w->LastPos() + 1, 0, 3), "   ");  // past the end
  EXPECT_EQ(w->ScanPos(), 7);

  w->SetWidth(78);
  w->SetBrowseOptions(HexMode);
  w->SetScanPos(3);
  EXPECT_EQ(RowText(*w, 0, 0, 14), "000000   61 09");
  EXPECT_EQ(RowText(*w, 16, 9, 11), "77 77 77 77");  // the offset scrolls the row
  EXPECT_EQ(RowAfter(*w, 0), 16);
  EXPECT_EQ(RowAfter(*w, w->RowStart(w->LastPos())), w->LastPos() + 1);
  EXPECT_EQ(w->ScanPos(), 3);
}

}  // namespace

namespace {

// The cells of a placed row as text: column, glyph and marks of each.
std::string CellsOf(const RowPlacer& placer, std::span<const PlacedCell> cells) {
  std::string out;
  for (const PlacedCell& c : cells) {
    out += std::to_string(c.column) + ":";
    AppendUtf8(out, c.glyph);
    for (char32_t m : placer.MarksOf(c)) AppendUtf8(out, m);
    out += "/" + std::to_string(c.width) + " ";
  }
  return out;
}

// The line's text placed a character at a time, as the rows define it.
std::string PlaceWhole(std::string_view text, std::int64_t offset, int columns) {
  RowPlacer placer;
  placer.Start(offset, columns);
  for (std::size_t i = 0; i < text.size() && !placer.Full();) {
    const Utf8Char c = DecodeUtf8Char(text.substr(i));
    if (!c.Valid())
      placer.PutByte(static_cast<std::uint8_t>(c.cp));
    else if (c.cp == '\t')
      placer.SkipTo((placer.Column() + 8) & ~std::int64_t{7});
    else
      placer.Put(c.cp == 0x1A ? U' ' : c.cp);
    i += c.length;
  }
  return CellsOf(placer, placer.Finish());
}

}  // namespace

// Decoded rows of random files, read from a cache of two pages: a row's
// cells are those of its line's text placed whole, whatever page ends, tabs,
// long runs of ASCII and sequences cut or broken lie in it, at any offset.
TEST(LineRows, DecodedRowsAsTheirLinesPlacedWhole) {
  static const char* const kPieces[] = {
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
      "ążśźćńółęążśźćń"
      "ółę日本語日本語日本語😀x́"
      "ążśźćńółę",
      "a",
      "\t",
      "\x1A",
      "\r\n",
      "\n",
      "\xC3\xBC",
      "\xE6\x97\xA5",
      "\xF0\x9F\x98\x80",
      "e\xCC\x81",
      "\xC3",
      "\xBC\xBC\xBC\xBC",
      "\xE2\x94",
      "\xFF",
      "\xE2\x80\xAE",
      " "};
  TempDir dir;
  std::mt19937 rng(5);
  RowPlacer placer;
  for (int round = 0; round < 6; ++round) {
    std::string data;
    while (data.size() < 3 * PageSize) data += kPieces[rng() % std::size(kPieces)];
    auto w = OpenLines(dir.Write("r", data), 2);
    ASSERT_TRUE(w);
    w->SetUtf8Display(true);
    const PlainLines plain{data, 0xFF, DosLineEnds};
    for (std::int64_t p = 0; p <= plain.Last(); p = plain.Next(p)) {
      const std::string_view text = std::string_view(data).substr(
          static_cast<std::size_t>(p), static_cast<std::size_t>(plain.TextEnd(p) - p));
      for (const std::int64_t offset : {std::int64_t{0}, std::int64_t(rng() % 90)}) {
        const int columns = 1 + static_cast<int>(rng() % 100);
        ASSERT_TRUE(PlaceDecodedRow(*w, p, offset, columns, placer));
        ASSERT_EQ(CellsOf(placer, placer.Finish()), PlaceWhole(text, offset, columns))
            << "line at " << p << ", " << offset << "+" << columns;
      }
    }
  }
}
