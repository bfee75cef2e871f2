// Long work: the percent once the work has run for half a second, Esc
// abandoning the walks of the move to the end, GotoLine, the search, the
// slider and the switches, and the keys typed meanwhile. Walks "take time"
// on the virtual clock: each progress report moves it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "browser/testing/browse_fixture.h"
#include "browser/testing/file_window_testing.h"
#include "toolkit/host/dos_clock.h"

namespace {

std::string Lines(int n, const char* prefix) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

// "line 1".."line 50", a line of NULs (a hole) of nearly eight progress
// steps, "end 1".."end 50": lines 1..50, 51, 52..101, and the empty line 102
// after the last line end. The window has 25 text rows.
class LongWorkTest : public BrowseFixture {
 public:  // the cases act on the fixture
  static constexpr std::int64_t Size = 8 * WalkProgressStep;
  static constexpr std::int64_t Count = 102;

  void SetUp() override {
    path_ = *sparseDir_ / "long.txt";
    const std::string head = Lines(50, "line "), tail = "\r\n" + Lines(50, "end ");
    ASSERT_TRUE(MakeSparse(path_, Size,
                           {{0, head}, {Size - static_cast<std::int64_t>(tail.size()), tail}}));
    Reopen();
  }
  void Reopen() {
    ShowFile(path_, 28, 8);
    answers_.clear();
    walkReports_ = 0;
    B().SetTextPromptHook([this](const PromptRequest&, PString& answer) {
      if (answers_.empty()) return false;
      answer = answers_.front();
      answers_.pop_front();
      return true;
    });
  }
  // From now on each progress report of a walk takes ms of the clock: with
  // 100 ms every report looks at the keyboard, which takes the script's next
  // item.
  void TimeWalks(std::int64_t ms = 100) {
    const LineModel::WalkProgressHook inner = B().Lines().WalkProgress();
    B().Lines().SetWalkProgress([this, inner, ms](std::int64_t done, std::int64_t total) {
      AdvanceClock(ms);
      ++walkReports_;
      inner(done, total);
    });
  }
  // Items for the keyboard looks of a walk that should end by itself.
  void Looks(int n) {
    for (int i = 0; i < n; ++i) Screen().Call([] {});
  }

  // The found line 3 at the top, scrolled right by one, marker 2 on it.
  void FoundAndMarked() {
    answers_ = {"line 3", ""};
    ASSERT_EQ(w_->Run({CtrlKey('Q'), CtrlKey('F'), KeyRight, CtrlKey('K'), CharKey('2')}), CmdQuit);
    ASSERT_EQ(B().TopLine(), 3);
  }

  // What the window shows and what the browser keeps of its view.
  std::string View() const {
    const Browser& b = w_->B();
    std::string s = "top " + std::to_string(b.TopPos()) + " line " + std::to_string(b.TopLine()) +
                    " offset " + std::to_string(b.HorizOffset()) + " found " +
                    std::to_string(b.FoundPos()) + " counts " + std::to_string(b.LineCount()) +
                    "/" + std::to_string(b.OtherLineCount()) + " options " +
                    std::to_string(b.BrowseOptions()) +
                    (b.LineEnds() == UnixLineEnds ? " LF" : " CR LF") + " markers";
    for (const Marker& m : b.Markers()) s += " " + std::to_string(m.pos);
    s += " block " + std::to_string(b.BlockBegin().pos) + ".." + std::to_string(b.BlockEnd().pos) +
         (b.BlockVisible() ? " shown" : "") + "\n";
    for (int r = 1; r <= w_->Rows(); ++r) s += w_->Text(r) + "\n";
    return s;
  }

