#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "browser/browse_key_table.h"
#include "browser/testing/browse_fixture.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

constexpr std::uint8_t FoundAttr = 0xE5;

class SearchTest : public BrowseFixture {
 protected:
  void Show(const std::string& data) {
    BrowseFixture::Show(data);
    B().SetTextPromptHook([this](const PromptRequest& request, PString& answer) {
      calls_.push_back({request.helpCode, request.prompt, request.maxLen, answer});
      if (answers_.empty()) return false;
      answer = answers_.front();
      answers_.pop_front();
      return true;
    });
  }
  // Ctrl-Q Ctrl-F with a text and options.
  void Find(const std::string& text, const std::string& options) {
    answers_ = {text, options};
    EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  }
  void FindNext() { EXPECT_EQ(w_->Run({CtrlKey('L')}), CmdQuit); }
  // The codes reported since the last call.
  std::vector<int> Codes() {
    std::vector<int> out;
    for (const auto& r : w_->TakeReports()) out.push_back(r.code);
    return out;
  }

  struct Call {
    std::uint16_t help;
    PString prompt;
    std::uint8_t maxLen;
    PString preset;
  };
  std::deque<PString> answers_;
  std::vector<Call> calls_;
};

const std::string kText = Cp437(
    "alpha beta\r\n"    // 1
    "gamma MÜLLER\r\n"  // 2
    "delta Müller\r\n"  // 3
    "alpha again\r\n"   // 4
    "the end\r\n");     // 5

TEST_F(SearchTest, PromptsAndCancelling) {
  Show(kText);
  B().SearchText() = "old";
  B().SearchOptions() = "u";
  answers_ = {"again", "b"};
  EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].help, 39010);
  EXPECT_EQ(calls_[0].prompt, "Suchstring: ");
  EXPECT_EQ(calls_[0].maxLen, 30);
  EXPECT_EQ(calls_[0].preset, "old");
  EXPECT_EQ(calls_[1].help, 39001);
  EXPECT_EQ(calls_[1].prompt, "Optionen: ");
  EXPECT_EQ(calls_[1].maxLen, 5);
  EXPECT_EQ(calls_[1].preset, "u");
  EXPECT_EQ(B().SearchText(), "again");
  EXPECT_EQ(B().SearchOptions(), "b");
  EXPECT_EQ(Codes(), std::vector<int>{27100});  // backward from line 1
  // A cancelled first or second prompt, or an empty text, does nothing and
  // keeps the found line.
  Find("again", "");
  ASSERT_EQ(B().TopLine(), 4);
  const std::int64_t found = B().FoundPos();
  calls_.clear();
  answers_ = {};
  EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  answers_ = {"alpha"};
  EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  answers_ = {""};
  EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F')}), CmdQuit);
  EXPECT_EQ(calls_.size(), 4u);
  EXPECT_EQ(B().FoundPos(), found);
  EXPECT_EQ(w_->TextAttr(1, 1), FoundAttr);
  // An empty text repeats nothing either.
  FindNext();
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(SearchTest, ForwardAndBackward) {
  Show(kText);
  // The top line is never searched again: forward finds line 4 first.
  Find("alpha", "");
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(B().FoundPos(), B().TopPos());
  EXPECT_EQ(w_->Text(1).substr(0, 11), "alpha again");
  EXPECT_EQ(w_->TextAttr(1, 1), FoundAttr);
  // Repeated: no more; the view stays, the found line is gone.
  FindNext();
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(B().FoundPos(), -1);
  // G: from the start, position 0 included.
  Find("alpha", "g");
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(B().TopPos(), 0);
  // Repeating after G continues after the hit (G is not repeated).
  FindNext();
  EXPECT_EQ(B().TopLine(), 4);
  // Backward from line 4 finds line 1; from line 1 nothing.
  Find("alpha", "B");
  EXPECT_EQ(B().TopLine(), 1);
  FindNext();
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  // Backward with G starts at the end; the last line is searched.
  Find("end", "bg");
  EXPECT_EQ(B().TopLine(), 5);
  EXPECT_TRUE(Codes().empty());
}

