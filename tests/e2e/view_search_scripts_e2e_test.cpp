// End to end: VIEW's search of text typed in any script (tmux, 80 x 25): a
// typed "gęślą" is found in a UTF-8 file, "ŁÓDŹ" finds "łódź" with the case
// ignored, as "ΚΑΛΗΜΈΡΑ" finds "Καλημέρα", R repeats it, and read as CP437
// the file holds no such text. In the file dialog a typed name of any script
// finds its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

class ViewSearchScriptsE2e : public E2eSuite {};

TEST_F(ViewSearchScriptsE2e, TypedTextOfAnyScriptIsFound) {
  std::string text;
  const auto add = [&text](int upTo, const std::string& line) {
    for (int n = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); n < upTo; ++n)
      text += "line " + std::to_string(n) + "\n";
    text += line + "\n";
  };
  add(20, "Zażółć gęślą jaźń");
  add(30, "do łódź i z powrotem");
  add(35, "Καλημέρα κόσμε");
  add(40, "znowu Łódź");
  add(60, "end");
  const std::string file = dir_.Write("scripts.txt", text);
  TmuxSession s(Program("view/view") + " " + ShellQuote(file));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();

  const auto search = [&s](const std::string& typed) {
    s.Text("S");
    ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
    s.Keys({"C-y"});
    s.Text(typed);
    ASSERT_TRUE(s.WaitScreen("Find       " + typed + " ")) << s.Screen();
    s.Keys({"Enter"});
  };
  search("gęślą");
  ASSERT_TRUE(s.WaitScreen("Line:   20 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│Zażółć gęślą jaźń "), std::string::npos) << s.Screen();
  search("ŁÓDŹ");  // "ignore Case" is ticked
  ASSERT_TRUE(s.WaitScreen("Line:   30 ")) << s.Screen();
  s.Text("R");
  ASSERT_TRUE(s.WaitScreen("Line:   40 ")) << s.Screen();
  search("ΚΑΛΗΜΈΡΑ");
  ASSERT_TRUE(s.WaitScreen("Line:   35 ")) << s.Screen();

  // Read as CP437 the file holds no Greek letter: the not-found box, and the view
  // stays.
  s.Keys({"C-q", "C-u"});
  ASSERT_TRUE(s.WaitScreen("│╬Ü╬▒╬╗")) << s.Screen();  // the bytes of "Καλ"
  s.Keys({"C-PPage"});
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  s.Text("R");
  ASSERT_TRUE(s.WaitScreen("An Error occured by excuting Process!")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreenWithout("excuting Process")) << s.Screen();
  EXPECT_NE(s.Screen().find("Line:    1 "), std::string::npos) << s.Screen();

  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

TEST_F(ViewSearchScriptsE2e, ATypedNameOfAnyScriptOpensItsFile) {
  dir_.Write("a.txt", "first\n");
  dir_.Write("żółw.txt", "the tortoise\n");
  TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " +
                                      Program("view/view") + " a.txt"));
  ASSERT_TRUE(s.WaitScreen("│first ")) << s.Screen();
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitScreen(" Choose File ")) << s.Screen();
  s.Text("ŻÓŁ");  // the files list has the focus; the case is ignored
  ASSERT_TRUE(s.WaitScreen("/żółw.txt ")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("│the tortoise ")) << s.Screen();
  EXPECT_NE(s.Screen().find(" żółw.txt │ F1 Help"), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

}  // namespace
