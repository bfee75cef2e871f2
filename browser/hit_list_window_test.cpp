/*
 * Drives the list on a virtual screen: a made-up walk fills it, queued keys and clicks steer
 * Choose, and the screen's text and colours, the returned hit and the list's position are checked.
 * Keys must be queued before Choose runs, as it returns only on a choice or a cancel. The fixture
 * gives a fresh screen and a created but unfilled window to each of its tests, so they begin with
 * Fill.
 */
#include "browser/hit_list_window.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/colors.h"
#include "toolkit/terminal/key_codes.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  GetColorSet(c);
  return c;
}

// Line k (k = 1, 2, ...) starts at 100 k and reads "line k".
PString Text(std::int64_t pos, std::int64_t offset, std::size_t columns) {
  // The line number comes back out of the position, 700 / 100 = 7, so the text on a row shows
  // which position the list asked for.
  const std::string s = "line " + std::to_string(pos / 100);
  return offset < static_cast<std::int64_t>(s.size()) ? PString(s.substr(offset)).substr(0, columns)
                                                      : PString();
}

// A walk that finds every third line of `lines`, a progress report after each.
HitListWalk EveryThird(std::int64_t lines, std::vector<std::int64_t>* seenRows = nullptr,
                       VirtualScreen* vs = nullptr) {
  return [=](const HitLineSink& sink, const ScanProgress& progress) {
    for (std::int64_t k = 1; k <= lines; k += 3) {
      sink({100 * k, k});
      if (progress) progress(100 * k);
      // Looks at the screen after the report, since it is the report that redraws the rows; the
      // result is stored as 0 or 1.
      if (seenRows && vs) seenRows->push_back(vs->Row(3).find("line") != std::string::npos);
    }
    return HitLinesResult{true, 100 * lines};
  };
}

struct HitListFixture : ::testing::Test {
  VirtualScreen vs;
  HitListWindow w;
  // Rows 3 to 12 make ten list rows, with the title in the frame on row 2; the page and top
  // figures below rest on this.
  void SetUp() override { ASSERT_TRUE(w.Create(Rect{3, 3, 60, 12}, Colours(), Text)); }
};

TEST_F(HitListFixture, FillsShowsNumbersAndTextAndChoosesALine) {
  std::vector<std::int64_t> seen;
  ASSERT_TRUE(w.Fill(EveryThird(100, &seen, &vs), 100 * 100));
  // The first row showed while the walk went on.
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.front());
  EXPECT_EQ(w.Store().Size(), 34);
  EXPECT_TRUE(w.Whole());
  EXPECT_NE(vs.Row(2).find("Lines with a hit: 34"), std::string::npos) << vs.Row(2);
  EXPECT_EQ(vs.Row(3).substr(2, 16), "    1 line 1    ");
  EXPECT_EQ(vs.Row(4).substr(2, 16), "    4 line 4    ");
  // The chosen row in the found colour, the others in the text colour.
  EXPECT_EQ(vs.Attr(3, 5), Colours().Attr(ColorIndex::Found));
  EXPECT_EQ(vs.Attr(4, 5), Colours().Attr(ColorIndex::Text));
  vs.Keys({KeyDown, KeyDown, KeyEnter});
  const auto chosen = w.Choose();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, (HitLine{700, 7}));
}