  std::unique_ptr<TempDir> sparseDir_ = SparseTempDir();
  std::deque<PString> answers_;
  int walkReports_ = 0;
};

// Esc during the walk of each command that walks far: the view comes back as
// it was (top, offset, found line, marks, counts, mode, rule and rows; a
// count abandoned stays unknown), with no error, and Process goes on: the
// Down typed after the Esc is its next command.
TEST_F(LongWorkTest, EscAbandonsTheWalkAndTheViewComesBack) {
  using Act = std::function<void(LongWorkTest&)>;
  const auto keys = [](std::vector<KeyCode> ks, std::deque<PString> answers = {}) -> Act {
    return [ks, answers](LongWorkTest& t) {
      t.answers_ = answers;
      for (KeyCode k : ks) t.Screen().Key(k);
    };
  };
  const Act nothing = [](LongWorkTest&) {};
  const Act atTheEnd = [](LongWorkTest& t) { ASSERT_EQ(t.w_->Run({KeyCtrlPgDn}), CmdQuit); };
  const Act hexInTheMiddle = [](LongWorkTest& t) {
    t.B().ToggleHexMode();
    t.Screen().Click(14, 80);
    ASSERT_EQ(t.w_->Run({CtrlKey('K'), CharKey('2')}), CmdQuit);
  };
  const struct {
    const char* name;
    Act setup, command;
    int looksBeforeEsc;
  } cases[] = {
      {"the count of Ctrl-PgDn", nothing, keys({KeyCtrlPgDn}), 0},
      {"the count, its percent shown", nothing, keys({KeyCtrlPgDn}), 5},
      {"GotoLine", nothing, keys({CtrlKey('J'), CtrlKey('L')}, {"101"}), 0},
      {"GotoLine, its redraw crossing the long line", nothing,
       keys({CtrlKey('J'), CtrlKey('L')}, {"45"}), 0},
      {"a percent of the file", nothing, keys({CtrlKey('J'), CtrlKey('L')}, {"60%"}), 0},
      {"a byte offset", nothing, keys({CtrlKey('J'), CtrlKey('L')}, {"@$800000"}), 0},
      {"a search forward", nothing, keys({CtrlKey('Q'), CtrlKey('F')}, {"end 7", ""}), 0},
      {"a search backward", atTheEnd, keys({CtrlKey('Q'), CtrlKey('F')}, {"line 4", "b"}), 0},
      {"the slider", nothing, [](LongWorkTest& t) { t.Screen().Click(14, 80); }, 0},
      {"the hex switch back to text", hexInTheMiddle, keys({KeyBackspace}), 0},
      {"the line-end switch", atTheEnd, keys({CtrlKey('Q'), CtrlKey('L')}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    FoundAndMarked();
    c.setup(*this);
    TimeWalks();
    const std::string before = View();
    const std::int64_t topLine = B().TopLine();
    std::string afterEsc;
    int busy = -1, percent = 0;
    c.command(*this);
    Looks(c.looksBeforeEsc);
    Screen().Key(KeyEsc);
    Screen().Call([&] {
      afterEsc = View();
      busy = B().BusyState();
      percent = B().WorkPercent();
    });
    Screen().Key(KeyDown);
    EXPECT_EQ(w_->Run({}), CmdQuit);
    EXPECT_EQ(afterEsc, before);
    EXPECT_GT(walkReports_, c.looksBeforeEsc) << "abandoned during the walk";
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(percent, -1);
    EXPECT_TRUE(w_->Reports().empty());
    EXPECT_EQ(B().TopLine(), topLine + 1);
  }
}

// The application's own hex switch between two runs of Process (VIEW's
// Alt-H) is abandoned alike: back in the mode it left, at its row.
TEST_F(LongWorkTest, TheHexSwitchBetweenRunsOfProcessIsAbandonedToo) {
  B().ToggleHexMode();
  Screen().Click(14, 80);
  ASSERT_EQ(w_->Run({CtrlKey('K'), CharKey('2')}), CmdQuit);
  TimeWalks();
  const std::string before = View();
  Screen().Key(KeyEsc);
  B().ToggleHexMode();
  EXPECT_EQ(View(), before);
  EXPECT_GT(walkReports_, 0);
  EXPECT_TRUE(Screen().ScriptEmpty());
}

// The percent shows once the work has run for half a second and not
// before, as the walk's done of total; the status hook hears of it only
// when it changes.
TEST_F(LongWorkTest, ThePercentShowsAfterHalfASecondAndOnlyWhenItChanges) {
  TimeWalks();
  struct Report {
    std::int64_t ms;
    int percent;
    std::int64_t done, total;
  };
  std::vector<Report> reports;
  std::vector<int> shown;
  std::int64_t start = -1;
  B().SetStatusHook([&](Browser& b) {
    if (b.BusyState() != 0xFF) return;
    if (start < 0) start = ClockMs();
    shown.push_back(b.WorkPercent());
  });
  const LineModel::WalkProgressHook timed = B().Lines().WalkProgress();
  B().Lines().SetWalkProgress([&, timed](std::int64_t done, std::int64_t total) {
    timed(done, total);
    reports.push_back({ClockMs() - start, B().WorkPercent(), done, total});
  });
  Screen().Key(KeyCtrlPgDn);
  Looks(40);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().LineCount(), Count);
  ASSERT_GE(reports.size(), 7u);
  std::vector<int> changes;
  for (const Report& r : reports) {
    if (r.ms < WorkPercentDelayMs) {
      EXPECT_EQ(r.percent, -1) << r.ms;
      continue;
    }
    EXPECT_EQ(r.percent, r.done * 100 / r.total) << r.ms;
    if (changes.empty() || changes.back() != r.percent) changes.push_back(r.percent);
  }
  ASSERT_FALSE(changes.empty());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), -1) << "the notice alone at first";
  EXPECT_EQ(shown.back(), -1) << "and again once the count is done";
  EXPECT_EQ(std::vector<int>(shown.begin() + 1, shown.end() - 1), changes);
}

