/*
 * Runs the demo on a virtual screen with scripted input. Keys, clicks and checks are queued before
 * RunDialogDemo, which takes them in order, so a check placed between keys sees the dialog half
 * way. Each script ends with input that closes the dialog, as its loop waits for that.
 */
#include "tests/toolkit_demo/dialog_demo.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(DialogDemo, OkReportsEveryField) {
  VirtualScreen vs;
  vs.Type("Ada");
  // Tab skips the Info field. Ignore case starts ticked, so its Space clears it.
  vs.Keys({KeyTab, KeySpace, KeyDown, KeySpace});  // both boxes toggled
  vs.Keys({KeyTab, KeyDown, KeyDown});             // Blue
  vs.Call([&] {
    EXPECT_NE(vs.Row(5).find(" Dialog demo "), std::string::npos);
    EXPECT_NE(vs.Row(8).find("Ada"), std::string::npos);
    EXPECT_NE(vs.Row(9).find("shown, never focused"), std::string::npos);
    EXPECT_NE(vs.Row(11).find("[ ] ignore case"), std::string::npos);
    EXPECT_NE(vs.Row(12).find("[X] backwards"), std::string::npos);
  });
  vs.Key(KeyEnter);
  const DemoResult r = RunDialogDemo();
  EXPECT_EQ(DescribeResult(r), "ok name=Ada case=0 back=1 colour=3");
  EXPECT_EQ(vs.Char(5, 10), 0xB0);  // the background is back
}

TEST(DialogDemo, HelpWindowThenCancelByHotKey) {
  VirtualScreen vs;
  vs.Key(KeyF1);
  vs.Call([&] { EXPECT_NE(vs.Row(8).find(" Help "), std::string::npos); });
  vs.Key(KeyEsc);  // closes the help window
  vs.Key(AltKey('c'));
  EXPECT_EQ(DescribeResult(RunDialogDemo()), "cancelled");
}

TEST(DialogDemo, TheCloseBoxEndsIt) {
  VirtualScreen vs;
  // The drag is 3 rows down and 5 columns right, taking the close box's middle from (5, 13) to (8,
  // 18).
  vs.Drag(5, 40, 8, 45);  // move the dialog first: the close box moves with it
  vs.Click(8, 18);
  EXPECT_EQ(DescribeResult(RunDialogDemo()), "cancelled");
}

}  // namespace
