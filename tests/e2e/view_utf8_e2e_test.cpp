// End to end: VIEW on a UTF-8 file in a real terminal (tmux, 80 x 25). The
// letters and box characters read as they were written, a search for typed
// letters beyond ASCII finds them, Ctrl-Q Ctrl-U shows the bytes and back; a
// manual page of any script shows its bold and underlined letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_suite.h"
#include "sgr_cells.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

class ViewUtf8E2e : public E2eSuite {};

TEST_F(ViewUtf8E2e, LettersAndBoxesOnScreenSearchedAndSwitched) {
  // The source is UTF-8, and so are these texts.
  std::string text = "München und Straße\r\n";
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "┌──┐\r\n│äö│ Größe 12 €\r\n└──┘\r\n";
  const std::string file = dir_.Write("umlaut.txt", text);
  TmuxSession s(ShellQuote(ProgramPath("view/view")) + " " + ShellQuote(file));
  ASSERT_TRUE(s.WaitScreen("│München und Straße ")) << s.Screen();

  s.Keys({"S"});
  ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
  s.Text("GRÖßE");  // the case is ignored; typed as UTF-8, taken as CP437
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:   43 ")) << s.Screen();
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("││äö│ Größe 12 € "), std::string::npos) << screen;
  EXPECT_NE(screen.find("│└──┘ "), std::string::npos) << screen;

  s.Keys({"C-q", "C-u"});  // the bytes, in code page 437
  ASSERT_TRUE(s.WaitScreen("│Γöé├ñ├╢Γöé Gr├╢├ƒe 12 Γé¼")) << s.Screen();
  EXPECT_NE(s.Screen().find("Line:   43 "), std::string::npos);
  s.Keys({"C-q", "C-u", "C-PPage"});
  ASSERT_TRUE(s.WaitScreen("│München und Straße ")) << s.Screen();

  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(TempDir::Read(file), text) << "never written";
}

// A manual page of any script: overstruck letters beyond ASCII and a wide
// character show as themselves in bold or underlined (monochrome, so the
// looks are the terminal's own bold and underline), the wide one in two
// columns with the text after it in its place.
TEST_F(ViewUtf8E2e, AManPageOfAnyScriptShowsItsBoldAndUnderlinedLetters) {
  std::string page = "N\bNA\bAM\bME\bE\n";
  page += "    Za\xC5\xBC\b\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 ";  // Za, ż bold, ółć
  page += "\xE4\xB8\xAD\b\xE4\xB8\xAD\xE6\x96\x87|end ";        // 中 bold, 文|end
  page += "_\b\xC5\xBCx\n";                                     // ż underlined, x
  const std::string file = dir_.Write("page.1", page);
  TmuxSession s(Program("view/view") + " " + ShellQuote(file), 80, 25, "NO_COLOR=1");
  ASSERT_TRUE(s.WaitScreen("│    Zażółć 中文|end żx ")) << s.Screen();
  const std::vector<SgrRow> rows = SgrRows(s.ScreenWithAttributes());
  const auto row = std::find_if(rows.begin(), rows.end(), [](const SgrRow& r) {
    return CellText(r).find("Zażółć") != std::string::npos;
  });
  ASSERT_NE(row, rows.end());
  // The cells from "Za" on, a wide one captured once: text and look.
  const int at = FindText(*row, "Za");
  ASSERT_GE(at, 0);
  const struct {
    const char* text;
    bool bold, underline;
  } cells[] = {{"Z", false, false},  {"a", false, false}, {"ż", true, false},  {"ó", false, false},
               {"ł", false, false},  {"ć", false, false}, {" ", false, false}, {"中", true, false},
               {"文", false, false}, {"|", false, false}, {"e", false, false}, {"n", false, false},
               {"d", false, false},  {" ", false, false}, {"ż", false, true},  {"x", false, false}};
  ASSERT_GE(row->size(), static_cast<std::size_t>(at) + std::size(cells));
  for (std::size_t k = 0; k < std::size(cells); ++k) {
    const SgrCell& c = (*row)[static_cast<std::size_t>(at) + k];
    EXPECT_EQ(c.text, cells[k].text) << k;
    EXPECT_EQ(c.bold, cells[k].bold) << k << " " << c.text;
    EXPECT_EQ(c.underline, cells[k].underline) << k << " " << c.text;
  }
  const auto name = std::find_if(rows.begin(), rows.end(), [](const SgrRow& r) {
    return CellText(r).find("NAME") != std::string::npos;
  });
  ASSERT_NE(name, rows.end());
  EXPECT_TRUE((*name)[static_cast<std::size_t>(FindText(*name, "NAME"))].bold);
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

// A UTF-8 file name reads as its letters in the title, the key bar and the
// file dialog's list, and a file picked there opens.
TEST_F(ViewUtf8E2e, AUtf8FileNameShowsItsLetters) {
  dir_.Write("Größe.txt", "inside\n");
  dir_.Write("other.txt", "x\n");
  TmuxSession s("sh -c " + ShellQuote("cd " + ShellQuote(dir_.Path()) + " && exec " +
                                      ShellQuote(ProgramPath("view/view")) + " Größe.txt"));
  ASSERT_TRUE(s.WaitScreen(" File: Größe.txt ")) << s.Screen();
  EXPECT_NE(s.Screen().find(" Größe.txt │ F1 Help"), std::string::npos) << s.Screen();
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitScreen(" Größe   .txt ")) << s.Screen();
  s.Keys({"Escape", "Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
}

// Every script as itself: the sample lines, a CJK line keeping the text
// after it aligned, a combining accent on its letter, an emoji in two
// columns, a bidi override as a placeholder.
TEST_F(ViewUtf8E2e, EveryScriptShowsAsItself) {
  const std::string file = dir_.Write("world.txt",
                                      "Zażółć gęślą jaźń\n"
                                      "Καλημέρα κόσμε\n"
                                      "Привет мир\n"
                                      "日本語のテキスト|after\n"
                                      "0123456789012345|after\n"
                                      "e\xCC\x81 and \xF0\x9F\x98\x80 and \xE2\x80\xAE"
                                      "evil\n");
  TmuxSession s(ShellQuote(ProgramPath("view/view")) + " " + ShellQuote(file));
  ASSERT_TRUE(s.WaitScreen("│Zażółć gęślą jaźń ")) << s.Screen();
  const std::string screen = s.Screen();
  for (const char* line :
       {"│Καλημέρα κόσμε ", "│Привет мир ", "│日本語のテキスト|after ", "│0123456789012345|after ",
        "│e\xCC\x81 and \xF0\x9F\x98\x80 and ♦evil "})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
}

}  // namespace