// A walk's percent goes when the walk ends: the box of a search that found
// nothing stands under the notice alone, not under the last figure.
TEST_F(LongWorkTest, TheWalksPercentGoesWhenItEnds) {
  TimeWalks();
  int shownDuringTheWalk = -1, percentAtTheBox = 0, lastShown = 0;
  B().SetStatusHook([&](Browser& b) {
    if (b.BusyState() != 0xFF) return;
    lastShown = b.WorkPercent();
    shownDuringTheWalk = std::max(shownDuringTheWalk, lastShown);
  });
  B().SetErrorProcedure([&](int, int&, const PString&) { percentAtTheBox = B().WorkPercent(); });
  answers_ = {"not in the file", "G"};
  Screen().Keys({CtrlKey('Q'), CtrlKey('F')});
  Looks(40);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_GT(shownDuringTheWalk, 50);
  EXPECT_EQ(percentAtTheBox, -1);
  EXPECT_EQ(lastShown, -1) << "the title was told before the box";
}

// One command that walks several times (Ctrl-PgDn: the count, the step back
// over a long line before the last lines, the rows drawn across it) shows
// a figure that only grows.
TEST_F(LongWorkTest, ThePercentOfOneCommandOnlyGrows) {
  const std::string head = Lines(50, "line "), tail = "\r\n" + Lines(3, "end ");
  ASSERT_TRUE(
      MakeSparse(path_, Size, {{0, head}, {Size - static_cast<std::int64_t>(tail.size()), tail}}));
  Reopen();
  TimeWalks();
  std::vector<int> shown;
  B().SetStatusHook([&](Browser& b) {
    if (b.BusyState() == 0xFF && b.WorkPercent() >= 0) shown.push_back(b.WorkPercent());
  });
  Screen().Key(KeyCtrlPgDn);
  Looks(80);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 50 + 3 + 2 - 24);
  EXPECT_GT(walkReports_, 20) << "three long walks";
  ASSERT_FALSE(shown.empty());
  for (std::size_t i = 1; i < shown.size(); ++i)
    EXPECT_GT(shown[i], shown[i - 1]) << "figure " << i;
}

// Esc during the search's redraw across the long line: the rows come back
// as they were shown, with no second walk (whose Esc would be the next
// command, closing the window).
TEST_F(LongWorkTest, EscPutsTheRowsBackWithoutASecondWalk) {
  B().GotoLine(30);  // the window's rows cross the long line 51
  EXPECT_EQ(w_->Run({}), CmdQuit);
  TimeWalks();
  const std::string before = View();
  int reportsAtTheEsc = -1, reportsAfter = -1;
  std::string afterEsc;
  answers_ = {"line 45", ""};
  Screen().Keys({CtrlKey('Q'), CtrlKey('F')});
  Looks(2);
  Screen().Call([&] { reportsAtTheEsc = walkReports_ + 1; });  // the look before the Esc's
  Screen().Key(KeyEsc);
  Screen().Call([&] {
    reportsAfter = walkReports_;
    afterEsc = View();
  });
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_GT(reportsAtTheEsc, 0);
  EXPECT_EQ(reportsAfter, reportsAtTheEsc) << "no walk after the Esc";
  EXPECT_EQ(afterEsc, before);
}

