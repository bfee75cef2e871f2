// The screen and dialog library in a real terminal: the desktop, a red
// message box, a text dialog with its scroll bar, and the closing line that
// stands on the normal screen after the program has ended.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

class LibraryDemo : public E2eSuite {
 protected:
  static std::string Demo() { return Program("tests/e2e/library_demo"); }
};

// The row of the screen text that holds `text`.
std::string LineWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) return line;
  return {};
}

TEST_F(LibraryDemo, MessageBoxTextDialogAndClosingLine) {
  TmuxSession s(Demo(), 80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitFor("Die Datei ist leer.")) << s.Screen();
  std::string screen = s.Screen();
  // The box: inner columns 22..58, rows 9..15, the frame round it.
  EXPECT_NE(LineWith(screen, "[■]").find("╒═[■]═"), std::string::npos) << screen;
  EXPECT_NE(screen.find("═╕"), std::string::npos);
  EXPECT_NE(screen.find("╘═"), std::string::npos);
  EXPECT_NE(screen.find("═╛"), std::string::npos);
  EXPECT_NE(LineWith(screen, "Die Datei").find("│"), std::string::npos);
  EXPECT_NE(screen.find("Ok"), std::string::npos);
  EXPECT_NE(screen.find("▒▒▒▒"), std::string::npos);                            // the desktop
  EXPECT_NE(LineWith(screen, "Enter OK").find("Esc Ende"), std::string::npos);  // status line
  const std::string attrs = s.ScreenWithAttributes();
  EXPECT_NE(attrs.find("38;2;255;255;85"), std::string::npos);  // yellow text
  EXPECT_NE(attrs.find("48;2;170;0;0"), std::string::npos);     // on red
  EXPECT_NE(attrs.find("38;2;85;85;85"), std::string::npos);    // the shadow: dark grey
  EXPECT_EQ(s.AlternateScreen(), 1);

  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("Hilfezeile 16")) << s.Screen();
  screen = s.Screen();
  EXPECT_EQ(screen.find("Die Datei"), std::string::npos);  // the box is gone
  EXPECT_EQ(screen.find("Hilfezeile 17"), std::string::npos);
  EXPECT_NE(screen.find("╒═[■]═════Hilfe═════"), std::string::npos) << screen;
  EXPECT_NE(LineWith(screen, "Hilfezeile 1 ").find("▲"), std::string::npos) << screen;
  EXPECT_NE(LineWith(screen, "Hilfezeile 16").find("▼"), std::string::npos) << screen;
  EXPECT_NE(LineWith(screen, "Weiter").find("Abbruch"), std::string::npos);

  s.Keys({"End"});
  ASSERT_TRUE(s.WaitFor("- Ende -")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Hilfezeile 15 "), std::string::npos);
  s.Keys({"Home"});
  ASSERT_TRUE(s.WaitFor("Hilfezeile 1 ")) << s.Screen();

  s.Text("a");  // the hot key of "&Abbruch"
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 202);
  ASSERT_TRUE(s.WaitFor("LIBRARY DEMO 1.0 - 202")) << s.AllText();
  EXPECT_EQ(s.AlternateScreen(), 0);
  EXPECT_EQ(s.Screen().find("Hilfezeile"), std::string::npos);
  const std::string after = s.AllTextWithAttributes();  // the normal screen went to history
  const std::size_t line = after.find("LIBRARY DEMO");
  ASSERT_NE(line, std::string::npos) << after;
  const std::size_t sgr = after.rfind("38;2;255;255;85", line);
  ASSERT_NE(sgr, std::string::npos) << after;  // in yellow
  EXPECT_EQ(after.find("LIBRARY", sgr), line);
  std::istringstream stty(s.SttyAfterExit());
  std::set<std::string> flags;
  for (std::string w; stty >> w;) flags.insert(w);
  for (const char* f : {"icanon", "echo", "isig", "opost", "icrnl"})
    EXPECT_TRUE(flags.count(f)) << f;
}

TEST_F(LibraryDemo, EscapeAndTheCloseBoxEndTheDialogs) {
  TmuxSession s(Demo(), 80, 25);
  ASSERT_TRUE(s.WaitFor("Die Datei ist leer.")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitFor("Hilfezeile 1 ")) << s.Screen();
  // The text dialog's close box: its frame row 3, "[ ]" from column 30.
  s.Click(3, 31);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 4);
  EXPECT_TRUE(s.WaitFor("LIBRARY DEMO 1.0 - 4")) << s.AllText();
}

}  // namespace
