// The browser under both line-end rules: the rule a file gets when it is
// opened, Ctrl-Q Ctrl-L, and the commands that walk lines (paging, the end
// of the file, the slider, going to a line, the right edge, the search,
// blocks) on files of LF lines.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "browser/testing/browse_fixture.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

constexpr std::uint8_t FoundAttr = 0xE5;

std::string LfLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

std::string Pad(std::string s, std::size_t n = 78) {
  s.resize(n, ' ');
  return s;
}

class LineEndsTest : public BrowseFixture {
 protected:
  // A 28-row screen gives a window of 25 text rows.
  void Show(const std::string& data) {
    BrowseFixture::Show(data);
    B().SetTextPromptHook([this](const PromptRequest&, PString& answer) {
      if (answers_.empty()) return false;
      answer = answers_.front();
      answers_.pop_front();
      return true;
    });
    B().SetFileNamePromptHook([this](const PromptRequest&, PString& answer) {
      answer = fileAnswer_;
      return true;
    });
  }
  void Find(const std::string& text, const std::string& options) {
    answers_ = {text, options};
    EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  }
  void Switch() { EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('L')}), CmdQuit); }

  std::deque<PString> answers_;
  std::string fileAnswer_;
};

// At start-up and with F3: each file gets the rule its start asks for, and
// its rows are drawn under it.
TEST_F(LineEndsTest, EachFileOpensUnderTheRuleItsStartAsksFor) {
  const struct {
    const char* what;
    std::string data;
    LineEndRule rule;
    std::string row1, row2;
  } cases[] = {
      {"LF", "ab\ncd\n", UnixLineEnds, "ab", "cd"},
      {"LF with a CR LF and a lone CR", "ab\ncd\r\ne\rf\ng\n", UnixLineEnds, "ab", "cd"},
      {"CR LF", "ab\r\ncd\nef\r\n", DosLineEnds, "ab", "cd\nef"},
      {"CR", "ab\rcd\n", DosLineEnds, "ab", "cd\n"},
      {"no line end", "abc", DosLineEnds, "abc", ""},
  };
  for (const auto& c : cases) {
    Show(c.data);
    EXPECT_EQ(B().LineEnds(), c.rule) << c.what;
    EXPECT_EQ(Run({}), CmdQuit);
    EXPECT_EQ(w_->Text(1), Pad(c.row1)) << c.what;
    EXPECT_EQ(w_->Text(2), Pad(c.row2)) << c.what;
  }
  // F3 opens each file under its own rule, whatever the last one had.
  Show("dos\r\nfile\r\n");
  fileAnswer_ = dir_.Write("lf", "lf\nfile\n");
  EXPECT_EQ(Run({KeyF3}), CmdQuit);
  EXPECT_EQ(B().LineEnds(), UnixLineEnds);
  EXPECT_EQ(w_->Text(2), Pad("file"));
  Switch();
  fileAnswer_ = dir_.Write("lf2", "again\nlf\n");
  EXPECT_EQ(Run({KeyF3}), CmdQuit);
  EXPECT_EQ(B().LineEnds(), UnixLineEnds);
  fileAnswer_ = dir_.Write("dos", "dos\r\nfile\n");
  EXPECT_EQ(Run({KeyF3}), CmdQuit);
  EXPECT_EQ(B().LineEnds(), DosLineEnds);
  EXPECT_EQ(w_->Text(2), Pad("file\n"));
}

// 7-bit mode (Ctrl-Q Ctrl-H) reads 0x8A as an LF and 0x8D as a CR, but the
// rule a file gets is that of its own bytes: a CR LF file holding "è"
// (0x8A) opens under the DOS rule, an LF file holding 0x8D under the Unix
// rule, and each keeps it when the mode is switched off.
TEST_F(LineEndsTest, SevenBitModeDoesNotChooseTheRule) {
  const struct {
    const char* what;
    std::string data;
    LineEndRule rule;
  } cases[] = {
      {"CR LF with 0x8A", "caf\x8A\r\nline 2\r\n", DosLineEnds},
      {"LF with 0x8D",
       "a\x8D"
       "b\nline 2\n",
       UnixLineEnds},
  };
  for (const auto& c : cases) {
    Show("start\r\n");
    EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
    ASSERT_EQ(B().CharMask(), 0x7F) << c.what;
    fileAnswer_ = dir_.Write("seven", c.data);
    EXPECT_EQ(Run({KeyF3}), CmdQuit);
    EXPECT_EQ(B().LineEnds(), c.rule) << c.what;
    EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
    ASSERT_EQ(B().CharMask(), 0xFF) << c.what;
    EXPECT_EQ(B().LineEnds(), c.rule) << c.what;
    EXPECT_EQ(w_->Text(2), Pad("line 2")) << c.what;
  }
}

