#include "lib/info_box.h"

#include <gtest/gtest.h>

#include "lib/colors.h"
#include "lib/font_loader.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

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

TEST(InfoBoxTiny, AFrameThatCannotOpenWritesItsMessageAndNoLines) {
  VirtualScreen vs(3);
  InitSharedSettings();
  InfoBox box;
  InitInfoBox("eins", "zwei", "drei", "vier", ColorKindRed, box);
  ShowInfoBox(box);
  EXPECT_FALSE(box.window.IsInit());
  EXPECT_EQ(vs.Row(1).substr(0, 33), Cp437("Fehler beim Öffnen von RawWindow!"));
  EXPECT_EQ(vs.Row(3).find("eins"), std::string::npos);
  HideInfoBox(box);
}

}  // namespace
