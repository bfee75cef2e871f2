// End to end: VIEW's patterns and hit list in a real terminal (tmux, 80 x
// 25): a pattern found through the dialog's third option, every hit of the
// rows shown in the found colour, a bad pattern's box and the dialog again,
// the hit list with `&`, a jump to a chosen line, and the listed lines
// written to a file.
#include <gtest/gtest.h>

#include <string>

#include "e2e_suite.h"
#include "sgr_cells.h"

namespace {

// "event N ..." LF lines; every seventh holds an error code.
std::string Log(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    s += "event " + std::to_string(i) + " ok";
    if (i % 7 == 0) s += " ERR" + std::to_string(1000 + i);
    s += "\n";
  }
  return s;
}

class ViewPatternsE2e : public E2eSuite {
 protected:
  void SetUp() override {
    E2eSuite::SetUp();
    if (IsSkipped() || HasFailure()) return;
    file_ = dir_.Write("app.log", Log(300));
  }
  std::string View() const { return Program("view/view") + " " + ShellQuote(file_); }
  // The search dialog with the text, "ignore Case" cleared and "regular
  // eXpression" ticked.
  static void SearchPattern(TmuxSession& s, const std::string& text) {
    s.Text("S");
    ASSERT_TRUE(s.WaitScreen("Text Search")) << s.Screen();
    s.Text(text);
    s.Keys({"Tab", "Space", "Down", "Down", "Space"});
    ASSERT_TRUE(s.WaitScreen("[X] regular eXpression")) << s.Screen();
    s.Keys({"Enter"});
  }

  std::string file_;
};

TEST_F(ViewPatternsE2e, APatternIsFoundAndEveryHitIsColoured) {
  TmuxSession s(View());
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  SearchPattern(s, "ERR10[0-9]{2}");
  ASSERT_TRUE(s.WaitScreen("Line:    7 ")) << s.Screen();
  // The found line whole in the found colour; on the rows below it only
  // the hits.
  const auto rows = SgrRows(s.ScreenWithAttributes());
  ASSERT_GT(rows.size(), 10u);
  const SgrRow& found = rows[1];
  const int start = FindText(found, "event 7 ");
  ASSERT_GE(start, 0) << s.Screen();
  const SgrRow& other = rows[8];  // line 14, "event 14 ok ERR1014"
  const int hit = FindText(other, "ERR1014");
  ASSERT_GE(hit, 0) << s.Screen();
  EXPECT_EQ(other[hit].bg, found[start].bg);
  EXPECT_EQ(other[hit + 6].bg, found[start].bg);
  const int plain = FindText(other, "event 14");
  EXPECT_NE(other[plain].bg, found[start].bg);
  // R goes on from the hit.
  s.Text("R");
  ASSERT_TRUE(s.WaitScreen("Line:   14 ")) << s.Screen();
}

TEST_F(ViewPatternsE2e, ABadPatternGivesItsReasonAndTheDialogAgain) {
  TmuxSession s(View());
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  SearchPattern(s, "ERR[0-9");
  ASSERT_TRUE(s.WaitScreen("The regular expression is not valid:")) << s.Screen();
  EXPECT_NE(s.Screen().find("«ERR[0-9»"), std::string::npos) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Find       ERR[0-9 ")) << s.Screen();
  EXPECT_EQ(s.Screen().find("not valid"), std::string::npos) << s.Screen();
  EXPECT_EQ(s.Screen().find("Process!"), std::string::npos) << s.Screen();
}

TEST_F(ViewPatternsE2e, TheHitListJumpsAndWritesTheListedLines) {
  TmuxSession s(View());
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  SearchPattern(s, "ERR1[0-9]{3}");
  ASSERT_TRUE(s.WaitScreen("Line:    7 ")) << s.Screen();
  s.Text("&");
  ASSERT_TRUE(s.WaitScreen("Lines with a hit: 42 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("    7 event 7 ok ERR1007"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("   14 event 14 ok ERR1014"), std::string::npos) << s.Screen();
  // Ctrl-K Ctrl-W: the listed lines, as the file holds them.
  s.Keys({"C-k", "C-w"});
  ASSERT_TRUE(s.WaitScreen("Name der Ausgabedatei")) << s.Screen();
  s.Text(Path("errors.txt"));
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreenWithout("Name der Ausgabedatei")) << s.Screen();
  std::string want;
  for (int i = 7; i <= 294; i += 7)
    want += "event " + std::to_string(i) + " ok ERR" + std::to_string(1000 + i) + "\n";
  EXPECT_EQ(TempDir::Read(Path("errors.txt")), want);
  // Down three rows and Enter: the browser on line 28.
  s.Keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:   28 ")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Lines with a hit"), std::string::npos) << s.Screen();
  // Esc leaves the browser where it was.
  s.Text("&");
  ASSERT_TRUE(s.WaitScreen("Lines with a hit: 42 ")) << s.Screen();
  s.Keys({"PageDown", "Escape"});
  ASSERT_TRUE(s.WaitScreenWithout("Lines with a hit")) << s.Screen();
  EXPECT_NE(s.Screen().find("Line:   28 "), std::string::npos) << s.Screen();
}

}  // namespace