// Records of 9 bytes "aa LF bb CR cc LF": under the Unix rule lines start at
// 9k and 9k + 3, under the DOS rule at 0 and 9k + 6.
TEST_F(LineEndsTest, SwitchingDropsTheMarksAndKeepsTheTopsPosition) {
  std::string data;
  for (int k = 0; k < 30; ++k) data += "aa\nbb\rcc\n";
  Show(data);
  ASSERT_EQ(B().LineEnds(), UnixLineEnds);
  EXPECT_EQ(Run({KeyCtrlPgDn, KeyCtrlPgUp}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 61);
  // Line 5 at the top (position 18): a marker, a block, a found line.
  Find("aa", "");
  Find("aa", "");
  ASSERT_EQ(B().TopLine(), 5);
  ASSERT_EQ(B().TopPos(), 18);
  EXPECT_EQ(Run({CtrlKey('K'), CharKey('1'), KeyF7, KeyF8}), CmdQuit);
  ASSERT_EQ(B().FoundPos(), 18);
  ASSERT_TRUE(B().BlockVisible());

  Switch();  // DOS: position 18 lies in the line starting at 15, line 3
  EXPECT_EQ(B().LineEnds(), DosLineEnds);
  EXPECT_EQ(B().TopPos(), 15);
  EXPECT_EQ(B().TopLine(), 3);
  EXPECT_EQ(B().Markers()[1].pos, -1);
  EXPECT_EQ(B().BlockBegin(), (Marker{0, 0}));
  EXPECT_EQ(B().BlockEnd(), (Marker{0, 0}));
  EXPECT_EQ(B().FoundPos(), -1);
  EXPECT_EQ(B().LineCount(), 0);
  EXPECT_EQ(w_->Text(1), Pad("cc\naa\nbb"));
  EXPECT_NE(w_->TextAttr(1, 1), FoundAttr);
  EXPECT_EQ(w_->Text(1)[0], 'c') << "no marker digit";
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 32);

  EXPECT_EQ(Run({KeyCtrlPgUp, KeyDown, KeyDown}), CmdQuit);  // position 15 again
  Switch();  // Unix: position 15 lies in line 4, which starts at 12
  EXPECT_EQ(B().LineEnds(), UnixLineEnds);
  EXPECT_EQ(B().TopPos(), 12);
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(w_->Text(1), Pad("bb\rcc"));
  EXPECT_EQ(w_->Text(2), Pad("aa"));
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 61);
}

// Hex rows do not depend on the rule: the top and the marks stay, and back
// in text mode the top is the line of the new rule holding the row.
TEST_F(LineEndsTest, SwitchingInHexModeKeepsTheRows) {
  Show(LfLines(100));
  EXPECT_EQ(Run({KeyBackspace, KeyPgDn, CtrlKey('K'), CharKey('2')}), CmdQuit);
  const std::int64_t top = B().TopPos();
  const Marker marker = B().Markers()[2];
  ASSERT_EQ(marker.pos, top);
  Switch();
  EXPECT_EQ(B().LineEnds(), DosLineEnds);
  EXPECT_EQ(B().TopPos(), top);
  EXPECT_EQ(B().Markers()[2], marker);
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(B().TopPos(), 0);  // one long line under the DOS rule
  EXPECT_EQ(B().TopLine(), 1);
  // Rows again; the Unix rule; row 25 (position 384) back in text mode lies
  // in line 50, which starts at 383.
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  Switch();
  EXPECT_EQ(Run({KeyPgDn, KeyBackspace}), CmdQuit);
  EXPECT_EQ(B().LineEnds(), UnixLineEnds);
  EXPECT_EQ(B().TopPos(), 383);
  EXPECT_EQ(B().TopLine(), 50);
  EXPECT_EQ(w_->Text(1), Pad("line 50"));
}

