#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <random>
#include <string>

#include "browser/browse_key_table.h"
#include "browser/testing/browse_fixture.h"
#include "browser/testing/file_window_testing.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/scoped_env.h"
#include "toolkit/host/testing/temp_dir.h"
#include "toolkit/terminal/mouse.h"

namespace {

std::string Lines(int n, const char* prefix = "line ") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

std::string Pad(std::string s, std::size_t n = 78) {
  s.resize(n, ' ');
  return s;
}

// A text prompt that answers from a list and records what it was asked.
struct ScriptedPrompt {
  struct Call {
    std::uint16_t help;
    PString prompt;
    std::uint8_t numeric, maxLen;
    PString preset;
  };
  std::deque<std::optional<PString>> answers;  // nullopt: cancel
  std::vector<Call> calls;
  void Install(Browser& b) {
    b.SetTextPromptHook([this](const PromptRequest& request, PString& answer) {
      calls.push_back({request.helpCode, request.prompt, request.numeric, request.maxLen, answer});
      if (answers.empty()) return false;
      const auto a = answers.front();
      answers.pop_front();
      if (!a) return false;
      answer = *a;
      return true;
    });
  }
};

// A 28-row screen gives a window of 25 text rows.
class CommandsTest : public BrowseFixture {
 protected:
  // The rows as drawn now against the rows of a full redraw.
  void ExpectRowsAsRedrawn() {
    std::vector<std::string> now;
    for (int r = 1; r <= w_->Rows(); ++r) now.push_back(w_->Text(r));
    const std::int64_t bottom = B().BottomPos();
    B().UpdateContents();
    for (int r = 1; r <= w_->Rows(); ++r) EXPECT_EQ(now[r - 1], w_->Text(r)) << "row " << r;
    EXPECT_EQ(bottom, B().BottomPos());
  }
};

TEST_F(CommandsTest, ProcessEnds) {
  Show(Lines(5));
  EXPECT_EQ(Run({}), CmdQuit);  // Esc
  w_->Screen().Key(KeyCtrlBreak);
  EXPECT_EQ(w_->Process(), CmdQuit);
  w_->Screen().Click(10, 40, VirtualScreen::Right);
  EXPECT_EQ(w_->Process(), CmdQuit);
  // Application commands and exit commands end it; other codes do not.
  ASSERT_TRUE(BindKey(BrowseCommands, 219, 1, KeyAltH));
  w_->Screen().Key(KeyAltH);
  EXPECT_EQ(w_->Process(), 219);
  B().ExitCommands().set(CmdChar);
  w_->Screen().Keys({CtrlKey('K'), CtrlKey('Y'), CharKey('x')});
  EXPECT_EQ(w_->Process(), CmdChar);
  // A click inside the window ends it for the application to look at.
  w_->Screen().Click(10, 40);
  EXPECT_EQ(w_->Process(), CmdMouseSelect);
  EXPECT_TRUE(w_->Reports().empty());
}

TEST_F(CommandsTest, LineAndPageMovement) {
  Show(Lines(100));
  ASSERT_EQ(w_->Rows(), 25);
  EXPECT_EQ(Run({KeyUp, KeyPgUp}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(Run({KeyPgDn}), CmdQuit);  // window height - 1
  EXPECT_EQ(B().TopLine(), 25);
  EXPECT_EQ(w_->Text(1), Pad("line 25"));
  EXPECT_EQ(w_->Text(25), Pad("line 49"));
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyDown, KeyUp}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 27);
  EXPECT_EQ(w_->Text(1), Pad("line 27"));
  EXPECT_EQ(w_->Text(25), Pad("line 51"));
  ExpectRowsAsRedrawn();
  EXPECT_EQ(Run({KeyPgUp}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 3);
  EXPECT_EQ(Run({KeyPgUp}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(B().TopPos(), 0);

  // Down stops once the top is past the last line; the count is then known.
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 101);
  EXPECT_EQ(B().TopLine(), 77);
  EXPECT_EQ(w_->Text(24), Pad("line 100"));
  EXPECT_EQ(w_->Text(25), Pad(""));
  std::initializer_list<KeyCode> downs = {
      KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown,
      KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown,
      KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown};
  EXPECT_EQ(Run(downs), CmdQuit);
  EXPECT_EQ(B().TopLine(), 101);
  EXPECT_EQ(B().TopPos(), B().LastPos() + 1);
  EXPECT_EQ(w_->Text(1), Pad(""));
  EXPECT_EQ(Run({KeyPgDn, KeyUp}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 100);
  EXPECT_EQ(w_->Text(1), Pad("line 100"));
  ExpectRowsAsRedrawn();
}

TEST_F(CommandsTest, CountBecomesKnownByMovingDown) {
  Show(Lines(10));
  EXPECT_EQ(Run({KeyPgDn}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 11);
  EXPECT_EQ(B().LineCount(), 11);
  Show(Lines(3));
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyDown, KeyDown}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(B().LineCount(), 4);
}

TEST_F(CommandsTest, HexPagingStopsAtTheLastRow) {
  Show(std::string(1000, 'h'));  // rows of 16: the last row starts at 992 (row 63)
  EXPECT_EQ(Run({KeyBackspace, KeyPgDn, KeyPgDn, KeyPgDn}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 63);
  EXPECT_EQ(B().TopPos(), 992);
  EXPECT_EQ(w_->Text(1).substr(0, 6), "0003E0");
  EXPECT_EQ(w_->Text(2), Pad(""));
  EXPECT_EQ(Run({KeyDown, KeyDown}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 63);
  EXPECT_EQ(Run({KeyUp, KeyUp, KeyDown}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 62);
  ExpectRowsAsRedrawn();
  EXPECT_EQ(Run({KeyCtrlPgDn}), CmdQuit);  // the last row at the bottom
  EXPECT_EQ(B().TopLine(), 63 - 24);
  EXPECT_EQ(w_->Text(25).substr(0, 6), "0003E0");
}

TEST_F(CommandsTest, HorizontalScrolling) {
  std::string wide(300, 'w');
  Show("short\r\n" + wide + "\r\nx\r\n");
  EXPECT_EQ(Run({KeyLeft, KeyHome}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 0);
  EXPECT_EQ(Run({KeyRight, KeyCtrlRight, CtrlKey('D'), CtrlKey('F')}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 22);
  EXPECT_EQ(Run({KeyLeft, CtrlKey('A'), CtrlKey('S')}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 10);
  EXPECT_EQ(Run({KeyEnd}), CmdQuit);  // the widest visible line ends at the right edge
  EXPECT_EQ(B().HorizOffset(), 300 - 78);
  EXPECT_EQ(w_->Text(2), Pad(std::string(78, 'w')));
  EXPECT_EQ(Run({KeyHome}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 0);
  // End with every visible line narrower than the window does nothing.
  EXPECT_EQ(Run({KeyDown, KeyDown, KeyEnd}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 0);
  // The offset stops at 999.
  B().ScrollRight(995);
  EXPECT_EQ(Run({KeyCtrlRight}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 999);
  EXPECT_EQ(Run({KeyRight}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 999);
  EXPECT_EQ(Run({KeyHome}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 0);
}

TEST_F(CommandsTest, GotoLine) {
  Show(Lines(100));
  ScriptedPrompt prompt;
  prompt.Install(B());
  prompt.answers = {"0", "-5", "12a", "$10"};
  EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 16);
  EXPECT_EQ(w_->Text(1), Pad("line 16"));
  ASSERT_EQ(prompt.calls.size(), 4u);
  EXPECT_EQ(prompt.calls[0].help, 39000);
  EXPECT_EQ(prompt.calls[0].prompt, "Zeilennummer: ");
  EXPECT_EQ(prompt.calls[0].numeric, 1);
  EXPECT_EQ(prompt.calls[0].maxLen, 20);
  EXPECT_EQ(prompt.calls[0].preset, "1");
  EXPECT_EQ(prompt.calls[1].preset, "0");  // asked again with the answer as typed
  EXPECT_EQ(prompt.calls[3].preset, "12a");
  const auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& r : reports) {
    EXPECT_EQ(r.source, 9);
    EXPECT_EQ(r.code, 27102);
    EXPECT_EQ(r.message, Cp437("Unzulässige Zahl"));
  }
  // The preset answer (the current line) goes nowhere; a cancel or an empty
  // answer neither; a line past the known count goes to the last one.
  prompt.calls.clear();
  prompt.answers = {std::nullopt, "", "999"};
  EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L'), CtrlKey('J'), CtrlKey('L'), KeyCtrlPgDn, CtrlKey('J'),
                 CtrlKey('L')}),
            CmdQuit);
  EXPECT_EQ(B().TopLine(), 101);
  B().SetTextPromptHook([](const PromptRequest&, PString&) { return true; });
  EXPECT_EQ(Run({KeyCtrlPgUp, CtrlKey('J'), CtrlKey('L')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_TRUE(w_->Reports().empty());
  // A stuffed reply is taken instead of asking.
  B().StuffReply("42");
  EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 42);
}

// The go-to question also takes a percent of the file and a byte offset;
// lines and offsets pass 32 bits.
TEST_F(CommandsTest, GotoAPercentOrAnOffset) {
  Show(Lines(100));
  ScriptedPrompt prompt;
  prompt.Install(B());
  const std::int64_t line50 = static_cast<std::int64_t>(Lines(49).size());
  prompt.answers = {"50%",          "0%", "@" + std::to_string(line50 + 3), "@0", "100%",
                    "@$7FFFFFFFFF", "1%"};
  const auto go = [&] { EXPECT_EQ(Run({CtrlKey('J'), CtrlKey('L')}), CmdQuit); };
  go();  // the line holding the middle byte
  const std::int64_t middle = B().LastPos() / 2;
  EXPECT_LE(B().TopPos(), middle);
  B().Lines().SetScanPos(B().TopPos());
  B().Lines().NextLine();
  EXPECT_GT(B().Lines().ScanPos(), middle);
  EXPECT_EQ(w_->Text(1), Pad("line " + std::to_string(B().TopLine())));
  go();
  EXPECT_EQ(B().TopLine(), 1);
  go();  // inside line 50
  EXPECT_EQ(B().TopLine(), 50);
  EXPECT_EQ(B().TopPos(), line50);
  go();
  EXPECT_EQ(B().TopLine(), 1);
  go();  // the end: the last page, the line after the last at the bottom
  EXPECT_EQ(B().TopLine(), 102 - w_->Rows());
  EXPECT_EQ(w_->Text(w_->Rows() - 1), Pad("line 100"));
  go();  // past the end: the line holding the last byte
  EXPECT_EQ(B().TopLine(), 100);
  go();
  EXPECT_EQ(B().TopLine(), 2);
  EXPECT_TRUE(w_->Reports().empty());
  ASSERT_EQ(prompt.calls.size(), 7u);
  EXPECT_EQ(prompt.calls[0].maxLen, 20);
  // A line beyond 32 bits is a line, and too much for this file: the end.
  prompt.answers = {"3000000000"};
  go();
  EXPECT_EQ(B().TopLine(), 101);
  // Bad forms report "Unzulässige Zahl" and ask again with the answer typed.
  prompt.calls.clear();
  prompt.answers = {"101%", "@-1", "5%%", "@", "7"};
  go();
  EXPECT_EQ(B().TopLine(), 7);
  ASSERT_EQ(prompt.calls.size(), 5u);
  EXPECT_EQ(prompt.calls[1].preset, "101%");
  EXPECT_EQ(prompt.calls[4].preset, "@");
  EXPECT_EQ(w_->TakeReports().size(), 4u);
}

// A pager's number before g, G or %: the digits build the count, the next
// command takes it and any other command forgets it.
TEST_F(CommandsTest, ANumberBeforeACommand) {
  Show(Lines(1000));
  BrowseKeyTable().EnsureCapacity(400);
  const struct {
    KeyCode key;
    CommandCode command;
  } keys[] = {
      {CharKey('g'), CmdCountTop}, {CharKey('G'), CmdCountEnd}, {CharKey('%'), CmdCountPercent}};
  for (const auto& k : keys) ASSERT_TRUE(BindKey(BrowseCommands, k.command, 1, k.key));
  for (char d = '0'; d <= '9'; ++d)
    ASSERT_TRUE(BindKey(BrowseCommands, CmdCountDigit, 1, CharKey(d)));
  const auto digits = [](const std::string& n) {
    std::vector<KeyCode> k;
    for (char c : n) k.push_back(CharKey(static_cast<std::uint8_t>(c)));
    return k;
  };
  const auto run = [&](const std::string& n, char command) {
    for (KeyCode k : digits(n)) w_->Screen().Key(k);
    w_->Screen().Key(CharKey(static_cast<std::uint8_t>(command)));
    w_->Screen().Key(KeyEsc);
    return w_->Process();
  };
  EXPECT_EQ(run("500", 'G'), CmdQuit);
  EXPECT_EQ(B().TopLine(), 500);
  EXPECT_EQ(w_->Text(1), Pad("line 500"));
  EXPECT_EQ(B().Count(), -1);
  EXPECT_EQ(run("", 'G'), CmdQuit);  // no number: the end
  EXPECT_EQ(B().TopLine(), 1002 - w_->Rows());
  EXPECT_EQ(run("", 'g'), CmdQuit);  // the top
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(run("42", 'g'), CmdQuit);
  EXPECT_EQ(B().TopLine(), 42);
  EXPECT_EQ(run("0", 'g'), CmdQuit);  // line 0 is line 1
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(run("50", '%'), CmdQuit);
  EXPECT_LE(B().TopPos(), B().LastPos() / 2);
  EXPECT_GT(B().TopLine(), 450);
  EXPECT_LT(B().TopLine(), 550);
  EXPECT_EQ(run("", '%'), CmdQuit);  // no number: 0 %
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(run("250", '%'), CmdQuit);  // more than 100: the end
  EXPECT_EQ(B().TopLine(), 1002 - w_->Rows());
  EXPECT_EQ(run("99999999999999999999999", 'G'), CmdQuit);  // held at the largest
  EXPECT_EQ(B().TopLine(), 1001);
  // Another command between the digits and G forgets them: G is the end.
  EXPECT_EQ(Run({KeyCtrlPgUp, CharKey('7'), KeyDown, CharKey('G')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1002 - w_->Rows());
  // The number survives nothing else either: digits, Esc (Process ends),
  // then G in the next run.
  EXPECT_EQ(Run({KeyCtrlPgUp, CharKey('7')}), CmdQuit);
  EXPECT_EQ(Run({CharKey('G')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1002 - w_->Rows());
  EXPECT_TRUE(w_->Reports().empty());
}

TEST_F(CommandsTest, HexToggleKeepsThePosition) {
  Show(Lines(200));
  EXPECT_EQ(Run({KeyPgDn, KeyPgDn, KeyDown, KeyDown}), CmdQuit);
  ASSERT_EQ(B().TopLine(), 51);
  EXPECT_EQ(B().TopPos(), 441);  // 9 * 8 + 41 * 9
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(B().TopPos(), 432);
  EXPECT_EQ(B().TopLine(), 28);
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(B().TopPos(), 432);  // the line holding 432: line 50
  EXPECT_EQ(B().TopLine(), 50);
  EXPECT_EQ(w_->Text(1), Pad("line 50"));
  // With the count known, a position in the second half walks back from the end.
  EXPECT_EQ(Run({KeyCtrlPgDn, KeyCtrlPgUp, KeyBackspace}), CmdQuit);
  B().GotoPosition(1800);
  EXPECT_EQ(B().TopPos(), 1792);
  EXPECT_EQ(Run({KeyBackspace}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 191);  // 882 + 91 * 10
  EXPECT_EQ(B().TopPos(), 1792);
  EXPECT_EQ(w_->Text(1), Pad("line 191"));
}

TEST_F(CommandsTest, SevenBitGoesBackToLineOneAndForgetsBothCounts) {
  // 0x8D is a CR once the high bit is masked off.
  Show(
      "a\x8D"
      "b\r\nc\r\nd\r\n");
  EXPECT_EQ(Run({KeyCtrlPgDn, KeyDown}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 4);
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(B().LineCount(), 0);
  EXPECT_EQ(w_->Text(1), Pad("a"));
  EXPECT_EQ(w_->Text(2), Pad("b"));
  // In hex mode too; back in text mode the count is made anew with the mask.
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('H'), KeyCtrlPgDn, KeyBackspace, CtrlKey('Q'), CtrlKey('H'),
                 KeyBackspace, KeyCtrlPgDn}),
            CmdQuit);
  EXPECT_EQ(B().LineCount(), 5);
  EXPECT_EQ(B().CharMask(), 0x7F);
}

// Switching decoding moves no line end: the top, the count, the markers, the
// block and the found line stay, and the rows are drawn anew.
TEST_F(CommandsTest, Utf8SwitchKeepsTheTopAndEveryMark) {
  Show(Lines(60,
             "Gr\xC3\xB6\xC3\x9F"
             "e "));  // Größe 1..60
  ASSERT_TRUE(B().Lines().Utf8Display());
  B().SearchText() =
      "\x94\xE1"
      "e 40";  // öße 40, typed
  EXPECT_EQ(Run({KeyCtrlPgDn, KeyCtrlPgUp, KeyPgDn, CtrlKey('K'), CharKey('1'), KeyF7, KeyDown,
                 KeyF8, CtrlKey('L')}),
            CmdQuit);
  ASSERT_EQ(B().TopLine(), 40);
  const std::int64_t top = B().TopPos(), found = B().FoundPos();
  const Marker marker = B().Markers()[1], begin = B().BlockBegin(), end = B().BlockEnd();
  EXPECT_EQ(w_->Text(1), Pad("Gr\x94\xE1"
                             "e 40"));
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  EXPECT_FALSE(B().Lines().Utf8Display());
  EXPECT_EQ(w_->Text(1), Pad("Gr\xC3\xB6\xC3\x9F"
                             "e 40"));
  EXPECT_EQ(B().TopPos(), top);
  EXPECT_EQ(B().TopLine(), 40);
  EXPECT_EQ(B().LineCount(), 61);
  EXPECT_EQ(B().FoundPos(), found);
  EXPECT_EQ(B().Markers()[1], marker);
  EXPECT_EQ(B().BlockBegin(), begin);
  EXPECT_EQ(B().BlockEnd(), end);
  EXPECT_TRUE(B().BlockVisible());
  ExpectRowsAsRedrawn();
  EXPECT_EQ(Run({CtrlKey('Q'), CtrlKey('U'), CtrlKey('Q'), CharKey('1')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 25);
  EXPECT_EQ(w_->Text(1), Pad("1r\x94\xE1"
                             "e 25"));
}

TEST_F(CommandsTest, MouseOnTheScrollBars) {
  Show(Lines(100));
  // The vertical bar is on column 80, rows 2..26; arrows at its ends.
  B().ClearBrowseOptions(ArrowsPage);
  w_->Screen().Click(26, 80);
  w_->Screen().Click(26, 80);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 3);
  B().SetBrowseOptions(ArrowsPage);
  w_->Screen().Click(26, 80);
  w_->Screen().Click(2, 80);
  w_->Screen().Click(2, 80);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  // The horizontal bar's arrows move by 10 (row 27, columns 21..79).
  w_->Screen().Click(27, 79);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 10);
  w_->Screen().Click(27, 21);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().HorizOffset(), 0);
  // The slider dragged to the end puts the end of the file at the top.
  w_->Screen().Drag(3, 80, 25, 80);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().LineCount(), 101);
  EXPECT_EQ(B().TopLine(), 101);
  EXPECT_EQ(w_->Text(1), Pad(""));
  w_->Screen().Click(14, 80);  // the middle of the track
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_GT(B().TopLine(), 40);
  EXPECT_LT(B().TopLine(), 60);
  EXPECT_EQ(w_->Text(1), Pad("line " + std::to_string(B().TopLine())));
  w_->Screen().Click(3, 80);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 1);
  // A click on the frame does not end Process without option 0x200.
  w_->Screen().Click(1, 40);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  B().SetOptions(WindowOption::FrameClicksEnd);
  w_->Screen().Click(28 - 1, 5);  // the bottom frame line left of the bar
  EXPECT_EQ(w_->Process(), CmdMouseSelect);
}

TEST_F(CommandsTest, ReadErrorEndsProcessWithCmdError) {
  TestSource* source =
      ShowSource(Lines(30) + std::string(200'000, 'x') + "\r\n" + Lines(10), 28, 2);
  source->Shrink(10'000);  // the file shrinks under the browser
  w_->Screen().Key(KeyCtrlPgDn);
  EXPECT_EQ(w_->Process(), CmdError);
  auto reports = w_->TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, 100);
  EXPECT_EQ(reports[0].message, Cp437("Fehler beim Lesen der Datei"));
  EXPECT_EQ(B().LastError(), 100);
  EXPECT_EQ(B().TopLine(), 1);
  // The slider's walk is abandoned at its own recovery point: the top keeps
  // its place, and Process ends after the command.
  w_->Screen().Click(20, 80);
  EXPECT_EQ(w_->Process(), CmdError);
  EXPECT_EQ(B().TopPos(), 0);
  EXPECT_FALSE(w_->TakeReports().empty());
}

TEST_F(CommandsTest, ThreeGigabyteFileShowsItsLastLineWithTheRightNumber) {
  const auto sparse = SparseTempDir();
  const std::int64_t size = std::int64_t{3} << 30;
  std::string tail = "\r\n" + Lines(100, "t") + "last";
  const std::string path = *sparse / "3g";
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, "first\r\n", 7, 0), 7);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);

  w_ = std::make_unique<BrowseTestWindow>(28, 500);
  ASSERT_TRUE(w_->Open(path));
  std::int64_t shown = 0;
  B().SetStatusHook([&](Browser& b) { shown = b.TopLine(); });
  EXPECT_EQ(w_->Run({KeyCtrlPgDn}), CmdQuit);
  // Lines: first, the zeros, t1..t100 (3..102), last (103).
  EXPECT_EQ(B().LineCount(), 104);
  EXPECT_EQ(shown, 104 - 24);
  EXPECT_EQ(w_->Text(24), Pad("last"));
  EXPECT_EQ(w_->Text(23), Pad("t100"));
  EXPECT_EQ(B().TopLine() + 23, 103);
}

// Every key of the table, in every display state, on small files: nothing
// crashes, every run ends, the fields stay in their ranges.
TEST_F(CommandsTest, KeyFuzz) {
  const std::string files[] = {"x", Lines(40) + "\ttab\tbed\r\n" + std::string(300, 'w'),
                               std::string("\r\r\n\n\x8D\x1A\0\x09", 8) + Lines(3),
                               std::string(5000, '\r')};
  std::vector<std::vector<KeyCode>> sequences;
  const std::vector<std::uint8_t> bytes(DefaultBrowseKeys().begin(), DefaultBrowseKeys().end());
  for (std::size_t i = 0; bytes[i] != 0; i += bytes[i] + 1) {
    std::vector<KeyCode> keys;
    for (std::size_t k = i + 1; k < i + bytes[i];) {
      if (bytes[k] == 0) {
        keys.push_back(static_cast<KeyCode>(bytes[k + 1] << 8));
        k += 2;
      } else {
        keys.push_back(bytes[k] < 0x20 ? CtrlKey(static_cast<char>('@' + bytes[k]))
                                       : CharKey(bytes[k]));
        ++k;
      }
    }
    const std::uint8_t command = bytes[i + bytes[i]];
    if (command == CmdQuit || command == CmdMouseSelect) continue;  // these end Process
    sequences.push_back(keys);
  }
  std::mt19937 random(12345);
  const std::string out = dir_ / "out";
  const std::string other = dir_.Write("other", Lines(7));
  for (const std::string& data : files) {
    Show(data, 28, 2);
    const std::string names[] = {out, path_, dir_ / "missing", other, dir_.Path()};
    B().SetTextPromptHook([&](const PromptRequest&, PString& answer) {
      static const char* answers[] = {"1", "3", "x", "$FF", "e", "t", "0", ""};
      answer = answers[random() % 8];
      return random() % 5 != 0;
    });
    B().SetFileNamePromptHook([&](const PromptRequest&, PString& answer) {
      answer = names[random() % 5];
      return true;
    });
    ScopedEnv lpt1("LPT1", out);
    for (int round = 0; round < 300; ++round) {
      const auto& keys = sequences[random() % sequences.size()];
      for (KeyCode k : keys) w_->Screen().Key(k);
      if (random() % 10 == 0) w_->Screen().Click(2 + random() % 26, 1 + random() % 80);
      w_->Screen().Key(KeyEsc);
      const CommandCode end = w_->Process();
      EXPECT_TRUE(end == CmdQuit || end == CmdError || end == CmdMouseSelect) << end;
      if (end == CmdError) {
        if (!w_->Open(path_)) break;
        // Keys of the abandoned run still waiting are used by the next one.
      }
      EXPECT_GE(B().HorizOffset(), 0);
      EXPECT_LE(B().HorizOffset(), 999);
      EXPECT_GE(B().TopPos(), 0);
      EXPECT_LE(B().TopPos(), B().LastPos() + 1);
      EXPECT_GE(B().TopLine(), 1);
    }
  }
}

}  // namespace
