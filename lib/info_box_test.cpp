#include "lib/info_box.h"

#include <gtest/gtest.h>

#include "lib/colors.h"
#include "lib/font_loader.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/screen_layout.h"

namespace {

class InfoBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    InitFontLoader();
  }
  void TearDown() override { InitFontLoader(); }
  VirtualScreen vs_;
};

TEST_F(InfoBoxTest, CornersLinesAndColours) {
  PutText("darunter", 12, 36, 0x1F);
  InfoBox box;
  InitInfoBox("Drucke Datei", "README.TXT", "auf LPT1", "", ColorKindRed, box);
  // width 12 + 4, r = 3 + 3: outer corners (32, 9)-(48, 15).
  EXPECT_EQ(box.x1, 32);
  EXPECT_EQ(box.x2, 48);
  EXPECT_EQ(box.y1, 9);
  EXPECT_EQ(box.y2, 15);
  EXPECT_TRUE(box.initialised);

  ShowInfoBox(box);  // returns at once: nothing is waited for
  EXPECT_EQ(vs_.Char(9, 32), 0xC9);
  EXPECT_EQ(vs_.Char(15, 48), 0xBC);
  EXPECT_EQ(vs_.Char(12, 32), 0xBA);
  EXPECT_EQ(vs_.Row(11).substr(33, 12), "Drucke Datei");
  EXPECT_EQ(vs_.Row(12).substr(34, 10), "README.TXT");
  EXPECT_EQ(vs_.Row(13).substr(35, 8), "auf LPT1");
  EXPECT_EQ(vs_.Attr(11, 34), 0x4E);
  EXPECT_EQ(vs_.Attr(12, 33), 0x4E);  // window pair 0 round the lines
  EXPECT_EQ(vs_.Attr(16, 40), 0x08);  // the shadow
  EXPECT_EQ(box.window.HotSpotAt(9, 35), 0);

  HideInfoBox(box);
  EXPECT_EQ(vs_.Row(12).substr(35, 8), "darunter");
  EXPECT_EQ(vs_.Attr(12, 36), 0x1F);
  EXPECT_EQ(vs_.Attr(16, 40), 0x07);
}

TEST_F(InfoBoxTest, LinesAreCutTo60) {
  InfoBox box;
  InitInfoBox(std::string(75, 'x'), "", "", "", ColorKindGreen, box);
  EXPECT_EQ(box.lines[0].size(), 60u);
  EXPECT_EQ(box.x2 - box.x1, 64);
  ShowInfoBox(box);
  EXPECT_EQ(vs_.Row(12).substr(9, 61), std::string(60, 'x') + " ");
  HideInfoBox(box);
}

TEST_F(InfoBoxTest, ALoadedFontGivesItsMouseCursorWhileTheBoxIsShown) {
  FontMode = 5;
  InfoBox box;
  InitInfoBox("Bitte warten", "", "", "", ColorKindRed, box);
  ShowInfoBox(box);
  EXPECT_EQ(MouseCursorChar, 157);
  EXPECT_EQ(MousePointerShape(), 0x4F00 | 157);
  HideInfoBox(box);
  EXPECT_EQ(MouseCursorChar, 4);
  EXPECT_EQ(MousePointerShape(), 0x4F04);
}

// Four lines need 8 rows. On fewer nothing is written (the frame's own
// report would stand on the screen with nothing to take it away) and the
// notice is left for standard error.
TEST(InfoBoxTiny, AScreenTooShortShowsNothingAndLeavesTheNotice) {
  for (int rows : {3, 7}) {
    VirtualScreen vs(rows);
    InitSharedSettings();
    SetProgramTitle("VIEW");
    InfoBox box;
    InitInfoBox("eins", "zwei", "drei", "vier", ColorKindRed, box);
    ShowInfoBox(box);
    EXPECT_FALSE(box.window.IsInit());
    for (int r = 1; r <= rows; ++r) EXPECT_EQ(vs.Row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (80x" + std::to_string(rows) +
                                        "); VIEW needs at least 80x8");
    HideInfoBox(box);
  }
  VirtualScreen vs(8);
  InfoBox box;
  InitInfoBox("eins", "zwei", "drei", "vier", ColorKindRed, box);
  ShowInfoBox(box);
  EXPECT_TRUE(box.window.IsInit());
  HideInfoBox(box);
  EXPECT_EQ(TakeTooSmallNotice(), "");
}

// The lines are the window's contents: laid out again at a new height, the
// box shows them still.
TEST_F(InfoBoxTest, TheLinesStandAgainAfterTheScreenIsLaidOutAnew) {
  InfoBox box;
  InitInfoBox("eins", "zwei", "", "", ColorKindRed, box);
  ShowInfoBox(box);
  const int row = box.y1 + 2;
  ASSERT_NE(vs_.Row(row).find("eins"), std::string::npos);
  vs_.ResizeTerminal(30, 80);
  RereadScreenSize();
  LayOutScreen();
  EXPECT_NE(vs_.Row(row).find("eins"), std::string::npos);
  EXPECT_NE(vs_.Row(row + 1).find("zwei"), std::string::npos);
  HideInfoBox(box);
}

}  // namespace