TEST_F(LineEndsTest, PagingTheEndTheSliderAndGoingToALine) {
  Show(LfLines(100));
  EXPECT_EQ(Run({KeyPgDn}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 25);
  EXPECT_EQ(w_->Text(1), Pad("line 25"));
  EXPECT_EQ(Run({KeyUp}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("line 24"));
  EXPECT_EQ(w_->Text(25), Pad("line 48"));
  // The end: the count includes the empty line after the final LF, which
  // the bottom row shows.
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 101);
  EXPECT_EQ(B().TopLine(), 77);
  EXPECT_EQ(w_->Text(24), Pad("line 100"));
  EXPECT_EQ(w_->Text(25), Pad(""));
  // The slider at its end: the end of the file at the top.
  EXPECT_EQ(Run({KeyCtrlPgUp}), CmdQuit);
  w_->Screen().Drag(3, 80, 25, 80);
  EXPECT_EQ(Run({}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 101);
  EXPECT_EQ(B().TopPos(), B().LastPos() + 1);
  EXPECT_EQ(w_->Text(1), Pad(""));
  w_->Screen().Click(14, 80);  // the middle of the track
  EXPECT_EQ(Run({}), CmdQuit);
  EXPECT_GT(B().TopLine(), 40);
  EXPECT_LT(B().TopLine(), 60);
  EXPECT_EQ(w_->Text(1), Pad("line " + std::to_string(B().TopLine())));
  // Going to a line, from the top and back from the end.
  answers_ = {"30"};
  EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L')}), CmdQuit);
  EXPECT_EQ(w_->Text(1), Pad("line 30"));
  answers_ = {"90"};
  EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 90);
  EXPECT_EQ(w_->Text(1), Pad("line 90"));
}

// The CR of a CR LF is part of the line end: End measures the line without
// it. A lone CR is text, and takes its column.
TEST_F(LineEndsTest, RightEdgeMeasuresTheTextOfEachLine) {
  for (const char* end : {"\r\n", "\n"}) {
    Show("short\n" + std::string(100, 'w') + end + "x\n");
    EXPECT_EQ(Run({KeyEnd}), CmdQuit);
    EXPECT_EQ(B().HorizOffset(), 100 - 78) << end;
  }
  Show("short\n" + std::string(99, 'w') + "\rx\n");
  EXPECT_EQ(Run({KeyEnd}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 101 - 78);
  EXPECT_EQ(w_->Text(2).substr(76), "\rx");
}

// Records "rNN LF foo CR needle LF": under the Unix rule record i's needle is
// in line 2i; under the DOS rule in line i + 1 (a CR ends the line before it).
TEST_F(LineEndsTest, SearchHitsAndTheirLineNumbersUnderBothRules) {
  std::string data;
  for (int i = 1; i <= 10; ++i)
    data += "r" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\nfoo\rneedle\n";
  Show(data);
  const struct {
    const char* options;
    std::int64_t unixLine, dosLine;
  } steps[] = {
      {"G", 2, 2},                  // from the start
      {"", 4, 3},                   // on from the line after the top
      {"", 6, 4},     {"B", 4, 3},  // back from the top line
      {"BG", 20, 11},               // back from the end
      {"B", 18, 10},
  };
  for (LineEndRule rule : {UnixLineEnds, DosLineEnds}) {
    if (B().LineEnds() != rule) Switch();
    for (const auto& st : steps) {
      Find("needle", st.options);
      const std::int64_t line = rule == UnixLineEnds ? st.unixLine : st.dosLine;
      EXPECT_EQ(B().TopLine(), line) << st.options;
      EXPECT_EQ(B().FoundPos(), B().TopPos());
      EXPECT_EQ(w_->TextAttr(1, 1), FoundAttr);
      // The top is where walking from the start to that line lands.
      const std::int64_t found = B().TopPos();
      B().SetTop(0, 1);
      B().GotoLine(line);
      EXPECT_EQ(B().TopPos(), found) << st.options;
    }
    EXPECT_TRUE(w_->TakeReports().empty());
  }
  Switch();
  Find("needle", "G");
  EXPECT_EQ(w_->Text(1), Pad("foo\rneedle"));
}

// Blocks and printing copy the file's bytes: no line end is added or
// converted, the CR of a CR LF and a lone CR go out as they are.
TEST_F(LineEndsTest, BlocksCopyTheFilesBytesUnchanged) {
  const std::string data = "one\ntwo\r\nthr\ree\nfour\n";
  Show(data);
  ASSERT_EQ(B().LineEnds(), UnixLineEnds);
  fileAnswer_ = dir_ / "block";
  EXPECT_EQ(Run({KeyF7, KeyDown, KeyDown, KeyF8, CtrlKey('K'), CtrlKey('W')}), CmdQuit);
  EXPECT_EQ(TempDir::Read(dir_ / "block"), "one\ntwo\r\nthr\ree\n");
  const std::string lpt1 = dir_.Write("lpt1", "");
  ScopedEnv printer("LPT1", lpt1);
  EXPECT_EQ(Run({CtrlKey('K'), CtrlKey('P')}), CmdQuit);
  EXPECT_EQ(TempDir::Read(lpt1), "one\ntwo\r\nthr\ree\n");
  // The block at the bottom of the window takes the last line whole.
  EXPECT_EQ(Run({CtrlKey('B'), CtrlKey('K'), CtrlKey('K'), CtrlKey('W')}), CmdQuit);
  EXPECT_EQ(TempDir::Read(dir_ / "block"), data);
  EXPECT_TRUE(w_->TakeReports().empty());
}

}  // namespace