// The figure is done of total, cut down to a whole percent (100 only when
// done, whatever the sizes), and the status hook hears of it only when it
// changes.
TEST_F(LongWorkTest, ThePercentIsWholeAndTheStatusHearsOnlyOfChanges) {
  constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::int64_t done, total;
    int percent;
    bool shown;
  } reports[] = {
      {0, 1000, 0, true},         {9, 1000, 0, false},        {10, 1000, 1, true},
      {999, 1000, 99, true},      {1000, 1000, 100, true},    {2000, 1000, 100, false},
      {1, 3, 33, true},           {2, 3, 66, true},           {3, 7, 42, true},
      {149, 150, 99, true},       {-5, 3, 0, true},           {0, 0, 0, false},
      {huge / 2, huge, 49, true}, {huge - 1, huge, 99, true}, {huge, huge, 100, true},
  };
  std::vector<int> shown;
  B().SetStatusHook([&](Browser& b) { shown.push_back(b.WorkPercent()); });
  Screen().Call([&] {  // while the window is the one the user works in
    shown.clear();
    AdvanceClock(WorkPercentDelayMs);
    B().Lines().ReportWalkProgress(0, 1);  // the work begins: the notice alone
    ASSERT_EQ(shown, std::vector<int>{-1});
    AdvanceClock(WorkPercentDelayMs);
    for (const auto& r : reports) {
      shown.clear();
      B().Lines().ReportWalkProgress(r.done, r.total);
      EXPECT_EQ(B().WorkPercent(), r.percent) << r.done << " of " << r.total;
      EXPECT_EQ(shown, r.shown ? std::vector<int>{r.percent} : std::vector<int>{})
          << r.done << " of " << r.total;
    }
  });
  EXPECT_EQ(w_->Run({}), CmdQuit);
}

// Work under half a second never shows a percent.
TEST_F(LongWorkTest, QuickWorkShowsNoPercent) {
  TimeWalks(10);
  bool busy = false, percent = false;
  B().SetStatusHook([&](Browser& b) {
    busy = busy || b.BusyState() == 0xFF;
    percent = percent || b.WorkPercent() >= 0;
  });
  answers_ = {"45"};
  Screen().Keys({CtrlKey('J'), CtrlKey('L'), KeyCtrlPgDn});
  Looks(40);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(B().LineCount(), Count);
  EXPECT_GT(walkReports_, 0);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(percent);
}

// Keys typed during a walk that ends by itself are the next commands, in
// their order; keys typed before an Esc go with it.
TEST_F(LongWorkTest, KeysTypedMeanwhileStayUnlessAnEscFollowsThem) {
  TimeWalks();
  std::int64_t countMeanwhile = -1;
  Screen().Keys({KeyCtrlPgDn, KeyUp});
  Screen().Call([&] { countMeanwhile = B().LineCount(); });
  Screen().Key(KeyUp);
  Looks(40);
  EXPECT_EQ(w_->Run({}), CmdQuit);
  EXPECT_EQ(countMeanwhile, 0) << "the keys came during the count";
  EXPECT_EQ(B().LineCount(), Count);
  EXPECT_EQ(B().TopLine(), Count - 24 - 2);

  Reopen();
  TimeWalks();
  answers_ = {"101"};
  EXPECT_EQ(w_->Run({CtrlKey('J'), CtrlKey('L'), KeyDown, KeyEsc, KeyDown}), CmdQuit);
  EXPECT_EQ(B().TopLine(), 2) << "only the Down after the Esc";
}

// A walk that cannot be abandoned (a line down across the long line) does
// not look at the keyboard: its percent shows, and the Esc typed meanwhile
// is the next command, which ends Process.
TEST_F(LongWorkTest, AWalkThatCannotBeAbandonedLeavesEscForAfterIt) {
  B().GotoLine(51);
  ASSERT_EQ(B().TopLine(), 51);
  TimeWalks();
  bool percent = false;
  B().SetStatusHook([&](Browser& b) { percent = percent || b.WorkPercent() >= 0; });
  Screen().Keys({KeyDown, KeyEsc, KeyDown});
  EXPECT_EQ(w_->Process(), CmdQuit);
  EXPECT_EQ(B().TopLine(), 52);
  EXPECT_GT(walkReports_, 5);
  EXPECT_TRUE(percent);
  EXPECT_FALSE(Screen().ScriptEmpty()) << "the second Down waits";
}

}  // namespace
