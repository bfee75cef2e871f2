// Hot spots of a sub-window are reported to the parent's run, never acted on
// by the toolkit: a sub-window may use the zoom code for a purpose of its own.
#include <gtest/gtest.h>

#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x70, 0x70};
  return c;
}

TEST(SubWindowSpots, AZoomCodeOnASubWindowIsReportedNotActedOn) {
  VirtualScreen vs;
  ResetDialogKeyTable();
  Dialog dlg;
  ASSERT_TRUE(CreateDialog(dlg, Rect{11, 6, 30, 10}, Colours(), 0x0003, ButtonColorSet{}));
  Window bar;
  ASSERT_TRUE(bar.Init(Rect{30, 6, 30, 10}, Colours(), 0));
  bar.AddHotSpot(SpotCode::Zoom, 2, 1, 4, 1);
  dlg.AddSubWindow(bar);
  dlg.AddHotSpot(SpotCode::Zoom, 0, 8, 0, 8);  // the dialog's own zoom spot

  vs.Click(8, 30);
  RunWindow(dlg);
  EXPECT_EQ(LastCommand(dlg), CmdMouseSelect);
  EXPECT_EQ(HotSpotAtMouse(dlg), SpotCode::Zoom);
  EXPECT_EQ(dlg.Inner(), (Rect{11, 6, 30, 10}));

  vs.Click(5, 18);
  RunWindow(dlg);
  EXPECT_NE(dlg.Inner(), (Rect{11, 6, 30, 10}));
}

}  // namespace