// The pager's N: the last search the other way round, its options kept.
TEST_F(SearchTest, TheOtherWayRoundKeepsTheOptions) {
  Show(kText + Cp437("alpha last\r\n"));
  ASSERT_TRUE(BindKey(BrowseCommands, CmdFindReverse, 1, CharKey('N')));
  Find("alpha", "GU");
  EXPECT_EQ(B().TopLine(), 1);
  FindNext();
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(w_->Run({CharKey('N')}), CmdQuit);  // backward from line 4
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(B().SearchOptions(), "GU");
  FindNext();
  EXPECT_EQ(B().TopLine(), 4);
  // After a backward search, N goes forward.
  Find("alpha", "B");
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(w_->Run({CharKey('N')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 4);
  EXPECT_EQ(B().SearchOptions(), "B");
  EXPECT_EQ(w_->Run({CharKey('N')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 6);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(w_->Run({CharKey('N')}), CmdQuit);  // no more: the view stays
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  EXPECT_EQ(B().TopLine(), 6);
  // Nothing to repeat: nothing happens.
  B().SearchText().clear();
  EXPECT_EQ(w_->Run({CharKey('N')}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 6);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(SearchTest, BackwardNeverTakesTheTopLinesFirstByte) {
  Show("xab\r\ncd\r\n");
  w_->Run({KeyDown});
  Find("b\r\nc", "b");
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  EXPECT_EQ(B().TopLine(), 2);
  Find("ab", "b");
  EXPECT_EQ(B().TopLine(), 1);
}

TEST_F(SearchTest, IgnoringCase) {
  Show(kText);
  Find(Cp437("müller"), "");
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  Find(Cp437("müller"), "U");
  EXPECT_EQ(B().TopLine(), 2);
  FindNext();
  EXPECT_EQ(B().TopLine(), 3);
  Find(Cp437("MÜLLER"), "ub");  // as UB
  EXPECT_EQ(B().TopLine(), 2);
  Find("BETA", "ug");
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(SearchTest, HitsInLongLinesArePlacedInView) {
  Show("short\r\n" + std::string(200, ' ') + "needle" + std::string(100, 'x') + "\r\n\tneedle\r\n");
  Find("needle", "");
  EXPECT_EQ(B().TopLine(), 2);
  EXPECT_EQ(B().HorizOffset(), 206 - 78);  // the hit's last column is the last visible one
  EXPECT_EQ(w_->Text(1).substr(72), "needle");
  // Left of the view: the hit's first column becomes the first visible one.
  B().ScrollRight(500);
  Find("needle", "g");
  EXPECT_EQ(B().HorizOffset(), 200);
  EXPECT_EQ(w_->Text(1).substr(0, 8), "needlexx");
  // Columns count tabs as they are shown.
  FindNext();
  EXPECT_EQ(B().TopLine(), 3);
  EXPECT_EQ(B().HorizOffset(), 8);
  EXPECT_EQ(w_->Text(1).substr(0, 6), "needle");
}

// Under UTF-8 display the typed letters find their UTF-8 encoding, in view;
// switched off, the search is the CP437 one again and finds the CP437 bytes.
TEST_F(SearchTest, Utf8DisplaySearchesTheEncodingOfTheTypedText) {
  const std::string lines =
      "Stra\xC3\x9F"
      "e\r\n"
      "\xE2\x94\x82 " +
      std::string(100, '-') +
      " M\xC3\x9CNCHEN\r\n"
      "M\x81nchen\r\n";
  Show(lines);
  B().Lines().SetUtf8Display(true);  // the last line is not UTF-8
  Find(Cp437("münchen"), "U");
  EXPECT_EQ(B().TopLine(), 2);
  EXPECT_EQ(B().HorizOffset(), 2 + 100 + 8 - 78);  // the hit's last column is the last one
  EXPECT_EQ(w_->Text(1).substr(70), " M\x9ANCHEN");
  EXPECT_EQ(w_->TextAttr(1, 1), FoundAttr);
  FindNext();
  EXPECT_EQ(Codes(), std::vector<int>{27100});
  Find(Cp437("Straße"), "g");
  EXPECT_EQ(B().TopLine(), 1);
  EXPECT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('U')}), CmdQuit);
  Find(Cp437("münchen"), "Ug");
  EXPECT_EQ(B().TopLine(), 3);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(SearchTest, HexRows) {
  std::string data(40'000, '.');
  data.replace(35'000, 2, "KL");
  Show(data);
  B().ScrollRight(20);
  Find("kl", "U");  // text mode first: one long line
  EXPECT_EQ(B().TopLine(), 1);
  Find("KL", "G");
  EXPECT_EQ(w_->Run({KeyBackspace}), CmdQuit);
  Find("KL", "");
  EXPECT_EQ(B().TopLine(), 35'000 / 16 + 1);
  EXPECT_EQ(B().TopPos(), 35'000 / 16 * 16);
  EXPECT_EQ(B().HorizOffset(), 0);  // the row of 75 columns fits the window
  EXPECT_EQ(w_->TextAttr(1, 1), FoundAttr);
}

}  // namespace

namespace {

TEST_F(SearchTest, EveryHitInTheRowsShownIsInTheFoundColour) {
  Show("x1 ab\r\nab ab\r\nnone\r\n\tab\r\n");
  Find("ab", "G");
  ASSERT_EQ(B().TopLine(), 1);
  const std::uint8_t text = w_->TextAttr(5, 1);  // past the end of the file
  ASSERT_NE(text, FoundAttr);
  // The found line keeps its look, whole in the found colour.
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(w_->TextAttr(1, c), FoundAttr) << c;
  // Each hit of another row, and nothing else.
  const struct {
    int row;
    std::string marks;
  } rows[] = {{2, "xx.xx."}, {3, "......"}, {4, "........xx."}};
  for (const auto& r : rows)
    for (std::size_t c = 0; c < r.marks.size(); ++c)
      EXPECT_EQ(w_->TextAttr(r.row, static_cast<int>(c) + 1), r.marks[c] == 'x' ? FoundAttr : text)
          << r.row << ":" << c;
  // The switch, and back.
  B().ToggleHits();
  EXPECT_EQ(w_->TextAttr(2, 1), text);
  B().ToggleHits();
  EXPECT_EQ(w_->TextAttr(2, 1), FoundAttr);
}

TEST_F(SearchTest, APatternsHitsInTheRows) {
  Show("k1 k22\r\nzz k333\r\n");
  Find("k[0-9]+", "GX");
  const std::uint8_t text = w_->TextAttr(2, 1);
  EXPECT_EQ(w_->TextAttr(2, 3), text);
  EXPECT_EQ(w_->TextAttr(2, 4), FoundAttr);
  EXPECT_EQ(w_->TextAttr(2, 7), FoundAttr);
  EXPECT_NE(w_->TextAttr(2, 8), FoundAttr);
}

// Rows with a formatter's markup: every hit of the bytes (markup between
// them included, as the search matches) colours the cells that come from
// its bytes, wide ones in both columns; a tab that no hit holds, a text
// that markup splits, and a hit of markup alone colour nothing.
TEST_F(SearchTest, EveryHitInRowsWithMarkup) {
  Show(
      "ab first\n"
      "x\x1b[1m"
      "ab\x1b[0m ab\n"  // bold ab, plain ab
      "a\bab\bb\n"      // ab struck over: a, BS, a, b, BS, b
      "\xC3\xBC\x1b[31m"
      "ab\x1b[m\tab\n"  // ü, red ab, a tab, ab
      "\xE4\xB8\xAD\b\xE4\xB8\xAD"
      "ab\n"         // 中 bold, ab
      "a\x1b[4mb\n"  // a, then b underlined: not the bytes "ab"
      "c\x1b[4md\n");
  ASSERT_TRUE(B().Lines().ShowsMarkup());
  Find("ab", "G");
  ASSERT_EQ(B().TopLine(), 1);
  const struct {
    int row;
    std::string marks;
  } rows[] = {{2, ".xx.xx."}, {3, "xx."}, {4, ".xx.....xx."}, {5, "..xx."}, {6, "..."}};
  for (const auto& r : rows)
    for (std::size_t c = 0; c < r.marks.size(); ++c)
      EXPECT_EQ(w_->TextAttr(r.row, static_cast<int>(c) + 1) == FoundAttr, r.marks[c] == 'x')
          << r.row << ":" << c;
  // Markup alone is no cell: the found line is the first that holds it, the
  // row below holds it too.
  Find("[4m", "G");
  ASSERT_EQ(B().TopLine(), 6);
  for (int c = 1; c <= 3; ++c) EXPECT_NE(w_->TextAttr(2, c), FoundAttr) << c;
}

}  // namespace