TEST_F(HitListFixture, ScrollsWithTheBrowsersKeys) {
  ASSERT_TRUE(w.Fill(EveryThird(100), 100 * 100));
  // A page is 9 rows here. After PgDn both figures are 9, and Up then pulls the top to 8 with the
  // choice. The last hit is index 33, with the top at 34 - 10 = 24.
  const struct {
    std::vector<KeyCode> keys;
    std::int64_t selected, top;
  } cases[] = {
      {{KeyPgDn}, 9, 9},
      {{KeyPgDn, KeyUp}, 8, 8},
      {{KeyCtrlPgDn}, 33, 24},
      {{KeyCtrlPgDn, KeyDown}, 33, 24},
      {{KeyCtrlPgDn, 'g'}, 0, 0},
      {{KeyUp, 'j', 'j'}, 2, 0},
      {{KeyCtrlX, KeyCtrlE, KeyCtrlC}, 9, 9},
  };
  for (const auto& c : cases) {
    // The window keeps its position between calls of Choose, so each case first returns to the
    // top.
    vs.Keys({KeyCtrlPgUp});
    for (KeyCode k : c.keys) vs.Key(k);
    vs.Key(KeyEsc);
    EXPECT_FALSE(w.Choose());
    EXPECT_EQ(w.Selected(), c.selected) << c.keys.size();
    EXPECT_EQ(w.TopIndex(), c.top);
  }
  // Right scrolls the text, the numbers stay.
  vs.Keys({KeyCtrlPgUp, KeyRight, KeyRight, KeyEsc});
  w.Choose();
  EXPECT_EQ(vs.Row(3).substr(2, 16), "    1 ne 1      ");
}

TEST_F(HitListFixture, AClickChoosesItsRowAndTheWriteKeyCallsTheHook) {
  ASSERT_TRUE(w.Fill(EveryThird(30), 30 * 100));
  int writes = 0;
  w.SetWriteHook([&](HitListWindow& list) {
    ++writes;
    EXPECT_EQ(list.Store().Size(), 10);
  });
  vs.Keys({KeyCtrlK, KeyCtrlW});
  vs.Click(5, 10);
  const auto chosen = w.Choose();
  EXPECT_EQ(writes, 1);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->lineNumber, 7);
}

TEST_F(HitListFixture, EscAbandonsTheFill) {
  // The key waits before the walk starts, and the first progress report already looks for it, so
  // the fill stops well short of 34 hits.
  vs.Key(KeyEsc);
  EXPECT_FALSE(w.Fill(EveryThird(100), 100 * 100));
  EXPECT_FALSE(w.IsShown());
  EXPECT_LT(w.Store().Size(), 34);
}

TEST_F(HitListFixture, AnEmptyListChoosesNothing) {
  ASSERT_TRUE(w.Fill(
      [](const HitLineSink&, const ScanProgress&) {
        return HitLinesResult{true, 0};
      },
      0));
  // Down must leave the choice within an empty list, and Enter then returns no hit.
  vs.Keys({KeyDown, KeyEnter});
  EXPECT_FALSE(w.Choose());
}

}  // namespace

namespace {

TEST_F(HitListFixture, AWalkThatAReadEndedSaysSo) {
  ASSERT_TRUE(w.Fill(
      [](const HitLineSink& sink, const ScanProgress&) {
        // One hit arrives before the walk reports that it did not get through; Fill still succeeds
        // and keeps it.
        sink({100, 1});
        return HitLinesResult{false, 4096};
      },
      100 * 100));
  EXPECT_FALSE(w.Whole());
  EXPECT_NE(vs.Row(2).find("Lines with a hit: 1, the rest unread"), std::string::npos) << vs.Row(2);
}

}  // namespace

// On a screen wider than 80 columns the list lies over the browser's inner
// area, which spans the width, where a window placed on 80 columns would be
// centred past the screen's edge.
TEST(HitListWindow, LiesOverTheBrowserOnAWideScreen) {
  VirtualScreen vs(25, 120, ColorDepth::True24);
  HitListWindow w;
  ASSERT_TRUE(w.Create(Rect{2, 2, 119, 23}, Colours(), Text));
  EXPECT_EQ(w.Left(), 2);
  EXPECT_EQ(w.Right(), 119);
  ASSERT_TRUE(w.Fill(EveryThird(10), 100 * 10));
  EXPECT_EQ(vs.Row(2).substr(1, 12), "    1 line 1");
  // Column 119 is the last inner column, so a blank there shows that the frame lies beyond it.
  EXPECT_EQ(vs.Row(2).substr(118, 1), " ");
}
